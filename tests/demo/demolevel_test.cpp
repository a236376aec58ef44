// The game's start in "demolevel", played to its exit: the player turns and
// walks back to the guide behind its start; entering the zone in front of it
// starts the conversation, three lines spoken from the level's speech group 2
// (made by espeak-ng when the disc is built): the guide's in a close shot, the
// player's in a wide one, the guide's last in a tight one. Its end action
// opens the locked gate, and the player walks through it to the level's goal,
// which prepares the story's transition to "story2" and leaves through it,
// offering the save; the save made, "story2" follows. Pinned: the milestone log lines, the speech heard over
// the lines, a frame of each shot. A second run ends the level in the middle
// of the conversation: the level goes cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"
#include "tests/support/golden.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1800;
// Captures (every 2nd frame): the guide's first line, close; the player's line, wide; the guide's last, tight.
constexpr int kClose = 360, kWide = 440, kTight = 520;
// The sound's 1/60 s windows over the lines (66 ahead of the captures), and a stretch of music alone after them.
constexpr size_t kLinesFrom = 300, kLinesTo = 600, kMusicFrom = 650, kMusicTo = 870;

std::string runLevel(DemoRun& game, int frames) {
  game.gameBoot = true;
  EXPECT_EQ(game.run(frames, "tests/demo/demolevel_input.txt", "level=demolevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos) << log;
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
  return log;
}
}  // namespace

TEST(DemoLevelStory, TheGuideTalksOpensTheGateAndTheGoalLeadsOnToTheNextLevelWithTheSave) {
  DemoRun game("demolevel_story");
  const std::string log = runLevel(game, kFrames);
  // The level's own lines; the story transition's line after it has no subtitle on this disc.
  EXPECT_EQ(log.substr(0, log.find("PrepareWorldTransition:")).find("CSpeechManager:"), std::string::npos)
      << "every line has its stream\n" << log;
  EXPECT_TRUE(demotest::inOrder(
      log, {"CGameMode_World::WorldActivation: \"demolevel\"",
            "CFMode_World: world \"demolevel\" running: 2 sectors, 63 nodes, 380 classes, 0 errors",
            "CPropSmartDoor: 0x34AB49E7 locks\n",
            "CConversationManager: 0xD59A9FC2 starts at priority 249, 3 lines\n",
            "CConversationManager: line 1 of 3, 0xD59A9FC2: speaker 0, shot 2\n",
            "CheckpointLevel: snapshot of 10144 bytes, 14 node records\n",
            "CConversationManager: line 2 of 3, 0xED9098AA: speaker 1, shot 3\n",
            "CConversationManager: line 3 of 3, 0xE0D3BE73: speaker 0, shot 1\n",
            "CConversationManager: 0xD59A9FC2 ends\n", "CPropSmartDoor: 0x34AB49E7 unlocks\n",
            "CPropSmartDoor: 0x34AB49E7 opens\n",
            "PrepareWorldTransition: \"storytrans\" to \"story2\", type 3\n",
            "gPushMode: \"CGameMode_TransitionWorld\"",
            "CFMode_World: world \"storytrans\" running: 1 sectors, 4 nodes",
            "STATUS CHANGE: BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_SAVEYN",
            "STATUS CHANGE: BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK",
            "CGameMode_World::PreShutdown: \"demolevel\"", "CGlobalData::LoadLevel: \"story2\"",
            "CGameMode_TransitionWorld: hand-over to \"story2\"", "CGameMode_World::WorldActivation: \"story2\""}))
      << log;
  // The conversation plays once: the player stays in the zone through it.
  EXPECT_EQ(log.find("starts at priority", log.find("starts at priority") + 1), std::string::npos) << log;

  // The lines are heard over the level's music and the player's steps; after them the music alone stays quieter.
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  ASSERT_GT(sound.peaks.size(), kMusicTo);
  size_t loud = 0;
  double lines = 0, music = 0;
  for (size_t w = kLinesFrom; w < kLinesTo; ++w) {
    loud += sound.peaks[w] > 10000;
    lines += sound.peaks[w];
  }
  for (size_t w = kMusicFrom; w < kMusicTo; ++w) {
    EXPECT_LT(sound.peaks[w], 16000) << "window " << w;
    music += sound.peaks[w];
  }
  EXPECT_GT(loud, (kLinesTo - kLinesFrom) / 4) << "the lines are not heard";
  EXPECT_GT(lines / double(kLinesTo - kLinesFrom), 1.5 * music / double(kMusicTo - kMusicFrom));

  const int w = 320, h = 240;
  const std::vector<uint8_t> close = halfFrame(game, kClose), wide = halfFrame(game, kWide),
                             tight = halfFrame(game, kTight);
  ASSERT_FALSE(close.empty() || wide.empty() || tight.empty());
  EXPECT_NE(close, wide);
  EXPECT_NE(close, tight);
  expectMatchesGolden("demolevel_close.png", w, h, close);
  expectMatchesGolden("demolevel_wide.png", w, h, wide);
  expectMatchesGolden("demolevel_tight.png", w, h, tight);
}

TEST(DemoLevelStory, TheLevelEndingInTheMiddleOfTheConversationGoesCleanly) {
  DemoRun game("demolevel_cut_short");
  const std::string log = runLevel(game, 400);
  EXPECT_TRUE(demotest::inOrder(log, {"CConversationManager: line 2 of 3, 0xED9098AA: speaker 1, shot 3\n",
                                      "CConversationManager: 0xD59A9FC2 ends, interrupted\n",
                                      "CGlobalData::ShutdownAtGameEnd"}))
      << log;
}
