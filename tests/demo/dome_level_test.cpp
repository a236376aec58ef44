// The game's boot into "domelevel": grass tufts sway in the sector's wind
// under a three-layer sky dome (a lit dome, a band of hills masked by the
// dome's alpha, spinning clouds) until the second room's camera takes the
// view and its own wind bends them the other way. Golden frames 1.0 s and
// 2.6 s into the level show the turn and the bend; the lightning sky's
// bolts flash and darken the lit dome from one frame to the next; the wind
// probe logs the wind at a fixed point every 60 frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
// Captures: the level's first frame is capture 202, and a second of it is 60 more.
constexpr int kMeadow = 274, kRidge = 370;
const char* const kArgs = "level=domelevel windprobe=0,0,-350 --capture-every 2";

// The sum of red, green and blue over the top third of a half frame: the sky only.
long skyBrightness(const std::vector<uint8_t>& rgba, int width, int height) {
  long sum = 0;
  for (int y = 0; y < height / 3; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      sum += p[0] + p[1] + p[2];
    }
  return sum;
}
}  // namespace

TEST(DomeLevel, GrassSwaysInTheSectorWindThenTheRoomsAndTheDomeTurnsAndFlashes) {
  DemoRun game("dome_level");
  game.shared = true;
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/dome_input.txt", kArgs), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"domelevel\" running: 1 sectors, 14 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // The sector's wind along +x while the first room's camera looks; the second room's steady 1.2 toward -x.
  const std::string probe = "CWindManager: wind at (0.0, 0.0, -350.0): (";
  const size_t first = log.find(probe + "0.40, 0.00, -0.00)\n");
  ASSERT_NE(first, std::string::npos) << log;
  const size_t second = log.find(probe + "0.55, 0.00, -0.00)\n", first);
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_NE(log.find(probe + "-1.20, 0.00, -0.00)\n", second), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> meadow = halfFrame(game, kMeadow), ridge = halfFrame(game, kRidge);
  ASSERT_FALSE(meadow.empty() || ridge.empty());
  // Some bolt's flash darkens the lit dome by a tenth from one capture to the next.
  int darkened = 0;
  for (int c = kMeadow; c + 2 <= kRidge; c += 2) {
    const std::vector<uint8_t> a = halfFrame(game, c), b = halfFrame(game, c + 2);
    ASSERT_FALSE(a.empty() || b.empty());
    darkened += skyBrightness(b, w, h) * 10 < skyBrightness(a, w, h) * 9;
  }
  EXPECT_GE(darkened, 1) << "the flashes darken the lit dome";
  expectMatchesGolden("dome_meadow.png", w, h, meadow);
  expectMatchesGolden("dome_ridge.png", w, h, ridge);
}

// Two runs give the same frames.
TEST(DomeLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("dome_level_again" + std::to_string(i));
    game.shared = i == 0;  // the other test's run; the second is made afresh
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/dome_input.txt", kArgs), 0);
    frames[i] = halfFrame(game, kRidge);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}
