// The game's boot into "talklevel": the player walks up to the guide standing
// before the locked door, and entering the zone in front of it starts the
// conversation. Its three lines are spoken from speech group 0's streams (made
// by espeak-ng when the disc is built): the guide's in a close shot, the
// player's in a wide one, the guide's in a tight one; its end action forces the
// door open and the chase camera comes back. Pinned: the log's lines, the sound
// heard over the lines (silent before and after), a frame of each shot, and
// the guide's face in the tight shot of its last line: its mouth (morph target
// 1 of its figure) shut as the line begins after the player's, and open on a
// spoken word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"
#include "tests/support/golden.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1000;
// Captures (every 2nd frame): the guide's first line, close; the player's line, wide; the far room through the
// open door after the end; the guide's last line, tight: its first frame (556), before a word, and a word.
constexpr int kClose = 300, kWide = 500, kThrough = 950, kShut = 556, kOpen = 650;
// The sound's 1/60 s windows: the first line starts at 311, the last ends by 772.
constexpr size_t kSpeechFrom = 311, kSpeechTo = 772;

// Pixels of the figure's dark red mouth in a half frame.
int mouthPixels(const std::vector<uint8_t>& rgba) {
  int count = 0;
  for (size_t k = 0; k + 3 < rgba.size(); k += 4)
    if (rgba[k] >= 16 && rgba[k] > 3 * rgba[k + 1] && rgba[k] > 3 * rgba[k + 2]) ++count;
  return count;
}

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/talk_input.txt", "level=talklevel --capture-every 2"), 0)
      << game.text("log.txt");
}
}  // namespace

TEST(TalkLevel, TheGuideTalksToThePlayerInItsShotsAndTheEndActionOpensTheDoor) {
  DemoRun game("talk_level");
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("CSpeechManager:"), std::string::npos) << "every line has its stream\n" << log;
  EXPECT_TRUE(demotest::inOrder(
      log, {"CFMode_World: world \"talklevel\" running: 1 sectors, 19 nodes, 380 classes, 0 errors",
            "CPropSmartDoor: 0x34AB49E7 locks\n",
            "CConversationManager: 0xD59A9FC2 starts at priority 249, 3 lines\n",
            "CConversationManager: line 1 of 3, 0xD59A9FC2: speaker 0, shot 2\n",
            "CConversationManager: line 2 of 3, 0xED9098AA: speaker 1, shot 3\n",
            "CConversationManager: line 3 of 3, 0xE0D3BE73: speaker 0, shot 1\n",
            "CConversationManager: 0xD59A9FC2 ends\n", "CPropSmartDoor: 0x34AB49E7 unlocks\n",
            "CPropSmartDoor: 0x34AB49E7 opens\n"}))
      << log;

  // The level is silent but for the speech: quiet before the first line and after the last, spoken between.
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  const int loud = sound.loudest();
  ASSERT_GT(loud, 4000) << "the lines are not heard";
  ASSERT_GT(sound.peaks.size(), kSpeechTo + 60);
  const demotest::HeardSound::Span spoken = sound.loudSpan(loud / 8);
  EXPECT_NEAR(double(spoken.first), double(kSpeechFrom), 3.0);
  EXPECT_NEAR(double(spoken.last), double(kSpeechTo), 3.0);
  EXPECT_GT(spoken.count, (kSpeechTo - kSpeechFrom) / 2) << "words over most of the lines";

  const int w = 320, h = 240;
  const std::vector<uint8_t> close = halfFrame(game, kClose), wide = halfFrame(game, kWide),
                             through = halfFrame(game, kThrough);
  ASSERT_FALSE(close.empty() || wide.empty() || through.empty());
  EXPECT_NE(close, wide);
  expectMatchesGolden("talk_close.png", w, h, close);
  expectMatchesGolden("talk_wide.png", w, h, wide);
  expectMatchesGolden("talk_through.png", w, h, through);

  const std::vector<uint8_t> shut = halfFrame(game, kShut), open = halfFrame(game, kOpen);
  ASSERT_FALSE(shut.empty() || open.empty());
  const int shutMouth = mouthPixels(shut), openMouth = mouthPixels(open);
  EXPECT_GT(shutMouth, 10) << "the mouth is seen";
  EXPECT_GT(openMouth, 2 * shutMouth) << "the mouth opens on a word";
  expectMatchesGolden("talk_mouth_shut.png", w, h, shut);
  expectMatchesGolden("talk_mouth_open.png", w, h, open);
}
