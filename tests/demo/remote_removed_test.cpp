// The remote taken away in the demo level: the controller-removed set shows
// its text over the stilled level, asks for PLUS once the remote is back,
// and PLUS puts the level back to running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// Captures (the remote goes at the script's frame 190, is back at 225, PLUS at 262).
constexpr int kPlaying = 217;
constexpr int kRemoved = 244;
constexpr int kRemovedLater = 254;
constexpr int kBack = 268;
constexpr int kResumed = 297;
constexpr int kResumedLater = 322;
constexpr int kLoopFrames = 262;

// Near-white pixels of the half frame's middle band, where the status text stands.
int textPixels(const std::vector<uint8_t>& rgba, int width) {
  int count = 0;
  for (int y = 114; y < 126; ++y)
    for (int x = 100; x < 220; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
    }
  return count;
}
// Pixels whose red differs by more than 8 between two frames.
int changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i += 4) count += std::abs(int(a[i]) - int(b[i])) > 8 ? 1 : 0;
  return count;
}
}  // namespace

TEST(RemoteRemoved, TheStatusScreenHoldsTheLevelUntilTheRemoteIsBackAndPlus) {
  DemoRun game("remote_removed");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kLoopFrames, "tests/demo/remote_removed_input.txt", "--capture-every 1"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("Frames since controller disconnected: 9"), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> playing = halfFrame(game, kPlaying), removed = halfFrame(game, kRemoved),
                             removedLater = halfFrame(game, kRemovedLater), back = halfFrame(game, kBack),
                             resumed = halfFrame(game, kResumed), resumedLater = halfFrame(game, kResumedLater);
  ASSERT_FALSE(playing.empty() || removed.empty() || removedLater.empty() || back.empty() || resumed.empty() ||
               resumedLater.empty());
  expectMatchesGolden("remote_removed.png", w, h, removed);
  expectMatchesGolden("remote_back.png", w, h, back);
  // The text shows only while the screen is up; the level stands still beneath it and runs again after PLUS.
  EXPECT_EQ(textPixels(playing, w), 0);
  EXPECT_GE(textPixels(removed, w), 50);
  EXPECT_GE(textPixels(back, w), 50);
  EXPECT_EQ(textPixels(resumed, w), 0);
  EXPECT_LT(changed(removed, removedLater), 1000) << "the level is held under the status screen";
  EXPECT_GT(changed(resumed, resumedLater), 5000) << "the level runs again";
}
