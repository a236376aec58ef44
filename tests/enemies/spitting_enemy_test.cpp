// The spitting enemy: just outside its fire range it looks around and hides
// without spitting, inside it spits at the player's body; its first wait in
// hiding is at most 15 s and later ones the hide time; kind 12 takes a point
// and hides it, other kinds nothing; saved while dying it loads dead and
// hidden; fire ranges that are no ranges take the default.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/enemies/CPropSpittingEnemy.h"
#include "tests/enemies/family_fixture.h"
#include "tests/support/log_capture.h"
#include "world/fSaveStream.h"

namespace {
using families::FamilyTest;
using families::stateName;

struct SpittingEnemyTest : FamilyTest {
  CPropSpittingEnemy* spitter(const std::function<void(TECSpittingEnemyParameters&)>& edit =
                                  [](TECSpittingEnemyParameters&) {}) {
    return make<CPropSpittingEnemy, TECSpittingEnemyParameters>(fSpittingEnemyDescriptor, 0.0f, 0.0f, edit);
  }
  /// The states it goes through, from the end of a hidden wait until it is back in Idle.
  static std::vector<std::string> cycle(CPropSpittingEnemy* e) {
    std::vector<std::string> seen;
    e->Idle.timer = 0.0f;
    for (int i = 0; i < 20; ++i) {
      frame(e);
      seen.push_back(stateName(e->stateSystem.currentState));
      if (e->stateSystem.currentState == &e->Idle) break;
    }
    return seen;
  }
};

TEST_F(SpittingEnemyTest, JustOutsideTheFireRangeItLooksAroundAndHidesWithoutSpitting) {
  CPropSpittingEnemy* e = spitter([](TECSpittingEnemyParameters& p) { p.fireRange = 500.0f; });
  ASSERT_STREQ(stateName(e->stateSystem.currentState), "Idle");
  EXPECT_EQ(e->hidden, 1);
  heroAt(300.0f, 700.0f, 400.0f);  // 500 in XZ
  EXPECT_EQ(cycle(e), (std::vector<std::string>{"Boo!", "Look Around", "Eek Hide!", "Idle"}));
  EXPECT_EQ(e->hidden, 1);
  heroAt(300.0f, 700.0f, 399.0f);
  EXPECT_EQ(cycle(e), (std::vector<std::string>{"Boo!", "Fire", "Idle"}));
  EXPECT_EQ(e->hidden, 0);  // out, and taunting before it hides
  EXPECT_FLOAT_EQ(e->attackTargetPoint[0], 300.0f);
  EXPECT_FLOAT_EQ(e->attackTargetPoint[1], 700.0f);
  EXPECT_FLOAT_EQ(e->attackTargetPoint[2], 399.0f);
  EXPECT_FLOAT_EQ(e->Idle.timer, SPITTING_TAUNT_TIME);
  e->Idle.timer = 0.0f;
  frame(e);  // the taunt ends
  EXPECT_EQ(e->Idle.taunting, 1);
  frame(e);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Eek Hide!");
  frame(e);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Idle");
  EXPECT_EQ(e->hidden, 1);
}

TEST_F(SpittingEnemyTest, TheFirstHiddenWaitIsAtMost15SecondsAndLaterOnesTheHideTime) {
  for (int i = 0; i < 8; ++i) {
    CPropSpittingEnemy* e = spitter([](TECSpittingEnemyParameters& p) { p.fireInterval = 2.5f; });
    EXPECT_GE(e->Idle.timer, 0.0f);
    EXPECT_LE(e->Idle.timer, SPITTING_FIRST_WAIT);
    EXPECT_EQ(e->Idle.firstWait, 0);
    heroAt(5000.0f, 0.0f, 0.0f);
    cycle(e);
    EXPECT_FLOAT_EQ(e->Idle.timer, 2.5f);
  }
}

TEST_F(SpittingEnemyTest, Kind12TakesOnePointAndHidesItAndOtherKindsNothing) {
  CPropSpittingEnemy* e = spitter([](TECSpittingEnemyParameters& p) { p.enemy.health = 2; });
  for (int32_t kind = 0; kind < 20; ++kind) {
    if (kind == SPITTING_HIT_KIND) continue;
    EXPECT_EQ(e->Hit(EQMVHitType(kind), hero, nullptr, nullptr, 5.0f), 0);
  }
  EXPECT_EQ(e->stateSystem.pendingState, nullptr);
  EXPECT_FLOAT_EQ(e->health, 2.0f);
  EXPECT_EQ(e->Hit(EQMVHitType(SPITTING_HIT_KIND), hero, nullptr, nullptr, 5.0f), 0);
  EXPECT_FLOAT_EQ(e->health, 1.0f);
  e->PostUpdate();
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Get Hit");
  frame(e);
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Eek Hide!");
  e->Hit(EQMVHitType(SPITTING_HIT_KIND), hero, nullptr, nullptr, 1.0f);
  e->PostUpdate();
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Deaths");
  frame(e);
  EXPECT_EQ(e->defeated, 1);
  EXPECT_EQ(e->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
}

TEST_F(SpittingEnemyTest, ASpitterSavedWhileDyingLoadsDeadAndHidden) {
  CPropSpittingEnemy* e = spitter();
  heroAt(100.0f, 0.0f, 0.0f);
  e->health = 1.0f;
  e->Hit(EQMVHitType(SPITTING_HIT_KIND), hero, nullptr, nullptr, 1.0f);
  e->PostUpdate();
  ASSERT_STREQ(stateName(e->stateSystem.currentState), "Deaths");
  e->hidden = 0;
  std::vector<uint8_t> bytes(4096);
  CFSaveCursor cursor(bytes.data(), bytes.size());
  CFSaveCursor* was = g_ppSaveDataPos;
  g_ppSaveDataPos = &cursor;
  EXPECT_EQ(e->UserFunction1(nullptr), 0);
  ASSERT_TRUE(cursor.ok());
  cursor.Seek(0);
  e->defeated = 0;
  EXPECT_EQ(e->UserFunction2(nullptr), 0);
  g_ppSaveDataPos = was;
  EXPECT_EQ(e->defeated, 1);
  EXPECT_EQ(e->hidden, 1);
  EXPECT_EQ(e->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
  EXPECT_NE(e->simFlags & FSIMOBJ_EXCLUDED, 0u);
}

TEST_F(SpittingEnemyTest, FireRangesAndHideTimesThatAreNoRangesTakeTheDefaults) {
  LogCapture log;
  CPropSpittingEnemy* e = spitter([](TECSpittingEnemyParameters& p) {
    p.fireRange = -3.0f;
    p.fireInterval = std::nanf("");
  });
  EXPECT_FLOAT_EQ(e->fireRangeSquared, 2000.0f * 2000.0f);
  EXPECT_FLOAT_EQ(e->hideTime, 3.0f);
  EXPECT_NE(log.Text().find("fire range is not a range"), std::string::npos);
  EXPECT_NE(log.Text().find("hide time is not a range"), std::string::npos);
}

}  // namespace
