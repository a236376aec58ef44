// The soft side of joints: motors, separation damping, joint friction, the
// joint and suspension springs and the angle-limit springs, applied as forces
// each sub-step; the fast springs; and the break test after the collision
// resolution.
#include "simulation/constraints/joint_forces.h"

#include <cmath>
#include <initializer_list>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/collision_phase.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation_phases.h"

namespace {

// Squared lengths below this are too short to damp along.
constexpr float kDampingFloor = 0.001f;
// The arm, along cone axis B, at which the cone and twist springs without a record push.
constexpr float kAngleArm = 50.0f;

bool awake(const _TBBody* b) { return b && !(b->runtimeState & BBODYSTATE_ASLEEP); }

// The velocity of A relative to B at p; without A, minus B's own.
void relativeVelocity(float* rv, _TBSimulation* sim, _TBBody* a, _TBBody* b, const float* p) {
  if (a) {
    bGetRelativeVelocity(rv, sim, a, b, p, nullptr, nullptr);
    return;
  }
  // Without A the call gives B's own velocity; negating it keeps the A-minus-B sign that dampAlong
  // and friction rely on.
  bGetRelativeVelocity(rv, sim, b, nullptr, p, nullptr, nullptr);
  bmVanillaVectorNegate(rv);
}

// B's world point of an arm, or A's without B.
void contactPoint(float* p, const _TBJoint* j, const float* armA, const float* armB) {
  if (j->bodyB)
    bmVanillaVectorAdd(p, j->bodyB->position, armB);
  else if (j->bodyA)
    bmVanillaVectorAdd(p, j->bodyA->position, armA);
  else
    bmVanillaVectorCopy(p, armA);
  p[3] = 1.0f;
}

// Damps the bodies' motion along v where it grows (c < 0); the whole of rv when `whole`.
void dampAlong(_TBSimulation* sim, _TBJoint* j, const float* v, const float* armA, const float* armB, float damping,
               float dt, bool whole) {
  const float q = bmVanillaVectorSquaredLen(v);
  // The floor also keeps the division below away from zero.
  if (q <= kDampingFloor) return;
  float p[4], rv[4];
  contactPoint(p, j, armA, armB);
  relativeVelocity(rv, sim, j->bodyA, j->bodyB, p);
  const float c = bmVanillaVectorDot(v, rv) / q;
  // push with a positive k drives A along v, so a negative c means A moves against that pull
  // relative to B and the gap is growing. Closing motion is left undamped.
  if (c >= 0.0f) return;
  float along[4];
  if (whole) {
    bmVanillaVectorCopy(along, rv);
  } else {
    // c is already divided by the squared length, so this is the projection of rv on v: v =
    // (2,0,0) and rv = (-3,1,0) give q = 4, c = -1.5 and along = (-3,0,0).
    bmVanillaVectorCMul(along, v, c);
  }
  along[3] = 1.0f;
  bReduceRelativeVelocity(sim, j->bodyA, j->bodyB, p, damping * dt, along, -1.0f, 0);
}

void push(_TBJoint* j, float k, const float* v, const float* armA, const float* armB) {
  if (j->bodyA) bBodyApplyForce(j->bodyA, k, v, armA);
  if (j->bodyB) bBodyApplyForce(j->bodyB, -k, v, armB);
}

// Turning friction writes the angular velocities directly and comes first; the sliding friction
// then measures the velocity at the contact point after that change.
void friction(_TBSimulation* sim, _TBJoint* j, float dt) {
  _TBBody* a = j->bodyA;
  _TBBody* b = j->bodyB;
  if (a && b) {
    float w[4];
    bmVanillaVectorSub(w, b->angularVelocity, a->angularVelocity);
    float d[4];
    const float spin = bmVanillaVectorNorm(d, w);
    if (spin != 0.0f) {
      float alphaA[4], alphaB[4];
      bBodyGetWorldAngAccDueToWorldTorque(a, alphaA, d);
      bBodyGetWorldAngAccDueToWorldTorque(b, alphaB, d);
      float sum[4];
      bmVanillaVectorAdd(sum, alphaA, alphaB);
      // The relative angular acceleration about d for a unit torque on each side. If it is zero
      // there is nothing to divide by and the spin is left as it is.
      const float resistance = bmVanillaVectorDot(d, sum);
      if (resistance != 0.0f) {
        // An angular impulse that takes off the share angularFriction * dt of the relative spin
        // about d, whatever the inertias: spin 2, friction 0.5 and dt 0.02 leave 1.98.
        const float g = spin * j->angularFriction * dt / resistance;
        bmVanillaVectorCMulAdd(a->angularVelocity, alphaA, g, a->angularVelocity);
        bmVanillaVectorCMulAdd(b->angularVelocity, alphaB, -g, b->angularVelocity);
      }
    }
  } else if (a || b) {
    _TBBody* only = a ? a : b;
    bmVanillaVectorCMul(only->angularVelocity, 1.0f - j->angularFriction * dt);
  }
  // The last n of the three axes are free and the first 3 - n are locked. With none free there is
  // no sliding to rub.
  const int n = j->freeAxes;
  if (n <= 0) return;
  float p[4], rv[4];
  contactPoint(p, j, j->worldArmA, j->worldArmB);
  relativeVelocity(rv, sim, a, b, p);
  // Strips the locked directions from rv: n = 1 removes axes 0 and 1 and keeps axis 2, n = 3
  // removes nothing. Subtracting one projection after another is exact only for orthogonal unit
  // axes.
  for (int k = 0; k <= 2 - n; ++k)
    bmVanillaVectorCMulAdd(rv, j->worldAxes[k], -bmVanillaVectorDot(rv, j->worldAxes[k]), rv);
  rv[3] = 1.0f;
  bReduceRelativeVelocity(sim, a, b, p, j->linearFriction * dt, rv, -1.0f, 0);
}

// A chord exactly as long as the radius counts as violated when keepWithin is 1 and as allowed
// otherwise.
bool limitViolated(const _TBJointLimit* l) {
  return l->keepWithin == 1 ? l->chordLength >= l->radius : l->chordLength < l->radius;
}

void limitSpring(_TBSimulation* sim, _TBJoint* j, _TBJointLimit* l, float dt, bool damp, bool wholeVelocity) {
  if (limitViolated(l)) {
    if (j->bodyA) bBodyApplyForce(j->bodyA, l->springConstant, l->violationVector, l->pointAArm);
    if (j->bodyB) bBodyApplyForce(j->bodyB, -l->springConstant, l->violationVector, l->pointBArm);
  }
  // Damping does not wait for a violation; only the length floor and the sign test in dampAlong
  // hold it back.
  if (damp) dampAlong(sim, j, l->violationVector, l->pointAArm, l->pointBArm, l->damping, dt, wholeVelocity);
}

// The spring about the cone or twist angle, without a limit record: f along `dir` at the arm P.
void angleSpring(_TBJoint* j, float c, float range, const float* dir, const float* axisB) {
  float p[4];
  bmVanillaVectorCMulAdd(p, axisB, kAngleArm, j->worldArmB);
  p[3] = 1.0f;
  // Rounding can carry the dot product of two unit vectors just past 1 or -1, where acos returns
  // NaN. The clamp keeps that out of the body forces.
  const float theta = std::fabs(std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))));
  // Linear in the radians past the range: constant 100, theta 0.7 and range 0.5 give 20, applied
  // to B along dir and to A against it.
  const float f = j->springConstant * (theta - range);
  if (j->bodyA) bBodyApplyForce(j->bodyA, -f, dir, p);
  if (j->bodyB) bBodyApplyForce(j->bodyB, f, dir, p);
}

// Cone and twist are handled independently. Each uses its limit record when both the flag and the
// pointer are set, and otherwise a spring worked out from the world axes.
void angleLimits(_TBSimulation* sim, _TBJoint* j, float dt, bool damp) {
  if ((j->flags & BJOINTFLAG_CONELIMIT) && j->coneLimit) {
    limitSpring(sim, j, j->coneLimit, dt, damp, false);
  } else if (j->coneAngle[0] != FLT_MAX) {
    const float c = bmVanillaVectorDot(j->worldConeAxisB, j->worldConeAxisA);
    // The cosine falls as the angle grows from 0 to pi, so a smaller value means the cone has been
    // left.
    if (c < std::cos(j->coneAngle[0])) {
      float t[4], a[4];
      // The double cross product leaves the part of A's axis at right angles to B's, which is the
      // way B's axis has to swing to close the angle.
      bmVanillaVectorCross(t, j->worldConeAxisB, j->worldConeAxisA);
      bmVanillaVectorCross(a, t, j->worldConeAxisB);
      bmVanillaVectorNorm(a, a);
      a[3] = 1.0f;
      angleSpring(j, c, j->coneAngle[0], a, j->worldConeAxisB);
    }
  }
  // Tested before the record, so an FLT_MAX range switches off a twist record too; the cone's
  // record is used whatever coneAngle holds.
  if (j->twistRange == FLT_MAX) return;
  if ((j->flags & BJOINTFLAG_TWISTLIMIT) && j->twistLimit) {
    limitSpring(sim, j, j->twistLimit, dt, damp, true);
    return;
  }
  float x[4];
  // Builds A's reference flattened into the plane across B's cone axis, so that swing of the cone
  // is not counted as twist.
  bmVanillaVectorCross(x, j->worldConeAxisB, j->worldReferenceA);
  if (x[0] == 0.0f && x[1] == 0.0f && x[2] == 0.0f) {
    // The reference lies along B's cone axis and has no part left to flatten. A turn that carries
    // z onto x carries x onto -z, hence the reversed cone axis.
    bmVanillaVectorNegate(x, j->worldConeAxisA);
  } else {
    float t[4];
    bmVanillaVectorCross(t, x, j->worldConeAxisB);
    if (bmVanillaVectorDot(t, j->worldReferenceA) < 0.0f) bmVanillaVectorNegate(t);
    bmVanillaVectorNorm(x, t);
  }
  x[3] = 1.0f;
  const float c = bmVanillaVectorDot(j->worldTwistReferenceB, x);
  if (c >= std::cos(j->twistRange)) return;
  float t[4], y[4];
  bmVanillaVectorCross(t, j->worldTwistReferenceB, x);
  bmVanillaVectorCross(y, t, j->worldTwistReferenceB);
  bmVanillaVectorNorm(y, y);
  if (bmVanillaVectorDot(y, x) < 0.0f) bmVanillaVectorNegate(y);
  y[3] = 1.0f;
  angleSpring(j, c, j->twistRange, y, j->worldTwistReferenceB);
}

void softForces(_TBSimulation* sim, _TBJoint* j, float dt) {
  // Motors come before the method test below, so they act even when a body lacks the soft-joint
  // flag.
  if (j->motorTorque != 0.0f) bJointApplyTorque(j, j->motorTorque);
  if (j->motorForce != 0.0f) bJointApplyForce(j, j->motorForce);
  _TBBody* a = j->bodyA;
  _TBBody* b = j->bodyB;
  // With two bodies both must carry a flag for it to count. With no body m stays 0 and the joint
  // gets no soft force.
  uint32_t m = 0;
  if (a && b)
    m = a->methodFlags & b->methodFlags;
  else if (a || b)
    m = (a ? a : b)->methodFlags;
  if (!(m & BSIMMETHOD_SOFTJOINTS)) return;
  const bool damp = !(sim->runFlags & BSIMRUN_NOJOINTDAMPING);
  if (damp) dampAlong(sim, j, j->separation, j->worldArmA, j->worldArmB, j->damping, dt, false);
  if (!(sim->runFlags & BSIMRUN_NOJOINTFRICTION) && !(j->flags & BJOINTFLAG_FRICTIONLESS)) friction(sim, j, dt);
  float f[4];
  bmVanillaVectorCMul(f, j->separation, j->springConstant);
  f[3] = 1.0f;
  // Saved here, before the suspension term is added, so the force test in bJointIsBroken sees the
  // separation spring alone. Joints solved as rows keep their lastForce untouched.
  if (!((sim->methodFlags & m & BSIMMETHOD_JOINTFORCES) && !(j->flags & BJOINTFLAG_NOROWS)))
    bmVanillaVectorCopy(j->lastForce, f);
  const float sigma = j->suspensionStiffness;
  if (j->freeAxes == 1 && sigma != 0.0f && j->freePositions[2] != 0.0f) {
    // The sign of sigma picks the stop at which the spring is slack. With a limit of 10, sigma 2
    // at position -4 gives e = 6 and a force of 12, fading to 0 at -10; sigma -2 at position 4
    // gives -12, fading to 0 at 10.
    const float e = sigma > 0.0f ? j->axisLimits[2] + j->freePositions[2] : j->axisLimits[2] - j->freePositions[2];
    bmVanillaVectorCMulAdd(f, j->worldAxes[2], sigma * e, f);
  }
  push(j, 1.0f, f, j->worldArmA, j->worldArmB);
  if (j->flags & BJOINTFLAG_ANGLELIMITS) angleLimits(sim, j, dt, damp);
}

}  // namespace

void bApplyJointForces(_TBSimulation* sim, float dt) {
  const void* head = sim->jointList;
  for (auto* j = static_cast<_TBJoint*>(sim->jointList->next); j != head; j = j->next) {
    if (!(j->flags & BJOINTFLAG_ENABLED) || (j->flags & BJOINTFLAG_EXCLUDED) || bJointBothBodiesDisabled(j)) continue;
    softForces(sim, j, dt);
  }
}

void bApplyFastSpringForces(_TBSimulation* sim, float dt) {
  const void* head = sim->springList;
  // The next spring is fetched before any work because a breaking spring leaves the list during
  // the walk. Both ends need a body, as their positions are read without a test.
  for (auto* sp = static_cast<_TBSpring*>(sim->springList->next); sp != head;) {
    _TBSpring* next = sp->next;
    _TBBody* a = sp->bodyA;
    _TBBody* b = sp->bodyB;
    float pA[4], pB[4], d[4], u[4];
    bBodyVectorBodyToWorldSpace2(a, pA, sp->anchorA);
    bBodyVectorBodyToWorldSpace2(b, pB, sp->anchorB);
    for (int k = 0; k < 3; ++k) d[k] = (b->position[k] + pB[k]) - (a->position[k] + pA[k]);
    const float length = bmVanillaVectorNorm(u, d);
    // Only the stretch beyond the rest length pulls: length 5, rest 3 and constant 10 give 20 from
    // A towards B, and a length below 3 turns the force round. A zero rest length uses d whole.
    if (sp->restLength != 0.0f) bmVanillaVectorCMul(d, u, length - sp->restLength);
    float f[4];
    bmVanillaVectorCMul(f, d, sp->springConstant);
    f[3] = 1.0f;
    // Comparing squares spares a root. A spring that breaks adds neither force nor damping in this
    // pass.
    if ((sp->flags & BSPRINGFLAG_BREAKABLE) && bmVanillaVectorSquaredLen(f) > sp->breakForceSquared) {
      sp->flags &= ~BSPRINGFLAG_ENABLED;
      bSimulationRemoveSpring(sim, sp);
      sp = next;
      continue;
    }
    auto pushBody = [](_TBBody* body, float sign, const float* force, const float* arm) {
      if ((body->runtimeState & BBODYSTATE_ASLEEP) || (body->flags & BBODYFLAG_KINEMATIC)) return;
      bmVanillaVectorCMulAdd(body->force, force, sign, body->force);
      if (body->flags & BBODYFLAG_NOROTATION) return;
      float t[4];
      bmVanillaVectorCross(t, force, arm);
      bmVanillaVectorCMulAdd(body->torque, t, sign, body->torque);
    };
    pushBody(a, 1.0f, f, pA);
    pushBody(b, -1.0f, f, pB);
    if (sp->damping != 0.0f) {
      float p[4], rv[4], along[4];
      bmVanillaVectorAdd(p, a->position, pA);
      p[3] = 1.0f;
      bGetRelativeVelocity(rv, sim, a, b, p, nullptr, nullptr);
      // Only the velocity along the spring is damped, in both directions, unlike the joints'
      // one-sided damping.
      bmVanillaVectorCMul(along, u, bmVanillaVectorDot(u, rv));
      along[3] = 1.0f;
      bReduceRelativeVelocity(sim, a, b, p, sp->damping * dt, along, -1.0f, 0);
    }
    sp = next;
  }
}

// Position tests run before force tests, and the first one that fires gives the returned bit, so
// several causes at once report only one.
int bJointIsBroken(_TBJoint* j) {
  const uint32_t f = j->breakFlags;
  for (int k = 0; k < 3; ++k) {
    const float along = bmVanillaVectorDot(j->separation, j->worldAxes[k]);
    // Each axis owns a pair of neighbouring bits: 0x2 and 0x4 for axis 0, 0x8 and 0x10 for axis 1,
    // 0x20 and 0x40 for axis 2.
    const uint32_t over = 0x2u << (2 * k), under = 0x4u << (2 * k);
    if ((f & over) && along > j->axisLimits[k]) return int(over);
    if ((f & under) && along < -j->axisLimits[k]) return int(under);
  }
  if (!(f & (BJOINTBREAK_MAXFORCE | BJOINTBREAK_MINFORCE))) return 0;
  float force[4];
  bmVanillaVectorCopy(force, j->lastForce);
  const int n = j->freeAxes;
  auto drop = [&](int k) {
    bmVanillaVectorCMulAdd(force, j->worldAxes[k], -bmVanillaVectorDot(force, j->worldAxes[k]), force);
  };
  // With one free axis, LOCKEDOFF drops axes 0 and 1 from the force and FREEOFF drops axis 2, so
  // the limits can judge one share alone.
  if (f & BJOINTBREAK_LOCKEDOFF)
    for (int k = 0; k <= 2 - n; ++k) drop(k);
  if (f & BJOINTBREAK_FREEOFF)
    for (int k = 3 - n; k <= 2; ++k) drop(k);
  const float q = bmVanillaVectorSquaredLen(force);
  if ((f & BJOINTBREAK_MAXFORCE) && q > j->maxForceSquared) return int(BJOINTBREAK_MAXFORCE);
  if ((f & BJOINTBREAK_MINFORCE) && q < j->minForceSquared) return int(BJOINTBREAK_MINFORCE);
  return 0;
}

void bCheckJoints(_TBSimulation* sim) {
  const void* head = sim->jointList;
  for (auto* j = static_cast<_TBJoint*>(sim->jointList->next); j != head;) {
    _TBJoint* next = j->next;
    // One awake body is enough, and a missing body counts as not awake.
    const bool tested = (j->flags & BJOINTFLAG_ENABLED) && !(j->flags & BJOINTFLAG_EXCLUDED) &&
                        (awake(j->bodyA) || awake(j->bodyB)) && (j->breakFlags & BJOINTBREAK_BREAKABLE);
    const int reason = tested ? bJointIsBroken(j) : 0;
    if (reason == 0) {
      j = next;
      continue;
    }
    // The walk goes on at the next joint's head: the rest of this block breaks with it.
    while (next != head && !(next->flags & BJOINTFLAG_HEAD)) next = next->next;
    // The joint is disabled before the callback but still in the list, and breakFlags is read
    // after it, so the callback can still change what happens to the joint.
    bcJointSetFlags(j, BJOINTFLAG_ENABLED, 0);
    if (j->breakCallback) j->breakCallback(j, reason);
    if (j->breakFlags & (BJOINTBREAK_REMOVE | BJOINTBREAK_DELETE)) {
      const bool remove = (j->breakFlags & BJOINTBREAK_DELETE) != 0;
      // The walk resumes from the joint this returns, replacing the one found above. Deletion has
      // to come last because the removal still needs j.
      next = bcSimulationRemoveJoint(sim, j);
      if (remove) bcJointDelete(j);
    }
    j = next;
  }
}
