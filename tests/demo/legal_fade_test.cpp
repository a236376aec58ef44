// The boot's legal page comes up through the screen fade: black while the
// page waits, half dark 30 frames into its 1 s fade-in (the fade's alpha 63),
// full once the fade-in ends, and the game starts on that very frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::brightness;
using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFadeInStart = 2;  // the last black frame: the fade from black starts in the next one's update
constexpr int kHalf = kFadeInStart + 30;
constexpr int kFadeInEnd = kFadeInStart + 60;
}  // namespace

TEST(LegalPage, FadesInThroughTheScreenFadeAndStartsTheGameAtTheFadeInsEnd) {
  // Up to the fade-in's last frame, not including it: the game has not started.
  DemoRun before("legal_fade_before");
  before.gameBoot = true;
  ASSERT_EQ(before.run(kFadeInEnd), 0) << before.text("log.txt");
  EXPECT_EQ(before.text("debugLog.txt").find("CGlobalData::InitAtGameStart"), std::string::npos);

  DemoRun at("legal_fade_end");
  at.gameBoot = true;
  ASSERT_EQ(at.run(kFadeInEnd + 1), 0) << at.text("log.txt");
  const std::string log = at.text("debugLog.txt");
  const size_t fadeIn = log.find("CGameMode_ScreenFade::StartFade: from black over 1.0 s\n");
  ASSERT_NE(fadeIn, std::string::npos) << log;
  EXPECT_NE(log.find("CGlobalData::InitAtGameStart\n", fadeIn), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> black = halfFrame(before, kFadeInStart), half = halfFrame(before, kHalf),
                             full = halfFrame(at, kFadeInEnd);
  ASSERT_FALSE(black.empty() || half.empty() || full.empty());
  expectMatchesGolden("legal_black.png", w, h, black);
  expectMatchesGolden("legal_half.png", w, h, half);
  expectMatchesGolden("legal_full.png", w, h, full);
  EXPECT_EQ(brightness(black), 0);
  // Black at alpha 63 of 127 over the page leaves 64/127 of it.
  const double ratio = double(brightness(half)) / double(brightness(full));
  EXPECT_NEAR(ratio, 64.0 / 127.0, 0.02);
}
