// The game's boot into "hudlevel": its two variable overlays, shown from the
// start, print the Z count into a text and fill a row of 27 seed icons; half
// a second in, 10 Zs are added and the text reads "10", a second in, 5 seeds
// and the first five icons are full. Golden frames: "10" over 27 empty icons,
// then five of them full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 260;
constexpr int kZsAdded = 250, kSeedsAdded = 320;  // captures: loop frame + 64
}  // namespace

TEST(HudLevel, TheZCountPrintsTenAndFiveSeedIconsFill) {
  DemoRun game("hud_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/hud_input.txt", "level=hudlevel --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const size_t zs = log.find("AddToGameVariable: variable 78 now 10\n");
  ASSERT_NE(zs, std::string::npos) << log;
  EXPECT_NE(log.find("AddToGameVariable: variable 79 now 5\n", zs), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> ten = halfFrame(game, kZsAdded), seeds = halfFrame(game, kSeedsAdded);
  ASSERT_FALSE(ten.empty() || seeds.empty());
  EXPECT_NE(ten, seeds);
  expectMatchesGolden("hud_z_ten.png", w, h, ten);
  expectMatchesGolden("hud_five_seeds.png", w, h, seeds);
}
