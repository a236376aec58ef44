// Where enemy blows land, and the distances and times of a patrolling enemy's fight.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/EnemyCombatRules.h"
#include "game/enemies/EnemyStrike.h"

namespace {

// Table-driven checks of pure functions: each test passes plain four-float vectors or scalars to
// the strike and combat rules and compares the result, with no world or live enemy built. The
// first two tests cover the geometry of a blow, the other three the thresholds between choices.
// Stage and phase are handed in and handed back, so the ice test carries the stage from frame to
// frame itself.
TEST(EnemyStrike, StrikesWithinTheHitAndPlayerRadii) {
  const float player[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float enemy[4] = {60.0f, 0.0f, 0.0f, 1.0f};
  struct Case {
    float nodeX;
    bool strikes;
  };
  // hit radius 20 + player radius 30: the reach is 50, exclusive.
  const Case cases[] = {{49.9f, true}, {50.0f, false}, {20.0f, true}, {80.0f, false}};
  for (const Case& c : cases) {
    const float node[4] = {c.nodeX, 0.0f, 0.0f, 1.0f};
    TEnemyBlow blow{};
    EXPECT_EQ(EnemyStrikeTest(node, enemy, player, 20.0f, 30.0f, 15, &blow), c.strikes ? 1 : 0) << c.nodeX;
    if (!c.strikes) continue;
    EXPECT_FLOAT_EQ(blow.contact[0], 30.0f);  // on the player's radius toward the blow
    EXPECT_FLOAT_EQ(blow.push[0], -15.0f);
    EXPECT_FLOAT_EQ(blow.push[1], 0.0f);
  }
  EXPECT_EQ(ENEMY_STRIKE_HIT_KIND, 11);
}

// The blow's midpoint on the player (or the enemy on the player) gives no direction: it lands with no push.
TEST(EnemyStrike, CoincidentPointsLandWithNoPush) {
  const float player[4] = {5.0f, 6.0f, 7.0f, 1.0f};
  // Node at x 15 and enemy at x -5 average to x 5, exactly the player, while the node is only 10
  // away and so well inside the reach of 50.
  const float node[4] = {15.0f, 6.0f, 7.0f, 1.0f};
  const float enemy[4] = {-5.0f, 6.0f, 7.0f, 1.0f};
  TEnemyBlow blow{};
  ASSERT_EQ(EnemyStrikeTest(node, enemy, player, 20.0f, 30.0f, 15, &blow), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(blow.contact[i], player[i]);
    EXPECT_EQ(blow.push[i], 0.0f);
  }
  // Filled with ones, so the zeros expected below must have been written by the call.
  float push[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  EnemyContactPush(push, player, player);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(push[i], 0.0f);
  // Straight above by 10: the whole push must go into y, with x staying a number although its
  // offset is 0.
  const float above[4] = {5.0f, 16.0f, 7.0f, 1.0f};
  EnemyContactPush(push, above, player);
  EXPECT_FLOAT_EQ(push[1], ENEMY_CONTACT_PUSH);
  EXPECT_FALSE(std::isnan(push[0]));
}

TEST(EnemyCombatRules, ClosingInWaitsForAPlayerAboveUntilLevelOrGone) {
  struct Case {
    const char* name;
    float gap, height, cooldown;
    EEnemyCloseIn choice;
  };
  // Both limits are exclusive: a height of 150 waits and a gap of 150 chases. The cooldown row
  // uses a gap of 10, so only the remaining 0.5 can turn it into a chase.
  const Case cases[] = {
      {"level and near: strike", 100.0f, 20.0f, 0.0f, ENEMYCLOSE_WIND_UP},
      {"160 above: breathe", 100.0f, 160.0f, 0.0f, ENEMYCLOSE_WAIT},
      {"150 is not within", 100.0f, 150.0f, 0.0f, ENEMYCLOSE_WAIT},
      {"gap of 150 chases", 150.0f, 0.0f, 0.0f, ENEMYCLOSE_CHASE},
      {"cooling down chases", 10.0f, 0.0f, 0.5f, ENEMYCLOSE_CHASE},
  };
  for (const Case& c : cases) EXPECT_EQ(EnemyCloseIn(c.gap, c.height, c.cooldown), c.choice) << c.name;
  // This function takes the squared gap, unlike EnemyCloseIn. Its limit is also wider, 200 against
  // 150, so a gap of 170 that would chase while closing in does not break off a wait.
  EXPECT_EQ(EnemyWaitForHeight(100.0f * 100.0f, 160.0f), ENEMYCLOSE_WAIT);
  EXPECT_EQ(EnemyWaitForHeight(100.0f * 100.0f, 149.0f), ENEMYCLOSE_WIND_UP);
  EXPECT_EQ(EnemyWaitForHeight(200.0f * 200.0f, 160.0f), ENEMYCLOSE_WAIT);  // 200 is still inside
  EXPECT_EQ(EnemyWaitForHeight(201.0f * 201.0f, 0.0f), ENEMYCLOSE_CHASE);
}

TEST(EnemyCombatRules, IceCracksAtOneHalfAndAFifthOfASecondLeft) {
  float ice = 5.0f;  // the player's ice time
  int stage = 0;
  // -1 marks a stage not reached; if a stage were skipped, its lower bound below would fail.
  float firstAt[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  // 5 s at 60 frames a second is about 300 frames; 400 only caps the loop.
  for (int frame = 0; frame < 400 && ice > 0.0f; ++frame) {
    ice -= 1.0f / 60.0f;
    const int next = EnemyIceCrackStage(ice, stage);
    EXPECT_GE(next, stage);
    if (next != stage) firstAt[next] = ice;
    stage = next;
  }
  EXPECT_EQ(stage, 3);
  // Each crack must come on the first frame under its limit, so the time falls in a window one
  // frame wide: for stage 1 between about 0.983 and 1.
  EXPECT_LT(firstAt[1], 1.0f);
  EXPECT_GT(firstAt[1], 1.0f - 1.0f / 60.0f);
  EXPECT_LT(firstAt[2], 0.5f);
  EXPECT_GT(firstAt[2], 0.5f - 1.0f / 60.0f);
  EXPECT_LT(firstAt[3], 0.2f);
  EXPECT_GT(firstAt[3], 0.2f - 1.0f / 60.0f);
  EXPECT_EQ(EnemyIceCrackStage(3.0f, 2), 2);  // never lowered
}

TEST(EnemyCombatRules, ABlockedRetreatFacesThePlayerUntilItIs800Away) {
  struct Case {
    ERetreatPhase from;
    float distance;
    bool blocked;
    ERetreatPhase to;
  };
  // The limits differ by phase, so small movements do not flip it: holding turns to approach
  // beyond 800, but approach returns to holding only under 700. At 701 a blocked flight holds
  // instead of facing, since distance is decided before the block.
  const Case cases[] = {
      {RETREAT_HOLD, 399.0f, false, RETREAT_FLEE},      {RETREAT_HOLD, 500.0f, false, RETREAT_HOLD},
      {RETREAT_HOLD, 801.0f, false, RETREAT_APPROACH},  {RETREAT_FLEE, 701.0f, true, RETREAT_HOLD},
      {RETREAT_FLEE, 300.0f, false, RETREAT_FLEE},      {RETREAT_FLEE, 300.0f, true, RETREAT_FACE},
      {RETREAT_FACE, 800.0f, false, RETREAT_FACE},      {RETREAT_FACE, 100.0f, false, RETREAT_FACE},
      {RETREAT_FACE, 800.5f, false, RETREAT_APPROACH},  {RETREAT_APPROACH, 699.0f, false, RETREAT_HOLD},
      {RETREAT_APPROACH, 750.0f, false, RETREAT_APPROACH},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnemyRetreatPhase(c.from, c.distance * c.distance, c.blocked), c.to) << c.from << " " << c.distance;
}

}  // namespace
