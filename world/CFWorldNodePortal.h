// A portal (node type 10): a flat rectangular opening joining two rooms. It
// answers whether a move passes through it (line tests against area 1),
// whether and how far a room view sees through it (its status, which narrows
// the screen rectangle and builds a frustum through area 0), and draws a fill
// quad that fades in with the camera's distance and finally closes it. A
// passing portal carries what goes through it to a destination node.
#pragma once
#include <cstdint>

#include "framework/CFFrustum.h"
#include "world/CFWorldNodeAdvanced.h"

class CFSaveCursor;
class CFWorldNodeRoom;
struct TFRoomViewInfo;
struct _TBPrimVertex;

// Portal flags.
enum : uint32_t {
  FPORTAL_TRANSPARENTFRONT = 0x80000000,
  FPORTAL_PASSABLEFRONT = 0x40000000,
  FPORTAL_EYEINFRONT = 0x20000000,
  FPORTAL_FACINGAWAY = 0x10000000,
  FPORTAL_CHAINFRONT = 0x08000000,
  FPORTAL_CHAINBACK = 0x04000000,
  FPORTAL_TESTEDTHISFRAME = 0x02000000,
  FPORTAL_PLANEVALID = 0x01000000,
  FPORTAL_TRANSPARENTBACK = 0x00800000,
  FPORTAL_PASSABLEBACK = 0x00400000,
  FPORTAL_PASSING = 0x00200000,
  FPORTAL_STOPAFTER = 0x00040000,
  FPORTAL_CUTOFF = 0x00020000,
  FPORTAL_FILLQUAD = 0x00010000,
  FPORTAL_CLOSED = 0x00008000,
  FPORTAL_BEINGCROSSED = 0x00004000,
};

/// The area a portal test uses: 0 the opening that is seen and drawn, 1 the one moves are tested against.
enum EFPortalAreaType : int32_t { FPORTALAREA_VIEW = 0, FPORTALAREA_COLLISION = 1 };

/// The fill quad's alpha when the portal is closed (0..127 runs from clear to full).
constexpr uint8_t FPORTAL_OPAQUEALPHA = 127;

/// What a portal made by code is given: the structure's four words.
struct TFPortalInit {
  CFWorldNodeRoom* frontRoom;
  CFWorldNodeRoom* backRoom;
  CFWorldNode* destination;
  uint32_t portalFlags;
};

class CFWorldNodePortal : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodePortal(EFWorldNodeSubType subType);
  /// Frees the fill quad.
  ~CFWorldNodePortal() override;

  void ParseNode(CFMode_World* world) override;
  /// Pass 0 resolves both rooms and the destination and forms the pass matrices.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Opens, closes and fades the portal by the current camera's distance while the cut-off flag is set.
  void Update() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// Null does nothing; else a TFPortalInit.
  void InitialiseFromStructure(void* structure) override;
  /// The engine's part of a snapshot record: one int, bit 0 the front and bit 1 the back transparent flag;
  /// reading leaves the rest. Read: 0, nothing changed, for a cursor that runs out.
  void WriteSnapshotState(CFSaveCursor* out) const;
  int ReadSnapshotState(CFSaveCursor* in);

  /// 1 when from-to crosses the plane inside the area's rectangle (directional: only from back to front).
  int CollideLine(float* from, float* to, int directional, EFPortalAreaType area);
  /// The room on the other side when the move from-to, starting in room, passes the portal (area 1); else null.
  CFWorldNodeRoom* TestLine(float* from, float* to, CFWorldNodeRoom* room);
  /// 0 when the view goes on through the portal, with the screen rectangle min-max narrowed to it; else 1.
  int UpdateStatus(float* rectangleMin, float* rectangleMax, TFRoomViewInfo* view, CFFrustum* frustum);
  /// Places area 0's corners by the current transform.
  void UpdateWorldCorners();
  /// Sets (non-zero) or clears both passable flags.
  virtual void MakePassable(int passable);
  /// Sets (non-zero) or clears both transparent flags.
  virtual void MakeTransparent(int transparent);

  /// Draws the opaque fill (alpha 127).
  void Render_Midground(TFRoomViewInfo* view) override;
  /// Draws the translucent fill.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Recomputes the world plane from the axis and the current transform.
  void fUpdateWorldPlane();

  uint32_t portalFlags = 0;
  float areas[2][4] = {};  // u min, u max, v min, v max
  int32_t axis = 0;
  CFWorldNodeRoom* frontRoom = nullptr;
  CFWorldNodeRoom* backRoom = nullptr;
  float worldPlane[4] = {};  // normal x, y, z and d
  float worldCorners[4][4] = {};
  CFFrustum frustum;
  _TBPrimVertex* fillQuad = nullptr;
  float closeDistance = 0.0f;
  float fadeDistance = 0.0f;
  uint8_t fillColour[3] = {};
  uint8_t fillAlpha = 0;
  CFWorldNode* destination = nullptr;
  float passMatrix[4][4] = {};
  float inversePassMatrix[4][4] = {};
  // Names as the script gave them, until fix-up pass 0.
  uint32_t frontRoomCrc = 0;
  uint32_t backRoomCrc = 0;
  uint32_t destinationCrc = 0;

 private:
  void setFillAlpha(uint8_t alpha);
  void drawFill(bool translucent);
  bool allocateFillQuad(const uint8_t* colour);
};

CFWorldNode* NodeFactory_CFWorldNodePortal();
/// The half-widths (x, y) of the current view in the units a portal's status projects to.
void fGetViewExtents(float* extents);
