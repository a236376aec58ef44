// A room (node type 13): a space of a world joined to others by portals. It
// lists the portals leading out of it, names the sectors that must be loaded
// while it is current, carries ambient, fog and flip settings for while it is
// current, and owns the entry and exit lists run when the current room
// changes. Each frame the walk from the camera's room through the portals
// that can be seen through gives every room it reaches a room view, and a
// move that crosses a passable portal takes a node into the next room.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

class CFWorldSector;
class CFWorldNodePortal;
class CFFrustum;
struct TFVisibleList;

// Room flags.
enum : uint32_t {
  FROOM_OWNDISPLAYSETTINGS = 0x80000000,
  FROOM_AMBIENTSET = 0x40000000,
  FROOM_FOGON = 0x20000000,
  FROOM_SEENTHISFRAME = 0x10000000,
};

// Room view flags.
enum : uint32_t {
  FROOMVIEW_TRANSFORMED = 0x80000000,
  FROOMVIEW_LASTPORTALPASSING = 0x20000000,
  FROOMVIEW_LASTPORTALJOINSSECTORS = 0x10000000,
  FROOMVIEW_STOP = 0x08000000,
};

constexpr int FROOM_MAXPORTALS = 16;
constexpr int FROOM_MAXROOMVIEWS = 4;
constexpr int FROOM_MAXREQUIREDSECTORS = 8;
/// One room view: how a room reached by the walk is seen this frame.
struct TFRoomViewInfo {
  float eyeMatrix[4][4];     // the eye taken through every passing portal of the path
  float returnMatrix[4][4];  // back from the room's space to the camera's
  float screenMin[4];        // x, y, z and the nearest depth seen along the path
  float screenMax[4];
  uint32_t viewFlags;
  CFWorldNodePortal* portal;  // the portal through which the view entered its room; null for the camera's
  class CFWorldNodeRoom* room;
  int32_t pathCount;
};

/// Room view 0 for the camera's room: identity matrices, the whole view (x and y over the view's
/// extents, z 0 to 1), no flags, portal or room.
void fResetRoomView(TFRoomViewInfo* view);

class CFWorldNodeRoom : public CFWorldNodeAdvanced {
 public:
  /// Counts as visible without being tested.
  explicit CFWorldNodeRoom(EFWorldNodeSubType subType);
  /// Frees the entry list, then the exit list.
  ~CFWorldNodeRoom() override;

  void ParseNode(CFMode_World* world) override;
  /// Pass 0 resolves the portals (dropping names that are not portals), the simulation parent and the
  /// required sectors, and fixes both lists up.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation) override;
  void UnregisterResourceClients() override;
  /// Replaces the required sectors (at most 8; more are refused with a log line). On the current room the
  /// room is entered again: its entry list runs, its exit list does not.
  virtual void SetRequiredSectors(CFWorldSector** sectors, int count);

  /// The room a move from-to starting in this room passes into, its portal into portalOut; else null.
  CFWorldNodeRoom* TestPortals(float* from, float* to, CFWorldNodePortal** portalOut);
  /// Registers or merges the view at index *count and walks on through the portals it sees.
  void TestRoomVisibility(TFRoomViewInfo* views, int* count, TFVisibleList* sectorList, CFFrustum* frustum);

  /// True when sector is among the room's required sectors.
  bool RequiresSector(const CFWorldSector* sector) const;

  CFWorldNode* simulationParent = nullptr;
  class CFWorldNodeLightMatrixBase* lightMatrix = nullptr;
  uint8_t ambientColour[3] = {};
  uint8_t fogColour[3] = {};
  uint8_t flipColour[4] = {};
  float fogNear = 0.0f;
  float fogFar = 0.0f;
  float changeTime = 0.0f;
  uint32_t roomFlags = 0;
  int32_t portalCount = 0;
  CFWorldNodePortal* portals[FROOM_MAXPORTALS] = {};
  int32_t roomViewCount = 0;
  int32_t roomViews[FROOM_MAXROOMVIEWS] = {};
  int32_t requiredSectorCount = 0;
  CFWorldSector* requiredSectors[FROOM_MAXREQUIREDSECTORS] = {};
  CFActionListEntry* entryList = nullptr;
  CFActionListEntry* exitList = nullptr;
  // Names as the script gave them, until fix-up pass 0.
  uint32_t portalCrcs[FROOM_MAXPORTALS] = {};
  uint32_t simulationParentCrc = 0;
  uint32_t requiredSectorCrcs[FROOM_MAXREQUIREDSECTORS] = {};
};

CFWorldNode* NodeFactory_CFWorldNodeRoom();
