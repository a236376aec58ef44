// The player's leaf spheres: the walking one listed from the level's last
// fix-up pass and following the body and its speed, the burst that a landing
// or a butt bounce lists and the manager ages away, and both taken off the
// list when the player goes.
#include "game/effects/CLeafManager.h"
#include "simulation/body.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct PlayerLeavesTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    g_globalData.m_pxLeafManager = &manager;
  }
  void TearDown() override {
    PlayerWorldTest::TearDown();
    g_globalData.m_pxLeafManager = nullptr;
  }
  void startOnFoot() {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true);
    start();
  }
  void land() {
    enter(&snivvet->states.Jump);
    ground(true);
    snivvet->stateSystem.Update();
  }
  CLeafManager manager;
};

TEST_F(PlayerLeavesTest, TheWalkingSphereIsListedAndFollowsTheBodyAndItsSpeed) {
  startOnFoot();
  const CLeafCheckSphere& walking = snivvet->leaves.walking;
  ASSERT_EQ(manager.sphereCount, 1);
  EXPECT_EQ(manager.spheres[0], &walking);
  EXPECT_EQ(walking.position, snivvet->body->position);
  EXPECT_EQ(walking.velocity, snivvet->TransformVelocity());
  EXPECT_EQ(walking.radius, PLAYER_LEAVES_RADIUS);
  EXPECT_EQ(walking.lifetime, 0.0f);  // stays until the player goes
  EXPECT_EQ(walking.power, LEAFBLOWINGPOWER_WEAK);
  float* v = snivvet->TransformVelocity();
  ASSERT_NE(v, nullptr);
  v[0] = 3.0f;
  v[2] = 4.0f;
  snivvet->CPropMainCharacter::Update();
  EXPECT_FLOAT_EQ(walking.speed, 5.0f);
}

TEST_F(PlayerLeavesTest, ALandingListsAGrowingBurstOnceUntilItIsAgedAway) {
  startOnFoot();
  land();
  const CLeafCheckSphere& burst = snivvet->leaves.burst;
  ASSERT_EQ(manager.sphereCount, 2);
  EXPECT_EQ(manager.spheres[1], &burst);
  EXPECT_EQ(burst.position, snivvet->body->position);
  EXPECT_EQ(burst.radius, 0.0f);
  EXPECT_EQ(burst.lifetime, PLAYER_LEAVES_LAND_LIFETIME);
  EXPECT_EQ(burst.power, LEAFBLOWINGPOWER_WEAK);
  manager.AgeSpheres(2.0f);
  EXPECT_FLOAT_EQ(burst.radius, 2.0f * PLAYER_LEAVES_BUTTBOUNCE_SPEED);
  // A landing while the burst is listed leaves it alone.
  land();
  EXPECT_EQ(manager.sphereCount, 2);
  EXPECT_FLOAT_EQ(burst.lifetime, 3.0f);
  manager.AgeSpheres(3.0f);
  EXPECT_EQ(manager.sphereCount, 1);
  EXPECT_EQ(burst.listIndex, -1);
  EXPECT_EQ(burst.radius, 0.0f);
  // The next landing lists it again.
  land();
  EXPECT_EQ(manager.sphereCount, 2);
}

TEST_F(PlayerLeavesTest, AButtBounceLandingBurstsHarderForLonger) {
  startOnFoot();
  enter(&snivvet->states.ButtBounce);
  snivvet->states.ButtBounce.phase = CMainCharacterStateButtBounce::DIVE;
  snivvet->states.ButtBounce.Land();
  const CLeafCheckSphere& burst = snivvet->leaves.burst;
  EXPECT_GE(burst.listIndex, 0);
  EXPECT_EQ(burst.lifetime, PLAYER_LEAVES_BUTTBOUNCE_LIFETIME);
  EXPECT_EQ(burst.power, LEAFBLOWINGPOWER_MEDIUM);
  EXPECT_EQ(burst.kickSpeedThreshold, 0.0f);
}

TEST_F(PlayerLeavesTest, AFullManagerTakesNoBurstAndAGoingPlayerLeavesNoPointerBehind) {
  startOnFoot();
  CLeafCheckSphere others[LEAF_MANAGER_MAX_SPHERES - 1];
  for (CLeafCheckSphere& s : others) ASSERT_EQ(manager.AddSphere(&s), 1);
  land();
  EXPECT_EQ(manager.sphereCount, LEAF_MANAGER_MAX_SPHERES);
  EXPECT_EQ(snivvet->leaves.burst.listIndex, -1);
  EXPECT_EQ(snivvet->leaves.burst.lifetime, PLAYER_LEAVES_LAND_LIFETIME);  // set all the same
  snivvet->PreShutdown(fLastShutdownPassNumber);
  EXPECT_EQ(manager.sphereCount, LEAF_MANAGER_MAX_SPHERES - 1);
  for (int i = 0; i < manager.sphereCount; ++i) EXPECT_NE(manager.spheres[i], &snivvet->leaves.walking);
}
}  // namespace
}  // namespace player_world
