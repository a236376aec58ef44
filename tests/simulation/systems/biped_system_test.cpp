// Biped systems: the data they refuse, their set-up, the per-step joint work
// of the update and the get-up with its callback.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulation/constraints/joint.h"
#include "simulation/systems/biped.h"
#include "tests/simulation/sim_fixtures.h"
#include "tests/simulation/systems/system_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Builds biped systems from recipe data and checks what comes out, then calls single biped
// functions by hand. In the tests that build, bipedChain writes the recipe, systemtest::decode
// turns it into data and Scene::build returns the system, or null when it is refused. The tests of
// the joint update, the get-up time-out and the callback run no simulation step, so each sees only
// the state set up for it.
constexpr float kStep = 1.0f / 60;

/// A biped recipe: a chain of n spheres with its n - 1 ball joints.
tools::SimdData bipedChain(int n) {
  tools::SimdData d = systemtest::chain(n);
  d.systemType = 1;
  return d;
}

TEST(BipedSystem, DataThatCannotMakeABipedIsRefused) {
  struct Case {
    const char* name;
    int bodies;
    int worldJoint;  // system joint number given a world body A, or -1
    bool built;
  };
  // A chain of n spheres has n - 1 joints, so 10 bodies give exactly the nine a biped needs and 9
  // bodies give one too few. Joint 9 in the last case is the tenth, just past the nine that must
  // not be tied to the world.
  const Case cases[] = {
      {"nine joints", 10, -1, true},
      {"eight joints", 9, -1, false},
      {"a world joint among the first nine", 10, 4, false},
      {"a world joint after the first nine", 11, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::SimdData d = bipedChain(c.bodies);
    // Recipe entries run one ahead of the system's joint numbers, so system joint 4 is
    // d.joints[5].
    if (c.worldJoint >= 0) d.joints[size_t(c.worldJoint + 1)].flags |= 0x1;
    systemtest::DataPtr data = systemtest::decode(d);
    ASSERT_NE(data, nullptr);
    systemtest::Scene scene;
    // The capture has to exist before build, or the refusal message would be missed.
    LogCapture log;
    _TBSimulationSystem* s = scene.build(data.get());
    EXPECT_EQ(s != nullptr, c.built);
    // Checked in both directions: the message must appear on a refusal and must stay out of the
    // log on a success.
    EXPECT_EQ(log.Text().find("bcSystemCreate: ERROR - a biped needs nine joints") != std::string::npos, !c.built);
    if (s) {
      EXPECT_EQ(s->kind, BSYSKIND_BIPED);
    }
  }
}

TEST(BipedSystem, SetUpFromData) {
  // Eleven spheres give ten joints, one more than the skeleton's nine, so the loop below meets
  // both sides of i < 9.
  systemtest::DataPtr data = systemtest::decode(bipedChain(11));
  systemtest::Scene scene;
  auto* s = static_cast<_TBBiped*>(scene.build(data.get()));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->flags & BSYSFLAG_DROPJOINTS);
  ASSERT_EQ(s->jointCount, 10);
  for (int i = 0; i < s->jointCount; ++i) {
    SCOPED_TRACE(i);
    const _TBJoint* j = s->joints[i];
    EXPECT_EQ(j->angularFriction, 45.0f);
    EXPECT_EQ(j->linearFriction, 0.0f);
    EXPECT_TRUE(j->flags & BJOINTFLAG_NOROWS);
    EXPECT_EQ((j->flags & BJOINTFLAG_EXCLUDED) != 0, i < 9) << "only the skeleton joints";
    if (i < 9) {
      EXPECT_FALSE(j->flags & BJOINTFLAG_WORLDAXES);
    }
  }
  // The links form a ring: the modulo takes the last body, number 10, back to body 0.
  for (int i = 0; i < s->bodyCount; ++i) EXPECT_EQ(s->bodies[i]->sleepGroupLink, s->bodies[(i + 1) % s->bodyCount]);
  EXPECT_NE(s->solver, nullptr);
  EXPECT_EQ(s->getUpState, BBIPED_NOTHING);
  EXPECT_EQ(s->getUpTimer, 0.0f);
  EXPECT_EQ(s->getUpParams, nullptr);
}

// A solid sphere's inertia is 0.4 m r². With r = 0.5 the light members have 0.1; heavy ones of
// mass 10 have 1.0, exactly ten times that, and nothing changes. With mass 20 the heavy have 2.0,
// so the light are raised to 0.2.
TEST(BipedSystem, SkeletonInertiasWithinATenfold) {
  struct Case {
    const char* name;
    float heavy;  // mass of every even member; odd members 1
    float light;  // the odd members' diagonal after set-up
  };
  const float r = 0.5f;
  const Case cases[] = {
      {"exactly ten times: unchanged", 10.0f, 0.4f * r * r},
      {"twenty times: a tenth of the mean", 20.0f, (3 * 0.4f * 20.0f * r * r / 3.0f) / 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::SimdData d = bipedChain(10);
    d.shapes.push_back(tools::simdSphere({0, 0, 0, 1}, r, 1.0f));
    d.shapes[0] = tools::simdSphere({0, 0, 0, 1}, r, c.heavy);
    // Recipe body i is system member i - 1, so odd i picks the heavy shape 0 for the even members.
    for (int i = 1; i <= 10; ++i) d.bodies[size_t(i)].shape = (i % 2) ? 0 : 1;
    systemtest::DataPtr data = systemtest::decode(d);
    systemtest::Scene scene;
    _TBSimulationSystem* s = scene.build(data.get());
    ASSERT_NE(s, nullptr);
    const float* light = s->bodies[1]->geometry->inertia[0];
    EXPECT_NEAR(light[0], c.light, 1e-6f);
    EXPECT_NEAR(s->bodies[1]->geometry->inertia[1][1], c.light, 1e-6f);
    EXPECT_NEAR(s->bodies[0]->geometry->inertia[0][0], 0.4f * c.heavy * r * r, 1e-5f) << "the heavy keep theirs";
  }
}

TEST(BipedSystem, LimitedHingeHasBothSubJointsUpdated) {
  // Nine skeleton joints by hand: a limited hinge first, then ball joints, over ten spheres.
  _TBBody* bodies[10];
  for (int i = 0; i < 10; ++i) {
    const float at[4] = {float(i), 0, 0, 1};
    bodies[i] = simtest::bodyOf(simtest::sphereGeometry(0.5f, 1), at);
  }
  _TBJoint* joints[9];
  const float a[4] = {0.5f, 0, 0, 1}, b[4] = {-0.5f, 0, 0, 1}, axis[4] = {0, 0, 1, 1};
  joints[0] = bJointCreateLimitedHinge(bodies[0], bodies[1], a, b, axis, -0.5f, 0.5f, 0x1, nullptr);
  ASSERT_EQ(bJointGetNoof(joints[0]), 2);
  for (int i = 1; i < 9; ++i)
    joints[i] = bcJointCreate(nullptr, bodies[i], bodies[i + 1], a, b, 0x1, BJOINT_BALLANDSOCKET, nullptr, nullptr);
  _TBSimulationSystem s{};
  s.joints = joints;
  s.jointCount = 9;
  // The anchors met at x = 0.5. With body 1 moved to (1.5, 0.25, 0) its anchor lies at (1, 0.25,
  // 0), so there is a real separation to compute.
  const float at[4] = {1.5f, 0.25f, 0, 1};
  bBodySetPosition(bodies[1], at, BBODYPOS_CENTREOFMASS, 0);
  // The hinge's two sub-joints lie next to each other in memory, and the system's joint array
  // holds just the first, so the update must step to the second itself.
  _TBJoint* second = joints[0] + 1;
  // The nines are far from any separation this pose can give; if one is still there afterwards,
  // that sub-joint was skipped.
  bmVanillaVectorSet(second->separation, 9, 9, 9, 1);
  bmVanillaVectorSet(joints[0]->separation, 9, 9, 9, 1);
  bBipedUpdateJoints(&s, kStep);
  EXPECT_NE(joints[0]->separation[0], 9.0f);
  EXPECT_NE(second->separation[0], 9.0f) << "the second sub-joint follows its head";
  simtest::expectVector(second->separation, (1.5f + second->worldArmB[0]) - (0.0f + second->worldArmA[0]),
                        0.25f + second->worldArmB[1] - second->worldArmA[1], 0);
  for (_TBJoint* j : joints) bcJointDelete(j);
  for (_TBBody* body : bodies) bcBodyDelete(body, 1);
}

TEST(BipedSystem, GetUpWithoutAnActorDoesNothing) {
  systemtest::DataPtr data = systemtest::decode(bipedChain(10));
  systemtest::Scene scene;
  auto* s = static_cast<_TBBiped*>(scene.build(data.get()));
  ASSERT_NE(s, nullptr);
  _TBBipedGetUpParams params = {100.0f, 1.5f, nullptr, nullptr, 0};
  s->getUpState = 1;
  // A timer equal to the step runs out in this very call, which brings the check to the point
  // where it would need the actor.
  s->getUpTimer = kStep;
  s->getUpParams = &params;
  bBipedGetUpTimeoutCheck(s, kStep);
  EXPECT_EQ(s->getUpTimer, 0.0f);
  EXPECT_EQ(s->getUpState, 1) << "no actor to hand back to";
  EXPECT_EQ(s->animType, BSYSANIM_SIMULATED);
  EXPECT_EQ(s->bodies[0]->disableCallback, nullptr);
}

TEST(BipedSystem, GotUpCallbackEndsTheGetUpOnlyWhenFinished) {
  _TBBiped b{};
  b.getUpState = BBIPED_GETTINGUP;
  // These reasons must come before the finished one, which clears the state they are checked
  // against.
  for (EBQueueCallbackReason r : {BQUEUECALLBACK_FLUSHED, BQUEUECALLBACK_STARTED, BQUEUECALLBACK_WRAPPED}) {
    EXPECT_EQ(bBipedGotUpCallback(r, nullptr, nullptr, &b), 0);
    EXPECT_EQ(b.getUpState, BBIPED_GETTINGUP);
  }
  EXPECT_EQ(bBipedGotUpCallback(BQUEUECALLBACK_FINISHED, nullptr, nullptr, &b), 1);
  EXPECT_EQ(b.getUpState, BBIPED_NOTHING);
}

}  // namespace
