// The game's boot into "enemylevel": the grunt, a patrolling enemy that
// attacks without the budget, walks its square spline until the player is
// within 450, runs in, winds up and strikes; the player steps up and punches
// it down (health 1 to 0) and it dies. Golden frames: the grunt beside the
// player at its strike, then lying where the punch left it. And a grunt that
// walks into a death box in "enemyboxlevel" and counts for the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kStrike = 302, kBeaten = 332;  // captures: loop frame + 64
}  // namespace

TEST(EnemyLevel, TheGruntPatrolsEngagesStrikesAndIsPunchedDown) {
  DemoRun game("enemy_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/enemy_input.txt", "level=enemylevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"enemylevel\" running: 1 sectors, 10 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // In this order: the patrol, a knot reached, the engagement, the strike, the punch and the death.
  const char* steps[] = {"CPropPatrollingEnemy: 0x257D5055 none -> Patrol\n",
                         "CPropPatrollingEnemy: 0x257D5055 reaches knot 0\n",
                         "CPropPatrollingEnemy: 0x257D5055 Patrol -> Attack\n",
                         "CPropPatrollingEnemy: 0x257D5055 winds up a strike\n",
                         "CPropPatrollingEnemy: 0x257D5055 strikes\n",
                         "CPropPatrollingEnemy: 0x257D5055 hit (kind 0): health 0.0\n",
                         "CPropPatrollingEnemy: 0x257D5055 Attack -> FATALITY!\n"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next;
  }
  EXPECT_EQ(log.find("asks for an attack"), std::string::npos) << "a free attacker needs no budget";
  EXPECT_EQ(log.find("FATALITY! ->"), std::string::npos) << "the death holds its lock";

  const int w = 320, h = 240;
  const std::vector<uint8_t> strike = halfFrame(game, kStrike), beaten = halfFrame(game, kBeaten);
  ASSERT_FALSE(strike.empty() || beaten.empty());
  EXPECT_NE(strike, beaten);
  expectMatchesGolden("enemy_grunt_strikes.png", w, h, strike);
  expectMatchesGolden("enemy_grunt_beaten.png", w, h, beaten);
}

// "enemyboxlevel": the grunt walks its patrol, far from the player, into a death box: it dies at once, and when it
// pops it sets its bit of the level's progress type 0 and the level's count of that type becomes 1.
TEST(EnemyLevel, AGruntThatWalksIntoADeathBoxDiesAndCountsForTheLevel) {
  DemoRun game("enemy_box_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(330, "tests/demo/enemy_box_input.txt", "level=enemyboxlevel"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const char* steps[] = {"CFMode_World: world \"enemyboxlevel\" running: 1 sectors, 11 nodes",
                         "CPropPatrollingEnemy: 0x257D5055 reaches knot 1\n",
                         "CPropPatrollingEnemy: 0x257D5055 falls into a death box\n",
                         "CPropPatrollingEnemy: 0x257D5055 Patrol -> FATALITY!\n",
                         "CPropPatrollingEnemy: 0x257D5055 counts for progress type 0: bit 0 set, 1 this level\n",
                         "CPropPatrollingEnemy: 0x257D5055 pops: 1 of the wave's 0, 0 pickups\n"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next;
  }
  EXPECT_EQ(log.find("Patrol -> Attack"), std::string::npos) << "the player is out of its reach";
  EXPECT_EQ(log.find("falls into a death box", at), std::string::npos) << "it stops listening";
}
