// The demo level paused: PLUS opens the main page over the stilled level, its
// panel fading in; down to Quit and A ask the quit question; "no" brings the
// main page back and PLUS closes it, the level running on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// Captures: the menu shows from kOpened on (PLUS at the script's frame 250); it fades in over 30 frames.
constexpr int kBefore = 264;
constexpr int kOpened = 266;
constexpr int kHalf = kOpened + 15;
constexpr int kFull = kOpened + 45;
constexpr int kQuestion = 402;     // the question, "no" selected
constexpr int kMainAgain = 422;    // "no" answered: the main page again
constexpr int kClosed = 512;       // PLUS closed it
constexpr int kLoopFrames = 472;

// Pixels of the half frame's upper middle (where the first items stand) whose blue stands well above their red:
// the items' gradient; the level shows none there.
int itemPixels(const std::vector<uint8_t>& rgba, int width) {
  int count = 0;
  for (int y = 60; y < 105; ++y)
    for (int x = 120; x < 200; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[2] > 60 && p[2] > p[0] + 30) ++count;
    }
  return count;
}
}  // namespace

TEST(Pause, ThePauseMenuOpensAsksTheQuitQuestionAndCloses) {
  DemoRun game("pause");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kLoopFrames, "tests/demo/pause_input.txt", "--capture-every 1"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("world \"Pause Menu World\" running: 18 sectors"), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kBefore), half = halfFrame(game, kHalf),
                             full = halfFrame(game, kFull), question = halfFrame(game, kQuestion),
                             again = halfFrame(game, kMainAgain), closed = halfFrame(game, kClosed);
  ASSERT_FALSE(before.empty() || half.empty() || full.empty() || question.empty() || again.empty() ||
               closed.empty());
  // The items brighten the screen as the panel fades in.
  EXPECT_GT(brightness(full), brightness(half));
  EXPECT_GT(brightness(half), brightness(before));
  expectMatchesGolden("pause_half.png", w, h, half);
  expectMatchesGolden("pause_main.png", w, h, full);
  expectMatchesGolden("pause_question.png", w, h, question);
  // "No" brings the main page back; PLUS takes it away.
  EXPECT_EQ(itemPixels(before, w), 0);
  EXPECT_GE(itemPixels(full, w), 50);
  EXPECT_GE(itemPixels(again, w), 50);
  EXPECT_EQ(itemPixels(closed, w), 0);
}
