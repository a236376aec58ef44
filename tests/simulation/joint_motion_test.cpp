// Joints in a stepped simulation: a pendulum held by its soft forces alone
// (joint flag 0x8000) or as constraint rows (method 1) swings for ten
// seconds with its anchors together; a limited hinge keeps its angle within
// its range on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "sim_fixtures.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/constraint_setup.h"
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

namespace {

// The turn about z of the bob's offset from the pivot, from the direction it started in.
float hingeAngle(const _TBBody* bob, const float* start) {
  const float* d = bob->position;
  return std::atan2(start[0] * d[1] - start[1] * d[0], start[0] * d[0] + start[1] * d[1]);
}

}  // namespace

TEST(JointMotion, ALimitedHingeOf30DegreesStaysInRangeOnBothSides) {
  constexpr float kLimit = 0.5235988f;
  // Let go level on either side of the pivot, the bob falls onto one limit and rests there; hanging and kicked
  // either way, it swings out against both.
  const struct {
    const char* name;
    float at[2], kick;
    bool lower, upper;  // the limits it reaches
  } cases[] = {
      {"falls onto the lower limit", {1, 0}, 0, true, false},
      {"falls onto the upper limit", {-1, 0}, 0, false, true},
      {"kicked towards +x", {0, -1}, 3, true, true},
      {"kicked towards -x", {0, -1}, -3, true, true},
  };
  const float z[4] = {0, 0, 1, 1}, pivot[4] = {0, 0, 0, 1};
  for (bool rows : {true, false}) {
    float extremes[4][2] = {};
    for (size_t c = 0; c < std::size(cases); ++c) {
      const auto& k = cases[c];
      SCOPED_TRACE(std::string(k.name) + (rows ? ", limit rows" : ", limit springs"));
      const float at[4] = {k.at[0], k.at[1], 0, 1}, anchor[4] = {-k.at[0], -k.at[1], 0, 1};
      Pendulum p(at, 1, 1.0f / 120);
      p.joint = bJointCreateLimitedHinge(p.bob, nullptr, anchor, pivot, z, -kLimit, kLimit,
                                         int(BJOINTFLAG_ENABLED | (rows ? BJOINTFLAG_LIMITROWS : 0)), nullptr);
      bcSimulationAddJoint(p.sim, p.joint, 0);
      bmVanillaVectorSet(p.bob->velocity, k.kick, 0, 0, 1);
      float lo = 0, hi = 0;
      for (int frame = 0; frame < 1200; ++frame) {
        bcSimulationStep(p.sim, 1.0f / 120, kRun, rows ? int(BSOLVER_LIMITROWS) : 0, 0);
        const float a = hingeAngle(p.bob, at);
        lo = std::fmin(lo, a);
        hi = std::fmax(hi, a);
      }
      extremes[c][0] = lo;
      extremes[c][1] = hi;
      if (!rows) continue;
      // As constraint rows the limits hold to within a degree and a half (0.017 measured at the worst).
      EXPECT_GT(lo, -kLimit - 0.025f);
      EXPECT_LT(hi, kLimit + 0.025f);
      if (k.lower) {
        EXPECT_LT(lo, -kLimit + 0.01f);
      }
      if (k.upper) {
        EXPECT_GT(hi, kLimit - 0.01f);
      }
    }
    // Either way the two sides are mirror images: the lower limit acts as the upper one does. As springs
    // alone (2000 on a chord 0.25 from the pivot) they give way by up to 0.4 rad under the falling bob
    // (0.345 measured).
    SCOPED_TRACE(rows ? "limit rows" : "limit springs");
    EXPECT_NEAR(extremes[0][0], -extremes[1][1], 1e-3f);
    EXPECT_NEAR(extremes[2][0], -extremes[3][1], 1e-3f);
    EXPECT_NEAR(extremes[2][1], -extremes[3][0], 1e-3f);
    if (!rows) {
      EXPECT_GT(extremes[0][0], -kLimit - 0.4f);
    }
  }
}
