// Soft bodies: the surface follows the member bodies; with flag 0x80 the
// fast springs pull and damp (an asleep body is damped but not pulled, two
// bodies in one place give no direction and are left alone); without it
// nothing is touched. Soft bodies come from the test creator.
#include <cmath>

#include "simulation/body.h"
#include "tests/simulation/systems/system_fixture.h"
#include "tests/support/system_creators.h"

namespace {

using systemtest::Scene;
using systemcreators::SoftSpring;

/// Two bodies two units apart on x, a third above, one triangle over them and a spring between the first two.
_TBSoftBody* pair(Scene& scene, float restLength, uint32_t flags) {
  _TBSoftBody* soft = systemcreators::createSoftBody({{0, 1, 0}, {2, 1, 0}, {1, 2, 0}}, {0, 1, 2},
                                                     {{0, 1, 10.0f, 6.0f, restLength}}, flags);
  scene.systems.push_back(soft);
  bcSimulationAddSystem(scene.sim, soft, nullptr, nullptr);
  return soft;
}

void setVelocityX(_TBBody* b, float x) {
  float v[4] = {x, 0, 0, 1};
  bcBodySetVelocity(b, v, BBODYAXES_WORLD);
  for (int k = 0; k < 3; ++k) b->force[k] = 0.0f;
}

constexpr float kStep = 1.0f / 60;

TEST(SoftBody, WithoutItsFlagTheSpringsAndBodiesAreLeftAlone) {
  Scene scene;
  _TBSoftBody* soft = pair(scene, 1.0f, 0);
  EXPECT_EQ(soft->kind, BSYSKIND_SOFTBODY);
  setVelocityX(soft->bodies[0], 1.0f);
  setVelocityX(soft->bodies[1], -1.0f);
  bSoftBodyUpdate(soft, kStep);
  EXPECT_EQ(soft->bodies[0]->velocity[0], 1.0f);
  EXPECT_EQ(soft->bodies[1]->velocity[0], -1.0f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(soft->bodies[0]->force[k], 0.0f);
}

TEST(SoftBody, TheSurfaceFollowsTheTargets) {
  Scene scene;
  _TBSoftBody* soft = pair(scene, 2.0f, 0);
  soft->bodies[2]->targetPosition[1] = 4.0f;
  bSoftBodyUpdate(soft, kStep);
  EXPECT_FLOAT_EQ(soft->triangleList.triangles[0].vertex[2][1], 4.0f);
  EXPECT_FLOAT_EQ(soft->triangleList.centre[1], 2.0f);
  EXPECT_NEAR(soft->triangleList.triangles[0].normal[2], 1.0f, 1e-6f);  // (v1 - v0) x (v2 - v1) points to +z
}

TEST(SoftBody, SpringsPullTowardsTheirRestLengthAndDampTheApproach) {
  struct Case {
    const char* name;
    float restLength;
    bool firstAsleep;
    float force;  // on the first body along +x
  };
  const Case cases[] = {{"at rest length: no force, still damped", 2.0f, false, 0.0f},
                        {"stretched by 1", 1.0f, false, 10.0f},
                        {"first body asleep: not pulled, still damped", 1.0f, true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    _TBSoftBody* soft = pair(scene, c.restLength, BSOFTBODYFLAG_OWNSPRINGS);
    setVelocityX(soft->bodies[0], 1.0f);
    setVelocityX(soft->bodies[1], -1.0f);
    if (c.firstAsleep) soft->bodies[0]->runtimeState |= BBODYSTATE_ASLEEP;
    soft->bodies[1]->runtimeState &= ~BBODYSTATE_ASLEEP;
    bSoftBodyUpdate(soft, kStep);
    EXPECT_NEAR(soft->bodies[0]->force[0], c.force, 1e-5f);
    EXPECT_NEAR(soft->bodies[1]->force[0], c.firstAsleep ? -10.0f : -c.force, 1e-5f);
    // Relative speed 2 along the spring: each side loses half of 2 x damping x t.
    const float share = 2.0f * 0.5f * 6.0f * kStep;
    EXPECT_NEAR(soft->bodies[0]->velocity[0], 1.0f - share, 1e-6f);
    EXPECT_NEAR(soft->bodies[1]->velocity[0], -1.0f + share, 1e-6f);
    soft->bodies[0]->runtimeState &= ~BBODYSTATE_ASLEEP;
  }
}

TEST(SoftBody, ASpringWhoseBodiesCoincideIsSkipped) {
  Scene scene;
  _TBSoftBody* soft = systemcreators::createSoftBody({{1, 1, 0}, {1, 1, 0}, {1, 2, 0}}, {0, 1, 2},
                                                     {{0, 1, 10.0f, 6.0f, 1.0f}}, BSOFTBODYFLAG_OWNSPRINGS);
  scene.systems.push_back(soft);
  bcSimulationAddSystem(scene.sim, soft, nullptr, nullptr);
  setVelocityX(soft->bodies[0], 1.0f);
  setVelocityX(soft->bodies[1], -1.0f);
  bSoftBodyUpdate(soft, kStep);
  for (int b = 0; b < 2; ++b)
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(std::isfinite(soft->bodies[b]->force[k]));
      EXPECT_TRUE(std::isfinite(soft->bodies[b]->velocity[k]));
      EXPECT_EQ(soft->bodies[b]->force[k], 0.0f);
    }
  EXPECT_EQ(soft->bodies[0]->velocity[0], 1.0f);
}

TEST(SoftBody, TheSubStepRunsItOnlyWhileTheFirstBodyIsAwake) {
  for (const bool asleep : {false, true}) {
    SCOPED_TRACE(asleep ? "asleep" : "awake");
    Scene scene;
    _TBSoftBody* soft = pair(scene, 2.0f, 0);
    soft->bodies[2]->targetPosition[1] = 4.0f;
    if (asleep) soft->bodies[0]->runtimeState |= BBODYSTATE_ASLEEP;
    bSimulationUpdateSystems(scene.sim, kStep);
    EXPECT_FLOAT_EQ(soft->triangleList.triangles[0].vertex[2][1], asleep ? 2.0f : 4.0f);
    soft->bodies[0]->runtimeState &= ~BBODYSTATE_ASLEEP;
  }
}

}  // namespace
