// The game's boot into "enemyyard": the grunt, a free attacker, walks its
// square until the player is near, runs in and strikes; the player punches it
// down and it pops where it lies, on the floor it rests on. The pacer walks its
// square there and back, never engaging. Golden frames: both enemies coming
// as the player waits, and the yard after the pop, the pacer alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 432;
constexpr int kComing = 302, kPopped = 432;  // captures: loop frame + 64

/// The knots the node reached, in the order of the log.
std::vector<int> knots(const std::string& log, const std::string& node) {
  std::vector<int> out;
  const std::string key = "CPropPatrollingEnemy: " + node + " reaches knot ";
  for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1))
    out.push_back(std::stoi(log.substr(at + key.size())));
  return out;
}
}  // namespace

TEST(EnemyYard, TheGruntIsPunchedDownAndPopsWhileThePacerGoesThereAndBack) {
  DemoRun game("enemy_yard");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/enemy_yard_input.txt", "level=enemyyard --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"enemyyard\" running: 1 sectors, 12 nodes"), std::string::npos) << log;
  const char* steps[] = {"CPropPatrollingEnemy: 0x257D5055 Patrol -> Attack\n",
                         "CPropPatrollingEnemy: 0x257D5055 strikes\n",
                         "CPropPatrollingEnemy: 0x257D5055 Attack -> FATALITY!\n",
                         "CPropPatrollingEnemy: 0x257D5055 pops: "};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next;
  }
  EXPECT_EQ(log.find("0x315398D1 Patrol ->"), std::string::npos) << "the pacer never leaves its patrol";
  // There and back over four knots: 0, 1, 2, 3, 3, 2, 1, 0, 0, 1, ...
  const int order[] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3};
  const std::vector<int> reached = knots(log, "0x315398D1");
  ASSERT_GE(reached.size(), 6u) << log;
  for (size_t i = 0; i < reached.size() && i < std::size(order); ++i) EXPECT_EQ(reached[i], order[i]) << i;

  const int w = 320, h = 240;
  const std::vector<uint8_t> coming = halfFrame(game, kComing), popped = halfFrame(game, kPopped);
  ASSERT_FALSE(coming.empty() || popped.empty());
  EXPECT_NE(coming, popped);
  expectMatchesGolden("enemy_yard_coming.png", w, h, coming);
  expectMatchesGolden("enemy_yard_popped.png", w, h, popped);
}
