// The game's boot into "leaflevel": leaves of a 2 x 2 sheet glide and tumble
// down in a box between two posts, each drawn with a companion, while a wind
// cone at the box's side blows a translucent, scrolling tube of gust across
// it and pushes them about, and the player walks in from the left through
// them, its sphere pushing them aside and kicking more up. Golden frames 1 s
// and 4 s after the fade-in: the player among the leaves, then the leaves
// fallen and turned and the tube moved on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 412;
constexpr int kFirst = 282, kLater = 462;  // captured numbers: the boot's frames come first
const std::string kLeavesCrc = "c9ae7dc4";  // the name CRC of "Leaves"
}  // namespace

TEST(LeafLevel, LeavesFallBetweenThePostsAndTheGustBlowsThem) {
  DemoRun game("leaf_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/leaf_input.txt", "level=leaflevel leaflog=1 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  // Every second the leaves' counts: the 120 main leaves and the extra ones the gust and the player have kicked up.
  const std::string counts = "CFallingLeaves: 0x" + kLeavesCrc + ": ";
  int lines = 0;
  for (size_t at = log.find(counts); at != std::string::npos; at = log.find(counts, at + 1)) {
    int inPlay = 0, resting = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + at + counts.size(), "%d leaves in play, %d resting", &inPlay, &resting), 2);
    EXPECT_GE(inPlay, 120);
    EXPECT_LE(inPlay, 200);
    EXPECT_EQ(resting, 0);
    ++lines;
  }
  EXPECT_GE(lines, 2) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"leaflevel\" running: 1 sectors, 15 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const int w = 320, h = 240;
  const std::vector<uint8_t> first = halfFrame(game, kFirst), later = halfFrame(game, kLater);
  ASSERT_FALSE(first.empty() || later.empty());
  EXPECT_NE(first, later);
  expectMatchesGolden("leaves_falling.png", w, h, first);
  expectMatchesGolden("leaves_blown.png", w, h, later);
}

// Two runs give the same frames.
TEST(LeafLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("leaf_level_again" + std::to_string(i));
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/leaf_input.txt", "level=leaflevel --capture-every 2"), 0);
    frames[i] = halfFrame(game, kLater);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}
