// A sector: one loading unit of a world. It is a resource client of its
// package and owns node trees; it keeps one ring and one polling mask per node
// type so that each frame pass visits only the nodes that need it, and its
// iteration cursor lets a node delete itself or move away during a pass.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/CFResourceClient.h"
#include "world/CFWorldNode.h"
#include "world/simulation_rays.h"

class CFMode_World;
class CFEntityClass;
class CFFrustum;
class CFWorldNodeAdvanced;
struct TFRoomViewInfo;
struct TFVisibleList;
class CFPackage;
class CFWorldNodeLightMatrixBase;

// Sector flags.
enum : uint32_t {
  FSECTOR_OWNFOGANDFLIP = 0x80000000,
  FSECTOR_AMBIENTSET = 0x40000000,
  FSECTOR_FOGON = 0x20000000,
  FSECTOR_GLOBAL = 0x10000000,
  FSECTOR_ENABLED = 0x08000000,
  FSECTOR_VISIBLE = 0x04000000,
  FSECTOR_INVIEW = 0x01000000,
  FSECTOR_PACKAGENEEDED = 0x00800000,
  FSECTOR_ALWAYSLOADED = 0x00400000,
  FSECTOR_OUTSIDESEENFROMANYROOM = 0x00200000,
  FSECTOR_RUNONLYWHENLOADED = 0x00100000,
  FSECTOR_ROOMSONLYWHENLOADED = 0x00080000,
  FSECTOR_RESERVEDGROUP = 0x00040000,
  FSECTOR_PACKAGEFLAG100000 = 0x00020000,  // requested packages get package flag 0x00100000
  FSECTOR_OWNRESERVEDGROUP = 0x00010000,
};

/// A node of the simulation-object ring that a higher layer picked out, with the node after it in the ring.
struct TFRingPick {
  CFWorldNode* node;
  CFWorldNode* after;
};

class CFWorldSector : public CFResourceClient {
 public:
  /// Name (copied bounded, cut with a log line), entity class (its reference is the sector's), world.
  CFWorldSector(const char* name, CFEntityClass* entityClass, CFMode_World* world);
  ~CFWorldSector() override;
  int Load(_TBPackageIndex* index) override;
  void Unload() override;

  virtual void PostLoadFixup(int pass);
  virtual void GlobalPackageLoaded() {}
  virtual void PreShutdown(int) {}
  virtual void RegisterResourceClients();
  virtual void UnregisterResourceClients();
  virtual void UpdateNodes();
  virtual void PostUpdateNodes();
  virtual void EndUpdate();
  virtual void SetVisible(int visible);
  virtual void SetPackageNeeded(int needed);
  virtual void SetAlwaysLoaded(int on);
  virtual void fReplicateSectorData(CFWorldSector* copy);

  /// The world's lookup, kept to nodes of this sector.
  CFWorldNode* FindNode(const char* name);
  CFWorldNode* FindNodeByCrc(unsigned int crc);
  /// Links node into the top-level ring after sibling (the ring's last node without one) and into the sector.
  void AttachSiblingNode(CFWorldNode* node, CFWorldNode* sibling);
  /// Visits the ring and its descendants; the world matrices are the transforms' own.
  void fSetupNodeListWorldMatrices(CFWorldNode* list, float* matrix);
  /// 1 when the world gives sectors no packages of their own, else whether the package is loaded.
  int IsLoaded() const;
  /// Recomputes the polling masks of the dirty types and the polling OR.
  void ValidatePollFlags();
  /// Casts a ray through every simulation of the sector, nearest hit only when asked; 1 on a hit.
  int CheckRayCollisions(float* start, float* ray, TFSectorRayTestParams* parameters, TBSimRayTestCallback callback,
                         void* context, CFWorldNode* ignore);
  /// Evaluates the condition nodes of that evaluation pass that poll as conditions, in ring order (a node may
  /// delete itself); last pass 7.
  void fEvalConditions(int evaluationPass);
  /// Orders the ring of condition nodes by priority, higher first.
  void PrioritiseConditionNodes();
  /// True when the node passes the update restrictions of a node pass. Inline: nearly every node is enabled and
  /// restricted by nothing, and every node pass asks for each of its nodes.
  bool PassesUpdateRestrictions(const CFWorldNode* node) const {
    constexpr uint32_t restrictions = FNODE_SKIPUNLESSPACKAGELOADED | FNODE_SKIPUNLESSCURRENTSECTOR |
                                      FNODE_SKIPUNLESSCURRENTROOM | FNODE_SKIPUNLESSSECTORINVIEW |
                                      FNODE_SKIPUNLESSROOMSEEN | FNODE_SKIPUNLESSVISIBLE;
    return (node->nodeFlags & (FNODE_ENABLED | restrictions)) == FNODE_ENABLED || passesEachRestriction(node);
  }

  // The visible-list fill (eye: the camera position x, y, z). Each sets the any-visible bit (0x00400000) of
  // the masks of the types it added nodes of, and the sector's last pass to 8 where it walks all of them.
  /// Through the world's room views of the frame: nodes of visible rooms by their views, nodes outside rooms
  /// by the views that see them from this sector.
  void AddVisibleNodesToList(TFVisibleList* list, CFFrustum* frustum, float* eye);
  /// Nodes that ignore portals (polling flag 0x00100000) outside visible rooms, without room view.
  void AddPortalIgnoringVisibleNodesToList(TFVisibleList* list, CFFrustum* frustum, float* eye);
  /// Nodes whose second room lies in another sector and is visible while their own is not, without room view.
  void AddSecondRoomVisibleNodesToList(TFVisibleList* list, CFFrustum* frustum, float* eye);
  /// Worlds without rooms: every node that takes part, tested against the frustum alone (room view -1).
  void TestVisibility(TFVisibleList* list, CFFrustum* frustum, float* eye);

  CFWorldNode* iterationCursor = nullptr;
  char name[32];
  uint32_t sectorNameCrc;
  char packageName[64];
  uint32_t reservedBlockGroup = 0;
  uint32_t location = 0;
  CFPackage* package = nullptr;
  uint32_t sectorFlags = 0x01040000;
  uint8_t ambientColour[3] = {};
  uint8_t fogColour[3] = {};
  uint8_t flipColour[4] = {};
  float fogNear = 0.0f;
  float fogFar = 0.0f;
  float fogChangeTime = 0.0f;
  CFEntityClass* entityClass;
  int32_t nodeCount = 0;
  CFWorldNode* topLevelRing = nullptr;
  CFWorldNode* spriteBatches = nullptr;
  CFWorldNode* typeRings[FNODE_NUMTYPES] = {};
  uint16_t typeCounts[FNODE_NUMTYPES] = {};
  uint32_t pollingOr = 0;
  uint32_t pollingMasks[FNODE_NUMTYPES] = {};
  uint32_t dirtyTypes = 0xFFFFFFFFu;
  CFWorldNodeLightMatrixBase* lightMatrix = nullptr;
  float extraVectors[2][3] = {};
  CFMode_World* world;
  int32_t lastPass = 11;
  /// Bumped whenever a node joins or leaves the sector: an array of a ring made under another stamp is stale.
  uint32_t ringStamp = 0;
  /// The nodes of the simulation-object ring a higher layer picks out (its props), in ring order, kept by that
  /// layer and good while ringPicksStamp is ringStamp and the ring's head is the one they were picked from.
  std::vector<TFRingPick> ringPicks;
  CFWorldNode* ringPicksHead = nullptr;
  uint32_t ringPicksStamp = ~0u;

 private:
  /// Calls visit on each node of a type ring through the iteration cursor.
  template <class Visit>
  void walkRing(int type, Visit visit);
  /// The visible-list walk: the nodes of the advanced types whose mask has a bit of typeMask, with each
  /// type's any-visible bit set again when visit added one of its nodes.
  template <class Visit>
  void walkVisibleTypes(uint32_t typeMask, Visit visit);
  /// Shown, in the current viewport and drawn in at least one pass.
  bool takesPart(const CFWorldNode* node) const;
  /// The restrictions' tests one by one.
  bool passesEachRestriction(const CFWorldNode* node) const;
};

/// Tests node (when it is tested each frame) and, when visible and near enough, appends one element per render
/// pass to list (when given) with the room view's index; 1 when visible.
int AddNodeToVisibleList_WithTest(TFVisibleList* list, CFWorldNodeAdvanced* node, float* eye, const CFFrustum* frustum,
                                  const TFRoomViewInfo* view, char viewIndex);
/// The squared distance from eye to the node (its bounds' centre with node flag 0x10), stored in the node.
float fCameraDistanceSquared(CFWorldNodeAdvanced* node, const float* eye);

/// A sector's location (the lower-case CRC of its package name), or 0 for none.
unsigned int fSectorLocation(const CFWorldSector* sector);
