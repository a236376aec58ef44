// The game's boot into "fountlevel": a security camera sweeping over a floor
// where the fountain, the game's sprite particle system, throws drops out
// from the surface of its trigger sphere, swirling and varied in colour;
// drops that reach the floor die into splashes of an advanced decal system;
// beside it, glints of a cover-area effect sparkle on a crate's faces.
// Golden frames a sixth of a second apart, and two runs give the same frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 300;
constexpr int kFirst = 300, kLater = 360;  // captured numbers: the boot's frames come first
}  // namespace

TEST(FountLevel, DropsLeaveTheBallSwirlAndSplashOnTheFloor) {
  DemoRun game("fount_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/fount_input.txt", "level=fountlevel --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"fountlevel\" running: 1 sectors, 9 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const int w = 320, h = 240;
  const std::vector<uint8_t> first = halfFrame(game, kFirst), later = halfFrame(game, kLater);
  ASSERT_FALSE(first.empty() || later.empty());
  EXPECT_NE(first, later);
  expectMatchesGolden("fount_drops.png", w, h, first);
  expectMatchesGolden("fount_drops_later.png", w, h, later);
}

TEST(FountLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("fount_level_again" + std::to_string(i));
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/fount_input.txt", "level=fountlevel --capture-every 10"), 0);
    frames[i] = halfFrame(game, kLater);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}
