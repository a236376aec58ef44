// The game's boot into "rotatelevel": the player walks onto the see-saw in
// front of it, which sinks under the player while its partner rises as far;
// the rotating platform to the left turns; the spline platform on the left
// runs to the end of its rail, where a condition on "IsPlatformAtEndOfSpline"
// echoes and switches on the motion-vector platform on the right, which runs
// out, pauses and comes back; the player entering the zone round the see-saw
// makes a condition run "ActivateTemporaryPlatform" on the ghost beyond it,
// which turns solid. The player logs boarding and riding the see-saw with its
// place. Golden frames: the see-saws at rest with the spinner turned, the
// glider at its rail's end and the shuttle out; then the see-saw sunk under
// the player with the ghost solid beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kTurning = 252, kSeeSawDown = 312;  // captures: every 2nd
}  // namespace

TEST(RotateLevel, ThePlayerSinksTheSeeSawBesideTheTurningAndShuttlingPlatforms) {
  DemoRun game("rotate_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/rotate_input.txt", "level=rotatelevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"rotatelevel\" running: 1 sectors, 18 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // Boards the see-saw, which sinks under the player: a line of the ride has it well below its rest height.
  const std::string boards = "boards platform 0xC65E30D8";
  ASSERT_NE(log.find(boards), std::string::npos) << log;
  float lowest = 1e9f;
  const std::string rides = "platform 0xC65E30D8";
  for (size_t p = log.find(rides); p != std::string::npos; p = log.find(rides, p + 1)) {
    float at[3], facing[4], on[3];
    if (std::sscanf(log.c_str() + p + rides.size(), " at (%f, %f, %f) facing (%f, %f, %f, %f), platform at (%f, %f, %f)",
                    &at[0], &at[1], &at[2], &facing[0], &facing[1], &facing[2], &facing[3], &on[0], &on[1],
                    &on[2]) == 10)
      lowest = std::fmin(lowest, on[1]);
  }
  EXPECT_LT(lowest, -20.0f) << log;  // sunk under the player
  EXPECT_GE(lowest, -90.0f - 1e-3f);  // at most half its travel below its rest at -10

  const int w = 320, h = 240;
  const std::vector<uint8_t> turning = halfFrame(game, kTurning), down = halfFrame(game, kSeeSawDown);
  ASSERT_FALSE(turning.empty() || down.empty());
  EXPECT_NE(turning, down);
  expectMatchesGolden("rotate_spinner_and_seesaws.png", w, h, turning);
  expectMatchesGolden("rotate_seesaw_down.png", w, h, down);
}
