// Bodies coupled to actor nodes: the coupling record and its flags, a body
// placed on its nodes (with the velocity of that move), pulled towards them
// by forces, or posing the actor in return.
#include "simulation/body_actor.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/simulation.h"
#include "simulation/simulation_heap.h"
#include "simulation/systems/simulation_system.h"

namespace {

// Force per unit of offset: a body 0.01 short of its target along an axis gets 10000 * 0.01 = 100
// on that axis. Mass does not enter, so a light body is accelerated harder than a heavy one.
constexpr float kPositionPull = 10000.0f;
constexpr float kOrientationPull = 2000.0f;

// The node's world matrix: its matrix in the actor followed by the actor's world matrix.
void nodeWorld(const _TBActorInstance* actor, const _TBActorNodeInstance* node, float m[4][4]) {
  // With row vectors the translation of the product sits in row 3, where the callers read the
  // node's position.
  bmVanillaMatMultiplyUnaligned44(m, actor->worldMatrix, node->objectMatrix);
}

void nodePosition(const _TBActorInstance* actor, const _TBActorNodeInstance* node, float* p) {
  float m[4][4];
  nodeWorld(actor, node, m);
  bmVanillaVectorSet(p, m[3][0], m[3][1], m[3][2], 1.0f);
}

void rotationOf(const float m[4][4], float* q) {
  bmVanillaMatrixToQuat(q, m);
  // Brought to unit length so that the conjugate can later stand in for the inverse. A quaternion
  // of length zero is left as it is rather than divided by zero.
  const float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (l > 0.0f)
    for (int k = 0; k < 4; ++k) q[k] /= l;
}

// An instance without an actor resource counts as not using its second node.
bool usesSecondNode(const _TBActorInstance* actor) { return actor->actor && (actor->actor->flags & 0x1); }

bool isRootBody(const _TBBody* body) { return body->system && body->system->rootBody == body; }
bool isFirstMember(const _TBBody* body) {
  const _TBSimulationSystem* s = body->system;
  return s && s->bodyCount > 0 && s->bodies && s->bodies[0] == body;
}

// One Newton step on the estimate the float's bits give: the motion's length as the step keeps it.
float quickLength(float m) {
  // Halving the exponent bits around those of 1.0 gives a rough square root, and the step then
  // refines it: for m = 2 the estimate is 1.5 and the result 0.5 * (1.5 + 1.3333) = 1.4167,
  // against 1.4142. For m = 0 the estimate is tiny but not zero, so the division holds and the
  // result is practically zero.
  const int32_t bits = std::bit_cast<int32_t>(m);
  const float g = std::bit_cast<float>(((bits - 0x3F800000) >> 1) + 0x3F800000);
  return 0.5f * (g + m / g);
}

// Reads body->position as the new place and referencePosition as the old one, so the body has to
// be placed before this is called. A move of 0.1 with dt = 0.02 gives a velocity of 5; a dt of
// zero gives no velocity instead of a division by zero.
void motionUpdate(_TBBody* body, float dt) {
  for (int k = 0; k < 3; ++k) body->motion[k] = body->position[k] - body->referencePosition[k];
  body->motion[3] = 1.0f;
  bmVanillaVectorSet(body->acceleration, 0, 0, 0, 1);
  for (int k = 0; k < 3; ++k) body->velocity[k] = dt != 0.0f ? body->motion[k] / dt : 0.0f;
  body->motionLength = quickLength(bmVanillaVectorSquaredLen(body->motion));
  if (body->simulation) {
    // The dead zone clears slow velocity components one by one. motion and motionLength keep the
    // true move, since they were taken before it.
    const float dz = body->simulation->minimumMotion;
    for (int k = 0; k < 3; ++k)
      if (body->velocity[k] >= -dz && body->velocity[k] <= dz) body->velocity[k] = 0.0f;
  }
  // Only the change of place becomes velocity; a turn of the nodes gives the body no spin.
  bmVanillaVectorSet(body->angularVelocity, 0, 0, 0, 1);
  bmVanillaVectorSet(body->angularAcceleration, 0, 0, 0, 1);
}

void keepHeight(_TBBody* body, float* p) {
  // Takes the height the body has now, so it must run before bBodySetPosition overwrites it.
  float origin[4];
  bcBodyGetPosition(body, origin, BBODYPOS_ORIGIN);
  p[1] = origin[1];
}

}  // namespace

void bcBodySetActorData(_TBBody* body, _TBActorInstance* actor, int flags, _TBActorNodeInstance* nodeA,
                        _TBActorNodeInstance* nodeB) {
  if (actor) {
    // A record that is already there is reused and overwritten below, so coupling a body again
    // allocates nothing.
    if (!body->actorCoupling)
      body->actorCoupling = static_cast<_TBBodyActorCoupling*>(bSimAlloc(sizeof(_TBBodyActorCoupling), __LINE__));
    uint32_t f = uint32_t(flags);
    // Node B's key flags are remembered in the coupling because bcBodySetActorFlags may clear the
    // orientation one on the node itself, and needs the record to put it back.
    if (nodeB) {
      if (nodeB->flags & BNODEINST_ORIENTKEYS) f |= BCOUPLING_NODEBORIENTKEYS;
      if (nodeB->flags & BNODEINST_POSKEYS) f |= BCOUPLING_NODEBPOSKEYS;
      if (nodeB->flags & BNODEINST_SCALEKEYS) f |= BCOUPLING_NODEBSCALEKEYS;
    }
    *body->actorCoupling = {f, actor, {nodeA, nodeB}};
    // The flags are already stored; this call with a full mask is for the side effects: keeping a
    // following body awake, setting node B's orientation keys and updating the cache entry.
    bcBodySetActorFlags(body, 0xFFFFFFFFu, f);
  } else if (body->actorCoupling) {
    // Under this flag the record is not freed on its own. It stays attached with its flags
    // cleared, and a later coupling finds it and fills it again.
    if (body->flags & BBODYFLAG_SINGLEALLOCATION) {
      body->actorCoupling->flags = 0;
    } else {
      bkHeapFree(body->actorCoupling);
      body->actorCoupling = nullptr;
    }
    if (body->cacheEntry) body->cacheEntry->couplingFlags = 0;
  }
  if (body->simulation) bSimulationEnsureBodyPositionInList(body->simulation, body);
}

int bcBodySetActorFlags(_TBBody* body, unsigned mask, unsigned value) {
  _TBBodyActorCoupling* c = body->actorCoupling;
  if (!c) return 0;
  // Bits outside the mask survive: flags 0x24 with mask 0x6 and value 0x2 become 0x22.
  c->flags = (value & mask) | (c->flags & ~mask);
  // A body that follows its nodes must be awake to be moved. The call passes no force, so a body
  // put to sleep explicitly stays asleep. Clearing the follow flag later does not take
  // BBODYFLAG_NEVERSLEEP away again.
  if (c->flags & BCOUPLING_FOLLOWNODES) {
    bcBodySetFlags(body, BBODYFLAG_NEVERSLEEP, BBODYFLAG_NEVERSLEEP);
    bcBodyEnable(body, 0);
  }
  if (_TBActorNodeInstance* nodeB = c->nodes[1]) {
    // While the animation leads, node B gets its orientation keys back, but only if the coupling
    // recorded that it had them.
    if (isFirstMember(body) || (c->flags & (BCOUPLING_FOLLOWNODES | BCOUPLING_PULLED))) {
      if (c->flags & BCOUPLING_NODEBORIENTKEYS) nodeB->flags |= BNODEINST_ORIENTKEYS;
    } else {
      nodeB->flags &= ~BNODEINST_ORIENTKEYS;  // the body owns the node's orientation
    }
  }
  if (body->cacheEntry) body->cacheEntry->couplingFlags = c->flags;
  return 1;
}

void bBodyUpdateFromActorNodes(_TBBody* body, float dt, int fromStep) {
  const _TBBodyActorCoupling* c = body->actorCoupling;
  if (!c || !c->actor) return;
  // Calls from outside the step place the body even when it does not follow its nodes, for
  // instance to set a starting pose.
  if (fromStep && !(c->flags & BCOUPLING_FOLLOWNODES)) return;
  // The root body of a system whose root carries the animation is moved by its root motion instead.
  if (body->system && body->system->animType == BSYSANIM_ROOTANIMATED && isRootBody(body)) return;
  if (!body->system && fromStep && (c->flags & BCOUPLING_POSESACTOR)) return;
  const _TBActorInstance* actor = c->actor;
  const _TBActorNodeInstance* a = c->nodes[0];
  const _TBActorNodeInstance* b = c->nodes[1];
  float m[4][4], p[4], q[4];
  if (a && !b) {
    nodeWorld(actor, a, m);
    bmVanillaVectorSet(p, m[3][0], m[3][1], m[3][2], 1.0f);
    // Such actors take the orientation from the second node, which is missing here, so the body
    // keeps the one it has.
    if (!usesSecondNode(actor)) {
      rotationOf(m, q);
      bBodySetOrientation(body, q, BBODYPOS_ORIGIN);
    }
    if (c->flags & BCOUPLING_KEEPHEIGHT) keepHeight(body, p);
    bBodySetPosition(body, p, BBODYPOS_ORIGIN, 0);
    // A body that poses its actor is put in place without taking a velocity from the animation.
    if (!(c->flags & BCOUPLING_POSESACTOR)) motionUpdate(body, dt);
  } else if (!a && !b && (!body->system || isRootBody(body))) {
    // Without nodes the centre of mass is carried by the actor's world matrix, or the actor's own
    // origin is used if there is no geometry. The orientation is not touched, and system members
    // other than the root are not moved at all.
    const float* com = body->geometry ? body->geometry->centreOfMass : nullptr;
    const float zero[4] = {0, 0, 0, 1};
    bmVanillaMatMultiplyVector2(p, actor->worldMatrix, com ? com : zero);
    bBodySetPosition(body, p, BBODYPOS_CENTREOFMASS, 0);
    motionUpdate(body, dt);
  } else if (a && b) {
    nodePosition(actor, a, p);
    // The body sits midway between the nodes and turns with the second, or sits on the first and
    // turns with it. Either way m ends up holding the matrix that gives the orientation below.
    if (usesSecondNode(actor)) {
      nodeWorld(actor, b, m);
      for (int k = 0; k < 3; ++k) p[k] = 0.5f * (p[k] + m[3][k]);
    } else {
      nodeWorld(actor, a, m);
    }
    if (c->flags & BCOUPLING_KEEPHEIGHT) keepHeight(body, p);
    bBodySetPosition(body, p, BBODYPOS_ORIGIN, 0);
    rotationOf(m, q);
    if (!(c->flags & BCOUPLING_POSESACTOR)) {
      motionUpdate(body, dt);
      bBodySetOrientation(body, q, BBODYPOS_ORIGIN);
    }
  }
}

void bBodyForceFromActorNodes(_TBBody* body, float) {
  const _TBBodyActorCoupling* c = body->actorCoupling;
  if (!c || !c->actor || !(c->flags & BCOUPLING_PULLED) || (c->flags & BCOUPLING_ACTIVE) || !c->nodes[0] ||
      !c->nodes[1])
    return;
  // Kinematic bodies take no pulling force, but the orientation part further down does not test
  // this.
  const bool kinematic = (body->flags & BBODYFLAG_KINEMATIC) != 0;
  if (c->flags & BCOUPLING_PULLPOSITION) {
    float pa[4], pb[4], f[4];
    nodePosition(c->actor, c->nodes[0], pa);
    nodePosition(c->actor, c->nodes[1], pb);
    for (int k = 0; k < 3; ++k) f[k] = kPositionPull * (0.5f * (pa[k] + pb[k]) - body->position[k]);
    if (!kinematic) {
      // Waking can be refused, as for an explicit sleep, so the state is tested again before any
      // force is added.
      bcBodyEnable(body, 0);
      if (!(body->runtimeState & BBODYSTATE_ASLEEP))
        for (int k = 0; k < 3; ++k) body->force[k] += f[k];
    }
  }
  if (c->flags & BCOUPLING_PULLORIENTATION) {
    float m[4][4], q[4], conj[4], e[4], t[4];
    nodeWorld(c->actor, c->nodes[1], m);
    rotationOf(m, q);
    // For a unit quaternion the conjugate is the inverse, so e is the turn that leads from the
    // body's orientation to the node's. Its vector part has the length of the sine of half the
    // angle: 0.5 for a turn of 60 degrees.
    bmVanillaVectorSet(conj, -body->orientation[0], -body->orientation[1], -body->orientation[2],
                       body->orientation[3]);
    bmVanillaQuatMultiply(e, q, conj);
    const _TBCollisionGeometry* g = body->geometry;
    // Equal inertia about every axis needs no change of axes, so one diagonal entry scales the
    // error. Without geometry the torque is zero.
    if (!g || (g->flags & BGEOMFLAG_ISOTROPIC)) {
      const float i00 = g ? g->inertia[0][0] : 0.0f;
      bmVanillaVectorCMul(t, e, i00);
    } else {
      float local[4], scaled[4];
      // The inertia is given in body axes, so the error is turned into them, scaled, and turned
      // back to world axes.
      bmSimMatVector33(local, body->inverseRotation, e);
      bmSimMatVector33(scaled, g->inertia, local);
      bmSimMatVector33(t, body->rotation, scaled);
    }
    bcBodyEnable(body, 0);
    for (int k = 0; k < 3; ++k) body->torque[k] += kOrientationPull * t[k];
  }
}

void bBodyUpdateActorNodes(_TBBody* body, float) {
  const _TBBodyActorCoupling* c = body->actorCoupling;
  if (!c || !c->actor || (c->flags & (BCOUPLING_POSESACTOR | BCOUPLING_ACTIVE)) !=
                             (BCOUPLING_POSESACTOR | BCOUPLING_ACTIVE))
    return;
  _TBActorInstance* actor = c->actor;
  if (c->flags & BCOUPLING_WHOLEACTOR) {
    if (_TBSimulationSystem* system = body->system) {
      // The root body carries the actor; a member puts it at the system's origin and turns it as itself.
      if (isRootBody(body)) {
        bcBodyGetPosition(body, actor->position, BBODYPOS_ORIGIN);
      } else {
        bcSystemGetPosition(system, actor->position, BSYSPOS_ORIGIN);
        if (c->nodes[usesSecondNode(actor) ? 1 : 0]) bmVanillaVectorCopy(actor->orientation, body->orientation);
      }
      return;
    }
    // The actor is shifted by the body's own move, which keeps the offset between them: a body
    // going from x = 1 to 1.2 moves the actor by 0.2. This relies on referencePosition still
    // holding the earlier place.
    for (int k = 0; k < 3; ++k) actor->position[k] += body->position[k] - body->referencePosition[k];
    return;
  }
  _TBActorNodeInstance* a = c->nodes[0];
  if (!a) return;
  a->flags |= BNODEINST_POSDIRTY | BNODEINST_ORIENTDIRTY;
  float inverse[4][4], d[4];
  // The node's position is relative to the actor, so the world offset is taken back through the
  // actor's rotation. If that matrix has no inverse, the node keeps its position.
  for (int k = 0; k < 3; ++k) d[k] = body->position[k] - actor->position[k];
  if (!bmVanillaMatInverse(inverse, actor->rotationMatrix)) return;
  bmVanillaMatMultiply33Vector2(a->position, inverse, d);
  a->position[3] = 1.0f;
}
