// A world for the constraint-solving tests: a simulation with a contact
// store and a constraint workspace, bodies it deletes before the simulation,
// and contacts written straight into the store.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "contact_scene.h"
#include "simulation/constraint_groups.h"
#include "simulation/constraints/constraint_setup.h"
#include "simulation/constraints/constraint_solver.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation_contacts.h"

namespace solverscene {

using contactscene::kRun;
using contactscene::kStep;

/// The contact scene with room for constraint rows, never sleeping by default, and joints it deletes first.
struct World : contactscene::Scene {
  std::vector<_TBJoint*> joints;

  explicit World(int method = 4, int rows = 64, int maxContacts = 128, int createFlags = BSIMCREATE_NEVERSLEEP)
      : Scene(createFlags, maxContacts, method, 8, rows) {}
  ~World() {
    for (_TBJoint* j : joints) bcJointDelete(j);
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

  float* matrix() const { return s->workspace.matrices[BCM_MATRIX]; }
  float* vector(BConstraintVector v) const { return bConstraintVector(s, v); }
  uint32_t rowFlags(int i) const { return bConstraintRowFlags(s)[i]; }
};

}  // namespace solverscene
