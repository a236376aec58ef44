// Falling leaves: small rigid plates that fill a trigger's box or cylinder,
// glide and tumble under drag and gravity, land, turn flat and rest. Each is
// drawn as a quad folded along a diagonal, with up to four companions. Far
// nodes move a fraction of their leaves each frame with a longer step. Leaf
// check spheres push them and kick extra ones up; leaf piles borrow nodes of
// this class.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "nodes/CFWorldNodeEffect.h"

struct CLeafCheckSphere;
struct TECFallingLeavesEffectParameters;

constexpr float FALLING_LEAVES_FASTEST_UPDATE_DIST = 0.0f;
constexpr float FALLING_LEAVES_SLOWEST_UPDATE_DIST = 4000.0f;
constexpr float FALLING_LEAVES_NO_UPDATE_DIST = 10000.0f;
constexpr float FALLING_LEAVES_SLOWEST_DIVISOR = 4.0f;
constexpr int FALLING_LEAVES_ALPHA_THRESHOLD = 0;
constexpr int FALLING_LEAVES_MAX_GROUP = 5;  // a leaf and four companions
constexpr int FALLING_LEAVES_MAX_EXCLUSIONS = 2;
constexpr int FALLING_LEAVES_LOG_EVERY = 60;  // updates between the counts' log lines (leaflog=1)

/// 10 units above a pile, in the effect's frame.
inline constexpr float FP_FALLING_LEAVES_LEAF_PILE_VECTOR[4] = {0.0f, 10.0f, 0.0f, 1.0f};
constexpr float FP_FALLING_LEAVES_LEAF_PILE_VEL_Y_BASE = 3.0f;
constexpr float FP_FALLING_LEAVES_LEAF_PILE_VEL_Y_RAND = 0.5f;
constexpr float FP_FALLING_LEAVES_LEAF_PILE_VEL_XZ_RAND = 2.0f;

class CFallingLeaves : public CFWorldNodeEffect {
 public:
  enum : uint16_t { LEAF_MAIN = 0x8000, LEAF_GROUPED = 0x4000, LEAF_ONGROUND = 0x2000, LEAF_RESTING = 0x1000 };
  struct Leaf {
    float velocity[4];  // per 60th
    float orientation[4];
    float angularVelocity[4];
    float matrix[4][4];  // row 1 the normal, row 3 the position in the node's frame
    uint32_t colour;     // red in the top byte, alpha 0x7F
    int16_t frame;
    uint16_t flags;
  };
  struct Group {
    float offsets[FALLING_LEAVES_MAX_GROUP - 1][4];
    uint8_t colours[FALLING_LEAVES_MAX_GROUP - 1][4];
  };

  CFallingLeaves();
  ~CFallingLeaves() override;
  /// On the last pass: the area, the leaves and their arrays; a pile type's template joins the leaf manager.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// A copy gets arrays of its own, its leaves placed afresh.
  void fReplicateNodeData(CFWorldNode* copy) override;

  void InitLeaf(Leaf* leaf, int isMain);
  void ResetLeaf(Leaf* leaf);
  /// Up to count extra leaves brought into play at position (local frame), pushed along direction.
  void KickupLeaves(const float* direction, float scale, const float* position, int count, float spread,
                    float upBase, float upRandom, float sideRandom, int flatten, int32_t power);
  void CheckSpheres();
  void CheckCollisionsSingle(const CLeafCheckSphere* sphere, const float* centre);
  void CheckCollisions(const CLeafCheckSphere* sphere, const float* centre);
  void CheckCollisionsBlast(const CLeafCheckSphere* sphere, const float* centre);
  /// Places the effect on node as a cylinder of the radius, every leaf out of play; a leaf pile becomes its owner.
  void AssignToNode(CFWorldNode* node, float radius);

  /// The current block (the node's own until keys blend), or null.
  TECFallingLeavesEffectParameters* Values() const;
  int Index(const Leaf* leaf) const { return int(leaf - leaves); }

  float halfSize = 0.0f;
  int32_t baseColour[3] = {};
  int32_t colourRange[3] = {};
  float areaMin[4] = {};
  float areaMax[4] = {};
  float inverse[4][4] = {};
  int32_t exclusionCount = 0;
  float exclusionCentres[FALLING_LEAVES_MAX_EXCLUSIONS][4] = {};
  float exclusionRadii[FALLING_LEAVES_MAX_EXCLUSIONS] = {};
  float exclusionRadiiSquared[FALLING_LEAVES_MAX_EXCLUSIONS] = {};
  int32_t lastFrame = -1;
  CFWorldNode* owner = nullptr;
  CFWorldNode** ownerSlot = nullptr;  // where the owner keeps this effect
  CFWorldNode* areaNode = nullptr;
  int32_t cylinder = 0;
  float cylinderRadius = 0.0f;
  float cylinderRadiusSquared = 0.0f;
  _TBPrimVertex templateVertices[4] = {};
  float templateCorners[4][4] = {};
  float landingHeight = 0.0f;
  float lostHeight = 0.0f;
  Leaf* leaves = nullptr;
  Group* groups = nullptr;
  uint8_t* usedFlags = nullptr;
  Leaf** activeList = nullptr;  // the leaves in play during an update; null outside it
  Leaf** activeStore = nullptr;  // room for every leaf
  int32_t activeListCount = 0;
  int32_t total = 0;
  int32_t mainCount = 0;
  int32_t groupSize = 1;
  int32_t activeCount = 0;
  int32_t restingCount = 0;
  float rate = 1.0f;
  float cursor = 0.0f;
  int32_t nextExtra = 0;  // where the search for an extra leaf out of play goes on
  int32_t logging = 0;    // the leaflog key at fix-up: the counts logged every FALLING_LEAVES_LOG_EVERY updates
  int32_t updates = 0;

 private:
  /// The arrays for total leaves of which main are main; false (and none) when the heap has no room.
  bool Allocate(int total, int main);
  void FreeArrays();
  void RandomPosition(float* out);
  void RandomColour(uint8_t* rgb);
  void RecomputeRadius();
  void Push(Leaf* leaf, const float* delta, float f, const CLeafCheckSphere* sphere);
  /// The squared distance from c of the leaf or, else, of its first companion inside R²; the point in hit.
  bool Hit(const Leaf* leaf, const float* c, float radiusSquared, float* hit, float* distanceSquared) const;
};

CFWorldNode* NodeFactory_CFallingLeaves();
