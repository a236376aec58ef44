// The armoured enemy: a plain blow on it unstunned does nothing; stunned, a
// blow on its back does nothing and one in front takes a point; the last
// point kills it with its knockback; a super-armoured one is knocked back at
// 0.8 of the push and never stunned; the budget neither ends a stun nor sends
// it into Retreat; the stun effect goes out 1 s before the stun ends; it walks
// where the patrolling enemy runs and turns at 0.06 of its factor.
#include <gtest/gtest.h>

#include <functional>

#include "game/enemies/CPropArmouredEnemy.h"
#include "kernel/crc.h"
#include "tests/enemies/family_fixture.h"

namespace {
using families::FamilyTest;
using families::stateName;

struct ArmouredEnemyTest : FamilyTest {
  // The armoured block begins with the patrolling one.
  CPropArmouredEnemy* armoured(bool super = false, int8_t health = 3) {
    return make<CPropArmouredEnemy, TECPatrollingEnemyParameters>(
        fArmouredEnemyDescriptor, 0.0f, 0.0f, [&](TECPatrollingEnemyParameters& p) {
          p.enemy.health = health;
          reinterpret_cast<TECArmouredEnemyParameters*>(&p)->superArmoured = super ? 1 : 0;
        });
  }
  static void stun(CPropArmouredEnemy* e) {
    EXPECT_EQ(e->Hit(QMVHIT_BOUNCEHARD, nullptr, nullptr, nullptr, 1.0f), 0);
    e->PostUpdate();
    ASSERT_STREQ(stateName(e->stateSystem.currentState), "Stun");
  }
};

TEST_F(ArmouredEnemyTest, APlainBlowOnAnUnstunnedEnemyDoesNothing) {
  CPropArmouredEnemy* e = armoured();
  heroAt(0.0f, 0.0f, -100.0f);  // in front of it
  for (int32_t kind : {0, 1, 3, 5, 6, 7, 9, 14, 15}) {
    EXPECT_EQ(e->Hit(EQMVHitType(kind), hero, nullptr, nullptr, 1.0f), 0) << kind;
    EXPECT_EQ(e->stateSystem.pendingState, nullptr) << kind;
  }
  EXPECT_FLOAT_EQ(e->health, 3.0f);
}

TEST_F(ArmouredEnemyTest, StunnedABlowOnItsBackDoesNothingAndOneInFrontTakesAPoint) {
  CPropArmouredEnemy* e = armoured();
  stun(e);
  EXPECT_EQ(e->vulnerable, 1);
  heroAt(0.0f, 0.0f, 100.0f);  // behind: it faces -Z
  EXPECT_EQ(e->Hit(QMVHIT_ATTACK, hero, nullptr, nullptr, 1.0f), 0);
  EXPECT_FLOAT_EQ(e->health, 3.0f);
  EXPECT_EQ(e->stateSystem.pendingState, nullptr);
  heroAt(0.0f, 0.0f, -100.0f);
  EXPECT_EQ(e->Hit(QMVHIT_ATTACK, hero, nullptr, nullptr, 1.0f), 0);
  EXPECT_FLOAT_EQ(e->health, 2.0f);
  EXPECT_STREQ(stateName(e->stateSystem.pendingState), "Hit");
  e->PostUpdate();
  EXPECT_EQ(e->vulnerable, 0);  // leaving the stun
}

TEST_F(ArmouredEnemyTest, TheLastPointKillsItWithItsKnockback) {
  CPropArmouredEnemy* e = armoured(false, 1);
  stun(e);
  heroAt(0.0f, 0.0f, -100.0f);
  float push[4] = {0.0f, 5.0f, 10.0f, 1.0f};
  EXPECT_EQ(e->Hit(QMVHIT_ATTACK, hero, push, nullptr, 1.0f), 1);
  EXPECT_EQ(e->defeated, 1);
  EXPECT_EQ(e->stateSystem.lock, 1);
  EXPECT_NEAR(e->knockbackVelocity[0], 0.0f, 1e-3f);
  EXPECT_NEAR(e->knockbackVelocity[1], 840.0f, 1e-3f);
  EXPECT_NEAR(e->knockbackVelocity[2], 1200.0f * 10.0f / std::sqrt(125.0f), 1e-2f);
  e->PostUpdate();
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Death");
}

TEST_F(ArmouredEnemyTest, ASuperArmouredEnemyIsKnockedBackAt08OfThePushNotStunned) {
  CPropArmouredEnemy* e = armoured(true);
  for (int32_t kind : {2, 4}) {
    SCOPED_TRACE(kind);
    float push[4] = {100.0f, 20.0f, -50.0f, 1.0f};
    EXPECT_EQ(e->Hit(EQMVHitType(kind), hero, push, nullptr, 1.0f), 0);
    e->PostUpdate();
    ASSERT_STREQ(stateName(e->stateSystem.currentState), "Knockback");
    EXPECT_FLOAT_EQ(e->knockbackVelocity[0], 80.0f);
    EXPECT_FLOAT_EQ(e->knockbackVelocity[1], 16.0f);
    EXPECT_FLOAT_EQ(e->knockbackVelocity[2], -40.0f);
    heroAt(5000.0f, 0.0f, 0.0f);
    e->Update();
    const float* v = e->Velocity();
    EXPECT_FLOAT_EQ(v[0], 80.0f / 60.0f);
    EXPECT_FLOAT_EQ(v[1], ARMOURED_KNOCKBACK_LIFT);
    EXPECT_FLOAT_EQ(v[2], -40.0f / 60.0f);
    EXPECT_EQ(e->vulnerable, 0);
    frames(e, 61);
    EXPECT_STRNE(stateName(e->stateSystem.currentState), "Knockback");
  }
}

TEST_F(ArmouredEnemyTest, TheBudgetNeitherEndsAStunNorSendsItIntoRetreat) {
  CPropArmouredEnemy* e = armoured();
  stun(e);
  EXPECT_EQ(e->ChangeToAttack(1), 0);
  EXPECT_EQ(e->engaged, 1);
  EXPECT_EQ(e->stateSystem.pendingState, nullptr);
  EXPECT_EQ(e->ChangeToRetreat(), 0);
  EXPECT_EQ(e->engaged, 0);
  EXPECT_EQ(e->stateSystem.pendingState, nullptr);
}

TEST_F(ArmouredEnemyTest, TheStunEffectGoesOutASecondBeforeTheStunEnds) {
  CPropArmouredEnemy* e = armoured();
  heroAt(5000.0f, 0.0f, 0.0f);
  CFSystem::deltaTSeconds = 0.25f;
  stun(e);
  CArmouredStateStunned& s = e->states->stunned;
  EXPECT_EQ(s.effectLit, 1);
  frame(e);  // the start of the stun is over at once without an actor
  ASSERT_EQ(s.phase, 1);
  for (int i = 1; i <= 12; ++i) {
    frame(e);
    EXPECT_EQ(s.effectLit, s.timer > 1.0f ? 1 : 0) << i;
    if (i == 7) {
      EXPECT_EQ(s.effectLit, 1);  // 1.25 s left
    }
    if (i == 8) {
      EXPECT_EQ(s.effectLit, 0);  // 1.0 s left
    }
  }
  EXPECT_EQ(s.phase, 2);
  frame(e);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Attack");
}

TEST_F(ArmouredEnemyTest, ItWalksWhereThePatrollingEnemyRunsAndTurnsSlowly) {
  CPropArmouredEnemy* e = armoured();
  EXPECT_FLOAT_EQ(e->GetTurnSpeed(), 0.06f * 0.5f);
  EXPECT_FLOAT_EQ(e->walkSpeed, 2.0f);
  ASSERT_EQ(e->animLookupCount, ARMOURANIM_COUNT);
  EXPECT_EQ(e->animLookups[PATROLANIM_RUN], bkStringCRC("walk", 0));
  EXPECT_EQ(e->animLookups[PATROLANIM_ATTACK], bkStringCRC("shockwave_slam", 0));
  EXPECT_EQ(e->animLookups[PATROLANIM_DEAD], bkStringCRC("hitbig", 0));
  EXPECT_EQ(e->shieldSmashEffect, bkStringCRC("shield smash", 0));
}

}  // namespace
