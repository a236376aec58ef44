// The game's boot into "cutlevel": the level opens on its intro cutscene, the
// camera actor's two shots with the guide walking off to the side. Two seconds
// in, the director's "PlayCutscene" asks for the scene, which waits for the
// intro to end: the same camera actor's close shot of the guide, standing at
// the scene's actor place and waving, then, cut, its wide shot, under the
// cutscene bars; at its end the level's camera is back and the guide walks
// where it stood before. A second run opens the pause menu on the cutscene's
// page during the scene's close shot and skips the rest with A. Pinned: the
// log's lines and a frame of each shot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 600;
// Captures (every 10th frame): the intro's wide shot, the scene's close and wide shots, and after it.
constexpr int kIntro = 380, kClose = 460, kWide = 540, kAfter = 640;
constexpr int kWidth = 320, kHeight = 240;

std::string runLevel(DemoRun& game, const char* input) {
  game.gameBoot = true;
  EXPECT_EQ(game.run(kFrames, input, "level=cutlevel --capture-every 10"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(demotest::inOrder(
      log, {"CGameMode_World::WorldActivation: \"cutlevel\"", "CCutsceneManager: cutscene 1dcea718 plays\n",
            "CFMode_World: world \"cutlevel\" running: 1 sectors, 8 nodes, 380 classes, 0 errors",
            "CCutsceneManager: cutscene ends\n",
            "CCutsceneManager: cutscene f8786479 plays\n", "CCutsceneManager: cutscene ends\n",
            "CGameMode_World::PreShutdown: \"cutlevel\""}))
      << log;
  return log;
}
}  // namespace

TEST(CutLevel, TheIntroThenAScriptedSceneCutFromACloseShotToAWideOneGiveTheLevelBack) {
  DemoRun game("cut_level");
  runLevel(game, "tests/demo/cut_input.txt");
  const std::vector<uint8_t> intro = halfFrame(game, kIntro), close = halfFrame(game, kClose),
                             wide = halfFrame(game, kWide), after = halfFrame(game, kAfter);
  ASSERT_FALSE(intro.empty() || close.empty() || wide.empty() || after.empty());
  EXPECT_NE(close, wide);
  expectMatchesGolden("cut_intro.png", kWidth, kHeight, intro);
  expectMatchesGolden("cut_close.png", kWidth, kHeight, close);
  expectMatchesGolden("cut_wide.png", kWidth, kHeight, wide);
  expectMatchesGolden("cut_after.png", kWidth, kHeight, after);
}

TEST(CutLevel, TheCutscenePageSkipsTheSceneWithA) {
  DemoRun game("cut_skip");
  runLevel(game, "tests/demo/cut_skip_input.txt");
  // Skipped during the close shot: by the wide shot's time the level's camera is back.
  const std::vector<uint8_t> skipped = halfFrame(game, kAfter);
  ASSERT_FALSE(skipped.empty());
  expectMatchesGolden("cut_skipped.png", kWidth, kHeight, skipped);
}
