// The giant boss on its spline: the current boss and its start, riding the
// tracking point, the half-turned and the levelled orientation, the tremble
// after an unfreeze and the spline's animation speed, hits ignored, the laser
// that a duration of 0 switches off and the node-to-node pattern, its record
// and its bad values, the follower's light and the collision node's groups;
// the traveller's catch-up and tracking speed actions.
#include <cmath>
#include <limits>
#include <string>

#include "game/script/actions/fGiantBossActionVerbs.h"
#include "kernel/maths/quaternion.h"
#include "tests/enemies/giant_boss_fixture.h"
#include "tests/support/log_capture.h"

namespace giantboss {
namespace {

void forwardOf(const CFWorldNode* n, float* f) {
  f[0] = 0.0f, f[1] = 0.0f, f[2] = 1.0f, f[3] = 1.0f;
  bmVanillaQuatToForwardVector(f, n->currentTransform->rotation);
}

TEST_F(GiantBossTest, ARiderIsTheCurrentBossPlacedAtItsStartWithItsSplineOn) {
  CPropGiantSnivvetBoss* b = boss(climb);
  EXPECT_EQ(g_globalData.m_pxBoss, b);
  EXPECT_EQ(b->stateSystem.currentState, &b->Move);
  EXPECT_EQ(b->GetType(), 9);
  EXPECT_NEAR(b->currentTransform->position[1], 0.0f, 1.0e-3f) << "at the spline's start";
  EXPECT_TRUE(climb->nodeFlags & FNODE_ENABLED);
  // A second boss without a spline does not take the word from it; without any boss it takes it.
  boss(nullptr);
  EXPECT_EQ(g_globalData.m_pxBoss, b);
  b->PreShutdown(fFirstShutdownPassNumber);
  EXPECT_EQ(g_globalData.m_pxBoss, nullptr);
  CPropGiantSnivvetBoss* alone = boss(nullptr);
  EXPECT_EQ(g_globalData.m_pxBoss, alone);
}

TEST_F(GiantBossTest, ItRidesTowardTheTrackingPointAndIgnoresHits) {
  CPropGiantSnivvetBoss* b = boss(flat);
  flat->SetSpeed(600.0f);
  frame(b, 30);
  EXPECT_GT(b->currentTransform->position[0], 100.0f) << "it follows the tracking point along +x";
  EXPECT_GT(velocity(b)[0], 0.0f);
  EXPECT_FLOAT_EQ(b->bodyVelocity[0], velocity(b)[0] * 60.0f);
  EXPECT_EQ(b->Hit(EQMVHitType(12), nullptr, nullptr, nullptr, 100.0f), 0);
  EXPECT_EQ(b->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 100.0f), 0);
}

// With the alignment exactly 0 the boss faces the spline turned a half turn about Y; above 0 its
// forward loses the slope's pitch by the alignment, at 1 level.
TEST_F(GiantBossTest, AlignmentZeroFacesTheSplineHalfTurnedAboveZeroLevelsIt) {
  CPropGiantSnivvetBoss* b = boss(climb);
  CFSystem::deltaTSeconds = 1.0f / 0.9f;  // one step reaches the orientation sought
  CFSystem::deltaT60ths = 60.0f / 0.9f;
  b->Move.Update();
  float f[4];
  forwardOf(b, f);
  const float s = std::sqrt(0.5f);
  EXPECT_NEAR(f[0], -s, 1.0e-3f) << "turned about Y: back along x, still pitched";
  EXPECT_NEAR(f[1], s, 1.0e-3f);
  b->verticalAlignmentTarget = 1.0f;
  b->Move.Update();
  EXPECT_FLOAT_EQ(b->verticalAlignment, 1.0f);
  forwardOf(b, f);
  EXPECT_NEAR(f[1], 0.0f, 1.0e-3f) << "level";
  EXPECT_NEAR(std::fabs(f[0]), 1.0f, 1.0e-3f);
  // The alignment steps by the frame time and is kept within 0 to 1.
  CFSystem::deltaTSeconds = 0.25f;
  CFSystem::deltaT60ths = 15.0f;
  b->verticalAlignmentTarget = -3.0f;
  b->Move.Update();
  EXPECT_FLOAT_EQ(b->verticalAlignment, 0.75f);
  for (int i = 0; i < 8; ++i) b->Move.Update();
  EXPECT_FLOAT_EQ(b->verticalAlignment, 0.0f);
}

TEST_F(GiantBossTest, UnfreezeWhileFrozenPlaysTwoHundredThenMinusOneHundredThenStill) {
  CPropGiantSnivvetBoss* b = boss(flat);
  CFFreezeSplineTravel freeze;
  freeze.parameters.node.node = b;
  freeze.parameters.flag = 1;
  EXPECT_EQ(FreezeSplineTravel(&freeze), 1);
  EXPECT_EQ(flat->frozen, 1);
  EXPECT_EQ(b->NextAnimSpeed(), 0) << "frozen pose";
  CFUnfreezeAnimTremble tremble;
  tremble.parameters.node.node = b;
  UnfreezeAnimTremble(&tremble);
  EXPECT_EQ(b->unfreezeCounter, 2);
  std::vector<int> speeds;
  for (int i = 0; i < 4; ++i) speeds.push_back(b->NextAnimSpeed());
  EXPECT_EQ(speeds, (std::vector<int>{200, -100, 0, 0}));
  // Freezing again puts the counter back.
  UnfreezeAnimTremble(&tremble);
  FreezeSplineTravel(&freeze);
  EXPECT_EQ(b->unfreezeCounter, 0);
  freeze.parameters.flag = 0;
  FreezeSplineTravel(&freeze);
  EXPECT_EQ(flat->frozen, 0);
}

TEST_F(GiantBossTest, TheAnimationSpeedFollowsTheSplinesSpeedAndScale) {
  CPropGiantSnivvetBoss* b = boss(flat);
  flat->SetSpeed(1780.0f);
  EXPECT_EQ(b->NextAnimSpeed(), 1000);
  CFSetGiantSnivvetAnimationScale scale;
  scale.parameters.node.node = b;
  scale.parameters.value = 0.5f;
  SetGiantSnivvetAnimationScale(&scale);
  EXPECT_EQ(b->NextAnimSpeed(), 500);
  scale.parameters.value = 0.0f;
  SetGiantSnivvetAnimationScale(&scale);
  EXPECT_EQ(b->NextAnimSpeed(), 500) << "a scale of 0 plays at the plain speed";
  scale.parameters.value = std::numeric_limits<float>::quiet_NaN();
  const std::string log = LogOf([&] { SetGiantSnivvetAnimationScale(&scale); });
  EXPECT_NE(log.find("SetGiantSnivvetAnimationScale: ERROR"), std::string::npos) << log;
  EXPECT_EQ(b->animationScale, 0.0f);
  flat->advanceMode = 2;  // a mode that does not advance
  b->animationScale = 1.0f;
  EXPECT_EQ(b->NextAnimSpeed(), 0);
  EXPECT_EQ(boss(nullptr)->NextAnimSpeed(), 500) << "without a spline";
}

TEST_F(GiantBossTest, ADurationOfZeroSwitchesAFreshLaserOffTheNextFrame) {
  CPropGiantSnivvetBoss* b = boss(flat);
  CFSetCurrentLaser set;
  set.parameters.boss.node = b;
  set.parameters.pattern = 3;
  set.parameters.duration = 0.0f;
  SetCurrentLaser(&set);
  b->EnableLaser(1);
  EXPECT_EQ(b->laserEnabled, 1);
  EXPECT_EQ(b->laserTimer, 0.0f);
  frame(b);
  EXPECT_EQ(b->laserEnabled, 0);
  // A duration that is no number is taken as 0, logged.
  set.parameters.duration = std::numeric_limits<float>::infinity();
  const std::string log = LogOf([&] { SetCurrentLaser(&set); });
  EXPECT_NE(log.find("SetCurrentLaser: ERROR"), std::string::npos) << log;
  EXPECT_EQ(b->laserDuration, 0.0f);
}

// Pattern 10 aims from node to node over the duration; without an end node the beam stays on the start node.
TEST_F(GiantBossTest, PatternTenWithoutAnEndNodeStaysOnTheStartNode) {
  CFWorldNode* beam = placedNode(0.0f, 0.0f, 0.0f);
  CFWorldNode* from = placedNode(100.0f, 200.0f, 300.0f);
  CFWorldNode* to = placedNode(1100.0f, 200.0f, 300.0f);
  CPropGiantSnivvetBoss* b = boss(flat);
  values(b)->laserEffectNode.node = beam;  // as the fix-up resolves it by name in a loaded world
  CFSetCurrentLaser set;
  set.parameters.boss.node = b;
  set.parameters.pattern = 10;
  set.parameters.duration = 1.0f;
  set.parameters.startNode.node = from;
  SetCurrentLaser(&set);
  b->EnableLaser(1);
  for (int i = 0; i < 30; ++i) {
    frame(b);
    EXPECT_FLOAT_EQ(b->beamTarget[0], 100.0f);
    EXPECT_FLOAT_EQ(b->beamTarget[1], 200.0f);
    EXPECT_FLOAT_EQ(b->beamTarget[2], 300.0f);
  }
  EXPECT_FLOAT_EQ(b->lookAt[0], 100.0f) << "the pupil looks along the beam";
  set.parameters.endNode.node = to;
  SetCurrentLaser(&set);
  b->EnableLaser(1);
  frame(b, 30);
  EXPECT_NEAR(b->beamTarget[0], 600.0f, 1.0f) << "half way after half the duration";
  b->EnableLaser(0);
  frame(b);
  EXPECT_EQ(b->laserTimer, -1.0f) << "switched off, the timer stops";
  EXPECT_FLOAT_EQ(b->lookAt[2], -5000.0f) << "the pupil follows the player again";
}

TEST_F(GiantBossTest, ItsRecordKeepsAlignmentSplineTimeAndScale) {
  CPropGiantSnivvetBoss* b = boss(flat);
  flat->SetSpeed(600.0f);
  frame(b, 60);
  b->verticalAlignment = 0.25f;
  b->verticalAlignmentTarget = 0.75f;
  b->animationScale = 1.5f;
  const float t = flat->time;
  ASSERT_GT(t, 0.0f);
  std::vector<uint8_t> bytes(8192);
  CFSaveCursor out(bytes.data(), bytes.size());
  g_ppSaveDataPos = &out;
  b->UserFunction1(nullptr);
  const size_t written = out.pos();
  // Back to the start, then read.
  flat->ResetSplineTime(-1.0f);
  b->verticalAlignment = b->verticalAlignmentTarget = 0.0f;
  b->animationScale = 1.0f;
  b->laserEnabled = 1;
  CFSaveCursor in(bytes.data(), written);
  g_ppSaveDataPos = &in;
  b->UserFunction2(nullptr);
  g_ppSaveDataPos = nullptr;
  EXPECT_FLOAT_EQ(b->verticalAlignment, 0.25f);
  EXPECT_FLOAT_EQ(b->verticalAlignmentTarget, 0.75f);
  EXPECT_FLOAT_EQ(b->animationScale, 1.5f);
  EXPECT_NEAR(flat->time, t, 1.0e-3f);
  EXPECT_NEAR(b->currentTransform->position[0], t, 1.0f) << "placed on the spline at the restored time";
  EXPECT_EQ(b->laserEnabled, 0);
  // A record cut before its alignment keeps the boss as it was.
  b->verticalAlignment = 0.5f;
  std::string log = LogOf([&] { roundTrip(b, b, 6); });
  EXPECT_NE(log.find("CPropGiantSnivvetBoss: bad record"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(b->verticalAlignment, 0.5f);
  // Without a spline the record is the alignment only.
  CPropGiantSnivvetBoss* still = boss(nullptr);
  still->verticalAlignmentTarget = 0.5f;
  CPropGiantSnivvetBoss* other = boss(nullptr);
  roundTrip(still, other);
  EXPECT_FLOAT_EQ(other->verticalAlignmentTarget, 0.5f);
}

TEST_F(GiantBossTest, AStartDelayThatIsNoNumberTakesZeroLogged) {
  std::string log = LogOf([&] {
    boss(flat, [](TECGiantSnivvetBossParameters& p) { p.resumeTravelDelay = std::numeric_limits<float>::quiet_NaN(); });
  });
  EXPECT_NE(log.find("start delay is no number"), std::string::npos) << log;
  EXPECT_EQ(values(bosses.back())->resumeTravelDelay, 0.0f);
}

TEST_F(GiantBossTest, TheVerticalAlignmentActionTargetsTheCurrentBoss) {
  CPropGiantSnivvetBoss* b = boss(flat);
  CFSetBossVerticalAlignment set;
  set.parameters.alignment = 0.6f;
  SetBossVerticalAlignment(&set);
  EXPECT_FLOAT_EQ(b->verticalAlignmentTarget, 0.6f);
  set.parameters.alignment = std::numeric_limits<float>::quiet_NaN();
  SetBossVerticalAlignment(&set);
  EXPECT_FLOAT_EQ(b->verticalAlignmentTarget, 0.6f);
}

TEST_F(GiantBossTest, CatchupActionsSteerTheTravellersSpline) {
  CPropGiantSnivvetBoss* b = boss(flat);
  flat->SetSpeed(400.0f);
  flat->catchupNear = 700.0f;
  CFSetCatchupToPlayer catchup;
  catchup.parameters.traveller.node = b;
  catchup.parameters.nearDistance = -1.0f;  // keeps the old one
  catchup.parameters.farDistance = 2000.0f;
  catchup.parameters.acceleration = 50.0f;
  catchup.parameters.followPlayer = 1;
  catchup.parameters.inverted = 1;
  SetCatchupToPlayer(&catchup);
  EXPECT_EQ(flat->advanceMode, SPLINEADVANCE_CATCHUP);
  EXPECT_FLOAT_EQ(flat->catchupNear, 700.0f);
  EXPECT_FLOAT_EQ(flat->catchupFar, 2000.0f);
  EXPECT_FLOAT_EQ(flat->catchupAcceleration, 50.0f);
  EXPECT_FLOAT_EQ(flat->catchupSpeed, 400.0f) << "starts at the present speed";
  EXPECT_EQ(flat->catchupInverted, 1);
  CFEnableCatchup enable;
  enable.parameters.node.node = b;
  enable.parameters.flag = 0;
  EnableCatchup(&enable);
  EXPECT_EQ(flat->advanceMode, SPLINEADVANCE_TIMED);
  CFSetSplineTrackingSpeed speed;
  speed.parameters.node.node = b;
  speed.parameters.first = 900.0f;
  speed.parameters.second = 100.0f;
  SetSplineTrackingSpeed(&speed);
  EXPECT_FLOAT_EQ(flat->targetSpeed, 900.0f);
  EXPECT_FLOAT_EQ(flat->acceleration, 100.0f);
  // A node that rides nothing, and values that are no numbers, change nothing.
  speed.parameters.node.node = player;
  SetSplineTrackingSpeed(&speed);
  speed.parameters.node.node = b;
  speed.parameters.first = std::numeric_limits<float>::quiet_NaN();
  SetSplineTrackingSpeed(&speed);
  EXPECT_FLOAT_EQ(flat->targetSpeed, 900.0f);
}

// The follower's light is the boss's plus 5, kept to 127; a collision node gives the boss its groups.
TEST_F(GiantBossTest, TheFollowerIsLitAboveTheBossAndTheCollisionNodeSetsItsGroups) {
  CPropGiantSnivvetBoss* b = boss(nullptr);
  CPropGiantSnivvetBoss* follower = boss(nullptr);
  values(b)->overlayPropNode.node = follower;
  values(b)->collisionCylinderNode.node = follower;
  b->colour[0] = 10, b->colour[1] = 124, b->colour[2] = 127;
  b->RegisterResourceClients(game, 0u, 0u);
  EXPECT_EQ(follower->colour[0], 15);
  EXPECT_EQ(follower->colour[1], 127);
  EXPECT_EQ(follower->colour[2], 127);
  EXPECT_EQ(b->collisionGroups, 0x00040000u);
  EXPECT_EQ(b->ignoredGroups, 0xFFDF0000u);
}

}  // namespace
}  // namespace giantboss
