// The ramming enemy: notice range exclusive, the least run of 800, the wind-up
// that holds it still in X and Z, the daze of a sprinting blow and the new
// charge after it, a turn that a circling player holds and one that starts
// from the target's negation, and notice ranges that are no ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/enemies/CPropRammingEnemy.h"
#include "kernel/maths/quaternion.h"
#include "tests/enemies/family_fixture.h"
#include "tests/support/log_capture.h"

namespace {
using families::FamilyTest;
using families::stateName;

struct RammingEnemyTest : FamilyTest {
  CPropRammingEnemy* rammer(const std::function<void(TECRammingEnemyParameters&)>& edit =
                                [](TECRammingEnemyParameters&) {}) {
    return make<CPropRammingEnemy, TECRammingEnemyParameters>(fRammingEnemyDescriptor, 0.0f, 0.0f, edit);
  }
  /// Asks for the state and takes it over.
  static void enter(CPropRammingEnemy* e, Util_CState* s) {
    ASSERT_EQ(e->stateSystem.ChangeToState(s), 1);
    e->PostUpdate();
  }
};

TEST_F(RammingEnemyTest, APlayerExactlyAtTheNoticeRangeIsNotNoticed) {
  CPropRammingEnemy* e = rammer();
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Idle");
  EXPECT_EQ(e->GetType(), QMVPROPTYPE_RAMMINGENEMY);
  heroAt(300.0f, 0.0f, 400.0f);  // 500 away in 3D
  frames(e, 30);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Idle");
  heroAt(300.0f, 0.0f, 399.0f);
  frame(e);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Turn");
}

TEST_F(RammingEnemyTest, AChargeRunsAtLeast800AndWindsUpStandingForASecond) {
  CPropRammingEnemy* e = rammer();
  heroAt(0.0f, 0.0f, -100.0f);  // straight ahead of the identity's facing
  enter(e, &e->Charge);
  EXPECT_FLOAT_EQ(e->Charge.distanceLeft, RAMMING_MIN_CHARGE_DISTANCE);
  EXPECT_NEAR(e->Charge.chargeDirection[2], -1.0f, 1e-5f);
  float* v = e->Velocity();
  for (int i = 0; i < 60; ++i) {
    v[0] = 5.0f, v[1] = 3.0f, v[2] = 7.0f;
    frame(e);
    EXPECT_EQ(v[0], 0.0f) << i;
    EXPECT_EQ(v[2], 0.0f) << i;
    EXPECT_EQ(v[1], 3.0f) << i;  // Y is never the charge's
  }
  frames(e, 2);
  EXPECT_LT(v[2], -1.0f);  // off along its facing
  EXPECT_EQ(v[0], 0.0f);
  int runFrames = 0;
  while (e->stateSystem.currentState == &e->Charge && runFrames < 200) frame(e), ++runFrames;
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Turn");
  EXPECT_GT(runFrames, 20);  // 800 at a speed reaching 40 a frame
}

TEST_F(RammingEnemyTest, AFarPlayerSetsTheRunsLength) {
  CPropRammingEnemy* e = rammer();
  heroAt(0.0f, 0.0f, -1500.0f);
  enter(e, &e->Charge);
  EXPECT_NEAR(e->Charge.distanceLeft, 1500.0f, 1500.0f * 0.05f);  // the approximate distance
}

TEST_F(RammingEnemyTest, ASprintingBlowDazesItForASecondThenItTurnsAndChargesAnew) {
  for (int into : {10, 70}) {  // in the wind-up, in the run
    SCOPED_TRACE(into);
    CPropRammingEnemy* e = rammer();
    heroAt(0.0f, 0.0f, -100.0f);
    enter(e, &e->Charge);
    frames(e, into);
    EXPECT_EQ(e->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 1.0f), 0);
    EXPECT_EQ(e->stateSystem.pendingState, nullptr);  // other kinds do nothing
    float push[4] = {10.0f, 5.0f, -20.0f, 1.0f};
    EXPECT_EQ(e->Hit(QMVHIT_SPRINT, nullptr, push, nullptr, 1.0f), 0);
    e->PostUpdate();
    EXPECT_STREQ(stateName(e->stateSystem.currentState), "Daze");
    const float* v = e->Velocity();
    EXPECT_FLOAT_EQ(v[0], 6.0f);
    EXPECT_FLOAT_EQ(v[1], 12.0f);
    EXPECT_FLOAT_EQ(v[2], -12.0f);
    frames(e, 59);
    EXPECT_STREQ(stateName(e->stateSystem.currentState), "Daze");
    frames(e, 2);
    EXPECT_STREQ(stateName(e->stateSystem.currentState), "Turn");
    int turnFrames = 0;
    while (e->stateSystem.currentState == &e->Turn && turnFrames < 600) frame(e), ++turnFrames;
    EXPECT_STREQ(stateName(e->stateSystem.currentState), "Charge");
    EXPECT_NEAR(e->Charge.windUpTimer, RAMMING_WIND_UP, 1e-6f);  // a new wind-up
  }
}

TEST_F(RammingEnemyTest, ACirclingPlayerHoldsItInTurn) {
  CPropRammingEnemy* e = rammer();
  enter(e, &e->Turn);
  for (int i = 0; i < 600; ++i) {
    const float a = 1.5f + 0.01f * float(i);
    heroAt(300.0f * std::sin(a), 0.0f, -300.0f * std::cos(a));
    frame(e);
    ASSERT_STREQ(stateName(e->stateSystem.currentState), "Turn") << i;
  }
}

// The same rotation held with every sign flipped is already facing the player: the turn ends, it is not stuck.
TEST_F(RammingEnemyTest, AnOrientationHeldAsTheTargetsNegationEndsTheTurn) {
  CPropRammingEnemy* e = rammer();
  heroAt(400.0f, 0.0f, 0.0f);
  const float dir[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  float q[4];
  bmVanillaDirectionToQuat(q, dir, 0.0f);
  for (int k = 0; k < 4; ++k) e->currentTransform->rotation[k] = -q[k];
  enter(e, &e->Turn);
  frame(e);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Charge");
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(e->currentTransform->rotation[k]));
  EXPECT_NEAR(e->Charge.chargeDirection[0], 1.0f, 1e-4f);
}

TEST_F(RammingEnemyTest, NoticeRangesThatAreNoRangesTakeTheDefault) {
  for (float bad : {-1.0f, std::nanf(""), INFINITY}) {
    LogCapture log;
    CPropRammingEnemy* e = rammer([&](TECRammingEnemyParameters& p) { p.chargeRange = bad; });
    EXPECT_FLOAT_EQ(e->noticeRange, 500.0f);
    EXPECT_NE(log.Text().find("notice range is not a range"), std::string::npos);
  }
  CPropRammingEnemy* e = rammer([](TECRammingEnemyParameters& p) { p.chargeRange = 0.0f; });
  EXPECT_FLOAT_EQ(e->noticeRange, 0.0f);
}

}  // namespace
