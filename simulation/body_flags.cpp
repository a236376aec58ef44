// A body's flag words and its sleep: the masked setters with the side
// effects of each flag, putting a body to sleep and waking it with its sleep
// group.
#include <cstring>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/simulation_rings.h"

namespace {

// The body that started the current wake chain of a sleep group.
_TBBody* wakeChainStart = nullptr;

// Bodies without geometry, or of these two types, have no world shape that follows the pose, so
// rebuilding is skipped for them.
bool keepsWorldShape(const _TBCollisionGeometry* g) {
  return !g || g->type == BBODYTYPE_NEVER || g->type == BBODYTYPE_ALWAYS;
}

void rebuildWorldShape(_TBBody* body) {
  if (keepsWorldShape(body->geometry)) return;
  bBodySetWorldCollisionGeometry(body, body->geometry, body->worldShape, body->position, body->orientation, nullptr,
                                 nullptr);
}

void zeroMotion(_TBBody* body) {
  for (float* v :
       {body->force, body->acceleration, body->velocity, body->angularAcceleration, body->angularVelocity, body->torque})
    bmVanillaVectorZero(v);
}

// The asleep bit on a node, its children and (through the group setter) everything below them.
void markAsleep(_TBCollisionNode* node, bool asleep) {
  // A sleeping node both belongs to the asleep group and ignores it, so two sleeping nodes ignore
  // each other while an awake one can still meet them.
  if (asleep) {
    node->memberGroups |= BCGROUP_ASLEEP;
    node->ignoredGroups |= BCGROUP_ASLEEP;
  } else {
    node->memberGroups &= ~BCGROUP_ASLEEP;
    node->ignoredGroups &= ~BCGROUP_ASLEEP;
  }
  // Outside a space only the node's own bits change; its children are not visited.
  if (!node->space) return;
  bCollisionNodeAutoUpdate(node->space, node->parent, 6);
  if (!node->children) return;
  const int v = asleep ? int(BCGROUP_ASLEEP) : 0;
  // The ring is circular and node->children is its head, not a child: the walk starts after the
  // head and ends on reaching it again, so an empty ring gives no steps.
  for (_TBCollisionNodeRing* l = node->children->next; l != node->children; l = l->next) {
    _TBCollisionNode* c = bCollisionNodeOf(l);
    if (asleep) {
      c->memberGroups |= BCGROUP_ASLEEP;
      c->ignoredGroups |= BCGROUP_ASLEEP;
    } else {
      c->memberGroups &= ~BCGROUP_ASLEEP;
      c->ignoredGroups &= ~BCGROUP_ASLEEP;
    }
    if (c->children)
      for (_TBCollisionNodeRing* g = c->children->next; g != c->children; g = g->next)
        if (bCollisionNodeOf(g)->space)
          bcCollisionNodeSetCollisionGroups(bCollisionNodeOf(g), BCGROUP_ASLEEP, v, BCGROUP_ASLEEP, v, 0, 1);
  }
}

// Tells whether an awake body hangs below this one in the node tree; bcBodyDisable refuses to
// sleep while that is so. Child nodes without an owner are passed over.
bool carriesAwakeBody(const _TBBody* body) {
  const _TBCollisionNode* node = body->collisionNode;
  if (!node->children) return false;
  for (_TBCollisionNodeRing* l = node->children->next; l != node->children; l = l->next) {
    const auto* other = static_cast<const _TBBody*>(bCollisionNodeOf(l)->owner);
    if (other && !(other->runtimeState & BBODYSTATE_ASLEEP)) return true;
  }
  return false;
}

void becomeStatic(_TBBody* body) {
  rebuildWorldShape(body);
  // With a zero inverse inertia no torque or impulse can turn the body.
  std::memset(body->worldInverseInertia, 0, sizeof body->worldInverseInertia);
  zeroMotion(body);
  bmVanillaVectorCopy(body->position, body->targetPosition);
  bmVanillaVectorCopy(body->orientation, body->targetOrientation);
  _TBCollisionNode* node = body->collisionNode;
  bmVanillaVectorCopy(node->centre, body->position);
  // For a plane the part of the centre along the normal is taken out: with normal (0, 1, 0) and
  // position (3, 5, 2) the centre becomes (3, 0, 2). This needs a normal of unit length.
  if (node->plane) {
    const float* n = node->plane->normal;
    const float along = bmVanillaVectorDot(n, body->position);
    for (int k = 0; k < 3; ++k) node->centre[k] -= n[k] * along;
  }
  bmVanillaVectorZero(node->motion);
  node->motionLength = 0.0f;
  // The swept path shrinks to a point, and the bounds are refreshed only after centre, motion and
  // end have their final values.
  bmVanillaVectorCopy(node->end, node->centre);
  bCollisionNodeBoundsChanged(node);
  body->pushes |= 0x1;
}

}  // namespace

void bcBodySetFlags(_TBBody* body, unsigned mask, unsigned value) {
  // The old and new words are worked out first so that the steps below can tell a flag that
  // changes from one merely set again. body->flags itself stays old until near the end, except for
  // the dynamic bit.
  const uint32_t old = body->flags;
  const uint32_t next = (value & mask) | (old & ~mask);
  _TBSimulation* sim = body->simulation;
  _TBCollisionNode* node = body->collisionNode;

  if (mask & BBODYFLAG_NOCOLLISIONSPACE) {
    if ((next & BBODYFLAG_NOCOLLISIONSPACE) && !(old & BBODYFLAG_NOCOLLISIONSPACE)) {
      if (node->space) bcCollisionNodeRemove(node->space, node, 0);
      if (body->runtimeState & BBODYSTATE_ASLEEP) bcBodyEnable(body, 0);
    } else if (!(next & BBODYFLAG_NOCOLLISIONSPACE) && (old & BBODYFLAG_NOCOLLISIONSPACE)) {
      // The shape is rebuilt before the node enters the space, so it matches the current pose when
      // it is added.
      rebuildWorldShape(body);
      if (sim && sim->space && !node->space && !(body->geometry && body->geometry->type == BBODYTYPE_NEVER)) {
        bcCollisionNodeAdd(sim->space, node, node->parent);
        if (body->runtimeState & BBODYSTATE_ASLEEP) bcBodyEnable(body, 0);
      }
    }
  }
  if (mask & BBODYFLAG_DYNAMIC) {
    if ((next & BBODYFLAG_DYNAMIC) && !(old & BBODYFLAG_DYNAMIC)) {
      // Set ahead of the general write below because bcBodyEnable returns at once for a body that
      // is not dynamic.
      body->flags |= BBODYFLAG_DYNAMIC;
      bBodyUpdateWorldInverseInertia(body);
      rebuildWorldShape(body);
      bcBodyEnable(body, 0);
      body->pushes &= ~0x1u;
    } else if (!(next & BBODYFLAG_DYNAMIC)) {
      // Runs whenever the mask names the flag and the value leaves it out, even for a body that
      // was static already, which is then put on its target pose again.
      becomeStatic(body);
      // Waking comes first because bcBodyDisable does nothing for a sleeping body, and its cleanup
      // and callback would be skipped. It works since body->flags still holds the old dynamic bit.
      bcBodyEnable(body, 0);
      bcBodyDisable(body, 0, 0, 0);
    }
  }
  if (mask & BBODYFLAG_KINEMATIC) {
    if ((next & BBODYFLAG_KINEMATIC) && !(old & BBODYFLAG_KINEMATIC))
      body->pushes |= 0x1;
    else if (!(next & BBODYFLAG_KINEMATIC) && (old & BBODYFLAG_KINEMATIC))
      body->pushes &= ~0x1u;
  }
  // Built from the current word rather than from next, so a bit outside the mask that a disable
  // callback changed in the meantime is kept.
  body->flags = (value & mask) | (body->flags & ~mask);
  if (body->cacheEntry) body->cacheEntry->flags = body->flags;
  if (mask & (BBODYFLAG_DYNAMIC | BBODYFLAG_SWEPT))
    bcCollisionNodeSetFlags(node, 7,
                            ((body->flags & BBODYFLAG_DYNAMIC) ? 0x1 : 0) | ((body->flags & BBODYFLAG_SWEPT) ? 0x2 : 0));
  if ((mask & BBODYFLAG_ACTORDRIVEN) && sim) bSimulationEnsureBodyPositionInList(sim, body);
}

void bcBodySetMethodFlags(_TBBody* body, unsigned mask, unsigned value) {
  body->methodFlags = (value & mask) | (body->methodFlags & ~mask);
}

void bcBodySetPushingGroups(_TBBody* body, int pushesMask, int pushesValue, int pushedByMask, int pushedByValue) {
  body->pushes = (uint32_t(pushesValue) & uint32_t(pushesMask)) | (body->pushes & ~uint32_t(pushesMask));
  body->pushedBy = (uint32_t(pushedByValue) & uint32_t(pushedByMask)) | (body->pushedBy & ~uint32_t(pushedByMask));
}

void bcBodyDisable(_TBBody* body, int keepSleepGroup, int explicitly, int force) {
  // force overrides only this flag; a body marked as kept awake is refused below in either case.
  if (!force && (body->flags & BBODYFLAG_NEVERSLEEP)) return;
  if (body->runtimeState & (BBODYSTATE_KEPTAWAKE | BBODYSTATE_ASLEEP)) return;
  if (!keepSleepGroup) body->sleepGroupLink = nullptr;
  _TBSimulation* sim = body->simulation;
  if (sim && carriesAwakeBody(body)) return;
  // The explicit bit makes later bcBodyEnable calls without force leave the body asleep, so
  // ordinary contacts with the API, such as setting a velocity, do not wake it.
  const uint32_t bits = explicitly ? (BBODYSTATE_EXPLICITSLEEP | BBODYSTATE_ASLEEP) : BBODYSTATE_ASLEEP;
  body->runtimeState |= bits;
  if (body->cacheEntry) body->cacheEntry->state |= bits;
  markAsleep(body->collisionNode, true);
  body->constraintGroupId = 0;
  body->groundContact = nullptr;
  if (sim) bSimulationActiveRemove(sim, body);
  for (float* v : {body->velocity, body->angularVelocity, body->force, body->torque, body->lastForce, body->lastTorque})
    bmVanillaVectorZero(v);
  // With the reference pose equal to the current one, the body shows no leftover move to code that
  // takes the difference of the two.
  bmVanillaVectorCopy(body->referencePosition, body->position);
  bmVanillaVectorCopy(body->referenceOrientation, body->orientation);
  // Called once the body is off the active list and its velocities are zero, so the callback sees
  // it at rest. The simulation passed may be null.
  if (body->disableCallback) body->disableCallback(sim, body);
  if (body->runtimeState & BBODYSTATE_WORLDSHAPESTALE) rebuildWorldShape(body);
  _TBCollisionNode* node = body->collisionNode;
  if (node->space && node->parent) bCollisionNodeAutoUpdate(node->space, node->parent, 5);
}

void bcBodyEnable(_TBBody* body, int force) {
  if (!(body->runtimeState & BBODYSTATE_ASLEEP) || !(body->flags & BBODYFLAG_DYNAMIC)) return;
  if (!force && (body->runtimeState & BBODYSTATE_EXPLICITSLEEP)) return;
  // The outermost call marks where the chain began, and the recursion follows the links until it
  // comes back there. With A linked to B, B to C and C to A, waking A wakes B and C, and C's link
  // to A ends it.
  const bool starter = wakeChainStart == nullptr;
  if (starter) wakeChainStart = body;
  body->runtimeState = (body->runtimeState & ~0x443u) | BBODYSTATE_WOKEN;
  if (body->cacheEntry) body->cacheEntry->state &= ~0x443u;
  markAsleep(body->collisionNode, false);
  _TBSimulation* sim = body->simulation;
  if (sim) bSimulationActiveInsert(sim, body);
  _TBBody* link = body->sleepGroupLink;
  // The link was read into a local first, because it may be cut here before it is followed. Under
  // BSIMCREATE_QUICKDISABLE, or without a simulation, the group stays linked.
  if (link) {
    if (sim && !(sim->createFlags & BSIMCREATE_QUICKDISABLE)) body->sleepGroupLink = nullptr;
    if (link != wakeChainStart) bcBodyEnable(link, force);
  }
  // Only the call that set the marker clears it; an inner call doing so would lose the start of
  // the chain.
  if (starter) wakeChainStart = nullptr;
}
