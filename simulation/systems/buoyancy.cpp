// The buoyancy system: its volume and surface bodies, the volume's collision
// callback and the system's placement and delete callbacks.
#include <cmath>
#include <cstring>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation.h"
#include "simulation/systems/buoyancy.h"

namespace {

// Sets up a fluid region as a system with one volume body and routes whatever that body meets to
// the lift and drag code. bcBuoyancyCreate installs the callbacks; the collision callback sends
// cloths and soft bodies to liftMembers and other bodies to bBuoyancyApplyToBody. Both paths read
// one surface plane, which the move and rotate callbacks recompute from the stored position and
// orientation. bBuoyancySystemUpdate clears the submerged volume that the bodies of a sub-step add
// up.
constexpr int kVolumeMaterial = 5;
constexpr uint32_t kVolumeBodyFlags = 0x4000000 | 0x80000 | BBODYFLAG_SYSTEMBODY | BBODYFLAG_OWNSGEOMETRY;

// A quaternion and its negative are the same rotation, so w may be 1 or -1. The test is exact: the
// slightest tilt counts as not level.
bool levelTurn(const float* q) {
  return q[0] == 0.0f && q[1] == 0.0f && q[2] == 0.0f && (q[3] == 1.0f || q[3] == -1.0f);
}

// Linear drag only: the drag callback gets no angular velocity and no place for an angular
// coefficient. The quadratic term multiplies the velocity by its own length, so with v = (3, 0, 4)
// and a combined factor of 2 the force is (-30, 0, -40), of size 2 x 25.
void dragMember(_TBSimulation* sim, const _TBBuoyancyFluid& fluid, _TBBody* b) {
  const uint32_t none = BBUOYANCY_NOLINEARDRAG | BBUOYANCY_NOQUADRATICDRAG;
  if ((fluid.flags & none) == none || !b->dragCallback) return;
  float c = 0.0f;
  b->dragCallback(sim, b, b->velocity, nullptr, &c, nullptr);
  float d[4];
  if (!(fluid.flags & BBUOYANCY_NOLINEARDRAG)) {
    bmVanillaVectorCMul(d, b->velocity, -c * fluid.viscosity);
    bcBodyApplyForce(b, d, nullptr, 0, 0, 0, 0);
  }
  if (!(fluid.flags & BBUOYANCY_NOQUADRATICDRAG)) {
    const float speed = std::sqrt(bmVanillaVectorSquaredLen(b->velocity));
    bmVanillaVectorCMul(d, b->velocity, speed * (-c * fluid.density * fluid.quadraticDrag));
    bcBodyApplyForce(b, d, nullptr, 0, 0, 0, 0);
  }
}

// A cloth's or soft body's members under the surface (all but the last), each lifted by its share.
void liftMembers(_TBSimulation* sim, _TBBuoyancy* s, _TBSimulationSystem* t) {
  const _TBCollisionPlane* plane = s->fluid.surface->worldShape.plane;
  const float* n = plane->normal;
  // Weight of one unit of volume along the normal; the minus sign makes it positive when gravity
  // points into the fluid.
  const float pressure = s->fluid.density * -bmVanillaVectorDot(n, sim->gravity);
  const _TBCollisionGeometry* g0 = t->bodyCount ? t->bodies[0]->geometry : nullptr;
  if (!g0) return;
  // The first member's volume and radius stand for every member.
  const float v0 = g0->volume;
  const float r = g0->radius;
  for (int i = 0; i < t->bodyCount - 1; ++i) {
    _TBBody* b = t->bodies[i];
    const float h = plane->d - bmVanillaVectorDot(n, b->position);
    if (h <= 0.0f) continue;
    // A soft body's member gains lift as its centre sinks through one radius: v0 = 2, r = 0.4 and
    // h = 0.1 give 0.5. A cloth's member gets all of v0 once its centre is under. Since h is
    // positive here, h < r also keeps a zero radius out of the division.
    const float v = t->kind == BSYSKIND_SOFTBODY && h < r ? v0 * h / r : v0;
    const float f[4] = {n[0] * (pressure * v), n[1] * (pressure * v), n[2] * (pressure * v), 1.0f};
    bcBodyApplyForce(b, f, nullptr, 0, 0, 0, 0);
    dragMember(sim, s->fluid, b);
  }
}

}  // namespace

_TBBuoyancy* bcBuoyancyCreate(_TBBuoyancy* storage, EBBodyType volumeType, void* volumeShape, float baseLevel,
                              float surfaceArea, float density, float viscosity, float quadraticDrag, int flags,
                              void* userData) {
  auto* s = static_cast<_TBBuoyancy*>(
      bSimulationSystemCreate(storage, BSYSKIND_BUOYANCY, int(sizeof(_TBBuoyancy)), 0, 1, 0, 0, 0));
  // A mesh has no size to copy: the geometry uses the loaded mesh, which stays the resource's.
  const int geometryFlags = volumeType == BBODYTYPE_MESH ? 0 : 0x7;
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, volumeType, volumeShape, 0.0f, userData, geometryFlags);
  _TBBody* volume =
      bcBodyCreate(nullptr, g, nullptr, s->position, s->orientation, int(kVolumeBodyFlags), kVolumeMaterial, userData);
  volume->methodFlags |= BBODYMETHOD_CALLBACKSONLY;
  volume->collisionCallback = bBuoyancyCollisionCallback;
  volume->system = s;
  volume->systemKind = BSYSKIND_BUOYANCY;
  s->bodies[0] = volume;
  s->leadBody = volume;

  // The order matters: the init zeroes the whole fluid, surface pointer included, and the update
  // does nothing until the surface exists.
  bBuoyancyFluidInit(&s->fluid, baseLevel, surfaceArea, density, viscosity, quadraticDrag, flags);
  bBuoyancyCreateSurface(&s->fluid, userData);
  bBuoyancyUpdateSurface(&s->fluid, s->position, s->orientation);
  s->positionCallback = bBuoyancyMoveCallback;
  s->orientationCallback = bBuoyancyRotateCallback;
  s->deleteCallback = bBuoyancyDeleteCallback;
  return s;
}

int bBuoyancyCollisionCallback(_TBSimulation* simulation, _TBBody* volume, _TBBody* other, _TBSimulationCollision*,
                               int) {
  auto* s = static_cast<_TBBuoyancy*>(volume->system);
  if (other == s->attachedTo) return 0;
  _TBSimulationSystem* t = other->system;
  const bool membrane = other->systemKind == BSYSKIND_CLOTH || other->systemKind == BSYSKIND_SOFTBODY;
  const EBBodyType type = other->geometry ? other->geometry->type : BBODYTYPE_NEVER;
  // One meeting with the triangle list body handles all the lifted members. A member with another
  // shape takes the ordinary path below.
  if (t && membrane && (type == BBODYTYPE_TRIANGLELIST2 || type == BBODYTYPE_TRIANGLELIST)) {
    // The volume lifted here is not added to displacedVolume, so it leaves the level unchanged.
    liftMembers(simulation, s, t);
    return 1;
  }
  bBuoyancyApplyToBody(simulation, &s->fluid, s->position, s->orientation, other);
  return 1;
}

int bBuoyancyMoveCallback(_TBSimulationSystem* system, const float* position, EBSimulationSystemPositionRefType) {
  auto* s = static_cast<_TBBuoyancy*>(system);
  std::memcpy(s->position, position, sizeof s->position);
  bBuoyancyUpdateSurface(&s->fluid, s->position, s->orientation);
  return 1;
}

int bBuoyancyRotateCallback(_TBSimulationSystem* system, const float* orientation, EBSimulationSystemPositionRefType) {
  auto* s = static_cast<_TBBuoyancy*>(system);
  // partVolume relies on this flag to take a body's height from its bounds, so it has to follow
  // each change of orientation.
  if (levelTurn(orientation))
    s->fluid.flags |= BBUOYANCY_LEVELSURFACE;
  else
    s->fluid.flags &= ~BBUOYANCY_LEVELSURFACE;
  std::memcpy(s->orientation, orientation, sizeof s->orientation);
  bBuoyancyUpdateSurface(&s->fluid, s->position, s->orientation);
  return 1;
}

void bBuoyancyDeleteCallback(_TBSimulationSystem* system) {
  auto* s = static_cast<_TBBuoyancy*>(system);
  // The surface is not among the system's member bodies, so it is released here; the null
  // afterwards makes a second call do nothing.
  if (s->fluid.surface) bcBodyDelete(s->fluid.surface, 1);
  s->fluid.surface = nullptr;
}

void bBuoyancySystemUpdate(_TBSimulationSystem* system, float) {
  // Without this, displacedVolume would carry over from one sub-step to the next and the level
  // would keep climbing.
  bBuoyancyFluidReset(&static_cast<_TBBuoyancy*>(system)->fluid);
}
