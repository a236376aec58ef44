// The game's boot into "tintlevel": a security camera sweeping over a floor
// with a lamp post and a crate inside a sphere of warm light, forty coins
// turning about them in two sprite lists, speed streaks rushing at the
// camera, and a sphere of cold light riding across the camera's place, which
// tints what lies inside it from within. Golden frames a second apart: the
// view has turned, the coins have turned, the streaks have moved and the cold
// sphere has come over the camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kFirst = 312, kLater = 372;  // the cold sphere then lies over the camera  // captured numbers: the boot's frames come first
}  // namespace

TEST(TintLevel, CoinsTurnTheLampTintsItsCrateAndStreaksRush) {
  DemoRun game("tint_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/tint_input.txt", "level=tintlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"tintlevel\" running: 1 sectors, 51 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> first = halfFrame(game, kFirst), later = halfFrame(game, kLater);
  ASSERT_FALSE(first.empty() || later.empty());
  EXPECT_NE(first, later);
  expectMatchesGolden("tint_coins.png", w, h, first);
  expectMatchesGolden("tint_coins_turned.png", w, h, later);
}

// Two runs give the same frames.
TEST(TintLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("tint_level_again" + std::to_string(i));
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/tint_input.txt", "level=tintlevel --capture-every 2"), 0);
    frames[i] = halfFrame(game, kLater);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}
