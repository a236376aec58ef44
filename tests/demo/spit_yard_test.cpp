// The game's boot into "spityard": the spitter, 450 ahead of the player (180
// to the side, in view) and the player within its fire range, waits hidden
// for its first (drawn) time, pops up, aims at the player's body and fires,
// then taunts. The spit itself leaves on the attack animation's events, which
// the crate it is drawn as lacks: the run checks the states and the aim.
// Golden frame: the yard as it taunts; two runs give the same frames and log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 450;
constexpr int kTaunt = 460;  // a capture: loop frame + 64
constexpr const char* kArgs = "level=spityard --capture-every 10";

/// The log from `at` on, each step after the one before; false (with the missing step) when one is missing.
testing::AssertionResult inOrder(const std::string& log, const std::vector<std::string>& steps) {
  size_t at = 0;
  for (const std::string& step : steps) {
    const size_t next = log.find(step, at);
    if (next == std::string::npos) return testing::AssertionFailure() << "missing or out of order: " << step;
    at = next + step.size();
  }
  return testing::AssertionSuccess();
}

void runYard(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/spit_yard_input.txt", kArgs), 0) << game.text("log.txt");
}
}  // namespace

TEST(SpitYard, TheSpitterPopsUpAndFiresAtThePlayersBody) {
  DemoRun game("spit_yard");
  runYard(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"spityard\" running: 1 sectors, 9 nodes"), std::string::npos) << log;
  // Aimed at the player's body, its centre 59.7 above the player's feet at (40, 0, 4000).
  EXPECT_TRUE(inOrder(log, {"CPropSpittingEnemy: 0x90C996C7 none -> Idle\n",
                            "CPropSpittingEnemy: 0x90C996C7 Idle -> Boo!\n",
                            "CPropSpittingEnemy: 0x90C996C7 aims at (40.0, 59.7, 4000.0)\n",
                            "CPropSpittingEnemy: 0x90C996C7 Boo! -> Fire\n",
                            "CPropSpittingEnemy: 0x90C996C7 Fire -> Idle\n"}))
      << log;
  EXPECT_EQ(log.find("0x90C996C7 Boo! -> Look Around"), std::string::npos) << "the player is within range";

  const std::vector<uint8_t> taunt = halfFrame(game, kTaunt);
  ASSERT_FALSE(taunt.empty());
  expectMatchesGolden("spit_yard_taunt.png", 320, 240, taunt);
}

TEST(SpitYard, TwoRunsGiveTheSameFramesAndLog) {
  DemoRun one("spit_yard_one"), two("spit_yard_two");
  runYard(one);
  runYard(two);
  EXPECT_EQ(one.text("debugLog.txt"), two.text("debugLog.txt"));
  const std::vector<uint8_t> a = halfFrame(one, kTaunt), b = halfFrame(two, kTaunt);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}
