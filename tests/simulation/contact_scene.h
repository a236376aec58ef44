// A small scene for the collision and contact tests: a simulation with a
// contact store (or without), and plane, sphere, box and CMES-floor bodies
// that the scene deletes before the simulation.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "sim_fixtures.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation_contacts.h"
#include "simulation/simulation_phases.h"
#include "tests/collision/mesh_fixtures.h"

namespace contactscene {

constexpr float kStep = 1.0f / 60;
constexpr int kRun = 0x400002;  // no actor coupling, fixed step

struct Scene {
  _TBSimulation* s;
  std::vector<_TBBody*> bodies;
  std::vector<collisiontest::MeshPtr> meshes;

  explicit Scene(int createFlags = 0, int maxContacts = 32, int method = 0, int maxJoints = 4, int rows = 0) {
    s = bcSimulationCreate(nullptr, maxContacts, createFlags, nullptr, 0, 0, maxJoints, nullptr, rows, 8);
    bcSimulationSetMethod(s, EBSimulationMethodType(method), 1, 0, 0, kStep);
  }
  ~Scene() {
    for (_TBBody* b : bodies) bcBodyDelete(b, 0);
    bcSimulationDelete(s);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  _TBBody* add(_TBCollisionGeometry* g, float x, float y, float z, int flags) {
    const float at[4] = {x, y, z, 1};
    _TBBody* b = simtest::bodyOf(g, at, nullptr, flags);
    bcSimulationAddBody(s, b, nullptr, nullptr);
    bodies.push_back(b);
    return b;
  }
  /// Dynamic unless mass is 0.
  _TBBody* sphere(float x, float y, float z, float r = 0.5f, float mass = 1.0f) {
    return add(simtest::sphereGeometry(r, mass), x, y, z, mass > 0 ? BBODYFLAG_DYNAMIC : 0);
  }
  _TBBody* box(float x, float y, float z, float a, float b, float c, float mass = 0.0f) {
    return add(simtest::boxGeometry(a, b, c, mass), x, y, z, mass > 0 ? BBODYFLAG_DYNAMIC : 0);
  }
  /// The static half-space below y = height.
  _TBBody* plane(float height = 0.0f) {
    _TBCollisionPlane p{{0, 1, 0}, height};
    return add(simtest::geometryOf(BBODYTYPE_PLANE, &p, 0), 0, 0, 0, 0);
  }
  /// A static floor at y = 0 of two coplanar triangles spanning (-h, -h) to (h, h) in x and z.
  _TBBody* floor(float h = 10.0f) {
    const collisiontest::Positions p = {{-h, 0, -h}, {-h, 0, h}, {h, 0, -h}, {h, 0, h}};
    meshes.push_back(collisiontest::meshOf(1, p, collisiontest::kSquareTriangles));
    _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, meshes.back().get(), 0, nullptr, 0);
    return add(g, 0, 0, 0, 0);
  }
  int step(int frames = 1, int run = kRun) {
    int n = 0;
    for (int i = 0; i < frames; ++i) n += bcSimulationStep(s, kStep, run, 0, 0);
    return n;
  }
};

/// A contact point with the given normal and depth.
inline _TBCollision pointAt(float px, float py, float pz, float nx, float ny, float nz, float depth, float time = 1) {
  _TBCollision c{};
  c.time = time;
  bmVanillaVectorSet(c.point, px, py, pz, 1);
  bmVanillaVectorSet(c.normal, nx, ny, nz, 1);
  c.depth = depth;
  return c;
}

/// Appends an accepted collision record of the pair.
inline void pend(_TBSimulation* s, _TBBody* a, _TBBody* b, const _TBCollision& c, uint32_t flags = BSIMCOLL_ACCEPTED) {
  _TBSimulationCollision& r = s->collisions[s->collisionCount++];
  r = {};
  r.collision = c;
  r.bodyA = a;
  r.bodyB = b;
  r.flags = flags;
}

/// The members of a ring in ring order.
inline std::vector<_TBSimulationContact*> members(_TBSimulationContact* c) {
  std::vector<_TBSimulationContact*> out;
  _TBSimulationContact* m = c;
  for (int i = 0; i < c->count; ++i, m = m->next) out.push_back(m);
  return out;
}

}  // namespace contactscene
