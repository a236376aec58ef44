// The game's boot into "trailslevel": a crate thrown along an arc with a
// projectile trail riding beside it, the green streak lagging behind the
// crate and fading to its tail, and hot-rod smoke from a fixed exhaust, its
// ribbon and particles travelling the smoke's shaping spline. Golden frames:
// the crate rising over the floor, then come down at the far side with the
// streak drawn in after it and the smoke still rising.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 300;
constexpr int kRising = 240, kLanded = 300;  // captures: every 10th; the level runs from about 205
}  // namespace

TEST(TrailsLevel, AThrownCrateLeavesAStreakAndTheExhaustSmokes) {
  DemoRun game("trails_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/trails_input.txt", "level=trailslevel --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"trailslevel\" running: 1 sectors, 9 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> rising = halfFrame(game, kRising), landed = halfFrame(game, kLanded);
  ASSERT_FALSE(rising.empty() || landed.empty());
  EXPECT_NE(rising, landed);
  expectMatchesGolden("trails_rising.png", w, h, rising);
  expectMatchesGolden("trails_landed.png", w, h, landed);
}
