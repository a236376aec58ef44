// The collision space: the rigid-body world's broad phase. Nodes stand for
// bodies (or group them) in one flat list or in a tree whose inner nodes
// summarise the bounds and the collision groups of their children; the checks
// propose the node pairs, the nodes along a ray and the nodes near a probe
// that may touch, each through a callback.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "collision/collision_ray.h"

enum EBCollisionSpaceType { BCOLLISIONLIST = 0, BCOLLISIONTREE = 1 };

struct _TBCollisionSpace;
struct _TBCollisionRayIndex;

/// The links of a ring of nodes; a ring's head is one of these on its own (empty: linked to itself). A
/// node's links are its first member, so a link that is not the head is its node.
struct _TBCollisionNodeRing {
  _TBCollisionNodeRing* previous;
  _TBCollisionNodeRing* next;
};

struct _TBCollisionNode {
  _TBCollisionNodeRing siblings;  // null links when in no ring
  _TBCollisionNodeRing* children;  // this node's childRing once it has had a child, or null
  _TBCollisionNode* parent;
  _TBCollisionSpace* space;
  void* owner;  // the body, or null for a grouping node
  _TBCollisionAABox* box;
  _TBCollisionPlane* plane;
  uint32_t flags;
  int32_t bodyCount;  // owned nodes in the subtree, itself included
  void* word;  // spare: the world node that owns a grouping node
  _TBCollisionNode* parkedParent;
  float centre[4];
  float motion[4];
  float end[4];
  float radius;
  float motionLength;
  uint32_t memberGroups;
  uint32_t ignoredGroups;
  _TBCollisionNodeRing childRing;
};

/// The long form: a node with its own box.
struct _TBCollisionNodeWithBox : _TBCollisionNode {
  _TBCollisionAABox ownBox;
};

// Node flags.
constexpr uint32_t BCNODE_DYNAMIC = 0x1;
constexpr uint32_t BCNODE_SWEPT = 0x2;
constexpr uint32_t BCNODE_NOSELFPAIRS = 0x4;
constexpr uint32_t BCNODE_ALWAYSBOUNDS = 0x8;
constexpr uint32_t BCNODE_NOCALLBACK = 0x10;
constexpr uint32_t BCNODE_USEDSWEEP = 0x20;
constexpr uint32_t BCNODE_AUTOBOUNDS = 0x40;
constexpr uint32_t BCNODE_NOSIBLINGSORLIST = 0x80;
constexpr uint32_t BCNODE_NOSIBLINGS = 0x100;
constexpr uint32_t BCNODE_NOTINLIST = 0x200;
constexpr uint32_t BCNODE_OWNBOX = 0x400;
constexpr uint32_t BCNODE_AUTOGROUPS = 0x800;
constexpr uint32_t BCNODE_DESCENDOTHERFIRST = 0x1000;
constexpr uint32_t BCNODE_TREEMESH = 0x2000;
constexpr uint32_t BCNODE_CALLERSTORAGE = 0x80000000u;

// Collision groups of the engine.
constexpr uint32_t BCGROUP_STATIC = 0x1;
constexpr uint32_t BCGROUP_DYNAMIC = 0x2;
constexpr uint32_t BCGROUP_MESH = 0x4;
constexpr uint32_t BCGROUP_OTHERSHAPE = 0x8;
constexpr uint32_t BCGROUP_ASLEEP = 0x10;
constexpr uint32_t BCGROUP_WASIGNORINGSTATIC = 0x40;

struct _TBCollisionSpace {
  EBCollisionSpaceType type;
  uint32_t flags;  // 0x1 a root node for parentless non-dynamic nodes; 0x2 motion is not used
  _TBCollisionNodeRing* top;
  void* userData;
  _TBCollisionNode* root;
  int32_t nodeCount;
  _TBCollisionNodeRing detached;
  int32_t words[2];
  _TBCollisionNode noCollisionArea;
  _TBCollisionNodeRing topRing;
  uint32_t storage;  // BCNODE_CALLERSTORAGE when the caller's record
  _TBCollisionRayIndex* rayIndex;  // over the top ring, for long rings; null until a ray needs it
  uint32_t rayIndexState;  // 0 up to date, 1 a member's bounds moved, 2 the members changed, 3 none until they do
};

/// -1 ends the whole check, 0 stops the descent into these two nodes, any other value goes on.
typedef int (*TBCollisionPairCallback)(_TBCollisionSpace* space, _TBCollisionNode* a, _TBCollisionNode* b,
                                       void* user);
typedef int (*TBCollisionRayCallback)(_TBCollisionSpace* space, _TBCollisionNode* node, _TBCollRay* ray, void* user);
typedef void (*TBCollisionTraverseCallback)(_TBCollisionSpace* space, _TBCollisionNode* node, void* user);

_TBCollisionSpace* bCollisionSpaceCreate(_TBCollisionSpace* storage, EBCollisionSpaceType type, int flags,
                                         void* userData);
/// Frees a space made on the heap (its nodes must have left it).
void bCollisionSpaceDelete(_TBCollisionSpace* space);

_TBCollisionNode* bcCollisionNodeInit(_TBCollisionNode* storage, int flags, void* owner, _TBCollisionAABox* box);
void bcCollisionNodeSetBounds(_TBCollisionNode* node, float radius, _TBCollisionAABox* box, _TBCollisionPlane* plane);
/// Takes the node out of its space and any ring, then frees it unless it is caller-owned.
void bcCollisionNodeDelete(_TBCollisionNode* node);

void bcCollisionNodeAdd(_TBCollisionSpace* space, _TBCollisionNode* node, _TBCollisionNode* parent);
void bcCollisionNodeRemove(_TBCollisionSpace* space, _TBCollisionNode* node, int withSubtree);
void bcCollisionNodeMove(_TBCollisionNode* node, _TBCollisionNode* newParent);
void bcCollisionNodeMoveToNoCollisionArea(_TBCollisionNode* node);
void bcCollisionNodeReturnFromNoCollisionArea(_TBCollisionNode* node);

void bcCollisionNodeSetFlags(_TBCollisionNode* node, int mask, int value);
void bcCollisionNodeSetCollisionGroups(_TBCollisionNode* node, int memberMask, int memberValue, int ignoredMask,
                                       int ignoredValue, int updateParent, int applyBelow);
/// what: 0x1 bounds, 0x2 groups, 0x4 continue up the parents.
void bCollisionNodeAutoUpdate(_TBCollisionSpace* space, _TBCollisionNode* node, int what);

void bCollSpaceTraverseTreeTopDown(_TBCollisionSpace* space, _TBCollisionNodeRing* ring,
                                   TBCollisionTraverseCallback callback, void* user, int flagMask, int skipAsleep,
                                   int skipEmpty);
void bCollSpaceTraverseTreeBottomUp(_TBCollisionSpace* space, _TBCollisionNodeRing* ring,
                                    TBCollisionTraverseCallback callback, void* user, int flagMask, int skipAsleep,
                                    int skipEmpty);
/// Traversal callback: the node forgets its space and its children.
void bCollSpaceDeleteBody(_TBCollisionSpace* space, _TBCollisionNode* node, void* user);

/// 1 when the two nodes may touch.
int bCollisionSpaceBoundsCheck(_TBCollisionSpace* space, _TBCollisionNode* a, _TBCollisionNode* b);
int bCollisionSpacePlaneBoundsCheck(_TBCollisionSpace* space, _TBCollisionNode* other, _TBCollisionNode* planeNode);

int bCollisionSpaceCheck(_TBCollisionSpace* space, TBCollisionPairCallback callback, void* user);
int bCollSpaceCheckTree(_TBCollisionSpace* space, _TBCollisionNode* first, _TBCollisionNodeRing* head,
                        TBCollisionPairCallback callback, void* user);
int bCollSpaceCheckNodePair(_TBCollisionSpace* space, _TBCollisionNode* a, _TBCollisionNode* b,
                            TBCollisionPairCallback callback, void* user);
/// A null head stands for the single node first instead of a ring.
int bCollSpaceCheckTreePair(_TBCollisionSpace* space, _TBCollisionNode* listA, _TBCollisionNodeRing* headA,
                            _TBCollisionNode* listB, _TBCollisionNodeRing* headB, TBCollisionPairCallback callback,
                            void* user);
/// Pairs a probe (normally not in the space) with the nodes that may touch it. 0.
int bCollisionSpaceCheckNode(_TBCollisionSpace* space, _TBCollisionNode* probe, TBCollisionPairCallback callback,
                             void* user);
/// The number of nodes whose callback returned non-zero.
int bCollisionSpaceCheckRay(_TBCollisionSpace* space, _TBCollRay* ray, TBCollisionRayCallback callback, void* user);
int bCollSpaceCheckTreeRay(_TBCollisionSpace* space, _TBCollisionNodeRing* head, _TBCollRay* ray,
                           TBCollisionRayCallback callback, void* user);

inline _TBCollisionNode* bCollisionNodeOf(_TBCollisionNodeRing* link) {
  return reinterpret_cast<_TBCollisionNode*>(link);
}

/// Marks the ray index of the node's space for a refit: the node's centre, radius, box or plane changed.
inline void bCollisionNodeBoundsChanged(_TBCollisionNode* node) {
  if (node && node->space && node->space->rayIndexState == 0) node->space->rayIndexState = 1;
}

/// The group rule: neither ignores a group the other belongs to.
inline bool bCollisionGroupsMeet(const _TBCollisionNode* a, const _TBCollisionNode* b) {
  return (a->memberGroups & b->ignoredGroups) == 0 && (b->memberGroups & a->ignoredGroups) == 0;
}
