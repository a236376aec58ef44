// The bursting enemy: blows that burst it and those that do not, swelling on
// its own until a record is read and then waiting for the budget, chasing
// beyond 350 and stopping within 250 plus a step, the burst 4 s after it
// began with the bubble grown to 150, the burst's kind and push (none from
// its very centre), and a burst enemy left out of the removal.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "actor/actorinstance.h"
#include "game/enemies/CPropBurstingEnemy.h"
#include "tests/enemies/family_fixture.h"
#include "world/fSaveStream.h"

namespace {
using families::FamilyTest;
using families::stateName;

struct BurstingEnemyTest : FamilyTest {
  // The bursting block begins with the patrolling one.
  CPropBurstingEnemy* burster(const std::function<void(TECPatrollingEnemyParameters&)>& edit =
                                  [](TECPatrollingEnemyParameters&) {}) {
    return make<CPropBurstingEnemy, TECPatrollingEnemyParameters>(fBurstingEnemyDescriptor, 0.0f, 0.0f, edit);
  }
  static void enter(CPropBurstingEnemy* e, Util_CState* s) {
    ASSERT_EQ(e->stateSystem.ChangeToState(s), 1);
    e->PostUpdate();
  }
};

TEST_F(BurstingEnemyTest, DamagingKindsBurstItAtOnceEvenOnPatrolAndOthersDoNothing) {
  for (int32_t kind = 0; kind < 20; ++kind) {
    SCOPED_TRACE(kind);
    CPropBurstingEnemy* e = burster();
    heroAt(5000.0f, 0.0f, 0.0f);
    const float health = e->health;
    EXPECT_EQ(e->Hit(EQMVHitType(kind), hero, nullptr, nullptr, 1.0f), 0);
    const bool bursts = kind <= 5 || kind == 15;
    EXPECT_STREQ(stateName(e->stateSystem.pendingState), bursts ? "Kabooooooom!" : "none");
    EXPECT_EQ(e->health, health);
  }
}

TEST_F(BurstingEnemyTest, ItSwellsOnItsOwnUntilARecordIsReadThenWaitsForTheBudget) {
  CPropBurstingEnemy* e = burster();  // the class's attack cost 2
  EXPECT_EQ(e->freeAttacker, 1);
  EXPECT_NE(e->pollingFlags & BURSTING_POLL_FLAG, 0u);
  heroAt(300.0f, 0.0f, 0.0f);  // inside the 500 the class notices at
  frame(e);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Inflate");
  EXPECT_EQ(e->inflating, 1);
  EXPECT_EQ(e->engaged, 0);
  EXPECT_EQ(e->ChangeToAttack(1), 0);  // already swelling

  CPropBurstingEnemy* loaded = burster();
  heroAt(5000.0f, 0.0f, 0.0f);
  loaded->UserFunction2(nullptr);
  EXPECT_EQ(loaded->freeAttacker, 0);
  EXPECT_EQ(loaded->pollingFlags & BURSTING_POLL_FLAG, 0u);
  loaded->PostUpdate();
  heroAt(300.0f, 0.0f, 0.0f);
  frames(loaded, 3);
  EXPECT_STRNE(stateName(loaded->stateSystem.currentState), "Inflate");
  EXPECT_EQ(loaded->ChangeToAttack(0), 1);  // the budget's grant
  loaded->PostUpdate();
  EXPECT_STREQ(stateName(loaded->stateSystem.currentState), "Inflate");
}

TEST_F(BurstingEnemyTest, BeyondThreeFiftyItChasesAndWithinTwoFiftyAndAStepItStops) {
  CPropBurstingEnemy* e = burster();
  heroAt(1000.0f, 0.0f, 0.0f);
  EXPECT_EQ(e->ChangeToAttack(1), 1);
  e->PostUpdate();
  CBurstingEnemyStateInflate& s = e->states->inflate;
  frame(e);  // the start animation is over at once without an actor
  EXPECT_EQ(s.starting, 0);
  frame(e);
  EXPECT_EQ(s.running, 1);
  heroAt(300.0f, 0.0f, 0.0f);  // between the two: it keeps running
  frame(e);
  EXPECT_EQ(s.running, 1);
  const float step = e->running ? e->runSpeed : e->walkSpeed;
  heroAt(250.0f + step - 0.5f, 0.0f, 0.0f);
  float* v = e->Velocity();
  frame(e);
  EXPECT_EQ(s.running, 0);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[2], 0.0f);
  heroAt(340.0f, 0.0f, 0.0f);  // between the two: it keeps standing
  frame(e);
  EXPECT_EQ(s.running, 0);
  heroAt(360.0f, 0.0f, 0.0f);
  frame(e);
  EXPECT_EQ(s.running, 1);
}

TEST_F(BurstingEnemyTest, ItBursts4SecondsAfterInflateBeganWithTheBubbleAt150) {
  CPropBurstingEnemy* e = burster();
  heroAt(100.0f, 0.0f, 0.0f);
  CFSystem::deltaTSeconds = 0.25f;  // a time step that adds up exactly
  ASSERT_EQ(e->ChangeToAttack(1), 1);
  e->PostUpdate();
  CBurstingEnemyStateInflate& s = e->states->inflate;
  for (int i = 1; i < 16; ++i) {
    frame(e);
    ASSERT_STREQ(stateName(e->stateSystem.currentState), "Inflate") << i;
    EXPECT_FLOAT_EQ(s.inflationSize, 150.0f * 0.25f * float(i) * 0.25f);
  }
  EXPECT_FLOAT_EQ(s.inflationSize, 140.625f);
  frame(e);  // 4.0 s
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Kabooooooom!");
  e->Update();
  EXPECT_EQ(e->defeated, 1);
  EXPECT_EQ(e->inflating, 0);
  EXPECT_EQ(e->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
  // Never reached the patrolling removal: no wave count.
  EXPECT_EQ(CPropPatrollingEnemy::m_snEnemiesKilledThisWave, 0);
}

TEST_F(BurstingEnemyTest, TheBurstHitsWithKind15Pushed400AwayAndNotAtAllFromItsCentre) {
  CPropBurstingEnemy* e = burster();
  placeAt(e, 10.0f, 0.0f, 0.0f);
  float point[4] = {10.0f, 30.0f, 40.0f, 1.0f};
  e->BurstHit(hero, point);
  float centre[4] = {10.0f, 0.0f, 0.0f, 1.0f};
  e->BurstHit(hero, centre);
  ASSERT_EQ(hero->hits.size(), 2u);
  for (const families::TakenHit& h : hero->hits) {
    EXPECT_EQ(h.kind, 15);
    EXPECT_EQ(h.attacker, e);
    EXPECT_EQ(h.strength, 1.0f);
  }
  EXPECT_FLOAT_EQ(hero->hits[0].push[0], 0.0f);
  EXPECT_FLOAT_EQ(hero->hits[0].push[1], 240.0f);
  EXPECT_FLOAT_EQ(hero->hits[0].push[2], 320.0f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(hero->hits[1].push[k], 0.0f);
}

TEST_F(BurstingEnemyTest, ADeadOrSwellingEnemyRefusesTheAttack) {
  CPropBurstingEnemy* e = burster();
  e->defeated = 1;
  EXPECT_EQ(e->ChangeToAttack(1), 0);
  EXPECT_EQ(e->inflating, 0);
}

}  // namespace

namespace {
TEST_F(BurstingEnemyTest, TheBubbleSitsOnItsNodeRaisedByItsSizeOnlyWhileItSwells) {
  CPropBurstingEnemy* e = burster();
  heroAt(100.0f, 0.0f, 0.0f);
  _TBActorNodeInstance bubble{};
  bubble.objectMatrix[3][0] = 10.0f;
  bubble.objectMatrix[3][1] = 20.0f;
  bubble.objectMatrix[3][2] = 30.0f;
  e->bubbleNode = &bubble;
  float at[4] = {}, size = -1.0f;
  EXPECT_EQ(e->BubbleSprite(at, &size), 0) << "not swelling";
  CFSystem::deltaTSeconds = 0.25f;
  ASSERT_EQ(e->ChangeToAttack(1), 1);
  e->PostUpdate();
  frames(e, 8);  // 2 s: half grown
  e->bubbleNode = &bubble;
  ASSERT_EQ(e->BubbleSprite(at, &size), 1);
  EXPECT_FLOAT_EQ(size, 75.0f);
  EXPECT_FLOAT_EQ(at[0], 10.0f);
  EXPECT_FLOAT_EQ(at[1], 20.0f + 75.0f);
  EXPECT_FLOAT_EQ(at[2], 30.0f);
  // The wobble adds amplitude × sin(phase) to the drawn size.
  e->wobbleAmplitude = 10.0f;
  e->wobblePhase = 1.5707964f;
  ASSERT_EQ(e->BubbleSprite(at, &size), 1);
  EXPECT_NEAR(size, 85.0f, 1e-4f);
  e->bubbleNode = nullptr;
  EXPECT_EQ(e->BubbleSprite(at, &size), 0) << "no node, no bubble";
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
}
}  // namespace
