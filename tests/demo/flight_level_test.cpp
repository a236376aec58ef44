// The game's boot into "flightlevel": the craft rides the looped flight spline
// in front of the spline camera; the remote, tilted down, steers it into the
// yard's plane, where it stalls (10 fuel lost) and tumbles, and 2 s later it
// recovers and flies on, tilted right. Golden frames: the craft in flight over
// the yard, tumbling in its stall, and flying on banked after the recovery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// The level fades in some 200 frames after the boot; the stall's 2 s need the rest.
constexpr int kFrames = 392;
constexpr int kFlying = 242, kStalling = 302, kRecovered = 442;  // captures: loop frame + 64
}  // namespace

TEST(FlightLevel, TheCraftStrikesTheGroundStallsAndRecovers) {
  DemoRun game("flight_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/flight_input.txt", "level=flightlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"flightlevel\" running: 1 sectors, 11 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // In this order: flight set up with a full tank, the stall with what the strike left, the recovery.
  const char* steps[] = {"CPropMainCharacter: flight on profile 0, fuel 100.0\n",
                         "CPropMainCharacter: \"Fly\" at (40.0, 300.0, 4000.0)",
                         "CMainCharacterStateStall: fuel 88.4, health 5.0\n", "CPropMainCharacter: \"Stall\" at",
                         "CPropMainCharacter: \"Fly\" at"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next + 1;
  }
  EXPECT_EQ(log.find("\"Death\""), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> flying = halfFrame(game, kFlying), stalling = halfFrame(game, kStalling),
                             recovered = halfFrame(game, kRecovered);
  ASSERT_FALSE(flying.empty() || stalling.empty() || recovered.empty());
  EXPECT_NE(flying, stalling);
  EXPECT_NE(stalling, recovered);
  expectMatchesGolden("flight_flying.png", w, h, flying);
  expectMatchesGolden("flight_stalling.png", w, h, stalling);
  expectMatchesGolden("flight_recovered.png", w, h, recovered);
}
