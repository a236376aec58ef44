// The demo world's physics: a simulation node drops a unit box from 5 units
// onto a static mesh ground; the box watch logs its height every 10 frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

struct BoxLine {
  int frame;
  float height;
  bool asleep;
};

std::vector<BoxLine> boxLines(const std::string& log) {
  std::vector<BoxLine> lines;
  const std::string head = "Demo box: frame ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    BoxLine l{};
    char state[16] = {};
    if (std::sscanf(log.c_str() + p + head.size(), "%d, height %f, %15[a-z]", &l.frame, &l.height, state) == 3) {
      l.asleep = std::string(state) == "asleep";
      lines.push_back(l);
    }
  }
  return lines;
}

// Captured frames of the fall and of the rest (the run is deterministic), and the part of the picture where the
// box is shown.
constexpr int kFallEarly = 70, kFallLate = 90, kRest = 350;
constexpr int kLeft = 0, kTop = 180, kWidth = 80, kHeight = 180;

TEST(DemoBox, TheBoxFallsFromFiveUnitsAndComesToRestAsleepOnTheGround) {
  const DemoRun demo("box");
  ASSERT_EQ(demo.run(kRest + 1, "tests/demo/demo_input.txt", "world=demoworld --capture-every 10"), 0)
      << demo.text("log.txt");
  std::vector<uint8_t> pictures[3];
  int i = 0;
  for (const auto& [frame, golden] :
       {std::pair{kFallEarly, "demo_box_fall_early.png"}, std::pair{kFallLate, "demo_box_fall_late.png"},
        std::pair{kRest, "demo_box_rest.png"}})
    pictures[i++] = expectFrameMatchesGolden(demo, frame, golden, kLeft, kTop, kWidth, kHeight);
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_NE(pictures[1], pictures[2]);
  const std::string log = demo.text("debugLog.txt");
  ASSERT_NE(log.find("Demo box: the ground's collision mesh is in"), std::string::npos) << log;
  const std::vector<BoxLine> lines = boxLines(log);
  ASSERT_GE(lines.size(), 5u) << log;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].frame, 10 * int(i + 1));
  // Free fall at 9.8 units/s² from rest, stepped at 60 Hz, until it meets the ground at height 0.5.
  for (const BoxLine& l : lines) {
    const float t = float(l.frame) / 60.0f;
    const float free = 5.0f - 4.9f * t * t;
    if (free < 0.6f) break;
    EXPECT_NEAR(l.height, free, 0.15f) << "frame " << l.frame;
    EXPECT_FALSE(l.asleep);
  }
  // It rests half its size above the ground, asleep by frame 300 and from then on.
  int asleepAt = -1;
  for (const BoxLine& l : lines) {
    if (l.asleep && asleepAt < 0) asleepAt = l.frame;
    if (asleepAt >= 0) {
      EXPECT_TRUE(l.asleep) << "frame " << l.frame;
      EXPECT_NEAR(l.height, 0.5f, 0.01f) << "frame " << l.frame;
    }
  }
  EXPECT_GE(asleepAt, 0) << log;
  EXPECT_LE(asleepAt, 300);
  ASSERT_FALSE(lines.empty());
  EXPECT_GE(lines.back().frame, 300);
}

}  // namespace
