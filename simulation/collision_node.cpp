// Collision nodes and their places in a space: initialisation, adding,
// removing, moving and parking, flags and groups, and the summaries a tree's
// inner nodes keep of their children.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/collision_geometry.h"
#include "simulation/collision_space_local.h"
#include "simulation/simulation_heap.h"

namespace {

// A ring is circular with its head as sentinel, so an empty one points at itself. That lets
// append, prepend and unlink work without null checks on their neighbours.
void emptyRing(_TBCollisionNodeRing* head) { head->next = head->previous = head; }

// Puts the node just before the head, which is the end of the ring. The node must be out of any
// other ring first, because its old neighbours are not told. The old last link is read before
// head->previous is overwritten.
void append(_TBCollisionNodeRing* head, _TBCollisionNode* node) {
  node->siblings.previous = head->previous;
  node->siblings.next = head;
  head->previous->next = &node->siblings;
  head->previous = &node->siblings;
}

void prepend(_TBCollisionNodeRing* head, _TBCollisionNode* node) {
  node->siblings.next = head->next;
  node->siblings.previous = head;
  head->next->previous = &node->siblings;
  head->next = &node->siblings;
}

void unlink(_TBCollisionNode* node) {
  // Null links mean the node is in no ring. A zeroed record starts that way and unlink leaves it
  // that way, so unlinking twice does nothing.
  if (!node->siblings.next) return;
  node->siblings.previous->next = node->siblings.next;
  node->siblings.next->previous = node->siblings.previous;
  node->siblings.next = node->siblings.previous = nullptr;
}

// Unlinks a node from its parent's child ring, clearing the parent's children when it was the only one.
void unlinkFromParent(_TBCollisionNode* node) {
  _TBCollisionNode* parent = node->parent;
  // Worked out before unlink clears the links it compares. A node that kept its parent while in
  // the detached ring matches neither end of the parent's ring, so the parent's children stay as
  // they are.
  const bool only = parent && parent->children && parent->children->next == &node->siblings &&
                    parent->children->previous == &node->siblings;
  unlink(node);
  if (only) parent->children = nullptr;
}

_TBCollisionNodeRing* childRingOf(_TBCollisionNode* parent) {
  // A null children pointer marks a leaf. The ring head sits inside the parent and is set up for
  // the first child, so callers should append to it at once.
  if (!parent->children) {
    emptyRing(&parent->childRing);
    parent->children = &parent->childRing;
  }
  return parent->children;
}

// Up to the top of the tree the node is in: a subtree taken out of its space keeps its root's parent (for
// adding it back), but that parent no longer counts the subtree's bodies.
void addToAncestors(_TBCollisionNode* parent, int count) {
  for (_TBCollisionNode* p = parent; p; p = p->parent) {
    p->bodyCount += count;
    // The test comes after the count changes: the first node without a space is still adjusted,
    // but nothing above it is.
    if (!p->space) return;
  }
}

template <typename F>
void forEachChild(_TBCollisionNode* node, F f) {
  if (!node->children) return;
  for (_TBCollisionNodeRing* l = node->children->next; l != node->children;) {
    // Reading the next link before the call lets f unlink the child or splice it into another
    // ring.
    _TBCollisionNodeRing* next = l->next;
    f(bCollisionNodeOf(l));
    l = next;
  }
}

void applyGroupsBelow(_TBCollisionNode* node, uint32_t mm, uint32_t mv, uint32_t im, uint32_t iv) {
  forEachChild(node, [&](_TBCollisionNode* c) {
    // Bits outside the mask keep the child's own value. With mask 0x3 and value 0x2, groups 0x11
    // become 0x2 | 0x10 = 0x12.
    c->memberGroups = (mv & mm) | (c->memberGroups & ~mm);
    c->ignoredGroups = (iv & im) | (c->ignoredGroups & ~im);
    applyGroupsBelow(c, mm, mv, im, iv);
  });
}

// The groups of a node that becomes dynamic or static.
void followState(_TBCollisionNode* n, bool dynamic) {
  if (dynamic) {
    n->memberGroups = (n->memberGroups & ~0x3u) | BCGROUP_DYNAMIC;
    n->ignoredGroups = (n->ignoredGroups & ~0x51u) | ((n->ignoredGroups & BCGROUP_WASIGNORINGSTATIC) ? 0x1u : 0u);
  } else {
    // Read before the ignored groups are rewritten below. The answer is kept in
    // BCGROUP_WASIGNORINGSTATIC, from which the dynamic branch restores bit 0x1 when the node
    // turns dynamic again.
    const bool ignoredStatic = (n->ignoredGroups & BCGROUP_STATIC) != 0;
    n->memberGroups = (n->memberGroups & ~0x3u) | BCGROUP_STATIC;
    n->ignoredGroups = (n->ignoredGroups & ~0x51u) | 0x11u | (ignoredStatic ? BCGROUP_WASIGNORINGSTATIC : 0u);
  }
}

void extend(_TBCollisionAABox* box, const float* lo, const float* hi, bool first) {
  for (int k = 0; k < 3; ++k) {
    // The first extent replaces whatever the box held, since it may be an uninitialised temporary
    // or last step's result.
    if (first || lo[k] < box->min[k]) box->min[k] = lo[k];
    if (first || hi[k] > box->max[k]) box->max[k] = hi[k];
  }
}

void childBounds(const _TBCollisionNode* c, float* lo, float* hi) {
  for (int k = 0; k < 3; ++k) {
    // Without a box the bounding sphere's cube stands in: centre 2 and radius 3 give -1 to 5 on
    // that axis.
    lo[k] = c->box ? c->box->min[k] : c->centre[k] - c->radius;
    hi[k] = c->box ? c->box->max[k] : c->centre[k] + c->radius;
  }
}

void pointBox(_TBCollisionAABox* box) {
  bmVanillaVectorSet(box->min, 0, 0, 0, 1);
  bmVanillaVectorSet(box->max, 0, 0, 0, 1);
}

void summariseBounds(_TBCollisionSpace* space, _TBCollisionNode* node) {
  _TBCollisionAABox temp;
  // A node without a box still needs a centre and radius, so the extents are gathered in a
  // temporary.
  _TBCollisionAABox* box = node->box ? node->box : &temp;
  bool any = false;
  forEachChild(node, [&](_TBCollisionNode* c) {
    // Empty children would pull the bounds towards stale or zero extents, and an unbounded one has
    // no finite extent to add.
    if (c->bodyCount <= 0 || c->radius == BGEOM_UNBOUNDED) return;
    float lo[3], hi[3];
    childBounds(c, lo, hi);
    extend(box, lo, hi, !any);
    any = true;
  });
  if (!any) {
    pointBox(box);
    node->radius = 0.0f;
    return;
  }
  // Flag 0x2 is set by bCheckCollisions when the step has a single sub-step, and then sweeps are
  // left out. Otherwise the box grows on the side each swept child moves towards: a top of 5 with
  // motion 2 reaches 7, a bottom of -1 with motion -3 reaches -4. This pass only compares, so it
  // needs the box from the first pass.
  if (!(space->flags & 0x2))
    forEachChild(node, [&](_TBCollisionNode* c) {
      if (c->bodyCount <= 0 || !(c->flags & BCNODE_SWEPT)) return;
      float lo[3], hi[3];
      childBounds(c, lo, hi);
      for (int k = 0; k < 3; ++k) {
        if (c->motion[k] > 0.0f) {
          if (hi[k] + c->motion[k] > box->max[k]) box->max[k] = hi[k] + c->motion[k];
        } else if (lo[k] + c->motion[k] < box->min[k]) {
          box->min[k] = lo[k] + c->motion[k];
        }
      }
    });
  float half = 0.0f;
  for (int k = 0; k < 3; ++k) {
    node->centre[k] = 0.5f * (box->min[k] + box->max[k]);
    const float h = 0.5f * (box->max[k] - box->min[k]);
    if (h > half) half = h;
  }
  node->centre[3] = 1.0f;
  // Takes away the centre's component along the normal, which is exact for a unit normal.
  if (node->plane) {
    const float* n = node->plane->normal;
    const float along = bmVanillaVectorDot(n, node->centre);
    for (int k = 0; k < 3; ++k) node->centre[k] -= n[k] * along;
  }
  box->min[3] = box->max[3] = 1.0f;
  // The square root of three times the largest half extent is at least the half diagonal, so the
  // sphere holds the whole box. Half extents 1, 2 and 3 have a half diagonal of about 3.74 and
  // give a radius of about 5.20.
  node->radius = 1.7320507764816284f * half;
  // The summary has no motion of its own, as any sweep that counts is already in the box. Its end
  // is therefore its centre.
  bmVanillaVectorZero(node->motion);
  node->motionLength = 0.0f;
  bmVanillaVectorCopy(node->end, node->centre);
}

// Membership changes set state 2 outright, while bCollisionNodeAutoUpdate raises 0 to 1 for
// changed bounds and so cannot lower a pending 2.
void membersChanged(_TBCollisionSpace* space) { space->rayIndexState = 2; }

}  // namespace

_TBCollisionSpace* bCollisionSpaceCreate(_TBCollisionSpace* storage, EBCollisionSpaceType type, int flags,
                                         void* userData) {
  _TBCollisionSpace* space = storage;
  if (!space) space = static_cast<_TBCollisionSpace*>(bSimAlloc(sizeof(_TBCollisionSpace), __LINE__));
  std::memset(space, 0, sizeof *space);
  // Remembers who owns the record, so that bCollisionSpaceDelete frees just what was allocated
  // here.
  space->storage = storage ? BCNODE_CALLERSTORAGE : 0;
  space->type = type;
  space->userData = userData;
  emptyRing(&space->topRing);
  space->top = &space->topRing;
  // With flag 0x1 the space gets a root, under which bcCollisionNodeAdd and bcCollisionNodeMove
  // place static nodes that name no parent. The root and the no-collision area are linked in
  // directly, so nodeCount starts at zero without them.
  if (flags & 0x1) {
    space->root = bcCollisionNodeInit(nullptr, 0x1C, nullptr, nullptr);
    space->root->space = space;
    append(space->top, space->root);
  }
  _TBCollisionNode* area = bcCollisionNodeInit(&space->noCollisionArea, 0x84 | BCNODE_NOCALLBACK, nullptr, nullptr);
  // bcCollisionNodeInit turns automatic groups on for every node. They are turned off here so that
  // the all-ones groups set next are not replaced by a summary of the parked children.
  area->flags &= ~BCNODE_AUTOGROUPS;
  area->memberGroups = area->ignoredGroups = 0xFFFFFFFFu;
  area->space = space;
  append(space->top, area);
  space->flags = uint32_t(flags);
  emptyRing(&space->detached);
  membersChanged(space);
  return space;
}

void bCollisionSpaceDelete(_TBCollisionSpace* space) {
  if (!space) return;
  // Must come while the space's rings still exist: in a tree, removal lifts the root's children
  // into the top ring and passes the root through the detached ring.
  if (space->root) bcCollisionNodeDelete(space->root);
  bCollSpaceFreeRayIndex(space);
  if (!space->storage) bkHeapFree(space);
}

_TBCollisionNode* bcCollisionNodeInit(_TBCollisionNode* storage, int flags, void* owner, _TBCollisionAABox* box) {
  _TBCollisionNode* node = storage;
  uint32_t f = uint32_t(flags);
  // The record comes from one of three places: the caller's storage, a longer allocation with its
  // own box when bounds are wanted but no box was given, or a plain allocation. Caller storage
  // takes the box argument as it is, even null.
  if (node) {
    f |= BCNODE_CALLERSTORAGE;
    std::memset(node, 0, sizeof *node);
    node->box = box;
  } else if (!box && (f & (BCNODE_AUTOBOUNDS | BCNODE_OWNBOX))) {
    auto* longNode = static_cast<_TBCollisionNodeWithBox*>(bSimAlloc(sizeof(_TBCollisionNodeWithBox), __LINE__));
    std::memset(static_cast<void*>(longNode), 0, sizeof *longNode);
    node = longNode;
    node->box = &longNode->ownBox;
  } else {
    node = static_cast<_TBCollisionNode*>(bSimAlloc(sizeof(_TBCollisionNode), __LINE__));
    std::memset(node, 0, sizeof *node);
    node->box = box;
  }
  node->owner = owner;
  bmVanillaVectorZero(node->centre);
  bmVanillaVectorZero(node->motion);
  bmVanillaVectorZero(node->end);
  // A node with an owner counts itself as one body. One without starts at zero and gets no
  // callback, as there is no body to report.
  if (owner) {
    node->bodyCount = 1;
  } else {
    node->bodyCount = 0;
    f |= BCNODE_NOCALLBACK;
  }
  // Starting from the other state makes the setter give the groups of this one.
  node->flags = (f & BCNODE_DYNAMIC) ^ BCNODE_DYNAMIC;
  // The node has no space yet, so the setter changes its own groups and flags and touches no
  // parent or child.
  bcCollisionNodeSetFlags(node, -1, int(f | BCNODE_AUTOGROUPS));
  return node;
}

void bcCollisionNodeSetBounds(_TBCollisionNode* node, float radius, _TBCollisionAABox* box,
                              _TBCollisionPlane* plane) {
  node->radius = radius;
  // The box and plane are kept by pointer, so they must live as long as the node uses them. This
  // also replaces a box allocated together with the node.
  node->box = box;
  node->plane = plane;
  bCollisionNodeBoundsChanged(node);
}

void bcCollisionNodeDelete(_TBCollisionNode* node) {
  if (!node) return;
  if (node->space) bcCollisionNodeRemove(node->space, node, 0);
  // Still needed after the removal above, which leaves the node in the space's detached ring.
  // Freeing it while linked would leave its neighbours pointing at freed memory.
  unlink(node);
  if (!(node->flags & BCNODE_CALLERSTORAGE)) bkHeapFree(node);
}

void bcCollisionNodeAdd(_TBCollisionSpace* space, _TBCollisionNode* node, _TBCollisionNode* parent) {
  // A node removed earlier waits in a detached ring and has to leave it first. The node must not
  // be in a space at this point, because nodeCount rises unconditionally.
  unlink(node);
  node->space = space;
  ++space->nodeCount;
  membersChanged(space);
  // A list is flat: the parent argument is ignored and no counts or summaries are kept.
  if (space->type == BCOLLISIONLIST) {
    append(space->top, node);
    return;
  }
  if (!parent && !(node->flags & BCNODE_DYNAMIC) && space->root) parent = space->root;
  if (parent) {
    append(childRingOf(parent), node);
    node->parent = parent;
    // The node goes in as a leaf and adds at most one body to its ancestors, so parents are to be
    // added before their children.
    node->children = nullptr;
    if (node->owner) addToAncestors(parent, 1);
    // Runs after the link and the count, because the update takes its empty branch while bodyCount
    // is zero.
    bCollisionNodeAutoUpdate(space, parent, 7);
  } else {
    append(space->top, node);
    node->parent = nullptr;
    node->children = nullptr;
  }
}

void bcCollisionNodeRemove(_TBCollisionSpace* space, _TBCollisionNode* node, int withSubtree) {
  _TBCollisionNode* parent = node->parent;
  membersChanged(space);
  if (space->type == BCOLLISIONLIST) {
    unlink(node);
  } else {
    if (node->children && !withSubtree) {
      // The children take the node's place in its ring, in their order.
      _TBCollisionNodeRing* at = &node->siblings;
      // Each child is spliced in after the one before. A ring A, N, B with children c1 and c2
      // becomes A, N, c1, c2, B, and unlinking N leaves A, c1, c2, B. The parent's ring cannot end
      // up empty, so a plain unlink is enough.
      forEachChild(node, [&](_TBCollisionNode* c) {
        c->siblings.previous = at;
        c->siblings.next = at->next;
        at->next->previous = &c->siblings;
        at->next = &c->siblings;
        at = &c->siblings;
        c->parent = parent;
      });
      node->children = nullptr;
      unlink(node);
    } else {
      unlinkFromParent(node);
    }
    // Children that stay keep counting for the parent. A node with a body and three single-body
    // children has a count of 4: alone it takes 1 from the ancestors, with its subtree it takes 4.
    const int drop = withSubtree ? node->bodyCount : (node->owner ? 1 : 0);
    addToAncestors(parent, -drop);
    bCollisionNodeAutoUpdate(space, parent, 7);
    if (!withSubtree) node->bodyCount = node->owner ? 1 : 0;
  }
  // Detached nodes remember their old parent and parked nodes the parent to return to. References
  // to this node are cleared, since the caller may free it next.
  for (_TBCollisionNodeRing* l = space->detached.next; l != &space->detached; l = l->next)
    if (bCollisionNodeOf(l)->parent == node) bCollisionNodeOf(l)->parent = nullptr;
  forEachChild(&space->noCollisionArea, [&](_TBCollisionNode* c) {
    if (c->parkedParent == node) c->parkedParent = nullptr;
  });
  if (!withSubtree) node->children = nullptr;
  // The node keeps its own parent pointer, and being in this ring is what lets the loop above
  // clear it when that parent is removed later.
  prepend(&space->detached, node);
  node->space = nullptr;
  --space->nodeCount;
}

void bcCollisionNodeMove(_TBCollisionNode* node, _TBCollisionNode* newParent) {
  _TBCollisionSpace* space = node->space;
  if (!space || space->type != BCOLLISIONTREE) return;
  membersChanged(space);
  _TBCollisionNode* old = node->parent;
  unlinkFromParent(node);
  if (!newParent && !(node->flags & BCNODE_DYNAMIC) && space->root) newParent = space->root;
  // An empty subtree changes no counts and nothing in the old parent's summary. Otherwise the old
  // side is updated after the unlink, so it no longer sees the node.
  if (node->bodyCount > 0) {
    addToAncestors(old, -node->bodyCount);
    bCollisionNodeAutoUpdate(space, old, 7);
    addToAncestors(newParent, node->bodyCount);
  }
  node->parent = newParent;
  if (newParent) {
    append(childRingOf(newParent), node);
    // The summary reads the child ring, so the node has to be linked in first.
    bCollisionNodeAutoUpdate(space, newParent, 7);
  } else {
    append(space->top, node);
  }
}

void bcCollisionNodeMoveToNoCollisionArea(_TBCollisionNode* node) {
  if (!node->space) return;
  // Saved before the move overwrites the parent. If it is null on return, the move picks the root
  // for a static node or the top ring for a dynamic one.
  node->parkedParent = node->parent;
  bcCollisionNodeMove(node, &node->space->noCollisionArea);
}

void bcCollisionNodeReturnFromNoCollisionArea(_TBCollisionNode* node) {
  bcCollisionNodeMove(node, node->parkedParent);
  node->parkedParent = nullptr;
}

void bcCollisionNodeSetFlags(_TBCollisionNode* node, int mask, int value) {
  const uint32_t m = uint32_t(mask), v = uint32_t(value);
  const uint32_t next = (v & m) | (node->flags & ~m);
  if ((m & BCNODE_DYNAMIC) && ((next ^ node->flags) & BCNODE_DYNAMIC)) {
    const bool dynamic = (next & BCNODE_DYNAMIC) != 0;
    followState(node, dynamic);
    if (node->space) {
      bCollisionNodeAutoUpdate(node->space, node->parent, 6);
      // The change reaches the whole subtree. Direct children go through followState and keep
      // their own record of ignoring static groups; deeper nodes copy this node's bits under masks
      // 0x3 and 0x51.
      forEachChild(node, [&](_TBCollisionNode* c) {
        followState(c, dynamic);
        forEachChild(c, [&](_TBCollisionNode* g) {
          if (g->space)
            bcCollisionNodeSetCollisionGroups(g, 0x3, int(node->memberGroups & 0x3), 0x51,
                                              int(node->ignoredGroups & 0x51), 0, 1);
        });
      });
    }
  }
  node->flags = next;
}

void bcCollisionNodeSetCollisionGroups(_TBCollisionNode* node, int memberMask, int memberValue, int ignoredMask,
                                       int ignoredValue, int updateParent, int applyBelow) {
  const uint32_t mm = uint32_t(memberMask), mv = uint32_t(memberValue);
  const uint32_t im = uint32_t(ignoredMask), iv = uint32_t(ignoredValue);
  node->memberGroups = (mv & mm) | (node->memberGroups & ~mm);
  node->ignoredGroups = (iv & im) | (node->ignoredGroups & ~im);
  if (!node->space) return;
  // A parent's summary reads this node's own groups and not those further down, so it can run
  // before they are pushed below.
  if (updateParent) bCollisionNodeAutoUpdate(node->space, node->parent, 6);
  if (applyBelow) applyGroupsBelow(node, mm, mv, im, iv);
}

// Bit 0x1 of what refreshes bounds, 0x2 groups, and 0x4 carries on up through the parents.
// Membership changes pass 7, group changes 6, and the traversal in each sub-step 3.
void bCollisionNodeAutoUpdate(_TBCollisionSpace* space, _TBCollisionNode* node, int what) {
  if (node && (what & 0x1) && space->rayIndexState == 0) space->rayIndexState = 1;
  while (node) {
    if (node->bodyCount > 0) {
      if (node->children) {
        if ((what & 0x2) && (node->flags & BCNODE_AUTOGROUPS)) {
          // All ones is the neutral start for the intersection: the node ends with the bits that
          // all its non-empty children share, so 0x3 and 0x1 give 0x1.
          uint32_t member = 0xFFFFFFFFu, ignored = 0xFFFFFFFFu;
          forEachChild(node, [&](_TBCollisionNode* c) {
            if (c->bodyCount <= 0) return;
            member &= c->memberGroups;
            ignored &= c->ignoredGroups;
          });
          node->memberGroups = member;
          node->ignoredGroups = ignored;
        }
        if ((what & 0x1) && (node->flags & BCNODE_AUTOBOUNDS)) summariseBounds(space, node);
      }
    } else {
      // With no bodies below, bounds shrink to a point and the node ignores every group, so old
      // values do not linger after the last body leaves.
      if ((what & 0x1) && (node->flags & BCNODE_AUTOBOUNDS)) {
        if (node->box) pointBox(node->box);
        node->radius = 0.0f;
      }
      if ((what & 0x2) && (node->flags & BCNODE_AUTOGROUPS)) {
        node->memberGroups = 0x11;
        node->ignoredGroups = 0xFFFFFFFFu;
      }
    }
    // The climb also ends below a parent without a box, even when just groups are being refreshed.
    if (!(what & 0x4) || !node->parent || !node->parent->box) return;
    node = node->parent;
  }
}

namespace {

bool skipped(_TBCollisionSpace* space, _TBCollisionNode* n, int skipAsleep, int skipEmpty) {
  if (skipEmpty && n->bodyCount == 0) return true;
  // Skipping sleepers passes over the no-collision area too, whatever its groups say.
  return skipAsleep && ((n->memberGroups & BCGROUP_ASLEEP) || n == &space->noCollisionArea);
}

}  // namespace

void bCollSpaceTraverseTreeTopDown(_TBCollisionSpace* space, _TBCollisionNodeRing* ring,
                                   TBCollisionTraverseCallback callback, void* user, int flagMask, int skipAsleep,
                                   int skipEmpty) {
  for (_TBCollisionNodeRing* l = ring->next; l != ring;) {
    _TBCollisionNodeRing* next = l->next;
    _TBCollisionNode* n = bCollisionNodeOf(l);
    if (!skipped(space, n, skipAsleep, skipEmpty)) {
      // A zero mask accepts every node; otherwise one shared bit is enough. A node that fails the
      // mask is still descended into. The callback must leave the node readable, as its children
      // are looked up afterwards.
      if (flagMask == 0 || (n->flags & uint32_t(flagMask))) callback(space, n, user);
      if (n->children) bCollSpaceTraverseTreeTopDown(space, n->children, callback, user, flagMask, 0, 1);
    }
    l = next;
  }
}

// Children are visited before their node, which lets a summary build on finished ones. The node is
// not read after its callback, and the next link is already saved, so the callback may unlink it.
void bCollSpaceTraverseTreeBottomUp(_TBCollisionSpace* space, _TBCollisionNodeRing* ring,
                                    TBCollisionTraverseCallback callback, void* user, int flagMask, int skipAsleep,
                                    int skipEmpty) {
  for (_TBCollisionNodeRing* l = ring->next; l != ring;) {
    _TBCollisionNodeRing* next = l->next;
    _TBCollisionNode* n = bCollisionNodeOf(l);
    if (!skipped(space, n, skipAsleep, skipEmpty)) {
      if (n->children)
        bCollSpaceTraverseTreeBottomUp(space, n->children, callback, user, flagMask, skipAsleep, skipEmpty);
      if (flagMask == 0 || (n->flags & uint32_t(flagMask))) callback(space, n, user);
    }
    l = next;
  }
}

// Has the signature of a traversal callback. It cuts the node's links without keeping counts,
// rings or summaries in step, so it fits when the whole space is being torn down.
void bCollSpaceDeleteBody(_TBCollisionSpace* space, _TBCollisionNode* node, void*) {
  node->space = nullptr;
  node->children = nullptr;
  // The space's rings and its own nodes go with its record.
  node->siblings.next = node->siblings.previous = nullptr;
  if (node->parent == space->root || node->parent == &space->noCollisionArea) node->parent = nullptr;
}
