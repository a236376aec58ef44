/*
 * Turns cone and twist limits into distance limits between two points, one on each body, set at
 * the joint's size from its anchor. bJointSetTwistReference first stores the middle and half width
 * of the range; bJointSetLimitedTwist and bJointSetRotationCone then fill the limit records, and
 * bJointUpdateLimitedTwist aims the twist point again as the bodies turn. The twist functions read
 * the joint's world vectors, which must be current. The remaining functions derive perpendicular
 * axes and carry directions between frames.
 */
#include "simulation/constraints/joint_limits.h"

#include <cmath>
#include <cstring>

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/simulation_heap.h"

namespace {

const float kNone[4] = {0, 0, 0, 1};

void withW(float* v) { v[3] = 1.0f; }

// A record is allocated once and reused, but cleared on every call, so setting a limit again also
// resets its spring and damping values.
_TBJointLimit* limitOf(_TBJointLimit*& slot) {
  if (!slot) slot = static_cast<_TBJointLimit*>(bSimAlloc(sizeof(_TBJointLimit), __LINE__));
  std::memset(static_cast<void*>(slot), 0, sizeof *slot);
  return slot;
}

// Radius and form of an angle limit of angle a at joint size s.
void angleForm(_TBJointLimit* l, float a, float s) {
  // Points at distance s and angle a lie 2s sin(a/2) apart. Past a right angle that chord grows
  // ever more slowly, so A's point is put on the opposite side and must stay at least 2s cos(a/2)
  // away. With s = 1, 60 degrees gives at most 1 and 120 degrees at least 1.
  if (a > 1.5707964f) {
    l->radius = 2.0f * s * std::cos(a / 2);
    l->keepWithin = 0;
  } else {
    l->radius = 2.0f * s * std::sin(a / 2);
    l->keepWithin = 1;
  }
  l->radiusSquared = l->radius * l->radius;
}

void finishLimit(_TBJoint* j, _TBJointLimit* l) {
  bmVanillaVectorCopy(l->pointAArm, l->pointA);
  bmVanillaVectorCopy(l->pointBArm, l->pointB);
  bmVanillaVectorCopy(l->violationVector, kNone);
  bmVanillaVectorCopy(l->chordDirection, kNone);
  l->springConstant = j->springConstant;
  l->springFactor = j->springFactor;
  l->damping = j->damping;
  l->dampingFactor = j->dampingFactor;
}

// World reference A made perpendicular to world cone axis B, in A's frame.
void twistDirection(const _TBJoint* j, float* u) {
  float t[4] = {0, 0, 0, 1}, w[4] = {0, 0, 0, 1};
  bmVanillaVectorCross(t, j->worldReferenceA, j->worldConeAxisB);
  bmVanillaVectorCross(w, j->worldConeAxisB, t);
  if (j->bodyA)
    bmSimMatVector33(u, j->bodyA->inverseRotation, w);
  else
    bmVanillaVectorCopy(u, w);
  withW(u);
}

}  // namespace

void bJointPerpendicularPair(const float* v, float* p1, float* p2) {
  // This also catches a zero v; normalising c would fail for both.
  if (v[0] == 0.0f && v[1] == 0.0f) {
    bmVanillaVectorSet(p1, 1, 0, 0, 1);
    bmVanillaVectorSet(p2, 0, 1, 0, 1);
    return;
  }
  const float c[4] = {-v[1], v[0], 0, 1};
  bmVanillaVectorNorm(p1, c);
  withW(p1);
  bmVanillaVectorCross(p2, p1, v);
  withW(p2);
}

void bJointIntoFrameB(const _TBBody* bodyA, const _TBBody* bodyB, const float* v, float* out) {
  float w[4] = {0, 0, 0, 1};
  if (bodyA)
    bmSimMatVector33(w, bodyA->rotation, v);
  else
    bmVanillaVectorCopy(w, v);
  if (bodyB)
    bmSimMatVector33(out, bodyB->inverseRotation, w);
  else
    bmVanillaVectorCopy(out, w);
  withW(out);
}

void bJointTurnAbout(const float* axis, float angle, const float* v, float* out) {
  const float r[4] = {axis[0], axis[1], axis[2], angle};
  float q[4], m[4][4];
  bmVanillaRotationToQuat(q, r);
  bmVanillaQuatToMatrix(m, q);
  float t[4];
  bmSimMatVector33(t, m, v);
  bmVanillaVectorSet(out, t[0], t[1], t[2], 1.0f);
}

// For axis (0, 0, 1) and d = (2, 0, 5), Y is (0, -1, 0) and X is (1, 0, 0), the part of d across
// the axis. When d is zero or along the axis there is no such part, and the perpendicular pair is
// used.
void bJointGetSensibleAxes(const _TBBody* bodyA, const _TBBody* bodyB, const float* anchorA, const float* anchorB,
                           const float* axis, float* outX, float* outY) {
  float d[4], y[4];
  if (bodyB) {
    float minusB[4] = {-anchorB[0], -anchorB[1], -anchorB[2], 1}, w[4] = {0, 0, 0, 1};
    bmSimMatVector33(w, bodyB->rotation, minusB);
    if (bodyA)
      bmSimMatVector33(d, bodyA->inverseRotation, w);
    else
      bmVanillaVectorCopy(d, w);
  } else {
    bmVanillaVectorSet(d, -anchorA[0], -anchorA[1], -anchorA[2], 1);
  }
  bmVanillaVectorCross(y, d, axis);
  if (y[0] == 0.0f && y[1] == 0.0f && y[2] == 0.0f) {
    bJointPerpendicularPair(axis, outX, outY);
    return;
  }
  bmVanillaVectorNorm(outY, y);
  withW(outY);
  float x[4];
  bmVanillaVectorCross(x, axis, outY);
  bmVanillaVectorNorm(outX, x);
  withW(outX);
}

void bJointSetRotationCone(_TBJoint* j) {
  j->flags |= BJOINTFLAG_CONELIMIT;
  _TBJointLimit* l = limitOf(j->coneLimit);
  const float s = j->size;
  angleForm(l, j->coneAngle[0], s);
  bmVanillaVectorCMul(l->pointA, j->coneAxisA, l->keepWithin ? s : -s);
  bmVanillaVectorCMul(l->pointB, j->coneAxisB, s);
  bmVanillaVectorAdd(l->pointA, j->anchorA);
  bmVanillaVectorAdd(l->pointB, j->anchorB);
  withW(l->pointA);
  withW(l->pointB);
  finishLimit(j, l);
}

void bJointSetLimitedTwist(_TBJoint* j) {
  j->flags |= BJOINTFLAG_TWISTLIMIT;
  _TBJointLimit* l = limitOf(j->twistLimit);
  const float s = j->size;
  float u[4];
  twistDirection(j, u);
  angleForm(l, j->twistRange, s);
  bmVanillaVectorCMulAdd(l->pointA, u, l->keepWithin ? s : -s, j->anchorA);
  bmVanillaVectorCMulAdd(l->pointB, j->twistReferenceB, s, j->anchorB);
  withW(l->pointA);
  withW(l->pointB);
  finishLimit(j, l);
}

// A's point depends on where B's cone axis now lies, so it is rebuilt; B's point is fixed in B's
// frame. Without a body A the arm equals the point and is refreshed too.
void bJointUpdateLimitedTwist(_TBJoint* j) {
  _TBJointLimit* l = j->twistLimit;
  if (!l) return;
  float u[4];
  twistDirection(j, u);
  bmVanillaVectorCMulAdd(l->pointA, u, l->keepWithin ? j->size : -j->size, j->anchorA);
  withW(l->pointA);
  if (!j->bodyA) bmVanillaVectorCopy(l->pointAArm, l->pointA);
}

void bJointSetTwistReference(_TBJoint* j, bool ranged, float twistMin, float twistMax) {
  if (!ranged) return;
  float r[4], w[4] = {0, 0, 0, 1}, t[4] = {0, 0, 0, 1};
  bJointIntoFrameB(j->bodyA, j->bodyB, j->referenceA, r);
  bmVanillaVectorCross(w, j->coneAxisB, r);
  bmVanillaVectorCross(t, w, j->coneAxisB);
  // The limit is symmetric, so the reference is turned to the middle. From -0.2 to 0.6, mid is
  // 0.2, the turn is -0.2 and twistRange is 0.4.
  const float mid = (twistMin + twistMax) / 2;
  bJointTurnAbout(j->coneAxisB, -mid, t, j->twistReferenceB);
  j->twistRange = twistMax - mid;
}
