// The game's boot into the demo level, seen: black while the level loads, half
// way through its fade from black, then the running level
// with the walking figure, the lightmapped crate, the caster and the box that
// fell from the sky resting on the ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;

namespace {
// The boot's four logo movies are shown before the level: 15 frames each and a black one before each, captured
// between the frames of the main loop.
constexpr int kLogoFrames = 64;
constexpr int kLastBlack = 139 + kLogoFrames;  // the level is in; its fade from black starts in the next frame's update
constexpr int kHalf = kLastBlack + 4;
constexpr int kFadedIn = kLastBlack + 9;  // the first frame the fade no longer darkens
constexpr int kRunningFrame = 400;        // of the main loop: the box has come to rest
constexpr int kRunning = kRunningFrame + kLogoFrames;

std::vector<uint8_t> halfFrame(const DemoRun& run, int number) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (!run.frame(number, &width, &height, rgba)) {
    ADD_FAILURE() << "frame " << number << " missing";
    return {};
  }
  return demotest::halfSize(rgba, width, height);
}

long brightness(const std::vector<uint8_t>& rgba) {
  long sum = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
  return sum;
}
}  // namespace

TEST(LevelFrames, TheLevelFadesInFromBlackAndShowsItsProps) {
  DemoRun game("level_frames");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kRunningFrame + 1, "tests/demo/demo_input.txt", "--capture-every 1"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> black = halfFrame(game, kLastBlack), half = halfFrame(game, kHalf),
                             faded = halfFrame(game, kFadedIn), running = halfFrame(game, kRunning);
  ASSERT_FALSE(black.empty() || half.empty() || faded.empty() || running.empty());
  EXPECT_EQ(brightness(black), 0);
  // Half way through the fade the level shows at about half its brightness (the box moves meanwhile).
  const double ratio = double(brightness(half)) / double(brightness(faded));
  EXPECT_NEAR(ratio, 0.5, 0.1);
  expectMatchesGolden("level_black.png", w, h, black);
  expectMatchesGolden("level_half.png", w, h, half);
  expectMatchesGolden("level_running.png", w, h, running);
}
