// The pause menu's option pages in the demo level: the main page stands on
// the scrolling bands; on the video page ten presses of right move the
// picture 10 to the right; on the audio page each press raises the music by
// 10, the slider sound of each step louder than the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::HeardSound;

namespace {
constexpr int kFrames = 572;
constexpr int kMain = 307;          // PLUS at 262: the main page at full strength on its bands
constexpr int kVideoBefore = 345;   // the video page, the picture not moved yet
constexpr int kVideoMoved = 392;    // ten presses of right later
constexpr int kSliderPresses[4] = {437, 457, 477, 497};
constexpr int kAudioLead = 65;      // the sound's windows run this many frames ahead of the captured frames

// Columns of the half frame's left edge that are black from top to bottom.
int blackColumns(const std::vector<uint8_t>& rgba, int width, int height) {
  int columns = 0;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] > 8 || p[1] > 8 || p[2] > 8) return columns;
    }
    ++columns;
  }
  return columns;
}
}  // namespace

TEST(PausePages, TheVideoPageMovesThePictureAndTheAudioPageRaisesTheMusic) {
  DemoRun game("pause_pages");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/pause_pages_input.txt", "--capture-every 1"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("world \"Pause Menu World\" running: 18 sectors"), std::string::npos) << log;
  EXPECT_NE(log.find("CPauseMenuScreen_VideoOptions: screen offset 10\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("screen offset 11"), std::string::npos) << log;
  for (const char* step : {"music volume 190\n", "music volume 200\n", "music volume 210\n", "music volume 220\n"})
    EXPECT_NE(log.find(std::string("CPauseMenuScreen_AudioOptions: ") + step), std::string::npos) << step << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> main = halfFrame(game, kMain), before = halfFrame(game, kVideoBefore),
                             moved = halfFrame(game, kVideoMoved);
  ASSERT_FALSE(main.empty() || before.empty() || moved.empty());
  expectMatchesGolden("pause_pages_main.png", w, h, main);
  expectMatchesGolden("pause_pages_video.png", w, h, moved);
  // Ten display pixels to the right: five black columns of the half frame at the left edge.
  EXPECT_LT(blackColumns(before, w, h), 2);
  EXPECT_GE(blackColumns(moved, w, h), 4);
  EXPECT_LE(blackColumns(moved, w, h), 6);

  // Each step's slider sound plays at the new music level: the last louder than the first.
  HeardSound heard;
  ASSERT_TRUE(heard.read(game));
  auto loudestAfter = [&](int frame) {
    const size_t from = size_t(frame + kAudioLead), to = std::min(heard.peaks.size(), from + 12);
    int peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, heard.peaks[i]);
    return peak;
  };
  const int first = loudestAfter(kSliderPresses[0]), last = loudestAfter(kSliderPresses[3]);
  EXPECT_GT(first, 1000) << "the slider sound is heard";
  EXPECT_GT(last, first + first / 20);
}
