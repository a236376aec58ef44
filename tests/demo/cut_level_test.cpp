// The game's boot into "cutlevel": the level opens on its intro cutscene, the
// camera actor's two shots with the guide walking off to the side. Two seconds
// in, the director's "PlayCutscene" asks for the scene, which waits for the
// intro to end: the same camera actor's close shot of the guide, standing at
// the scene's actor place and waving, then, cut, its wide shot, under the
// cutscene bars; at its end the level's camera is back and the guide walks
// where it stood before. The scene's line is the guide's, spoken from the cut
// level's speech group 1 as the scene starts. A second run opens the pause
// menu on the cutscene's page during the scene's close shot and skips the rest
// with A, which ends the line. Pinned: the log's lines, the sound heard over
// the line (silent before it and after) and a frame of each shot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"
#include "tests/support/golden.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 600;
// Captures (every 10th frame): the intro's wide shot, the scene's close and wide shots, and after it.
constexpr int kIntro = 380, kClose = 460, kWide = 540, kAfter = 640;
constexpr int kWidth = 320, kHeight = 240;
// The sound's 1/60 s windows: the scene's line is spoken from 462 to 596.
constexpr size_t kSpeechFrom = 462, kSpeechTo = 596;

std::string runLevel(DemoRun& game, const char* input) {
  game.gameBoot = true;
  EXPECT_EQ(game.run(kFrames, input, "level=cutlevel --capture-every 10"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(demotest::inOrder(
      log, {"CGameMode_World::WorldActivation: \"cutlevel\"", "CCutsceneManager: cutscene 1dcea718 plays\n",
            "CFMode_World: world \"cutlevel\" running: 1 sectors, 8 nodes, 380 classes, 0 errors",
            "CCutsceneManager: cutscene ends\n",
            "CConversationManager: line 1 of 1, 0x2FDB35C1: speaker 0, shot 0\n",
            "CCutsceneManager: cutscene f8786479 plays\n", "CConversationManager: 0x2FDB35C1 ends",
            "CCutsceneManager: cutscene ends\n",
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

  // The level is silent but for the line: quiet before the scene and after it, spoken between.
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  const int loud = sound.loudest();
  ASSERT_GT(loud, 4000) << "the line is not heard";
  const demotest::HeardSound::Span spoken = sound.loudSpan(loud / 8);
  EXPECT_NEAR(double(spoken.first), double(kSpeechFrom), 3.0);
  EXPECT_NEAR(double(spoken.last), double(kSpeechTo), 3.0);
  EXPECT_GT(spoken.count, (kSpeechTo - kSpeechFrom) / 2) << "words over most of the line";
}

TEST(CutLevel, TheCutscenePageSkipsTheSceneWithA) {
  DemoRun game("cut_skip");
  const std::string log = runLevel(game, "tests/demo/cut_skip_input.txt");
  EXPECT_TRUE(demotest::inOrder(log, {"CCutsceneManager: cutscene f8786479 plays\n",
                                      "CConversationManager: 0x2FDB35C1 ends, interrupted\n",
                                      "CCutsceneManager: cutscene ends\n"}))
      << log;
  // Skipped during the close shot: by the wide shot's time the level's camera is back.
  const std::vector<uint8_t> skipped = halfFrame(game, kAfter);
  ASSERT_FALSE(skipped.empty());
  expectMatchesGolden("cut_skipped.png", kWidth, kHeight, skipped);
}
