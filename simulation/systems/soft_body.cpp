/*
 * Rebuilds a soft body's triangles from its member bodies, then moves the body that carries the
 * triangle list onto the new surface. After that, and only with BSOFTBODYFLAG_OWNSPRINGS, it steps
 * the fast springs found in the joint slots. The system entry point does all this only while
 * member 0 is awake, so that one body's sleep state decides for the whole soft body.
 */
#include "simulation/systems/soft_body.h"

#include "collision/list_tests.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/constraints/joint.h"
#include "simulation/systems/surface_body.h"

namespace {

bool takesForce(const _TBBody* b) {
  return !(b->runtimeState & BBODYSTATE_ASLEEP) && !(b->flags & BBODYFLAG_KINEMATIC);
}

void stepSpring(_TBSpring* spring, float t) {
  _TBBody* a = spring->bodyA;
  _TBBody* b = spring->bodyB;
  if (!a || !b) return;
  float u[4];
  bmVanillaVectorSub(u, b->position, a->position);
  const float length = bmVanillaVectorNorm(u, u);
  // Two bodies in one place give the spring no direction: it waits until they part.
  if (length == 0.0f) return;
  // Positive when stretched, which draws both ends together: length 1.5, rest length 1 and
  // constant 200 give 100 along u for a, and the opposite for b.
  const float pull = (length - spring->restLength) * spring->springConstant;
  if (takesForce(a))
    for (int k = 0; k < 3; ++k) a->force[k] += u[k] * pull;
  if (takesForce(b))
    for (int k = 0; k < 3; ++k) b->force[k] -= u[k] * pull;
  const float r = (a->velocity[0] - b->velocity[0]) * u[0] + (a->velocity[1] - b->velocity[1]) * u[1] +
                  (a->velocity[2] - b->velocity[2]) * u[2];
  // Each end takes half of the correction, whatever its mass. With r = 4, damping 10 and t = 0.01
  // the share is 0.2, so the closing speed drops to 3.6.
  const float share = r * 0.5f * spring->damping * t;
  for (int k = 0; k < 3; ++k) {
    a->velocity[k] -= u[k] * share;
    b->velocity[k] += u[k] * share;
  }
}

}  // namespace

void bSoftBodyUpdate(_TBSoftBody* soft, float timeStep) {
  if (soft->triangleList.triangles) {
    for (int j = 0; j < soft->triangleList.count; ++j)
      bSurfaceTriangle(&soft->triangleList.triangles[j], soft->bodies, soft->triangleIndices + 3 * j);
    // Needs every triangle rebuilt first, and must precede the body update, which reads the list's
    // centre.
    bcTriangleListSetBounds(&soft->triangleList);
    bSurfaceBodyUpdate(soft->triangleListBody, &soft->geometry, &soft->triangleList);
  }
  if (!(soft->softFlags & BSOFTBODYFLAG_OWNSPRINGS)) return;
  for (int i = 0; i < soft->jointCount; ++i) {
    _TBJoint* joint = soft->joints[i];
    if (joint && joint->type == BJOINT_FASTSPRING) stepSpring(reinterpret_cast<_TBSpring*>(joint), timeStep);
  }
}

void bSoftBodySystemUpdate(_TBSimulationSystem* system, float timeStep) {
  auto* soft = static_cast<_TBSoftBody*>(system);
  if (soft->bodyCount <= 0 || (soft->bodies[0]->runtimeState & BBODYSTATE_ASLEEP)) return;
  bSoftBodyUpdate(soft, timeStep);
}
