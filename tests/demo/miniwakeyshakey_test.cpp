// The wakey shakey minigame world "miniwakeyshakey", booted by name and
// played twice by input script. Won: the pad answers each level's target
// window in time; every floor is cleared. Lost: nothing is answered; every
// target times out until the play time runs out. Each run pins the intro,
// the results and their rows, and the way back (to the front end, as no
// level lies under the minigame); the won run pins the intro card, the play
// screen with the four windows' buttons and the results card (golden).
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/minigame_run.h"

using demotest::DemoRun;
using demotest::inOrder;
using demotest::playedMiniGame;

namespace {
constexpr int kFrames = 1300;
constexpr int kIntro = 300;     // the intro card, its prompt shown
constexpr int kPlay = 530;      // the third level: its target at window 2
constexpr int kResults = 800;   // the results card and its prompt
}  // namespace

TEST(MiniWakeyShakey, WonByAnsweringEveryTargetInTime) {
  DemoRun game("miniwakeyshakey_won");
  const std::string log = playedMiniGame(game, "miniwakeyshakey", "tests/demo/miniwakeyshakey_won_input.txt", kFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CFMode_World: world \"miniwakeyshakey\" running: 2 sectors",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" intro shown",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" playing",
                            "WakeyShakey: level 1 target window 3",
                            "WakeyShakey: floor 1 cleared, 1 correct",
                            "WakeyShakey: level 2 target window 4",
                            "WakeyShakey: floor 2 cleared, 2 correct",
                            "WakeyShakey: level 3 target window 2",
                            "WakeyShakey: floor 3 cleared, 3 correct",
                            "WakeyShakey: every level cleared",
                            "MiniGame: node 0xEF3E1C9C game over: won",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" results shown",
                            // 3 correct of the 6 row values other than 1.
                            "MiniGame: result WAKEY_SHAKEY_CORRECT 3\nMiniGame: result WAKEY_SHAKEY_WRONG 0\n"
                            "MiniGame: result WAKEY_SHAKEY_ACCURACY 50%\n",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" finished: back to the front end"}))
      << log;
  EXPECT_EQ(log.find("wrong combination"), std::string::npos) << log;

  demotest::expectMiniGameScreens(game, "miniwakeyshakey", kIntro, kPlay, kResults);
}

TEST(MiniWakeyShakey, LostWhenNoTargetIsAnsweredBeforeThePlayTimeRunsOut) {
  DemoRun game("miniwakeyshakey_lost");
  const std::string log = playedMiniGame(game, "miniwakeyshakey", "tests/demo/miniwakeyshakey_lost_input.txt", kFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CGameMode_MiniGame: \"miniwakeyshakey\" playing",
                            "WakeyShakey: wrong combination (too slow), 1 wrong",
                            "WakeyShakey: wrong combination (too slow), 3 wrong",
                            "WakeyShakey: time up",
                            "MiniGame: node 0xEF3E1C9C game over: lost",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" results shown",
                            "MiniGame: result WAKEY_SHAKEY_CORRECT 0\nMiniGame: result WAKEY_SHAKEY_WRONG 3\n"
                            "MiniGame: result WAKEY_SHAKEY_ACCURACY 0%\n",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" finished: back to the front end"}))
      << log;
  EXPECT_EQ(log.find("cleared"), std::string::npos) << log;
}
