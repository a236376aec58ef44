// The game's boot into "liquidslevel": a goo surface over its box, its cells
// wobbling and its picture scrolling, a plume of steam rising from a vent in
// its middle, a gloop stream pouring from above, and a drip whose drops land
// on the floor plane under the goo, each landing logged. Golden frames: the
// goo with the steam's first puffs, then the goo moved on and the column
// risen higher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kEarly = 272, kLater = 332;  // captures: every 2nd; the level runs from about 217
}  // namespace

TEST(LiquidsLevel, TheGooWobblesAndTheSteamRises) {
  DemoRun game("liquids_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/liquids_input.txt", "level=liquidslevel liquidlog=1 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"liquidslevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
  // The drops fall from the point straight down onto the plane.
  EXPECT_NE(log.find("CFxDrip: landed at -400.0 0.0 200.0\n"), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> early = halfFrame(game, kEarly), later = halfFrame(game, kLater);
  ASSERT_FALSE(early.empty() || later.empty());
  EXPECT_NE(early, later);
  expectMatchesGolden("liquids_early.png", w, h, early);
  expectMatchesGolden("liquids_later.png", w, h, later);
}
