// A minigame world booted by name under an input script, and its three
// screens (intro, play, results) held to their golden half frames.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

namespace demotest {
/// The debug log of `frames` frames of `world` under `input`.
inline std::string playedMiniGame(DemoRun& game, const std::string& world, const char* input, int frames) {
  game.gameBoot = true;
  EXPECT_EQ(game.run(frames, input, "level=" + world), 0) << game.text("log.txt");
  return game.text("debugLog.txt");
}

/// The frames of the intro, play and results screens match "WORLD_intro.png", "_play" and "_results".
inline void expectMiniGameScreens(const DemoRun& game, const std::string& world, int intro, int play, int results) {
  const char* screens[] = {"intro", "play", "results"};
  const int frames[] = {intro, play, results};
  for (int i = 0; i < 3; ++i) {
    const std::vector<uint8_t> picture = halfFrame(game, frames[i]);
    ASSERT_FALSE(picture.empty()) << screens[i];
    expectMatchesGolden(world + "_" + screens[i] + ".png", 320, 240, picture);
  }
}
}  // namespace demotest
