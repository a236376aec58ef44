// The front end's credits bubble: the credits world fades in, a page of three
// lines under a picture stands a second, the credits switch to scrolling and
// three lines rise from the bottom of the screen; the end line fades the
// credits out and the front end returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// Captures every 2 frames of the main loop, numbered from the logos' 64.
constexpr int kFrames = 1312;
constexpr int kPage = 752;       // the page and its picture
constexpr int kScrolling = 1152;  // three lines on their way up
constexpr int kFrontEnd = 1372;   // the menu again
}  // namespace

TEST(Credits, ThePageTheScrollingLinesAndBackToTheFrontEnd) {
  DemoRun game("credits");
  game.gameBoot = true;
  game.frontEnd = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/credits_input.txt", "--capture-every 2"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  size_t p = 0;
  for (const char* line : {"CGameMode_FullFrontEnd: the credits", "gPushMode: \"Credits World\"",
                           "CFMode_World: world \"Credits World\" running: 1 sectors, 4 nodes",
                           "CGameMode_ScreenFade::StartFade: from black over 1.0 s",
                           "CGameMode_ScreenFade::StartFade: to black over 1.0 s", "CGameMode_FullFrontEnd: state 1",
                           "CFMode_World: world \"Full Frontend Levels World\" running"}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }
  const int w = 320, h = 240;
  const std::vector<uint8_t> page = halfFrame(game, kPage), scrolling = halfFrame(game, kScrolling),
                             menu = halfFrame(game, kFrontEnd);
  ASSERT_FALSE(page.empty() || scrolling.empty() || menu.empty());
  EXPECT_NE(halfFrame(game, kScrolling - 20), scrolling);  // the lines move
  expectMatchesGolden("credits_page.png", w, h, page);
  expectMatchesGolden("credits_scrolling.png", w, h, scrolling);
}
