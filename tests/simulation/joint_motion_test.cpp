// Joints in a stepped simulation: a pendulum held by its soft forces alone
// (joint flag 0x8000) or as constraint rows (method 1) swings for ten
// seconds with its anchors together.
#include <gtest/gtest.h>

#include <cmath>

#include "sim_fixtures.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"

using namespace simtest;

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kRun = BSIMRUN_FIXEDSTEP | BSIMRUN_NOACTORCOUPLING;

struct Pendulum {
  _TBSimulation* sim;
  _TBBody* bob;
  _TBJoint* joint = nullptr;
  explicit Pendulum(const float* at, int method = 0, float h = kStep) {
    sim = bcSimulationCreate(nullptr, 16, BSIMCREATE_NEVERSLEEP, nullptr, 0, 0, 16, nullptr, 64, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(method), 1, 0, 0, h);
    bob = bodyOf(sphereGeometry(1.0f, 1), at);  // inertia enough for the soft spring at this step
    bcSimulationAddBody(sim, bob, nullptr, nullptr);
  }
  ~Pendulum() {
    if (joint) bcJointDelete(joint);
    bcBodyDelete(bob, 0);
    bcSimulationDelete(sim);
  }
  // The distance between the bob's anchor and the pivot at the origin.
  float separation() const {
    float p[4];
    worldPoint(bob, p, joint->anchorA);
    return std::sqrt(bmVanillaVectorSquaredLen(p));
  }
};

}  // namespace

TEST(JointMotion, ASoftPendulumKeepsItsAnchorsTogether) {
  const float at[4] = {1, 0, 0, 1};
  Pendulum p(at);
  const float anchorA[4] = {-1, 0, 0, 1}, pivot[4] = {0, 0, 0, 1};
  p.joint = bcJointCreate(nullptr, p.bob, nullptr, anchorA, pivot, BJOINTFLAG_ENABLED | BJOINTFLAG_NOROWS,
                          BJOINT_BALLANDSOCKET, nullptr, nullptr);
  bcSimulationAddJoint(p.sim, p.joint, 0);
  float worst = 0, lowest = 0;
  for (int frame = 0; frame < 600; ++frame) {
    bcSimulationStep(p.sim, kStep, kRun, 0, 0);
    worst = std::fmax(worst, p.separation());

    lowest = std::fmin(lowest, p.bob->position[1]);
  }
  // The spring stretches by the weight and the pull of the swing, m (g + v^2 / L) / k at the bottom: about 0.015
  // (0.012 measured).
  EXPECT_LT(worst, 0.03f);
  EXPECT_LT(lowest, -0.9f) << "it swings";
}

TEST(JointMotion, UnderMethod1ThePendulumsAnchorsStayTogether) {
  const float at[4] = {1, 0, 0, 1};
  Pendulum p(at, 1, 1.0f / 120);
  const float anchorA[4] = {-1, 0, 0, 1}, pivot[4] = {0, 0, 0, 1};
  p.joint = bcJointCreate(nullptr, p.bob, nullptr, anchorA, pivot, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr,
                          nullptr);
  bcSimulationAddJoint(p.sim, p.joint, 0);
  float worst = 0, lowest = 0;
  for (int frame = 0; frame < 1200; ++frame) {
    bcSimulationStep(p.sim, 1.0f / 120, kRun, 0, 0);
    worst = std::fmax(worst, p.separation());
    lowest = std::fmin(lowest, p.bob->position[1]);
  }
  EXPECT_LT(worst, 0.01f);  // 0.007 measured
  EXPECT_LT(lowest, -0.9f) << "it swings";
}
