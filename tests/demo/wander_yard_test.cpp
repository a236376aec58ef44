// The game's boot into "wanderyard": the wanderer, a patrolling enemy in its
// wander mode, walks the floor's navigation mesh by planned routes, each to
// the centre of a zone drawn at random, while the player stands and watches.
// The test follows the route ends in the order of the log; golden frames of
// the yard in two stages of the wander; two runs give the same frames and log.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 432;
constexpr int kEarly = 312, kLate = 492;  // captures: loop frame + 64
constexpr const char* kArgs = "level=wanderyard --capture-every 2";
constexpr const char* kWanderer = "CPropPatrollingEnemy: 0x10B2DAA9 ";

/// The x and z of every route end the wanderer logged, in order.
std::vector<std::pair<int, int>> routeEnds(const std::string& log) {
  std::vector<std::pair<int, int>> out;
  const std::string key = std::string(kWanderer) + "wanders to ";
  for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    int x = 0, z = 0;
    if (std::sscanf(log.c_str() + at + key.size(), "%d %d", &x, &z) == 2) out.emplace_back(x, z);
  }
  return out;
}

void runYard(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/wander_yard_input.txt", kArgs), 0) << game.text("log.txt");
}
}  // namespace

TEST(WanderYard, TheWandererWalksPlannedRoutesToRandomZonesOfTheFloorsMesh) {
  DemoRun game("wander_yard");
  runYard(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"wanderyard\" running: 1 sectors, 10 nodes"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(kWanderer) + "none -> Random Patrol\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(std::string(kWanderer) + "Random Patrol ->"), std::string::npos) << "it never leaves its wander";
  EXPECT_EQ(log.find(std::string(kWanderer) + "finds no route"), std::string::npos) << log;
  // The zone centres walked to, in order: a rectangle's middle, a triangle's its x middle on its near side. The
  // first plan, on taking up the wander, is replaced at its first update (its waypoint 0 is not steered for).
  const std::vector<std::pair<int, int>> ends = routeEnds(log);
  const std::vector<std::pair<int, int>> expected = {{-320, 3500}, {-320, 3320}, {-200, 3440}, {-320, 3320},
                                                     {-80, 3320},  {-80, 3320},  {-80, 3260},  {-200, 3440},
                                                     {-320, 3320}, {-320, 3500}, {-320, 3320}, {-200, 3380}};
  ASSERT_GE(ends.size(), expected.size()) << log;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ends[i], expected[i]) << i;

  const int w = 320, h = 240;
  const std::vector<uint8_t> early = halfFrame(game, kEarly), late = halfFrame(game, kLate);
  ASSERT_FALSE(early.empty() || late.empty());
  EXPECT_NE(early, late);
  expectMatchesGolden("wander_yard_early.png", w, h, early);
  expectMatchesGolden("wander_yard_late.png", w, h, late);
}

TEST(WanderYard, TwoRunsGiveTheSameFramesAndLog) {
  DemoRun one("wander_yard_one"), two("wander_yard_two");
  runYard(one);
  runYard(two);
  EXPECT_EQ(one.text("debugLog.txt"), two.text("debugLog.txt"));
  for (int capture : {kEarly, kLate}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
