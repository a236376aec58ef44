// The scrap scramble minigame world "miniscrapscramble", booted by name and
// played twice by input script. Won: the crane carries the first three
// pieces over their own bins and drops them, reaching the target of 3.
// Lost: a good piece goes into the bad bin, a bad one after it, and the
// countdown runs out on 1 correct drop. Each run pins the dealing, the
// drops, the results and their rows and the way back (to the front end, as
// no level lies under the minigame); the won run pins the intro card, the
// play screen with the crane over the good bin and the results card.
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/minigame_run.h"

using demotest::DemoRun;
using demotest::inOrder;
using demotest::playedMiniGame;

namespace {
constexpr int kFrames = 1400;
constexpr int kIntro = 300;    // the intro card, its prompt shown
constexpr int kPlay = 650;     // the third piece on the crane over the good bin, pieces waiting
constexpr int kResults = 1200; // the results card and its prompt
}  // namespace

TEST(MiniScrapScramble, WonByDroppingThreePiecesIntoTheirBins) {
  DemoRun game("miniscrapscramble_won");
  const std::string log =
      playedMiniGame(game, "miniscrapscramble", "tests/demo/miniscrapscramble_won_input.txt", kFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CFMode_World: world \"miniscrapscramble\" running: 2 sectors",
                            "CGameMode_MiniGame: \"miniscrapscramble\" intro shown",
                            "CGameMode_MiniGame: \"miniscrapscramble\" playing",
                            "ScrapScramble: piece 1 kind 0 mesh",
                            "ScrapScramble: piece 1 kind 0 into the good bin: 1 correct",
                            "ScrapScramble: piece 2 kind 1 into the bad bin: 2 correct",
                            "ScrapScramble: piece 3 kind 0 into the good bin: 3 correct",
                            "ScrapScramble: play over: 3 correct of 3",
                            "MiniGame: node 0x06AA66AF game over: won",
                            "CGameMode_MiniGame: \"miniscrapscramble\" results shown",
                            "MiniGame: result SCRAP_SCRAMBLE_CORRECT 3\nMiniGame: result SCRAP_SCRAMBLE_DROPPED 3\n"
                            "MiniGame: result SCRAP_SCRAMBLE_TARGET 3\n",
                            "CGameMode_MiniGame: \"miniscrapscramble\" finished: back to the front end"}))
      << log;
  EXPECT_EQ(log.find(": wrong"), std::string::npos) << log;

  demotest::expectMiniGameScreens(game, "miniscrapscramble", kIntro, kPlay, kResults);
}

TEST(MiniScrapScramble, LostWhenTheCountdownRunsOutShortOfTheTarget) {
  DemoRun game("miniscrapscramble_lost");
  const std::string log =
      playedMiniGame(game, "miniscrapscramble", "tests/demo/miniscrapscramble_lost_input.txt", kFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CGameMode_MiniGame: \"miniscrapscramble\" playing",
                            "ScrapScramble: piece 1 kind 0 into the bad bin: wrong",
                            "ScrapScramble: piece 2 kind 1 into the bad bin: 1 correct",
                            "ScrapScramble: play over: 1 correct of 3",
                            "MiniGame: node 0x06AA66AF game over: lost",
                            "CGameMode_MiniGame: \"miniscrapscramble\" results shown",
                            "MiniGame: result SCRAP_SCRAMBLE_CORRECT 1\nMiniGame: result SCRAP_SCRAMBLE_DROPPED 2\n"
                            "MiniGame: result SCRAP_SCRAMBLE_TARGET 3\n",
                            "CGameMode_MiniGame: \"miniscrapscramble\" finished: back to the front end"}))
      << log;
}
