// A body's motion from outside the step: velocities, impulses,
// displacements and forces at an arm, the lerp, the stop and the default drag.
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/simulation.h"

namespace {

bool asleep(const _TBBody* body) { return (body->runtimeState & BBODYSTATE_ASLEEP) != 0; }
bool kinematic(const _TBBody* body) { return (body->flags & BBODYFLAG_KINEMATIC) != 0; }

float inverseMass(const _TBBody* body) { return bBodyInverseMass(body); }

// The world angular response to the impulse j at arm r: W (j x r).
void angularResponse(const _TBBody* body, float* out, const float* j, const float* arm) {
  // bBodyApplyForce crosses in the same order; the two must agree, or an impulse and a force at
  // the same arm would turn the body opposite ways.
  float t[4];
  bmVanillaVectorCross(t, j, arm);
  bmSimMatVector33(out, body->worldInverseInertia, t);
}

}  // namespace

void bBodyApplyDeadZone(const _TBBody* body, float* v) {
  if (!body->simulation) return;
  // Each component is tested alone: with a minimum of 0.01, (0.005, 2, 0) becomes (0, 2, 0). A
  // body outside a simulation has no dead zone.
  const float dz = body->simulation->minimumMotion;
  for (int k = 0; k < 3; ++k)
    if (v[k] >= -dz && v[k] <= dz) v[k] = 0.0f;
}

void bcBodySetVelocity(_TBBody* body, float* v, EBBodySpaceRefType space) {
  bcBodyEnable(body, 0);
  if (space == BBODYAXES_WORLD) {
    bmVanillaVectorCopy(body->velocity, v);
    bBodyApplyDeadZone(body, body->velocity);
  } else if (space == BBODYAXES_LOCAL) {
    bmSimMatVector33(body->velocity, body->rotation, v);
    bBodyApplyDeadZone(body, body->velocity);
  }
  // The saved velocity is overwritten too, after the dead zone, so both hold the same value.
  bmVanillaVectorCopy(body->savedVelocity, body->velocity);
}

void bcBodyGetVelocity(_TBBody* body, float* out, EBBodySpaceRefType space) {
  if (space == BBODYAXES_WORLD) {
    bmVanillaVectorCopy(out, body->velocity);
  } else if (space == BBODYAXES_LOCAL) {
    // The product leaves w unwritten, hence the assignment after it. For any other space value out
    // is not touched.
    bmSimMatVector33(out, body->inverseRotation, body->velocity);
    out[3] = 1.0f;
  }
}

void bcBodySetAngularVelocity(_TBBody* body, float* w, EBBodySpaceRefType space) {
  bcBodyEnable(body, 0);
  if (space == BBODYAXES_WORLD)
    bmVanillaVectorCopy(body->angularVelocity, w);
  else if (space == BBODYAXES_LOCAL)
    bmSimMatVector33(body->angularVelocity, body->rotation, w);
  // Needed for the local case, where the product writes only three components.
  body->angularVelocity[3] = 1.0f;
  bmVanillaVectorCopy(body->savedAngularVelocity, body->angularVelocity);
}

void bcBodyLerpToVelocity(_TBBody* body, const float* target, float fraction, int keepVertical) {
  bcBodyEnable(body, 0);
  float d[4];
  // Moves the velocity by a share of the difference: from 2 towards 10 with fraction 0.25 gives 4.
  // The fraction is not clamped, so above 1 it overshoots. keepVertical drops the difference in y,
  // leaving that component as it was before the dead zone.
  bmVanillaVectorSub(d, target, body->velocity);
  if (keepVertical) d[1] = 0.0f;
  for (int k = 0; k < 3; ++k) body->velocity[k] += fraction * d[k];
  bBodyApplyDeadZone(body, body->velocity);
  bmVanillaVectorCopy(body->savedVelocity, body->velocity);
}

void bBodyApplyImpulse(_TBBody* body, float scale, const float* vector, const float* arm) {
  // Does not wake the body: an impulse on a sleeping or kinematic one is dropped, so a caller that
  // wants an effect wakes it first.
  if (asleep(body) || kinematic(body)) return;
  const float j[4] = {scale * vector[0], scale * vector[1], scale * vector[2], 1.0f};
  const float m = inverseMass(body);
  for (int k = 0; k < 3; ++k) {
    body->velocity[k] += j[k] * m;
    // The saved velocity takes the same change but not the dead zone. With a minimum of 0.01,
    // three impulses of 0.004 on a resting body leave velocity at 0 and add up to 0.012 here.
    body->savedVelocity[k] += j[k] * m;
  }
  bBodyApplyDeadZone(body, body->velocity);
  // Without an arm, or with rotation barred, the impulse acts on the linear velocity alone.
  if (arm && !(body->flags & BBODYFLAG_NOROTATION)) {
    float w[4];
    angularResponse(body, w, j, arm);
    for (int k = 0; k < 3; ++k) {
      body->angularVelocity[k] += w[k];
      body->savedAngularVelocity[k] += w[k];
    }
  }
}

void bBodyApplyDisplacement(_TBBody* body, float scale, const float* vector, const float* arm) {
  if (asleep(body)) return;
  const float s = scale * inverseMass(body);
  for (int k = 0; k < 3; ++k) body->position[k] += s * vector[k];
  if (arm && !(body->flags & BBODYFLAG_NOROTATION)) {
    const float j[4] = {scale * vector[0], scale * vector[1], scale * vector[2], 1.0f};
    float theta[4];
    angularResponse(body, theta, j, arm);
    // As a quaternion with w = 0, half its product with the orientation is the first-order change
    // for a small turn: 0.1 about z on the identity adds 0.05 to z, close to the sine of the half
    // angle.
    theta[3] = 0.0f;
    float dq[4];
    bmVanillaQuatMultiply(dq, body->orientation, theta);
    for (int k = 0; k < 4; ++k) body->orientation[k] += 0.5f * dq[k];
    // The sum is slightly too long, about 1.00125 in that example, and would drift further with
    // every call if it were not brought back.
    bmVanillaQuatNormApprox(body->orientation, body->orientation);
  }
}

void bBodyApplyForce(_TBBody* body, float scale, const float* vector, const float* arm) {
  if (asleep(body) || kinematic(body)) return;
  const float j[4] = {scale * vector[0], scale * vector[1], scale * vector[2], 1.0f};
  // Forces are added up rather than applied, so several calls combine and the velocity does not
  // change here.
  for (int k = 0; k < 3; ++k) body->force[k] += j[k];
  if (arm && !(body->flags & BBODYFLAG_NOROTATION)) {
    float t[4];
    bmVanillaVectorCross(t, j, arm);
    for (int k = 0; k < 3; ++k) body->torque[k] += t[k];
  }
}

void bcBodyApplyForce(_TBBody* body, const float* force, const float* arm, int, int, int, int) {
  if (kinematic(body)) return;
  // bBodyApplyForce ignores sleeping bodies, so the body is woken first. One that stays asleep,
  // being static or explicitly put to sleep, takes no force.
  bcBodyEnable(body, 0);
  if (!asleep(body)) bBodyApplyForce(body, 1.0f, force, arm);
}

void bBodyStop(_TBBody* body) {
  for (float* v : {body->force, body->torque, body->acceleration, body->velocity, body->angularAcceleration,
                   body->angularVelocity})
    bmVanillaVectorZero(v);
  // Besides losing its motion, the body jumps to its target pose.
  bmVanillaVectorCopy(body->position, body->targetPosition);
  bmVanillaVectorCopy(body->orientation, body->targetOrientation);
}

void bBodyDefaultDragCoefficient(_TBSimulation* simulation, _TBBody* body, float*, float*, float* linearDrag,
                                 float* angularDrag) {
  float linear = 0.0f, angular = 0.0f;
  bGetMaterialPairProperties(simulation, body->material, body->material, nullptr, nullptr, nullptr, &linear, &angular,
                             nullptr);
  // The body's material is paired with itself, and both drags grow in proportion to the radius, so
  // twice the radius gives twice the drag. The body must have geometry; either output may be null.
  const float k = 18.84955596923828f * body->geometry->radius;
  if (linearDrag) *linearDrag = k * linear;
  if (angularDrag) *angularDrag = k * angular;
}
