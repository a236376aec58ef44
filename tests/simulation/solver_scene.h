// A world for the constraint-solving tests: a simulation with a contact
// store and a constraint workspace, bodies it deletes before the simulation,
// and contacts written straight into the store.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "sim_fixtures.h"
#include "simulation/constraint_groups.h"
#include "simulation/constraints/constraint_setup.h"
#include "simulation/constraints/constraint_solver.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation_contacts.h"

namespace solverscene {

constexpr float kStep = 1.0f / 60;
constexpr int kRun = 0x400002;  // no actor coupling, fixed step

struct World {
  _TBSimulation* s;
  std::vector<_TBBody*> bodies;
  std::vector<_TBJoint*> joints;

  explicit World(int method = 4, int rows = 64, int maxContacts = 128, int createFlags = BSIMCREATE_NEVERSLEEP) {
    s = bcSimulationCreate(nullptr, maxContacts, createFlags, nullptr, 0, 0, 8, nullptr, rows, 8);
    bcSimulationSetMethod(s, EBSimulationMethodType(method), 1, 0, 0, kStep);
  }
  ~World() {
    for (_TBJoint* j : joints) bcJointDelete(j);
    for (_TBBody* b : bodies) bcBodyDelete(b, 0);
    bcSimulationDelete(s);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  _TBBody* add(_TBCollisionGeometry* g, float x, float y, float z, int flags) {
    const float at[4] = {x, y, z, 1};
    _TBBody* b = simtest::bodyOf(g, at, nullptr, flags);
    bcSimulationAddBody(s, b, nullptr, nullptr);
    bodies.push_back(b);
    return b;
  }
  _TBBody* sphere(float x, float y, float z, float r = 0.5f, float mass = 1.0f) {
    return add(simtest::sphereGeometry(r, mass), x, y, z, mass > 0 ? BBODYFLAG_DYNAMIC : 0);
  }
  /// A box of full extents (a, b, c); static when mass is 0.
  _TBBody* box(float x, float y, float z, float a, float b, float c, float mass = 0.0f) {
    return add(simtest::boxGeometry(a, b, c, mass), x, y, z, mass > 0 ? BBODYFLAG_DYNAMIC : 0);
  }
  /// The static half-space below y = height.
  _TBBody* plane(float height = 0.0f) {
    _TBCollisionPlane p{{0, 1, 0}, height};
    return add(simtest::geometryOf(BBODYTYPE_PLANE, &p, 0), 0, 0, 0, 0);
  }
  /// A ball joint in the ring by key.
  _TBJoint* ball(_TBBody* a, _TBBody* b, int key = 0) {
    _TBJoint* j =
        bcJointCreate(nullptr, a, b, nullptr, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr, nullptr);
    bcSimulationAddJoint(s, j, key);
    joints.push_back(j);
    return j;
  }

  /// A one-point contact in the next free slot (its own ring of one), normal pointing from b towards a.
  _TBSimulationContact* contact(_TBBody* a, _TBBody* b, float px, float py, float pz, float nx = 0, float ny = 1,
                                float nz = 0, float depth = 0.0f) {
    const int i = s->lastContact + 1;
    _TBSimulationContact* c = &s->contacts[i];
    *c = {};
    c->index = i;
    c->flags = BCONTACT_INUSE | BCONTACT_CONFIRMED;
    c->bodyA = a;
    c->bodyB = b;
    c->count = 1;
    c->previous = c->next = c;
    bmVanillaVectorSet(c->collision.point, px, py, pz, 1);
    bmVanillaVectorSet(c->collision.normal, nx, ny, nz, 1);
    c->collision.depth = depth;
    s->lastContact = i;
    ++s->contactCount;
    return c;
  }

  int step(int frames = 1, int run = kRun) {
    int n = 0;
    for (int i = 0; i < frames; ++i) n += bcSimulationStep(s, kStep, run, 0, 0);
    return n;
  }

  float* matrix() const { return s->workspace.matrices[BCM_MATRIX]; }
  float* vector(BConstraintVector v) const { return bConstraintVector(s, v); }
  uint32_t rowFlags(int i) const { return bConstraintRowFlags(s)[i]; }
};

}  // namespace solverscene
