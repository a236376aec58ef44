// The game's boot into "moveslevel": the player, of level kind 0, punches
// (B) the loose crate beside it, then shoots its stretch arms out (C) at the
// Z on the ledge ahead and to its right, which they fetch back between the
// hands. The player logs each change of state. Golden frames: the punch, and
// the two arms out at the Z, drawn as fading yellow strips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kPunch = 242, kArmsOut = 312;  // captures: every 2nd
}  // namespace

TEST(MovesLevel, ThePlayerPunchesThenItsStretchArmsFetchTheZ) {
  DemoRun game("moves_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/moves_input.txt", "level=moveslevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"moveslevel\" running: 1 sectors, 15 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // Move, the punch and back, the arms and back, in that order, all where the player stands.
  size_t at = 0;
  for (const char* state : {"Move", "Attack", "Move", "StretchArms", "Move"}) {
    const size_t next = log.find(std::string("CPropMainCharacter: \"") + state + "\" at (", at);
    ASSERT_NE(next, std::string::npos) << state << "\n" << log;
    at = next + 1;
  }

  const int w = 320, h = 240;
  const std::vector<uint8_t> punch = halfFrame(game, kPunch), arms = halfFrame(game, kArmsOut);
  ASSERT_FALSE(punch.empty() || arms.empty());
  EXPECT_GT(brightness(punch), 0);
  EXPECT_GT(brightness(arms), 0);
  expectMatchesGolden("moves_punch.png", w, h, punch);
  expectMatchesGolden("moves_arms_out.png", w, h, arms);
}
