// The game's boot into "boblevel": three floating crates of the "Bobbing
// Object" class bob and rock out of step on a pool, the third drifting along
// its spline and leaving a ripple on the water every half second. Golden
// frames a second apart: the drifter has moved on and its trail of ripples has
// grown; the other two have risen or sunk each their own way. Two runs give
// the same frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kFirst = 312, kLater = 372;  // captured numbers: the boot's frames come first
}  // namespace

TEST(BobLevel, CratesBobOutOfStepAndTheDrifterLeavesRipples) {
  DemoRun game("bob_level");
  game.shared = true;
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/bob_input.txt", "level=boblevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"boblevel\" running: 1 sectors, 13 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const int w = 320, h = 240;
  const std::vector<uint8_t> first = halfFrame(game, kFirst), later = halfFrame(game, kLater);
  ASSERT_FALSE(first.empty() || later.empty());
  EXPECT_NE(first, later);
  expectMatchesGolden("bob_drifting.png", w, h, first);
  expectMatchesGolden("bob_drifted.png", w, h, later);
}

TEST(BobLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("bob_level_again" + std::to_string(i));
    game.shared = i == 0;  // the other test's run; the second is made afresh
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/bob_input.txt", "level=boblevel --capture-every 2"), 0);
    frames[i] = halfFrame(game, kLater);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}
