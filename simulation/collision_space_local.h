// What the collision space's check files share: the node rules they all read
// and the swept walk of a long ring. Private to the collision space.
#pragma once
#include <cmath>

#include "simulation/collision_space.h"

constexpr uint32_t bCollSpaceNoSiblings = BCNODE_NOSIBLINGSORLIST | BCNODE_NOSIBLINGS;

/// Whether the node's motion counts for the swept bounds.
inline bool bCollSpaceNodeMoves(const _TBCollisionNode* n) {
  for (int k = 0; k < 3; ++k)
    if (std::fabs(n->motion[k]) >= bcMinimumMotion) return true;
  return false;
}

/// Whether the subtree holds a body.
inline bool bCollSpaceNodeHolds(const _TBCollisionNode* n) { return n->bodyCount > 0; }

/// The pairs inside a member's subtree, walked before its pairs with its siblings.
inline int bCollSpaceCheckChildren(_TBCollisionSpace* space, _TBCollisionNode* q, TBCollisionPairCallback callback,
                                   void* user) {
  if (q->bodyCount > 1 && q->children && !(q->flags & BCNODE_NOSELFPAIRS) && (q->memberGroups & q->ignoredGroups) == 0)
    return bCollSpaceCheckTree(space, bCollisionNodeOf(q->children->next), q->children, callback, user);
  return 0;
}

/// Top rings shorter than this are walked member by member by a ray.
constexpr int bCollSpaceRayIndexMinimum = 64;
/// A ray that may meet more members than this walks the whole ring.
constexpr int bCollSpaceRayCandidateMax = 256;

/// The members of the space's top ring whose spheres the ray's whole segment may reach, in ring order, written
/// to out (room for max); -1 when the ring is short or the index cannot answer: walk the ring. Brings the
/// index up to date first.
int bCollSpaceRayCandidates(_TBCollisionSpace* space, const _TBCollRay* ray, _TBCollisionNode** out, int max);
/// Frees the space's ray index; the next ray builds it again.
void bCollSpaceFreeRayIndex(_TBCollisionSpace* space);

/// Rings shorter than this are walked pair by pair.
constexpr int bCollSpaceSweepMinimum = 24;

/// The ring walk of bCollSpaceCheckTree for the members from first to the head, with the same callbacks in
/// the same order: the members' bounds sorted along one axis propose the pairs that may meet. 1 when it had
/// no scratch memory (nothing was walked), else the walk's result.
int bCollSpaceCheckRingSwept(_TBCollisionSpace* space, _TBCollisionNode* first, _TBCollisionNodeRing* head,
                             TBCollisionPairCallback callback, void* user);
