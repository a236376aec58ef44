// The broad phase of a sub-step: bodies bring their world shapes and nodes
// up to date, the space proposes node pairs, the pair rules filter them, and
// each allowed pair is tested through the dispatcher into collision records.
#include "actor/actorinstance.h"
#include "collision/mesh_traversal.h"
#include "kernel/maths/vector.h"
#include "kernel/timer.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation_contacts.h"
#include "simulation/simulation_phases.h"
#include "simulation/systems/simulation_system.h"

namespace {

bool dynamic(const _TBBody* b) { return (b->flags & BBODYFLAG_DYNAMIC) != 0; }

// The kernel's halved-exponent estimate with one Newton step; it does not take zero or denormals.
float quickRoot(float v) { return v < 1.1754944e-38f ? 0.0f : bmVanillaSqrtApprox(v); }

// Answers false for a null geometry as well, because prepareBody asks before its own null check.
bool drawnShape(const _TBCollisionGeometry* g) {
  return g && g->type != BBODYTYPE_NEVER && g->type != BBODYTYPE_ALWAYS;
}

void prepareBody(_TBSimulation* s, _TBBody* b) {
  float d[4];
  for (int k = 0; k < 3; ++k) d[k] = b->targetPosition[k] - b->position[k];
  d[3] = 1.0f;
  bmVanillaVectorCopy(b->motion, d);
  b->motionLength = quickRoot(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  b->flags &= ~BBODYFLAG_HOLD;
  b->runtimeState &= ~BBODYSTATE_KEPTAWAKE;
  // Bodies outside the space still get their motion and cleared per-step flags, but no world shape
  // or node bounds.
  if (b->flags & BBODYFLAG_NOCOLLISIONSPACE) return;
  _TBCollisionGeometry* g = b->geometry;
  if (drawnShape(g)) {
    // A swept body is placed where the sub-step starts, since its motion is handed to the test
    // separately. Other bodies, and all bodies in a single sub-step, are placed at their target.
    if ((b->flags & BBODYFLAG_SWEPT) && !(s->runFlags & BSIMRUN_ONESUBSTEP))
      bBodySetWorldCollisionGeometry(b, g, b->worldShape, b->position, b->orientation, nullptr, nullptr);
    else
      bBodySetWorldCollisionGeometry(b, g, b->worldShape, b->targetPosition, b->targetOrientation, nullptr, nullptr);
  }
  _TBCollisionNode* node = b->collisionNode;
  if (!node || !g) return;
  // A plane has no finite extent, so it gets the unbounded radius and no box, and summariseBounds
  // leaves it out. Other nodes point at the body's own bounds.
  if (g->type == BBODYTYPE_PLANE)
    bcCollisionNodeSetBounds(node, BGEOM_UNBOUNDED, nullptr, b->worldShape.plane);
  else
    bcCollisionNodeSetBounds(node, g->radius, &b->bounds, nullptr);
  bmVanillaVectorCopy(node->centre, b->position);
  if (node->plane) {
    const float along = bmVanillaVectorDot(node->plane->normal, b->position);
    for (int k = 0; k < 3; ++k) node->centre[k] -= node->plane->normal[k] * along;
  }
  bmVanillaVectorCopy(node->motion, d);
  for (int k = 0; k < 3; ++k) node->end[k] = node->centre[k] + d[k];
  node->end[3] = 1.0f;
  node->motionLength = b->motionLength;
}

// The value 3 refreshes bounds and groups without climbing: the bottom-up traversal reaches the
// parent later anyway.
void autoUpdate(_TBCollisionSpace* space, _TBCollisionNode* node, void*) { bCollisionNodeAutoUpdate(space, node, 3); }

// Reads the geometry unchecked, so both bodies must have one; bSimulationCollide makes sure of
// that first.
const _TBCollisionUserShape* userShape(const _TBBody* b) {
  return b->geometry->type == BBODYTYPE_USER ? b->geometry->shape.user : nullptr;
}

bool oneSystemKind(const _TBBody* a, const _TBBody* b) { return a->system && b->system && a->systemKind == b->systemKind; }

// Two couplings on the same actor node, one's second node on the other's node, or one's node the parent of
// the other's: bodies of a limb and its neighbours.
bool neighbours(const _TBBodyActorCoupling& a, const _TBBodyActorCoupling& b) {
  const _TBActorNodeInstance* x = a.nodes[0];
  const _TBActorNodeInstance* y = b.nodes[0];
  // The null test keeps two bodies that both lack a node from counting as neighbours.
  if (x && x == y) return true;
  if ((a.nodes[1] && a.nodes[1] == y) || (b.nodes[1] && b.nodes[1] == x)) return true;
  return (x && y) && (x == y->parent || y == x->parent);
}

// A compound's children one by one as (type, world shape), until f answers false; any other shape as itself.
template <typename F>
void forEachShape(const _TBBody* body, F f) {
  const _TBCollisionGeometry* g = body->geometry;
  if (g->type != BBODYTYPE_COMPOUND) {
    f(g->type, body->worldShape.any);
    return;
  }
  int i = 0;
  // g->next is the head of the child ring and not a child itself, so the walk starts one past it.
  // The index follows ring order and has to match the order of worldShape.children.
  for (const _TBCollisionGeometry* c = g->next->next; c != g->next; c = c->next, ++i)
    if (!f(c->type, body->worldShape.children[i].any)) return;
}

}  // namespace

void bCheckCollisions(_TBSimulation* s) {
  const bool timed = (s->runFlags & BSIMRUN_STOPWATCHES) != 0;
  auto open = [&](int i) {
    if (timed) s->stopwatches[i].startTime = bkTimerRead();
  };
  auto close = [&](int i) {
    if (timed) bkStopStopwatchEnd(&s->stopwatches[i]);
  };
  open(8);
  // Bodies come first, then the tree summaries built from their bounds, then the pair search that
  // relies on both.
  for (_TBBody* b = s->activeList->activeNext; b != s->activeList; b = b->activeNext) prepareBody(s, b);
  _TBCollisionSpace* space = s->space;
  // Must be set before the traversal, because summariseBounds reads it to decide whether swept
  // motion widens the boxes.
  if (s->runFlags & BSIMRUN_ONESUBSTEP)
    space->flags |= 0x2;
  else
    space->flags &= ~0x2u;
  close(8);
  open(7);
  bCollSpaceTraverseTreeBottomUp(space, space->top, autoUpdate, nullptr, 0, 0, 0);
  close(7);
  // The count can run past the array, because bCheckCollision adds all points found even when some
  // did not fit. With room for 100 and 98 used, four new points store two records and leave a
  // count of 102; clearing then stops at 100.
  const int old = s->collisionCount < s->maxContacts ? s->collisionCount : s->maxContacts;
  for (int i = 0; i < old; ++i) s->collisions[i].flags = 0;
  s->collisionCount = 0;
  // The pair tests add their contact look-ups to stopwatch 6.
  open(5);
  bCollisionSpaceCheck(space, bCheckGeometryCollisions, s);
  close(5);
  open(6);
  close(6);
}

int bCheckGeometryCollisions(_TBCollisionSpace*, _TBCollisionNode* na, _TBCollisionNode* nb, void* simulation) {
  auto* a = static_cast<_TBBody*>(na->owner);
  auto* b = static_cast<_TBBody*>(nb->owner);
  if (!a || !b || !a->geometry || !b->geometry || !bAllowCollision(a, b)) return 0;
  // Puts a dynamic body first, and of two dynamic ones the lower address, so such a pair has the
  // same A and B whichever way round the space proposes it.
  if (!dynamic(a) || (dynamic(b) && b < a)) {
    _TBBody* t = a;
    a = b;
    b = t;
  }
  bCheckCollision(static_cast<_TBSimulation*>(simulation), a, b);
  return 0;
}

int bAllowCollision(_TBBody* a, _TBBody* b) {
  // The flag on either body is enough, and joint group 0 means no group, so two bodies in it are
  // not kept apart here.
  if (((a->flags | b->flags) & BBODYFLAG_NOJOINTGROUPPAIRS) && a->jointGroup != 0 && a->jointGroup == b->jointGroup)
    return 0;
  // The rules narrow from here: same kind of system, then the very same system, then how the two
  // actor couplings relate. Bodies outside a system skip them all.
  if (oneSystemKind(a, b)) {
    if ((a->flags | b->flags) & BBODYFLAG_NOKINDPAIRS) return 0;
    if (a->system == b->system) {
      if ((a->flags | b->flags) & BBODYFLAG_NOSYSTEMPAIRS) return 0;
      if (a->actorCoupling && b->actorCoupling) {
        if ((a->actorCoupling->flags & 0x2) && (b->actorCoupling->flags & 0x2)) return 0;
        if ((a->system->flags & BSYSFLAG_NONEIGHBOURPAIRS) && neighbours(*a->actorCoupling, *b->actorCoupling))
          return 0;
      }
    }
  }
  return 1;
}

void bCheckCollision(_TBSimulation* s, _TBBody* a, _TBBody* b) {
  if (s->collisionCount >= s->maxContacts) return;
  _TBSimulationContact* contact = nullptr;
  const uint32_t both = a->runtimeState & b->runtimeState;
  // A cheap test before the contact look-up: both bodies must be marked as touching, and when both
  // are dynamic, as touching something dynamic too.
  if ((both & BBODYSTATE_TOUCHING) && (!(dynamic(a) && dynamic(b)) || (both & BBODYSTATE_TOUCHINGDYNAMIC))) {
    const bool timed = (s->runFlags & BSIMRUN_STOPWATCHES) != 0;
    const uint64_t t0 = timed ? bkTimerRead() : 0;
    contact = bSimIsBodyInContactWithBody(s, a, b);
    if (timed) s->stopwatches[6].accumulated += bkTimerDelta(t0, bkTimerRead());
  }
  const bool sweptNode = (a->collisionNode->flags & BCNODE_USEDSWEEP) != 0;
  int flags = 0x1056;
  float relative[4] = {0, 0, 0, 1};
  const float* motion = nullptr;
  bool swept = false;
  if (contact) {
    // A pair already in contact is not swept again, and contact flag 0x20 also leaves it untested.
    // Other contacts go on with different test flags.
    if (sweptNode || (contact->flags & 0x20)) return;
    flags = 0x56;
  } else if (sweptNode) {
    swept = true;
    flags = 0x1057;
    // A sleeping B counts as motionless, so the relative motion is then A's alone.
    const bool bMoves = !(b->runtimeState & BBODYSTATE_ASLEEP);
    bool still = true;
    for (int k = 0; k < 3; ++k) {
      relative[k] = a->motion[k] - (bMoves ? b->motion[k] : 0.0f);
      if (relative[k] < -bcMinimumMotion || relative[k] > bcMinimumMotion) still = false;
    }
    // If no component exceeds the minimum, the test runs without motion, yet its records are still
    // marked as swept.
    if (!still) motion = relative;
  }
  const int n = bSimulationCollide(a, b, motion, nullptr, nullptr, flags, s->collisionBuffer, s->maxPointsPerContact);
  for (int i = 0; i < n && s->collisionCount + i < s->maxContacts; ++i) {
    _TBSimulationCollision& r = s->collisions[s->collisionCount + i];
    r.collision = s->collisionBuffer[i];
    r.bodyA = a;
    r.bodyB = b;
    r.contact = contact;
    r.flags = swept ? BSIMCOLL_SWEPT : 0;
  }
  s->collisionCount += n;
}

int bSimulationCollide(_TBBody* a, _TBBody* b, const float* motionA, const float* motionB, const float* start,
                       int flags, _TBCollision* out, int max) {
  if (!a->geometry || !b->geometry || max <= 0) return 0;
  _TBSimulation* s = a->simulation;
  const bool timed = s && (s->runFlags & BSIMRUN_STOPWATCHES);
  const uint64_t t0 = timed ? bkTimerRead() : 0;
  const EBBodyType ta = a->geometry->type, tb = b->geometry->type;
  int count = 0;
  if ((ta == BBODYTYPE_BOX && tb == BBODYTYPE_PLANE) || (ta == BBODYTYPE_PLANE && tb == BBODYTYPE_BOX)) {
    count = bcCollide(ta, a->worldShape.any, tb, b->worldShape.any, motionA, motionB, start, flags | 0x801000, out,
                      max);
  } else if (const _TBCollisionUserShape* user = userShape(a) ? userShape(a) : userShape(b)) {
    if (user->collide) count = user->collide(a, b, motionA, motionB, start, flags | 0x800000, out, max);
  } else {
    flags |= 0x800000;
    // A compound over an unrotated instanced tree mesh: only the few tree nodes its box meets are walked.
    _TBCollisionMeshInstance* instance = nullptr;
    _TBCollMeshNodeInfo nodes[4];
    if (ta == BBODYTYPE_COMPOUND && tb == BBODYTYPE_MESH) {
      _TBCollisionMesh* mesh = b->worldShape.mesh;
      if (mesh && mesh->kind == BCOLLMESH_TREE && (mesh->flags & BCOLLMESH_INSTANCE) &&
          !(mesh->flags & BCOLLMESH_ROTATED)) {
        // No tree node meeting the compound's box means no contact, so the shape pairs are skipped
        // altogether.
        if (bcGetAABBMeshNodesIntersectingBox(mesh, &a->bounds, 4, nodes, nullptr, 0, 1) == 0) return 0;
        instance = b->worldShape.meshInstance;
      }
    }
    forEachShape(a, [&](EBBodyType ca, const void* wa) {
      forEachShape(b, [&](EBBodyType cb, const void* wb) {
        if (count >= max) return false;
        // Points are packed one pair after another into the room that is left: with a limit of 8,
        // a first pair giving 3 leaves the next writing from index 3 with room for 5. Both loops
        // stop once the buffer is full.
        count += bcCollide(ca, wa, cb, wb, motionA, motionB, start, flags, out + count, max - count);
        return count < max;
      });
      return count < max;
    });
    // The nodes array lives on this call's stack, so a node list on the instance that refers to it
    // must be cleared before returning.
    if (instance) {
      instance->nodeList = nullptr;
      instance->nodeListCount = 0;
      instance->validity = nullptr;
    }
  }
  if (timed) s->stopwatches[9].accumulated += bkTimerDelta(t0, bkTimerRead());
  return count;
}
