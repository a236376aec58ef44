// The game's boot into "bosslevel": the craft rides the flight level's looped
// spline while the giant boss, drawn as a big crate, rides its own spline
// across the craft's way ahead. The boss's action list picks the sweep of
// laser pattern 8 and switches its eye laser on a second into the level; the
// remote, tilted up for a moment, lifts the craft to the top of its window,
// where the sweep's first pass crosses it and the boss logs the hit, which
// stalls the craft. Golden
// frames of the beam sweeping from the boss across the view; a second run
// gives the same frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 412;
constexpr int kSweepLeft = 362, kSweepRight = 412;  // captures: loop frame + 64

void runLevel(const DemoRun& game) {
  ASSERT_EQ(game.run(kFrames, "tests/demo/boss_input.txt", "level=bosslevel --capture-every 2"), 0)
      << game.text("log.txt");
}
}  // namespace

TEST(BossLevel, TheGiantBossRidesItsSplineAndItsSweepHitsTheCraft) {
  DemoRun game("boss_level");
  game.shared = true;
  game.gameBoot = true;
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // In this order: the level with the boss, flight set up, the craft flying, the sweep's hit.
  const char* steps[] = {"CFMode_World: world \"bosslevel\" running: 1 sectors, 14 nodes, 380 classes, 0 errors",
                         "CPropMainCharacter: flight on profile 0, fuel 100.0\n",
                         "CPropMainCharacter: \"Fly\" at (40.0, 300.0, 4000.0)",
                         "CPropGiantSnivvetBoss: 0x2FB8C964 laser pattern 8 hits the craft in its window at 0.4"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next + 1;
  }
  EXPECT_EQ(log.find("hits the craft", log.find("hits the craft") + 1), std::string::npos)
      << "one line for the laser's first hit";
  // The craft's class stalls it on a hit: the Stall state follows the laser's hit, not before.
  const size_t hit = log.find("hits the craft");
  const size_t stall = log.find("CPropMainCharacter: \"Stall\"");
  ASSERT_NE(stall, std::string::npos) << log;
  EXPECT_GT(stall, hit);
  EXPECT_EQ(log.find("\"Death\""), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> left = halfFrame(game, kSweepLeft), right = halfFrame(game, kSweepRight);
  ASSERT_FALSE(left.empty() || right.empty());
  EXPECT_NE(left, right);
  expectMatchesGolden("boss_sweep_left.png", w, h, left);
  expectMatchesGolden("boss_sweep_right.png", w, h, right);
}

TEST(BossLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("boss_level_one"), two("boss_level_two");
  one.shared = true;  // the other test's run; the second is made afresh
  one.gameBoot = two.gameBoot = true;
  runLevel(one);
  runLevel(two);
  for (int capture : {kSweepLeft, kSweepRight}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
