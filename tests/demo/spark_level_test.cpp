// The game's boot into "sparklevel": the giant stands in the yard, sparks
// born at random places along a spline manager's spline ahead of it fly up
// and fall. A cloud particle effect of cartoon puffs (outlines, inset
// bodies, loop lines) round the giant's feet hits it (each hit logged,
// particlelog=1) and throws it forward out of the cloud.
// Then A fires its eye laser at the ramp ahead; while the head sinks the
// beam's hits run down the ramp and feed the scorch trail that is the
// giant's second effect, which glows and cools. Log lines in order, golden
// frames of the beam burning and of the cooled trail, and two runs give the
// same frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 342;
constexpr int kBurning = 352, kCooled = 402;  // captures: every 2nd; the level runs from about 217
constexpr float kRampFootZ = 2800.0f;        // the ramp rises from the yard's floor here, away from the giant
const float kRampSlope = std::tan(30.0f * 3.14159265f / 180.0f);
}  // namespace

TEST(SparkLevel, TheCloudHitsTheGiantAndItsLaserBurnsAScorchDownTheRamp) {
  DemoRun game("spark_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/spark_input.txt", "level=sparklevel particlelog=1 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;  // the sparks' spline resolved among them
  EXPECT_EQ(log.find("class not built"), std::string::npos) << log;
  const size_t running =
      log.find("CFMode_World: world \"sparklevel\" running: 1 sectors, 15 nodes, 380 classes, 0 errors");
  ASSERT_NE(running, std::string::npos) << log;

  // The cloud's hits come first, each on the cloud's axis level with the giant; then the beam and its trail.
  const std::string hit = "CFxDangerousParticle: 0x7F85AB07: particle ";
  const size_t firstHit = log.find(hit, running);
  ASSERT_NE(firstHit, std::string::npos) << log;
  int hits = 0;
  size_t lastHit = firstHit;
  for (size_t at = firstHit; at != std::string::npos; at = log.find(hit, at + 1)) {
    int slot = -1;
    float p[3] = {};
    ASSERT_EQ(std::sscanf(log.c_str() + at + hit.size(), "%d hits the player at (%f, %f, %f)", &slot, &p[0], &p[1],
                          &p[2]),
              4)
        << log.substr(at, 100);
    EXPECT_GE(slot, 0);
    EXPECT_LT(slot, 60);
    EXPECT_EQ(p[0], 40.0f);
    EXPECT_EQ(p[1], 0.0f);
    ++hits;
    lastHit = at;
  }
  EXPECT_GE(hits, 3) << log;
  const size_t on = log.find("GiantSnivvet: laser beam on", running);
  ASSERT_NE(on, std::string::npos) << log;
  EXPECT_LT(lastHit, on) << "the hits throw the giant out of the cloud before it fires";
  const std::string started = "CFxScorch: 0xE97253BF: trail started at (";
  const size_t trail = log.find(started, on);
  ASSERT_NE(trail, std::string::npos) << log;
  EXPECT_EQ(log.find(started, trail + 1), std::string::npos) << "one sweep, one trail";
  float at[3] = {};
  ASSERT_EQ(std::sscanf(log.c_str() + trail + started.size(), "%f, %f, %f", &at[0], &at[1], &at[2]), 3);
  EXPECT_EQ(at[0], 40.0f);
  EXPECT_NEAR(at[1], (kRampFootZ - at[2]) * kRampSlope, 2.0f) << "on the ramp's top face";
  EXPECT_NE(log.find("GiantSnivvet: laser beam off", trail), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> burning = halfFrame(game, kBurning), cooled = halfFrame(game, kCooled);
  ASSERT_FALSE(burning.empty() || cooled.empty());
  EXPECT_NE(burning, cooled);
  expectMatchesGolden("spark_burning.png", w, h, burning);
  expectMatchesGolden("spark_cooled.png", w, h, cooled);
}

TEST(SparkLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("spark_level_again" + std::to_string(i));
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/spark_input.txt", "level=sparklevel --capture-every 2"), 0);
    frames[i] = halfFrame(game, kBurning);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}
