// The collision space's checks: the bounds tests of two nodes, the pair
// walks of a flat list and of a tree, the probe check and the ray walk.
#include <cmath>

#include "kernel/maths/vector.h"
#include "simulation/collision_space_local.h"

namespace {

constexpr uint32_t kNoSiblings = bCollSpaceNoSiblings;
constexpr uint32_t kNotInList = BCNODE_NOSIBLINGSORLIST | BCNODE_NOTINLIST;

bool moves(const _TBCollisionNode* n) { return bCollSpaceNodeMoves(n); }

// The mark goes on both nodes and tells of their latest bounds test, so the next pair that
// involves either node overwrites it.
void markSwept(_TBCollisionNode* a, _TBCollisionNode* b, bool swept) {
  if (swept) {
    a->flags |= BCNODE_USEDSWEEP;
    b->flags |= BCNODE_USEDSWEEP;
  } else {
    a->flags &= ~BCNODE_USEDSWEEP;
    b->flags &= ~BCNODE_USEDSWEEP;
  }
}

bool holds(const _TBCollisionNode* n) { return bCollSpaceNodeHolds(n); }

// The bounds rule of a pair. A pair checked without its bounds used no sweep: its nodes must not keep the mark
// of some other pair's check.
bool boundsMeet(_TBCollisionSpace* space, _TBCollisionNode* a, _TBCollisionNode* b) {
  if (!((a->flags | b->flags) & BCNODE_ALWAYSBOUNDS)) return bCollisionSpaceBoundsCheck(space, a, b) != 0;
  markSwept(a, b, false);
  return true;
}

// Whether the flat-space and probe rules let the pair reach the callback.
bool flatCandidate(_TBCollisionSpace* space, _TBCollisionNode* a, _TBCollisionNode* b) {
  if (!bCollisionGroupsMeet(a, b)) return false;
  if (!boundsMeet(space, a, b)) return false;
  // Tested last, so a pair that gets no callback has still had its sweep marks updated.
  return !((a->flags | b->flags) & BCNODE_NOCALLBACK);
}

template <typename F>
int forEachInRing(_TBCollisionNodeRing* head, F f) {
  for (_TBCollisionNodeRing* l = head->next; l != head;) {
    // Read before f runs, so f may unlink the current node, but not the one after it.
    _TBCollisionNodeRing* next = l->next;
    const int r = f(bCollisionNodeOf(l));
    if (r == -1) return -1;
    l = next;
  }
  return 0;
}

}  // namespace

int bCollisionSpaceBoundsCheck(_TBCollisionSpace* space, _TBCollisionNode* a, _TBCollisionNode* b) {
  // The plane test wants the plane node second, hence the swap. If both nodes have planes, A's is
  // used and B is treated as an ordinary volume.
  if (a->plane) return bCollisionSpacePlaneBoundsCheck(space, b, a);
  if (b->plane) return bCollisionSpacePlaneBoundsCheck(space, a, b);
  if (!(space->flags & 0x2)) {
    // One node at most is swept, A before B; the other is taken where its motion ends.
    _TBCollisionNode* mover = (a->flags & BCNODE_SWEPT) ? a : (b->flags & BCNODE_SWEPT) ? b : nullptr;
    if (mover && moves(mover)) {
      _TBCollisionNode* other = mover == a ? b : a;
      float m[4];
      // One sphere around the whole sweep stands in for the moving node. From centre (0, 0, 0)
      // with motion (4, 0, 0) and radius 1, the midpoint is (2, 0, 0) and r is 2 + 1 = 3, covering
      // x from -1 to 5. Boxes are not consulted on this path, so it lets more pairs through.
      for (int k = 0; k < 3; ++k) m[k] = mover->centre[k] + 0.5f * mover->motion[k];
      const float r = 0.5f * mover->motionLength + mover->radius;
      markSwept(a, b, true);
      const float reach = r + other->radius;
      return bmVanillaVectorSquaredDistance(m, other->end) <= reach * reach ? 1 : 0;
    }
  }
  markSwept(a, b, false);
  // Boxes that just touch don't meet, while spheres that just touch do. A node without a box
  // leaves the decision to the spheres.
  if (a->box && b->box)
    for (int k = 0; k < 3; ++k)
      if (!(a->box->max[k] > b->box->min[k] && a->box->min[k] < b->box->max[k])) return 0;
  const float reach = a->radius + b->radius;
  return bmVanillaVectorSquaredDistance(a->end, b->end) <= reach * reach ? 1 : 0;
}

int bCollisionSpacePlaneBoundsCheck(_TBCollisionSpace* space, _TBCollisionNode* other, _TBCollisionNode* planeNode) {
  const float* n = planeNode->plane->normal;
  const float d = planeNode->plane->d;
  if ((other->flags & BCNODE_SWEPT) && !(space->flags & 0x2) && moves(other)) {
    markSwept(other, planeNode, true);
    // s is the height of the centre above the plane at the start. Height changes linearly along
    // the motion, so testing both ends is enough: s = 5 with a motion of -4.5 along the normal
    // ends at 0.5, which is under a radius of 1. A bounded plane's box is not looked at here.
    const float s = bmVanillaVectorDot(n, other->centre) - d;
    if (s < other->radius) return 1;
    return s + bmVanillaVectorDot(n, other->motion) < other->radius ? 1 : 0;
  }
  markSwept(other, planeNode, false);
  const float s = bmVanillaVectorDot(n, other->end) - d;
  // There is no lower bound on s: a node far behind the plane still meets it.
  if (s >= other->radius) return 0;
  if (!planeNode->box) return 1;
  const _TBCollisionAABox* p = planeNode->box;
  for (int k = 0; k < 3; ++k) {
    // Without a box of its own, the other node gets the cube around its sphere. Touching counts as
    // meeting here, unlike in the test of two boxes.
    const float lo = other->box ? other->box->min[k] : other->end[k] - other->radius;
    const float hi = other->box ? other->box->max[k] : other->end[k] + other->radius;
    if (!(lo <= p->max[k] && p->min[k] <= hi)) return 0;
  }
  return 1;
}

int bCollisionSpaceCheck(_TBCollisionSpace* space, TBCollisionPairCallback callback, void* user) {
  if (space->type == BCOLLISIONTREE)
    return bCollSpaceCheckTree(space, bCollisionNodeOf(space->top->next), space->top, callback, user);
  _TBCollisionNodeRing* head = space->top;
  // Starting lb after la gives each unordered pair once. The links are read after the callback, so
  // the callback must not unlink the nodes being walked.
  for (_TBCollisionNodeRing* la = head->next; la != head; la = la->next)
    for (_TBCollisionNodeRing* lb = la->next; lb != head; lb = lb->next) {
      _TBCollisionNode* a = bCollisionNodeOf(la);
      _TBCollisionNode* b = bCollisionNodeOf(lb);
      if (flatCandidate(space, a, b) && callback(space, a, b, user) == -1) return -1;
    }
  return 0;
}

int bCollSpaceCheckTree(_TBCollisionSpace* space, _TBCollisionNode* first, _TBCollisionNodeRing* head,
                        TBCollisionPairCallback callback, void* user) {
  // Counting stops at the minimum, so a long ring isn't walked to its end for this. In an empty
  // ring, first stands for the head itself and length stays 0.
  int length = 0;
  for (_TBCollisionNodeRing* l = &first->siblings; l != head && length < bCollSpaceSweepMinimum; l = l->next) ++length;
  if (length >= bCollSpaceSweepMinimum) {
    const int swept = bCollSpaceCheckRingSwept(space, first, head, callback, user);
    // A result of 1 means the plain walk below has to do the work; anything else is the final
    // answer.
    if (swept != 1) return swept;
  }
  for (_TBCollisionNodeRing* lq = &first->siblings; lq != head; lq = lq->next) {
    _TBCollisionNode* q = bCollisionNodeOf(lq);
    if (!holds(q)) continue;
    // Comes before the sibling flags are tested, so a node that skips its siblings still has its
    // own children checked.
    if (bCollSpaceCheckChildren(space, q, callback, user) == -1) return -1;
    if (q->flags & kNoSiblings) continue;
    for (_TBCollisionNodeRing* lr = lq->next; lr != head; lr = lr->next) {
      _TBCollisionNode* r = bCollisionNodeOf(lr);
      // Groups that don't meet rule out both subtrees at once, so a parent's groups must stand for
      // those below it.
      if (!holds(r) || (r->flags & kNoSiblings) || !bCollisionGroupsMeet(q, r)) continue;
      if (bCollSpaceCheckNodePair(space, q, r, callback, user) == -1) return -1;
    }
  }
  return 0;
}

int bCollSpaceCheckNodePair(_TBCollisionSpace* space, _TBCollisionNode* a, _TBCollisionNode* b,
                            TBCollisionPairCallback callback, void* user) {
  // Bounds that don't meet end the descent here, so a node's bounds must enclose its children or
  // their pairs are lost.
  if (!boundsMeet(space, a, b)) return 0;
  if (!((a->flags | b->flags) & BCNODE_NOCALLBACK)) {
    const int r = callback(space, a, b, user);
    if (r == -1) return -1;
    // A 0 prunes this pair of subtrees and lets the rest of the check go on. A pair without a
    // callback skips this and descends.
    if (r == 0) return 0;
  }
  if (a->children && !b->children) return bCollSpaceCheckTreePair(space, nullptr, a->children, b, nullptr, callback, user);
  if (a->children && b->children) {
    // A node with this flag stays whole while the other's children are walked against it. If both
    // nodes carry it, A's flag decides.
    if (a->flags & BCNODE_DESCENDOTHERFIRST)
      return bCollSpaceCheckTreePair(space, a, nullptr, nullptr, b->children, callback, user);
    if (b->flags & BCNODE_DESCENDOTHERFIRST)
      return bCollSpaceCheckTreePair(space, nullptr, a->children, b, nullptr, callback, user);
    // Both sides go down one level together, so the children of A are not paired with B itself.
    return bCollSpaceCheckTreePair(space, nullptr, a->children, nullptr, b->children, callback, user);
  }
  if (b->children) return bCollSpaceCheckTreePair(space, a, nullptr, nullptr, b->children, callback, user);
  return 0;
}

int bCollSpaceCheckTreePair(_TBCollisionSpace* space, _TBCollisionNode* listA, _TBCollisionNodeRing* headA,
                            _TBCollisionNode* listB, _TBCollisionNodeRing* headB, TBCollisionPairCallback callback,
                            void* user) {
  // A ring is walked from its head; a single node is a ring of one.
  auto each = [](_TBCollisionNode* single, _TBCollisionNodeRing* head, auto f) -> int {
    // The flags that keep a node out of list walks apply to ring members, not to a single node
    // named by the caller.
    if (!head) return holds(single) ? f(single) : 0;
    return forEachInRing(head, [&](_TBCollisionNode* n) { return holds(n) && !(n->flags & kNotInList) ? f(n) : 0; });
  };
  return each(listA, headA, [&](_TBCollisionNode* a) {
    return each(listB, headB, [&](_TBCollisionNode* b) {
      if (!bCollisionGroupsMeet(a, b)) return 0;
      // Passes on nothing but the order to stop; a pruned pair must not end the walk of its
      // siblings.
      return bCollSpaceCheckNodePair(space, a, b, callback, user) == -1 ? -1 : 0;
    });
  });
}

int bCollisionSpaceCheckNode(_TBCollisionSpace* space, _TBCollisionNode* probe, TBCollisionPairCallback callback,
                             void* user) {
  if (space->type == BCOLLISIONTREE) {
    // A -1 from the callback ends the walk, but the return value doesn't show it; a caller that
    // needs to know must record it through user. The probe is the first node at the top level.
    bCollSpaceCheckTreePair(space, probe, nullptr, nullptr, space->top, callback, user);
    return 0;
  }
  forEachInRing(space->top, [&](_TBCollisionNode* n) {
    return flatCandidate(space, probe, n) && callback(space, probe, n, user) == -1 ? -1 : 0;
  });
  return 0;
}

namespace {

bool rayMeets(const _TBCollisionNode* n, const _TBCollRay* ray) {
  if (n->plane) {
    float d[4];
    bmVanillaVectorSub(d, ray->start, n->centre);
    const float p = bmVanillaVectorDot(d, n->plane->normal);
    // p is the start's height above the plane. The ray meets the plane's back side if it starts
    // below or ends below: p = 3 with the direction straight down is hit at length 5 and missed at
    // length 2.
    if (!(p < 0.0f || p < -ray->length * bmVanillaVectorDot(ray->direction, n->plane->normal))) return false;
    return !n->box || bcFastRayAABoxCheck(ray, n->box);
  }
  if (n->box && !bcFastRayAABoxCheck(ray, n->box)) return false;
  float d[4];
  bmVanillaVectorSub(d, n->centre, ray->start);
  const float f = bmVanillaVectorSquaredLen(d);
  const float r2 = n->radius * n->radius;
  // A start inside the sphere is a hit whatever the direction, so the test of t below may reject
  // spheres whose centre lies behind.
  if (f < r2) return true;
  const float t = bmVanillaVectorDot(d, ray->direction);
  if (t < 0.0f || r2 < f - t * t) return false;
  // Past the ray's end, the distance is measured from the end point. With a centre 5 ahead on the
  // ray and radius 1, length 3 leaves 2 * 2 = 4 and misses, while length 4.5 leaves 0.25 and hits.
  // This needs a unit direction.
  if (t > ray->length && r2 < f - t * t + (t - ray->length) * (t - ray->length)) return false;
  return true;
}

// One node of a ray walk: -1 to stop, else the count it and its subtree add.
int rayNode(_TBCollisionSpace* space, _TBCollisionNode* n, _TBCollRay* ray, TBCollisionRayCallback callback,
            void* user, bool tree) {
  if (tree && !holds(n)) return 0;
  if ((n->memberGroups & ray->ignoredGroups) || (ray->groups & n->ignoredGroups)) return 0;
  if (!rayMeets(n, ray)) return 0;
  // result starts at 1 so that a node without a callback is still descended into, though it adds
  // nothing to the count itself.
  int count = 0, result = 1;
  if (!(n->flags & BCNODE_NOCALLBACK)) {
    result = callback(space, n, ray, user);
    if (result == -1) return -1;
    if (result != 0) count = 1;
  }
  if (result == 0 || !n->children) return count;
  const int below = bCollSpaceCheckTreeRay(space, n->children, ray, callback, user);
  return below == -1 ? -1 : count + below;
}

}  // namespace

int bCollisionSpaceCheckRay(_TBCollisionSpace* space, _TBCollRay* ray, TBCollisionRayCallback callback, void* user) {
  if (space->type == BCOLLISIONTREE) {
    // The index gives the members the plain walk would find meeting the ray, in its order.
    _TBCollisionNode* near[bCollSpaceRayCandidateMax];
    const int n = bCollSpaceRayCandidates(space, ray, near, bCollSpaceRayCandidateMax);
    // A negative number means the index gives no usable list, and the plain walk takes over.
    if (n < 0) return bCollSpaceCheckTreeRay(space, space->top, ray, callback, user);
    int count = 0;
    for (int i = 0; i < n; ++i) {
      // rayNode tests the candidate again with the ray as it stands now, so a change made to the
      // ray by an earlier callback is taken into account.
      const int r = rayNode(space, near[i], ray, callback, user, true);
      if (r == -1) return -1;
      count += r;
    }
    return count;
  }
  int count = 0;
  for (_TBCollisionNodeRing* l = space->top->next; l != space->top; l = l->next) {
    const int r = rayNode(space, bCollisionNodeOf(l), ray, callback, user, false);
    // A stop in a flat space returns the count so far, without the node that stopped it; a tree
    // returns -1 instead.
    if (r == -1) return count;
    count += r;
  }
  return count;
}

int bCollSpaceCheckTreeRay(_TBCollisionSpace* space, _TBCollisionNodeRing* head, _TBCollRay* ray,
                           TBCollisionRayCallback callback, void* user) {
  int count = 0;
  // The next link is read after the callback, so the callback must not unlink the current node.
  for (_TBCollisionNodeRing* l = head->next; l != head; l = l->next) {
    const int r = rayNode(space, bCollisionNodeOf(l), ray, callback, user, true);
    if (r == -1) return -1;
    count += r;
  }
  return count;
}
