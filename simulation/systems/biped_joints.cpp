// The per-step work on a biped's skeleton joints and the get-up tests on its
// lead body.
#include <cmath>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_actor.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_limits.h"
#include "simulation/systems/biped.h"

namespace {

constexpr float kHalfPi = 1.5707964f;

// Rotation only: the result is an arm or a direction in world axes, without the body's position.
void toWorld(const _TBBody* body, float* out, const float* v) {
  bBodyVectorBodyToWorldSpace2(body, out, v);
  out[3] = 1.0f;
}

// A cone or twist limit as a spring on the chord between its two points, the anchors taken as one.
void softLimit(_TBJoint* j, _TBJointLimit* c) {
  toWorld(j->bodyA, c->pointAArm, c->pointA);
  toWorld(j->bodyB, c->pointBArm, c->pointB);
  float v[4];
  // Each point is taken relative to its own body's anchor, so v runs from A's point to B's and any
  // drift between the two anchors drops out.
  for (int k = 0; k < 3; ++k) v[k] = j->worldArmA[k] + c->pointBArm[k] - j->worldArmB[k] - c->pointAArm[k];
  v[3] = 1.0f;
  c->chordLengthSquared = bmVanillaVectorSquaredLen(v);
  c->chordLength = bmVanillaSqrtApprox(c->chordLengthSquared);
  if (c->chordLength != 0.0f) {
    bmVanillaVectorCDiv(c->chordDirection, v, c->chordLength);
    c->chordDirection[3] = 1.0f;
  } else {
    bmVanillaVectorSet(c->chordDirection, 1, 0, 0, 1);
  }
  c->violation = c->chordLength - c->radius;
  // With keepWithin the limit acts when the chord is longer than radius, otherwise when it is not.
  // Radius 0.5 and chord 0.6 with keepWithin give 0.1 and pull the points together; chord 0.4
  // without it gives -0.1 and pushes them apart.
  if ((c->violation > 0.0f) == (c->keepWithin != 0)) {
    bmVanillaVectorCMul(c->violationVector, c->chordDirection, c->violation);
    c->violationVector[3] = 1.0f;
    bBodyApplyForce(j->bodyA, c->springConstant, c->violationVector, c->pointAArm);
    bBodyApplyForce(j->bodyB, -c->springConstant, c->violationVector, c->pointBArm);
  } else {
    c->violation = 0.0f;
    bmVanillaVectorSet(c->violationVector, 0, 0, 0, 1);
  }
}

// An equal and opposite angular impulse that takes the fraction friction x t of the relative spin.
void angularFriction(_TBJoint* j, float t) {
  _TBBody* a = j->bodyA;
  _TBBody* b = j->bodyB;
  float dw[4];
  bmVanillaVectorSub(dw, b->angularVelocity, a->angularVelocity);
  const float n = std::sqrt(bmVanillaVectorSquaredLen(dw));
  if (n == 0.0f) return;
  float d[4];
  bmVanillaVectorCDiv(d, dw, n);
  d[3] = 1.0f;
  float alphaA[4], alphaB[4];
  bBodyGetWorldAngAccDueToWorldTorque(a, alphaA, d);
  bBodyGetWorldAngAccDueToWorldTorque(b, alphaB, d);
  float sum[4];
  for (int k = 0; k < 3; ++k) sum[k] = -alphaB[k] - alphaA[k];
  const float resistance = bmVanillaVectorDot(d, sum);
  if (resistance == 0.0f) return;  // neither body can turn: nothing takes the impulse
  // resistance is minus the relative spin gained per unit of impulse, so s comes out positive. The
  // spin along d drops by n x friction x t: 2 rad/s, friction 30 and t = 0.01 lose 0.6. A friction
  // x t above 1 would reverse the spin.
  const float s = (-n * j->angularFriction * t) / resistance;
  for (int k = 0; k < 3; ++k) {
    a->angularVelocity[k] += s * alphaA[k];
    b->angularVelocity[k] -= s * alphaB[k];
  }
}

}  // namespace

void bBipedJointUpdateActorNodes(_TBJoint* joint, _TBActorInstance* actor) {
  const _TBBody* b = joint->bodyB;
  if (!actor || !b || !b->actorCoupling) return;
  const bool second = actor->actor && (actor->actor->flags & 0x1);
  _TBActorNodeInstance* node = b->actorCoupling->nodes[second ? 1 : 0];
  if (!node) return;
  const float* qa = joint->bodyA->orientation;
  // The conjugate equals the inverse only for a unit quaternion, so A's orientation must be
  // normalised.
  const float conjugateA[4] = {-qa[0], -qa[1], -qa[2], qa[3]};
  bmVanillaQuatMultiply(node->orientation, b->orientation, conjugateA);
  node->flags |= 0x80;
}

void bBipedUpdateSkeletonJoint(_TBJoint* j, float t) {
  const _TBBody* a = j->bodyA;
  const _TBBody* b = j->bodyB;
  // The arms must be fresh before softLimit and the separation below, which both read them.
  toWorld(a, j->worldArmA, j->anchorA);
  for (int k = 0; k < 3; ++k) toWorld(a, j->worldAxes[k], j->axes[k]);
  toWorld(b, j->worldArmB, j->anchorB);
  if ((j->flags & BJOINTFLAG_CONELIMIT) && j->coneLimit) softLimit(j, j->coneLimit);
  if ((j->flags & BJOINTFLAG_TWISTLIMIT) && j->twistLimit) {
    // These vectors are refreshed before bJointUpdateLimitedTwist so that the twist limit is
    // worked out from this step's poses; only then does softLimit apply it.
    toWorld(a, j->worldConeAxisA, j->coneAxisA);
    toWorld(a, j->worldReferenceA, j->referenceA);
    toWorld(a, j->worldBinormalA, j->binormalA);
    toWorld(b, j->worldConeAxisB, j->coneAxisB);
    toWorld(b, j->worldTwistReferenceB, j->twistReferenceB);
    bJointUpdateLimitedTwist(j);
    softLimit(j, j->twistLimit);
  }
  for (int k = 0; k < 3; ++k) j->separation[k] = (b->position[k] + j->worldArmB[k]) - (a->position[k] + j->worldArmA[k]);
  j->separation[3] = 1.0f;
  // Splits the anchor error along the three axes carried by body A.
  for (int k = 0; k < 3; ++k) j->axisExcess[k] = bmVanillaVectorDot(j->separation, j->worldAxes[k]);
  angularFriction(j, t);
}

// A timer of 0.05 with t = 0.02 becomes 0.03; a timer no greater than t becomes exactly 0, which
// is what the timeout check waits for.
float bBipedGetUpTimerStep(float timer, float t) { return timer > t ? timer - t : 0.0f; }

int bBipedReadyToGetUp(const _TBBody* lead, const _TBBipedGetUpParams* params) {
  if (lead->position[1] > params->maxHeight) return 0;
  const float axis[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float z[4];
  bBodyVectorBodyToWorldSpace2(lead, z, axis);
  // z is a unit vector, so z[1] is the cosine of its angle to the vertical, and the absolute value
  // accepts both up and down. A tiltAngle of 0.5 needs at least 0.878.
  return bmVanillaFAbs(z[1]) >= bmVanillaCos(params->tiltAngle);
}

_TBActorAnimSegment* bBipedGetUpSegment(const _TBBody* lead, const _TBBipedGetUpParams* params, float* angle) {
  const float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  const float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float u[4], z[4];
  bBodyVectorBodyToWorldSpace2(lead, u, up);
  bBodyVectorBodyToWorldSpace2(lead, z, forward);
  // The heading of the body's y axis over the ground, well defined because a body lying flat has y
  // near level. A heading along +x is yaw 0, which gives +pi/2 with z up and -pi/2 with z down,
  // half a turn apart.
  const float yaw = std::atan2(u[2], u[0]);
  if (z[1] >= 0.0f) {
    *angle = yaw + kHalfPi;
    return params->zUpSegment;
  }
  *angle = yaw - kHalfPi;
  return params->zDownSegment;
}
