// The game's boot into "flicklevel": the player jumps, and a downward flick of
// the remote in the air (no button) turns the jump into a butt bounce, which
// holds the player in the air for its hang. Golden frame: the player held in
// the air at the top of the hang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 330;
constexpr int kHanging = 324;  // capture: loop frame + 64
}  // namespace

TEST(FlickLevel, AFlickInTheAirTurnsTheJumpIntoAButtBounce) {
  DemoRun game("flick_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/flick_input.txt", "level=flicklevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const char* steps[] = {"CFMode_World: world \"flicklevel\" running: 1 sectors, 9 nodes",
                         "CPropMainCharacter: \"Jump\" at (40.0, ", "CPropMainCharacter: \"ButtBounce\" at (40.0, 1"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next;
  }
  EXPECT_EQ(log.find("which does not exist"), std::string::npos) << "the dust node is found";
  const std::vector<uint8_t> hanging = halfFrame(game, kHanging);
  ASSERT_FALSE(hanging.empty());
  expectMatchesGolden("flick_buttbounce_hang.png", 320, 240, hanging);
}
