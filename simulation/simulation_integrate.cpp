// The phases that move bodies: the per-body force update with its speed
// clamps and drag, the default force function, and the integration schemes.
#include <cmath>

#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/simulation.h"
#include "simulation/systems/body_controller.h"

namespace {

// Comparing squares leaves the root to vectors that are too long, where l2 is above zero. With a
// limit of 2.5, (3, 4, 0) has l2 = 25 > 6.25 and is scaled by 0.5 to (1.5, 2, 0).
void clampLength(float* v, float limit) {
  const float l2 = bmVanillaVectorSquaredLen(v);
  if (l2 > limit * limit) {
    const float s = limit / std::sqrt(l2);
    for (int k = 0; k < 3; ++k) v[k] *= s;
  }
}

bool zero3(const float* v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }

// The axle keeps the body's x axis on the axle body's.
void followAxle(_TBBody* body) {
  const float* axis = body->axleBody->rotation[0];
  float z[4], y[4];
  // The new z comes from the axle and the body's old y, and the new y from that z, so the body
  // keeps its turn about the axle while its x axis is forced.
  bmVanillaVectorCross(z, axis, body->rotation[1]);
  bmVanillaVectorNorm(z, z);
  bmVanillaVectorCross(y, z, axis);
  bmVanillaVectorNorm(y, y);
  float m[4][4] = {{axis[0], axis[1], axis[2], 0}, {y[0], y[1], y[2], 0}, {z[0], z[1], z[2], 0}, {0, 0, 0, 1}};
  float q[4];
  bmVanillaMatrixToQuat(q, m);
  bcBodyEnable(body, 0);
  bBodySetOrientation(body, q, BBODYPOS_CENTREOFMASS);
  // Only the spin about the axle survives: with axis (1, 0, 0), an angular velocity of (2, 3, 0)
  // becomes (2, 0, 0).
  const float along = bmVanillaVectorDot(body->angularVelocity, axis);
  for (int k = 0; k < 3; ++k) body->angularVelocity[k] = along * axis[k];
}

// The end orientation after turning at w for t: q + t/2 (q (w, 0)), normalised.
void turnOrientation(_TBBody* body, float t) {
  const float w[4] = {body->angularVelocity[0], body->angularVelocity[1], body->angularVelocity[2], 0.0f};
  float dq[4];
  bmVanillaQuatMultiply(dq, body->orientation, w);
  float q[4];
  for (int k = 0; k < 4; ++k) q[k] = body->orientation[k] + 0.5f * t * dq[k];
  bmVanillaQuatNormApprox(body->targetOrientation, q);
}

// The pose itself stays at the start of the sub-step; bSimulationCommitBody later applies
// targetPosition and targetOrientation.
void endAt(_TBBody* body, const float* displacement) {
  for (int k = 0; k < 3; ++k) {
    body->motion[k] = displacement[k];
    body->targetPosition[k] = body->position[k] + displacement[k];
  }
  body->motion[3] = body->targetPosition[3] = 1.0f;
  body->motionLength = std::sqrt(bmVanillaVectorSquaredLen(displacement));
}

}  // namespace

// subStepTime must point to a float. Forces and torques are only gathered here;
// bSimulationIntegrate turns them into motion.
int bUpdateBody(_TBSimulation* s, _TBBody* body, void* subStepTime) {
  if ((body->runtimeState & BBODYSTATE_ASLEEP) || !(body->flags & BBODYFLAG_DYNAMIC)) return 1;
  const float t = *static_cast<float*>(subStepTime);
  if (body->axleBody) followAxle(body);
  _TBCollisionGeometry* g = body->geometry;
  if (g && g->type != BBODYTYPE_NEVER && g->type != BBODYTYPE_ALWAYS)
    bBodySetWorldCollisionGeometry(body, g, body->worldShape, body->position, body->orientation, nullptr, nullptr);
  // Clamped before the callbacks run, so that they see limited speeds; what the integration adds
  // is clamped at the next call.
  clampLength(body->velocity, s->maxLinearSpeed);
  clampLength(body->angularVelocity, s->maxAngularSpeed);
  // A body's own callback replaces the simulation's force function instead of adding to it.
  if (body->forceCallback)
    body->forceCallback(s, body, t);
  else
    s->calculateForces(s, body, t);
  if ((body->flags & (BBODYFLAG_KINEMATIC | BBODYFLAG_NODRAG)) || (s->runFlags & BSIMRUN_NODRAG) ||
      !body->dragCallback || !g)
    return 1;
  float linear = 0.0f, angular = 0.0f;
  body->dragCallback(s, body, body->velocity, body->angularVelocity, &linear, &angular);
  // The drag force is k * coefficient * velocity, which gives the limits. With mass 2, k 0.5 and t
  // 0.01 the linear limit is 400: a force of 200 v, which over 0.01 takes away exactly v.
  const float k = s->dragFactor;
  // Drag may stop a velocity within the sub-step but never turn it round.
  const float linearLimit = g->mass / (k * t), angularLimit = g->minimumInertia / (k * t);
  if (linear > linearLimit) linear = linearLimit;
  if (angular > angularLimit) angular = angularLimit;
  for (int c = 0; c < 3; ++c) {
    body->force[c] -= k * linear * body->velocity[c];
    body->torque[c] -= k * angular * body->angularVelocity[c];
  }
  return 1;
}

void bSimulationCalculateForces(_TBSimulation* s, _TBBody* body, float t) {
  // No gravity for zero-gravity worlds, kinematic bodies and bodies that hang in the air (flag 0x100).
  if (!(s->runFlags & BSIMRUN_ZEROGRAVITY) && !(body->flags & (BBODYFLAG_NOGRAVITY | BBODYFLAG_KINEMATIC))) {
    // A body without geometry counts as massless and gets no gravity.
    const float m = body->geometry ? body->geometry->mass : 0.0f;
    for (int k = 0; k < 3; ++k) body->force[k] += s->gravity[k] * m * body->gravityFactor;
  }
  bApplyBodyControllers(body, t);
}

// With save 1 the velocities are stored before they change; any other value restores the stored
// ones, so the sub-step can be integrated again from the same start.
void bSimulationIntegrate(_TBSimulation* s, _TBBody* body, float t, int save) {
  _TBCollisionGeometry* g = body->geometry;
  const float invMass = bBodyInverseMass(body);
  if (save == 1 && (body->runtimeState & BBODYSTATE_WOKEN)) {
    body->runtimeState &= ~BBODYSTATE_WOKEN;
    for (int k = 0; k < 3; ++k) body->acceleration[k] = body->force[k] * invMass;
    const float gs = body->gravityFactor;
    // A body just woken, at rest and accelerated by little more than gravity, stays at rest and
    // loses its forces. The 1.1 applies to squares, about 1.049 in length: for gravity 9.8 and
    // gravityFactor 1 the limit is about 10.28.
    if (zero3(body->velocity) && zero3(body->angularVelocity) && zero3(body->angularAcceleration) &&
        bmVanillaVectorSquaredLen(body->acceleration) < 1.1f * gs * gs * bmVanillaVectorSquaredLen(s->gravity)) {
      for (float* v : {body->force, body->torque, body->velocity, body->angularVelocity, body->savedVelocity,
                       body->savedAngularVelocity})
        bmVanillaVectorZero(v);
      return;
    }
  }
  if (save == 1) {
    bmVanillaVectorCopy(body->savedVelocity, body->velocity);
    bmVanillaVectorCopy(body->savedAngularVelocity, body->angularVelocity);
  } else {
    bmVanillaVectorCopy(body->velocity, body->savedVelocity);
    bmVanillaVectorCopy(body->angularVelocity, body->savedAngularVelocity);
  }
  // No end pose is written for a frozen body, but its forces must still go or they would pile up.
  if (body->flags & BBODYFLAG_FROZEN) {
    bmVanillaVectorZero(body->force);
    bmVanillaVectorZero(body->torque);
    return;
  }
  const bool rotates = !(body->flags & BBODYFLAG_NOROTATION);
  switch (s->integrationMethod) {
    case 0:
    case 3: {
      float dv[4];
      for (int k = 0; k < 3; ++k) {
        body->acceleration[k] = body->force[k] * invMass;
        dv[k] = body->acceleration[k] * t;
        body->velocity[k] += dv[k];
      }
      float d[4] = {0, 0, 0, 1};
      // Below minimumSpeed the body is not displaced, yet it keeps its velocity, so a steady force
      // can still build it up to the threshold.
      const bool tooSlow = body->minimumSpeed > 0.0f &&
                           bmVanillaVectorSquaredLen(body->velocity) < body->minimumSpeed * body->minimumSpeed;
      // The velocity already includes dv, so method 3 takes half of it back. Starting at 2 with
      // acceleration 10 and t 0.1, method 0 moves 0.3 and method 3 moves 0.25.
      if (!tooSlow)
        for (int k = 0; k < 3; ++k)
          d[k] = s->integrationMethod == 3 ? body->velocity[k] * t - 0.5f * dv[k] * t : body->velocity[k] * t;
      endAt(body, d);
      if (rotates) {
        bmSimMatVector33(body->angularAcceleration, body->worldInverseInertia, body->torque);
        for (int k = 0; k < 3; ++k) body->angularVelocity[k] += body->angularAcceleration[k] * t;
        turnOrientation(body, t);
      }
      break;
    }
    case 1: {
      float d[4] = {0, 0, 0, 1};
      for (int k = 0; k < 3; ++k) {
        // Force sets the velocity outright here instead of adding to it, so a body without force
        // stops at once.
        body->velocity[k] = body->force[k] * invMass;
        d[k] = body->velocity[k] * t;
      }
      endAt(body, d);
      if (rotates && g) {
        float L[4], gyro[4], tq[4];
        bmSimMatVector33(L, g->inertia, body->angularVelocity);
        bmVanillaVectorCross(gyro, body->angularVelocity, L);
        for (int k = 0; k < 3; ++k) tq[k] = body->torque[k] + gyro[k];
        bmSimMatVector33(body->angularAcceleration, g->inverseInertia, tq);
        for (int k = 0; k < 3; ++k) body->angularVelocity[k] += body->angularAcceleration[k] * t;
        turnOrientation(body, t);
      }
      break;
    }
    case 5: {
      // The velocity slot holds the previous position. The step lands in the end pose, as the other
      // schemes' do: the collision phase sweeps to it and the commit moves the body there.
      float d[4] = {0, 0, 0, 1};
      for (int k = 0; k < 3; ++k) {
        body->acceleration[k] = body->force[k] * invMass;
        // The last displacement plus acceleration times t squared: from 0.9 to 1 with acceleration
        // 10 and t 0.1, the next move is 0.1 + 0.1 = 0.2.
        d[k] = body->position[k] - body->velocity[k] + body->acceleration[k] * t * t;
        body->velocity[k] = body->position[k];
        if (body->velocity[k] >= -s->minimumMotion && body->velocity[k] <= s->minimumMotion) body->velocity[k] = 0.0f;
      }
      endAt(body, d);
      break;
    }
    default:
      break;
  }
  // The totals are kept before clearing. The force functions add to force and torque, so without
  // the clearing old forces would count again.
  bmVanillaVectorCopy(body->lastForce, body->force);
  bmVanillaVectorCopy(body->lastTorque, body->torque);
  bmVanillaVectorZero(body->force);
  bmVanillaVectorZero(body->torque);
}
