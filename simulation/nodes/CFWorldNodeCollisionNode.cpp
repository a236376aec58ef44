/*
 * Keeps one grouping node in the nearest simulation's collision space for a world node, and splits
 * that node's children into smaller groups while the sector is loaded. Parsing makes the grouping
 * node and puts it at the top of the space; fix-up pass 0 then moves it below the nearest ancestor
 * of its kind, so both must have been parsed by then. Loading the sector builds the division and
 * unloading it takes the division apart. The groups made by the division are owned through
 * subTreeNodes and subTreeCount; the children sorted into them are only moved.
 */
#include "simulation/nodes/CFWorldNodeCollisionNode.h"

#include <cmath>

#include "kernel/heap.h"
#include "kernel/maths/dataarray.h"
#include "simulation/collision_space.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

namespace {

constexpr unsigned short kDivisionTag = 0x2001;

// The flag each of the record's seven ints gives; the seventh stands for 0x400, which is always set.
constexpr uint32_t kRecordFlags[7] = {BCNODE_DYNAMIC,           BCNODE_AUTOBOUNDS, BCNODE_NOSELFPAIRS,
                                      BCNODE_NOSIBLINGSORLIST, BCNODE_NOSIBLINGS, BCNODE_NOTINLIST,
                                      BCNODE_OWNBOX};

// The ring is circular and children points at its head, which is no child itself, so the walk
// starts after the head and stops on reaching it again.
int childCount(const _TBCollisionNode* node) {
  int n = 0;
  if (node->children)
    for (const _TBCollisionNodeRing* l = node->children->next; l != node->children; l = l->next) ++n;
  return n;
}

/// Where a world-file node's grouping node starts: the top of its simulation's space.
void placeInSimulation(CFWorldNode* node, _TBCollisionNode* group) {
  // Without a simulation or a space the group stays outside any space, and the later fix-up and
  // division both return early for it.
  if (_TBSimulation* s = fNearestSimulation(node))
    if (s->space) bcCollisionNodeAdd(s->space, group, nullptr);
}

}  // namespace

CFWorldNodeCollisionNode::CFWorldNodeCollisionNode() : CFWorldNode(FNODETYPE_COLLISIONNODE, 0) {}

CFWorldNodeCollisionNode::~CFWorldNodeCollisionNode() {
  if (collisionNode) {
    if (collisionNode->space) bcCollisionNodeRemove(collisionNode->space, collisionNode, 0);
    bcCollisionNodeDelete(collisionNode);
    collisionNode = nullptr;
  }
  DeleteSubTree();
}

void CFWorldNodeCollisionNode::ParseNode(CFMode_World* world) {
  CFWorldNode::ParseNode(world);
  CFWorldFileParser* p = world;
  // The seventh int can only set a bit that is already here, but it must still be read so that the
  // division is taken from the right place.
  uint32_t flags = BCNODE_OWNBOX;
  for (uint32_t bit : kRecordFlags)
    if (p->fGetNextInt()) flags |= bit;
  division = static_cast<int8_t>(p->fGetNextInt());
  collisionNode = bcCollisionNodeInit(nullptr, int(flags), nullptr, nullptr);
  collisionNode->word = this;
  placeInSimulation(this, collisionNode);
  SetPollingFlags(FPOLL_SECTORLOADING, FPOLL_SECTORLOADING);
}

void CFWorldNodeCollisionNode::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber || !collisionNode || !collisionNode->space) return;
  // The search ends at the simulation node, because a grouping node above it would belong to a
  // different simulation.
  for (CFWorldNode* n = parent; n && n->type != FNODETYPE_SIMULATION; n = n->parent) {
    if (n->type != FNODETYPE_COLLISIONNODE) continue;
    _TBCollisionNode* above = static_cast<CFWorldNodeCollisionNode*>(n)->collisionNode;
    // Only the nearest collision node counts. If it has no group, or one in another space, this
    // group stays at the top of its own space.
    if (!above || above->space != collisionNode->space) return;
    bcCollisionNodeMove(collisionNode, above);
    if (collisionNode->box) bCollisionNodeAutoUpdate(collisionNode->space, collisionNode, 7);
    return;
  }
}

void CFWorldNodeCollisionNode::SectorLoaded() { CreateSubTree(); }

void CFWorldNodeCollisionNode::SectorUnloaded() { DeleteSubTree(); }

void CFWorldNodeCollisionNode::CreateSubTree() {
  if (!collisionNode || !collisionNode->space || division < 2 || !collisionNode->children) return;
  // A tree is built once per load; a second load without an unload keeps it.
  if (subTreeNodes) return;
  int c = 0;
  for (_TBCollisionNodeRing* l = collisionNode->children->next; l != collisionNode->children; l = l->next) {
    // Marks the children that were there before the division. The recursion skips marked nodes, so
    // it descends only into groups it made itself and leaves the inner structure of these children
    // alone.
    bCollisionNodeOf(l)->flags |= FCOLLTREE_DIVIDED;
    ++c;
  }
  if (c <= division) return;
  // One less than the child count is room enough, as a group holds at least two children. Nine
  // children at division 3 make three groups of three and stop there, using 3 of the 8 places.
  subTreeNodes = static_cast<_TBCollisionNode**>(
      bkHeapAlloc(unsigned(sizeof(_TBCollisionNode*)) * unsigned(c - 1), __FILE__, __LINE__, kDivisionTag));
  TBDataArray* scratch = bmDataArrayCreate(c, BDATAARRAY_NOMERGEBUFFER);
  int count = 0;
  if (subTreeNodes && scratch)
    MakeCollisionNodeTreeByDivision(collisionNode, division, subTreeNodes, c - 1, &count, scratch);
  bkHeapFree(scratch);
  subTreeCount = count;
}

// Groups go in the order they were made, so an outer group leaves the space before the groups
// nested in it.
void CFWorldNodeCollisionNode::DeleteSubTree() {
  if (!subTreeNodes) return;
  for (int i = 0; i < subTreeCount; ++i) {
    _TBCollisionNode* group = subTreeNodes[i];
    if (group->space) bcCollisionNodeRemove(group->space, group, 0);
    bcCollisionNodeDelete(group);
  }
  bkHeapFree(subTreeNodes);
  // CreateSubTree takes a non-null pointer as a division still in place, so clearing it lets the
  // next load build again.
  subTreeNodes = nullptr;
  subTreeCount = 0;
}

void MakeCollisionNodeTreeByDivision(_TBCollisionNode* node, int d, _TBCollisionNode** made, int capacity,
                                     int* madeCount, TBDataArray* scratch) {
  const int n = childCount(node);
  if (n <= d || n <= 3 || !node->space || n > scratch->capacity) return;
  // Starts with d groups, or with the square root of n rounded up when two levels of d would be
  // more than enough. Ten children at division 4 give m = 4, and the bounds 2, 5 and 7 cut them
  // into runs of 2, 3, 2 and 3.
  int m = d;
  if (n < d * d)
    for (m = 1; m * m < n; ++m) {
    }
  // Lowers m until each group can have two children. Five children at division 4 start with m = 3;
  // 6 exceeds 5, so m drops by 1 and the groups hold 2 and 3.
  if (2 * m > n) m -= (2 * m - n + 1) / 2;
  const int axis = node->box && node->box->max[0] - node->box->min[0] > node->box->max[2] - node->box->min[2] ? 0 : 2;

  // The scratch elements carry each child's place in the ring; the children themselves are looked up by it.
  auto** children = static_cast<_TBCollisionNode**>(
      bkHeapAlloc(unsigned(sizeof(_TBCollisionNode*)) * unsigned(n), __FILE__, __LINE__, kDivisionTag));
  if (!children) return;
  int k = 0;
  // The child pointers are copied out first, since moving children relinks the very ring this loop
  // walks.
  for (_TBCollisionNodeRing* l = node->children->next; l != node->children; l = l->next, ++k) {
    children[k] = bCollisionNodeOf(l);
    float key = children[k]->centre[axis];
    // A body placed at a NaN would leave the sort without an order to find.
    if (std::isnan(key)) key = 0.0f;
    scratch->elements[k] = {key, uint32_t(k)};
  }
  scratch->count = n;
  bDataArrayPartition(scratch->elements, scratch->elements + n - 1, scratch->elements[0].key);

  _TBCollisionSpace* space = node->space;
  _TBCollisionNode* group = nullptr;
  int b = 0, j = 0;
  for (k = 0; k < n; ++k) {
    if (j < m && k == b) {
      // When made is full, the children not yet placed simply stay directly under node.
      if (*madeCount >= capacity) break;
      ++j;
      const int bound = int(float(n) * float(j) / float(m));
      b = bound < n - 1 ? bound : n - 1;
      group = bcCollisionNodeInit(nullptr, int(FCOLLTREE_GROUPFLAGS), nullptr, nullptr);
      // Recorded as soon as it is made, so that DeleteSubTree can find and free it.
      made[(*madeCount)++] = group;
      bcCollisionNodeAdd(space, group, node);
    }
    bcCollisionNodeMove(children[scratch->elements[k].value], group);
  }
  bkHeapFree(children);

  // The ring now holds the new groups. Recursion reuses scratch, which is no longer needed at this
  // level, and changes only the rings below.
  for (_TBCollisionNodeRing* l = node->children->next; l != node->children; l = l->next) {
    _TBCollisionNode* child = bCollisionNodeOf(l);
    if (child->children && !(child->flags & FCOLLTREE_DIVIDED))
      MakeCollisionNodeTreeByDivision(child, d, made, capacity, madeCount, scratch);
  }
}

void CFWorldNodeCollisionNode::fReplicateNodeData(CFWorldNode* node) {
  CFWorldNode::fReplicateNodeData(node);
  auto* copy = static_cast<CFWorldNodeCollisionNode*>(node);
  if (!collisionNode) return;
  uint32_t flags = collisionNode->flags & ~BCNODE_CALLERSTORAGE;
  // A source with a box forces both box flags, so that the copy has a box of its own to receive
  // the extents below.
  if (collisionNode->box) flags |= BCNODE_AUTOBOUNDS | BCNODE_OWNBOX;
  copy->collisionNode = bcCollisionNodeInit(nullptr, int(flags), nullptr, nullptr);
  copy->collisionNode->word = copy;
  if (collisionNode->box && copy->collisionNode->box) *copy->collisionNode->box = *collisionNode->box;
}

// Replaces any grouping node already held. The new one is put in no space here, so the division
// does nothing until it is in one.
void CFWorldNodeCollisionNode::InitialiseFromStructure(void* structure) {
  if (!structure) return;
  if (collisionNode) {
    if (collisionNode->space) bcCollisionNodeRemove(collisionNode->space, collisionNode, 0);
    bcCollisionNodeDelete(collisionNode);
  }
  collisionNode = bcCollisionNodeInit(nullptr, int(*static_cast<const uint32_t*>(structure)), nullptr, nullptr);
  collisionNode->word = this;
}

CFWorldNode* NodeFactory_CFWorldNodeCollisionNode() { return bkNew(0x100D) CFWorldNodeCollisionNode(); }
