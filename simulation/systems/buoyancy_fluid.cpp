// The fluid of a buoyancy volume: its surface plane and level, and the lift
// and drag it gives one body.
#include <cmath>
#include <cstring>

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation.h"
#include "simulation/systems/buoyancy.h"

namespace {

// Collides a body with the fluid's surface plane, turns the deepest contact into a submerged
// volume, and applies lift along the plane's normal followed by drag. Unless the level is fixed,
// that volume then raises the plane, so results depend on the order in which bodies arrive. The
// fluid must be initialised, given its surface and updated once, in that order, before bodies are
// applied to it.
constexpr int kSurfaceMaterial = 5;
constexpr int kMaxRecords = 10;

// The plane is held twice, in the geometry and as the world shape read by the lift code; both are
// written so that they agree. Without a surface this does nothing.
void setPlane(_TBBuoyancyFluid* fluid, const float* normal, float d) {
  _TBBody* s = fluid->surface;
  if (!s) return;
  for (_TBCollisionPlane* p : {s->geometry->shape.plane, s->worldShape.plane}) {
    std::memcpy(p->normal, normal, sizeof(float) * 3);
    p->d = d;
  }
}

// Wakes the body and adds the torque, asleep or kinematic as it may be.
void addTorque(_TBBody* body, const float* torque) {
  bcBodyEnable(body, 0);
  for (int k = 0; k < 3; ++k) body->torque[k] += torque[k];
}

void applyDrag(_TBSimulation* simulation, const _TBBuoyancyFluid* fluid, _TBBody* body) {
  const uint32_t none = BBUOYANCY_NOLINEARDRAG | BBUOYANCY_NOQUADRATICDRAG;
  if ((fluid->flags & none) == none || !body->dragCallback) return;
  // Starting from zero, a coefficient that the callback leaves unset gives no drag.
  float c = 0.0f, ca = 0.0f;
  body->dragCallback(simulation, body, body->velocity, body->angularVelocity, &c, &ca);
  const float* v = body->velocity;
  const float* w = body->angularVelocity;
  if (!(fluid->flags & BBUOYANCY_NOLINEARDRAG)) {
    float f[4], t[4];
    bmVanillaVectorCMul(f, v, -c * fluid->viscosity);
    bcBodyApplyForce(body, f, nullptr, 0, 0, 0, 0);
    bmVanillaVectorCMul(t, w, -ca * fluid->viscosity);
    addTorque(body, t);
  }
  if (!(fluid->flags & BBUOYANCY_NOQUADRATICDRAG)) {
    // The same factor serves force and torque, each growing with the square of its own speed.
    const float k = fluid->density * fluid->quadraticDrag;
    float f[4], t[4];
    const float speed = std::sqrt(bmVanillaVectorSquaredLen(v));
    bmVanillaVectorCMul(f, v, speed * (-c * k));
    bcBodyApplyForce(body, f, nullptr, 0, 0, 0, 0);
    const float spin = std::sqrt(bmVanillaVectorSquaredLen(w));
    bmVanillaVectorCMul(t, w, spin * (-ca * k));
    addTorque(body, t);
  }
}

// The submerged volume of a body of another shape: its wet depth over its height, of its whole volume.
float partVolume(const _TBBuoyancyFluid* fluid, const _TBBody* body, float depth) {
  const _TBCollisionGeometry* g = body->geometry;
  // The bounds give a height along y, which matches the depth only while the surface is level;
  // otherwise the bounding diameter is used. A body 2 high, 0.5 deep and of volume 3 displaces
  // 0.25 x 3 = 0.75.
  const float size = ((body->flags & BBODYFLAG_EXACTBOUNDS) && (fluid->flags & BBUOYANCY_LEVELSURFACE))
                         ? body->bounds.max[1] - body->bounds.min[1]
                         : 2.0f * g->radius;
  float part = size > 0.0f ? depth / size : 1.0f;  // a body of no height is in or out
  if (part > 1.0f) part = 1.0f;
  return part * g->volume;
}

}  // namespace

void bBuoyancyFluidInit(_TBBuoyancyFluid* fluid, float baseLevel, float surfaceArea, float density,
                        float viscosity, float quadraticDrag, int flags) {
  std::memset(fluid, 0, sizeof *fluid);
  fluid->density = density;
  fluid->viscosity = viscosity;
  fluid->quadraticDrag = quadraticDrag;
  fluid->surfaceArea = surfaceArea;
  fluid->flags = uint32_t(flags);
  // Written as a negation so that NaN is caught too. The flag also keeps bBuoyancyApplyToBody from
  // dividing by such an area.
  if (!(surfaceArea > 0.0f)) fluid->flags |= BBUOYANCY_FIXEDLEVEL;
  fluid->baseLevel = baseLevel;
  fluid->displacedVolume = 0.0f;
  fluid->volume = surfaceArea * baseLevel;
  fluid->level = baseLevel;
}

// Call it after bBuoyancyFluidInit, which would clear the pointer stored here. The system's delete
// callback releases the body.
void bBuoyancyCreateSurface(_TBBuoyancyFluid* fluid, void* userData) {
  _TBCollisionPlane plane = {{0.0f, 1.0f, 0.0f}, 1.0f};
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_PLANE, &plane, 0.0f, userData, 0x7);
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  fluid->surface = bcBodyCreate(nullptr, g, nullptr, origin, nullptr,
                                int(0x80000 | BBODYFLAG_SYSTEMBODY | BBODYFLAG_OWNSGEOMETRY), kSurfaceMaterial,
                                userData);
}

void bBuoyancyUpdateSurface(_TBBuoyancyFluid* fluid, const float* position, const float* orientation) {
  float n[4];
  bmVanillaQuatToUpVector(n, orientation);
  // With the normal straight up, position (0, 10, 0) and level 2 the distance is 12: points whose
  // height is below 12 are under the surface.
  setPlane(fluid, n, bmVanillaVectorDot(n, position) + fluid->level);
}

void bBuoyancyFluidReset(_TBBuoyancyFluid* fluid) {
  fluid->displacedVolume = 0.0f;
  fluid->level = fluid->baseLevel;
}

void bBuoyancyApplyToBody(_TBSimulation* simulation, _TBBuoyancyFluid* fluid, const float* position,
                          const float* orientation, _TBBody* body) {
  _TBCollision records[kMaxRecords];
  const int k = bSimulationCollide(body, fluid->surface, nullptr, nullptr, nullptr, BCOLLFLAG_POINT | BCOLLFLAG_DEPTH,
                                   records, kMaxRecords);
  // Without contact the body gets neither lift nor drag and is not marked as kept awake.
  if (k == 0) return;
  body->runtimeState |= BBODYSTATE_KEPTAWAKE;

  float depth = 0.0f;
  float point[4];
  std::memcpy(point, records[0].point, sizeof point);
  // Finds the deepest record; among equals the last wins. If every depth is negative, depth stays
  // 0 and the first record's point is used.
  for (int i = 0; i < k; ++i)
    if (records[i].depth >= depth) {
      depth = records[i].depth;
      std::memcpy(point, records[i].point, sizeof point);
    }

  const _TBCollisionPlane* plane = fluid->surface->worldShape.plane;
  const _TBCollisionGeometry* g = body->geometry;
  float volume;
  bool torque = true;
  if (g->type == BBODYTYPE_SPHERE) {
    // For spheres and boxes the contact point is replaced by the middle of the wet part; other
    // shapes keep the deepest contact as the point where lift acts.
    volume = bVolumeOfSphereUnderPlane(body->worldShape.sphere, plane, depth, point);
  } else if (g->type == BBODYTYPE_BOX) {
    const float fraction = bVolumeOfBoxUnderPlane(body->worldShape.box, plane, depth, point);
    volume = g->volume * fraction;
    torque = fraction > 0.0f;  // no sample under: no centroid to turn about
  } else {
    volume = partVolume(fluid, body, depth);
  }

  const float* n = plane->normal;
  const float pressure = fluid->density * -bmVanillaVectorDot(n, simulation->gravity);
  // Density 1000, gravity 9.8 straight down and 0.5 of submerged volume give a lift of 4900
  // upwards.
  const float lift[4] = {n[0] * (volume * pressure), n[1] * (volume * pressure), n[2] * (volume * pressure), 1.0f};
  float arm[4];
  bmVanillaVectorSub(arm, point, body->position);
  bcBodyApplyForce(body, lift, torque ? arm : nullptr, 0, 0, 0, 0);

  if (!(fluid->flags & BBUOYANCY_FIXEDLEVEL)) {
    fluid->displacedVolume += volume;
    // A base level of 2, an area of 10 and 0.5 displaced so far give 2.05. This comes after the
    // lift, so a body is not lifted by the rise it causes itself.
    fluid->level = fluid->baseLevel + fluid->displacedVolume / fluid->surfaceArea;
    bBuoyancyUpdateSurface(fluid, position, orientation);
  }
  // Drag is not scaled by the submerged volume here: any contact with the surface plane is enough
  // for it to apply.
  applyDrag(simulation, fluid, body);
}
