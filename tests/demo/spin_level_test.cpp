// The game's boot into "spinlevel": the moves level with its player of level
// kind 1, which starts in costume 0; three presses of B, each after the spin
// before has ended, give three costume spins beside the loose crate, which
// put the costumes 2, 0 and 3 on in turn. The player logs each change of
// state and each costume. Golden frames: the first spin, and the player
// after the third; two runs agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 412;
constexpr int kSpinning = 302, kAfter = 472;  // captures: every 2nd
}  // namespace

TEST(SpinLevel, ThreeCostumeSpinsPutOnTheCostumesTwoZeroAndThree) {
  DemoRun game("spin_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/spin_input.txt", "level=spinlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"spinlevel\" running: 1 sectors, 15 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // The first costume at set-up, then each spin's costume between its Attack and the Move after it.
  const std::string costume = "CMainCharacterStateAttack: costume ";
  const std::string state = "CPropMainCharacter: \"";
  const std::string steps[] = {costume + "0\n", state + "Move\" at (40.0, 100.0, 4100.0)",
                               state + "Attack\"",  costume + "2\n", state + "Move\"",
                               state + "Attack\"",  costume + "0\n", state + "Move\"",
                               state + "Attack\"",  costume + "3\n", state + "Move\""};
  size_t at = 0;
  for (const std::string& step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << "\n" << log;
    at = next + step.size();
  }
  EXPECT_EQ(log.find(costume, at), std::string::npos) << log;
  EXPECT_EQ(log.find(state + "Attack\"", at), std::string::npos) << "three spins\n" << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> spinning = halfFrame(game, kSpinning), after = halfFrame(game, kAfter);
  ASSERT_FALSE(spinning.empty() || after.empty());
  EXPECT_GT(brightness(spinning), 0);
  expectMatchesGolden("spin_spinning.png", w, h, spinning);
  expectMatchesGolden("spin_after.png", w, h, after);

  DemoRun again("spin_level_again");
  again.gameBoot = true;
  ASSERT_EQ(again.run(kFrames, "tests/demo/spin_input.txt", "level=spinlevel --capture-every 2"), 0);
  EXPECT_EQ(halfFrame(again, kSpinning), spinning) << "two runs give the same frames";
  EXPECT_EQ(halfFrame(again, kAfter), after) << "two runs give the same frames";
}
