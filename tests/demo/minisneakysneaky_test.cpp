// The sneaky sneaky minigame world "minisneakysneaky", booted by name and
// played twice by input script. Won: the disguise catches the first three
// pickups on the left, in the middle and on the right, then keeps still in
// the middle while the woken guard looks, and collects the 5 of its target.
// Lost: it moves while the guard looks and is squashed. Each run pins the
// falls and catches, the guard, the results and their rows and the way
// back (to the front end, as no level lies under the minigame); the won
// run pins the intro card, the play screen with the guard's "!" and the
// results card.
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/minigame_run.h"

using demotest::DemoRun;
using demotest::inOrder;
using demotest::playedMiniGame;

namespace {
constexpr int kFrames = 1300;
constexpr int kIntro = 300;     // the intro card, its prompt shown
constexpr int kPlay = 680;      // the guard looking, its "!" shown, a pickup falling
constexpr int kResults = 1150;  // the results card and its prompt
}  // namespace

TEST(MiniSneakySneaky, WonByCatchingFivePickupsAndKeepingStillWhileTheGuardLooks) {
  DemoRun game("minisneakysneaky_won");
  const std::string log = playedMiniGame(game, "minisneakysneaky", "tests/demo/minisneakysneaky_won_input.txt", kFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CFMode_World: world \"minisneakysneaky\" running: 2 sectors",
                            "CGameMode_MiniGame: \"minisneakysneaky\" intro shown",
                            "CGameMode_MiniGame: \"minisneakysneaky\" playing",
                            "SneakySneaky: pickup 1 caught on the left: 1 collected",
                            "SneakySneaky: pickup 2 caught on the middle: 2 collected",
                            "SneakySneaky: pickup 3 caught on the right: 3 collected",
                            "SneakySneaky: the vase hit the floor",
                            "SneakySneaky: the guard wakes (sleep_wake) and looks",
                            "SneakySneaky: pickup 2 caught on the middle: 4 collected",
                            "SneakySneaky: not detected; the guard sleeps",
                            "SneakySneaky: pickup 2 caught on the middle: 5 collected",
                            "SneakySneaky: play over: 5 collected of 5",
                            "MiniGame: node 0x59E9B808 game over: won",
                            "CGameMode_MiniGame: \"minisneakysneaky\" results shown",
                            "MiniGame: result SNEAKY_SNEAKY_COLLECTED 5\nMiniGame: result SNEAKY_SNEAKY_TARGET 5\n",
                            "CGameMode_MiniGame: \"minisneakysneaky\" finished: back to the front end"}))
      << log;
  EXPECT_EQ(log.find("squashed"), std::string::npos) << log;

  demotest::expectMiniGameScreens(game, "minisneakysneaky", kIntro, kPlay, kResults);
}

TEST(MiniSneakySneaky, LostWhenTheDisguiseMovesWhileTheGuardLooks) {
  DemoRun game("minisneakysneaky_lost");
  const std::string log =
      playedMiniGame(game, "minisneakysneaky", "tests/demo/minisneakysneaky_lost_input.txt", kFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CGameMode_MiniGame: \"minisneakysneaky\" playing",
                            "SneakySneaky: pickup 2 caught on the middle: 1 collected",
                            "SneakySneaky: the vase hit the floor",
                            "SneakySneaky: the guard wakes (sleep_wake) and looks",
                            "SneakySneaky: squashed by the guard",
                            "SneakySneaky: play over: 1 collected of 5",
                            "MiniGame: node 0x59E9B808 game over: lost",
                            "CGameMode_MiniGame: \"minisneakysneaky\" results shown",
                            "MiniGame: result SNEAKY_SNEAKY_COLLECTED 1\nMiniGame: result SNEAKY_SNEAKY_TARGET 5\n",
                            "CGameMode_MiniGame: \"minisneakysneaky\" finished: back to the front end"}))
      << log;
  EXPECT_EQ(log.find("not detected"), std::string::npos) << log;
}
