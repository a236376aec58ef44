// The asteroids minigame world "miniasteroids", booted by name and played
// twice by input script. Won: the pointer aims at each rock's lane and B
// fires; the rocks go, both friendly craft come home, the station stands.
// Lost: no shot; the three rocks bring the station down. Each run pins the
// intro, the results and their rows, and the way back (to the front end, as
// no level lies under the minigame); the won run pins the intro card with
// its prompt, the play screen and the results card (golden).
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/minigame_run.h"

using demotest::DemoRun;
using demotest::inOrder;
using demotest::playedMiniGame;

namespace {
constexpr int kFrames = 1300;
constexpr int kIntro = 300;     // the intro card, its prompt shown
constexpr int kPlay = 560;      // in play: a rock and the craft coming down at the station
constexpr int kResults = 1150;  // the results card and its prompt
}  // namespace

TEST(MiniAsteroids, WonByShootingEveryRockWhileTheCraftComeHome) {
  DemoRun game("miniasteroids_won");
  const std::string log = playedMiniGame(game, "miniasteroids", "tests/demo/miniasteroids_won_input.txt", kFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CFMode_World: world \"miniasteroids\" running: 2 sectors",
                            "CGameMode_MiniGame: \"miniasteroids\" intro shown",
                            "CGameMode_MiniGame: \"miniasteroids\" playing",
                            "Asteroids: launched kind 6 lane 0 at 1.02",
                            "Asteroids: launched kind 0 lane 1 at 1.52",
                            "Asteroids: asteroid of kind 0 destroyed",
                            "Asteroids: launched kind 0 lane 2 at 2.52",
                            "Asteroids: asteroid of kind 0 destroyed",
                            "Asteroids: launched kind 0 lane 4 at 3.02",
                            "Asteroids: asteroid of kind 0 destroyed",
                            "Asteroids: kind 6 reached the station: score 10",
                            "Asteroids: kind 6 reached the station: score 20",
                            "MiniGame: node 0x0ED96F14 game over: won",
                            "CGameMode_MiniGame: \"miniasteroids\" results shown",
                            "MiniGame: result ASTEROIDS_SCORE 20\nMiniGame: result ASTEROIDS_CRAFT 2\n"
                            "MiniGame: result ASTEROIDS_HEALTH 3\n",
                            "CGameMode_MiniGame: \"miniasteroids\" finished: back to the front end"}))
      << log;
  EXPECT_EQ(log.find("hit the station"), std::string::npos) << log;

  demotest::expectMiniGameScreens(game, "miniasteroids", kIntro, kPlay, kResults);
}

TEST(MiniAsteroids, LostWhenNoShotIsFiredAndTheRocksBringTheStationDown) {
  DemoRun game("miniasteroids_lost");
  const std::string log = playedMiniGame(game, "miniasteroids", "tests/demo/miniasteroids_lost_input.txt", kFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CGameMode_MiniGame: \"miniasteroids\" playing",
                            "Asteroids: kind 6 reached the station: score 10",
                            "Asteroids: kind 0 hit the station: health 2",
                            "Asteroids: kind 0 hit the station: health 1",
                            "Asteroids: kind 0 hit the station: health 0",
                            "MiniGame: node 0x0ED96F14 game over: lost",
                            "CGameMode_MiniGame: \"miniasteroids\" results shown",
                            "MiniGame: result ASTEROIDS_SCORE 10\nMiniGame: result ASTEROIDS_CRAFT 1\n"
                            "MiniGame: result ASTEROIDS_HEALTH 0\n",
                            "CGameMode_MiniGame: \"miniasteroids\" finished: back to the front end"}))
      << log;
  EXPECT_EQ(log.find("destroyed"), std::string::npos) << log;
}
