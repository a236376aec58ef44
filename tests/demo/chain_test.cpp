// The demo world's hanging chain: five boxes of the world script held by
// joint nodes, a ball and socket to the world and hinges to each other, let
// go level, fall and swing under the pivot in their own simulation; the
// chain watch logs the last link and how far the joints' anchors have come
// apart every 10 frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

struct ChainLine {
  int frame;
  float x, y, apart;
};

std::vector<ChainLine> chainLines(const std::string& log) {
  std::vector<ChainLine> lines;
  const std::string head = "Demo chain: frame ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    ChainLine l{};
    if (std::sscanf(log.c_str() + p + head.size(), "%d, last link at (%f, %f), anchors apart %f", &l.frame, &l.x,
                    &l.y, &l.apart) == 4)
      lines.push_back(l);
  }
  return lines;
}

// A captured frame in mid-swing, the chain bent as it passes under the pivot (the run is deterministic), and the
// part of the picture where the chain is shown.
constexpr int kMidSwing = 110, kFrames = 200;
constexpr int kLeft = 24, kTop = 96, kWidth = 176, kHeight = 96;
constexpr float kPivotX = -40.0f, kPivotY = 10.0f;
// The last link's centre lies 4.5 links from the pivot.
constexpr float kReach = 4.5f;

TEST(DemoChain, AChainOfBoxesHangsFromABallAndSocketAndSwingsUnderIt) {
  const DemoRun demo("chain");
  ASSERT_EQ(demo.run(kFrames, "tests/demo/demo_input.txt", "world=demoworld --capture-every 10"), 0)
      << demo.text("log.txt");
  expectFrameMatchesGolden(demo, kMidSwing, "demo_chain_swing.png", kLeft, kTop, kWidth, kHeight);

  const std::string log = demo.text("debugLog.txt");
  ASSERT_NE(log.find("Demo chain: 5 links hang from a ball and socket at (-40.0, 10.0, 0.0)\n"), std::string::npos)
      << log;
  const std::vector<ChainLine> lines = chainLines(log);
  ASSERT_GE(lines.size(), 15u) << log;
  bool right = false, left = false, low = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const ChainLine& l = lines[i];
    SCOPED_TRACE(l.frame);
    EXPECT_EQ(l.frame, 10 * int(i + 1));
    // The joints hold (0.033 measured at the worst) and the chain never reaches further than its length.
    EXPECT_LT(l.apart, 0.05f);
    EXPECT_LE(std::hypot(l.x - kPivotX, l.y - kPivotY), kReach + 0.05f);
    EXPECT_LE(l.y, kPivotY + 0.01f);
    right = right || l.x > kPivotX + 2.0f;
    left = left || l.x < kPivotX - 2.0f;
    low = low || l.y < kPivotY - 4.0f;
  }
  // Let go to the right, it falls, swings through under the pivot and out to the left.
  EXPECT_TRUE(right);
  EXPECT_TRUE(low);
  EXPECT_TRUE(left);
}

}  // namespace
