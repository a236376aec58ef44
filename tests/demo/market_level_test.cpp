// The game's boot into "marketlevel", whose two minigames the level's minigame
// manager starts from their reference points, one after the other, each
// cutting to the minigames' camera with its HUD and back to the chase camera
// when it ends. Run one pushes the train back (A every 6th frame) and wins
// the train stoppers, its player leaning into the train with the clips of
// the pushing set, then leaves the sign alone and loses the business
// ownership; run two lets the train run through and loses, then shakes the
// sign loose (A every 10th frame) and wins, its sparks thrown up. The sign
// game is asked for once while the train runs, and refused with one line.
// Each run pins its games' log lines in order and golden frames: the
// countdown's "3" over the train's bar, the sign game's text over its tug
// bar, its lost and won texts, and the train run through to the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1400;

/// Each line found after the one before it.
void expectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing in order: " << line << "\n" << log;
    at = found + line.size();
  }
}

struct Golden {
  int frame;
  const char* name;
};

void expectGoldens(const DemoRun& game, const std::vector<Golden>& goldens) {
  for (const Golden& g : goldens) {
    SCOPED_TRACE(g.name);
    const std::vector<uint8_t> picture = halfFrame(game, g.frame);
    ASSERT_FALSE(picture.empty());
    expectMatchesGolden(g.name, 320, 240, picture);
  }
}
}  // namespace

TEST(MarketLevel, TheTrainIsPushedBackAndTheSignIsKept) {
  DemoRun game("market_level_train");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/market_level_won_train_input.txt", "level=marketlevel --capture-every 20"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const size_t refused = log.find("StartMiniGame: a minigame is running");
  EXPECT_EQ(log.find("StartMiniGame: a minigame is running", refused + 1), std::string::npos) << log;
  expectInOrder(log, {"COverlayManager: overlay of variable 63 fading in",
                      "COverlayManager: overlay of variable 64 fading in",
                      // The player's clips are the pushing set's while it pushes.
                      "TrainStopers: the character pushes with animations 0xC885DB15",
                      "TrainStopers: the game begins at difficulty 0",
                      "TrainStopers: countdown text 0x8235E7A4",  // "3"
                      "\"MiniGame_TrainStopers\" at (40.0, 0.0, 3900.0)",
                      // The sign game asked for while the train runs: refused, once.
                      "StartMiniGame: a minigame is running: node 0x63B1BC73 is skipped",
                      "TrainStopers: countdown text 0xAE4526F6",  // "2"
                      "TrainStopers: countdown text 0xD8E9B07C",  // "1"
                      "TrainStopers: countdown text 0x0C8A5923",  // "Push!"
                      "TrainStopers: the train starts",
                      "TrainStopers: the game is won after 46 pushes",
                      "\"Move\" at (40.0, -0.3, 3900.0)",
                      "COverlayManager: overlay of variable 63 hidden",
                      "COverlayManager: overlay of variable 24 fading in",
                      "COverlayManager: overlay of variable 65 fading in",
                      "BusinessOwnership: info text 0x2BF7BDBC",  // "Shake the sign!"
                      "BusinessOwnership: the game begins at difficulty 0",
                      "\"MiniGame_Ownership\" at (-400.0, 0.0, 3850.0)",
                      "BusinessOwnership: info text 0x104A3120",  // "The owner keeps the shop"
                      "BusinessOwnership: the game is lost after 0 shakes, the sign at 0 percent",
                      "\"GiantSnivvet\" at (-400.0, -0.3, 3850.0)",
                      "COverlayManager: overlay of variable 65 hidden"});
  expectGoldens(game,
                {{300, "market_train_countdown.png"}, {900, "market_sign_shake.png"}, {1180, "market_sign_lost.png"}});
}

TEST(MarketLevel, TheTrainRunsThroughAndTheSignIsWon) {
  DemoRun game("market_level_sign");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/market_level_won_sign_input.txt", "level=marketlevel --capture-every 20"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  expectInOrder(log, {"TrainStopers: the game begins at difficulty 0", "TrainStopers: the train starts",
                      "TrainStopers: the game is lost after 0 pushes",
                      "COverlayManager: overlay of variable 64 hidden",
                      "BusinessOwnership: the game begins at difficulty 0",
                      "BusinessOwnership: info text 0x79422A88",  // "The shop is yours!"
                      "BusinessOwnership: the game is won after 15 shakes, the sign at 100 percent",
                      "COverlayManager: overlay of variable 24 hidden"});
  expectGoldens(game, {{620, "market_train_through.png"}, {980, "market_sign_won.png"}});
}
