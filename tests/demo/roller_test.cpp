// The demo world's roller ball: the input script pushes the stick right for
// a second, the world's controller node passes it to the roller ball, which
// rolls along +x across the physics floor and runs out; the ball watch logs
// where it is every 10 frames, and the floor is shown from above.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

struct BallLine {
  int frame;
  float x, y, z;
};

std::vector<BallLine> ballLines(const std::string& log) {
  std::vector<BallLine> lines;
  const std::string head = "Demo ball: frame ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    BallLine l{};
    if (std::sscanf(log.c_str() + p + head.size(), "%d, position (%f, %f, %f)", &l.frame, &l.x, &l.y, &l.z) == 4)
      lines.push_back(l);
  }
  return lines;
}

// Captured frames while the ball rolls and once it has run out, and the part of the picture showing the floor.
constexpr int kRolling = 130, kRest = 300;
constexpr int kLeft = 90, kTop = 190, kWidth = 140, kHeight = 140;

TEST(DemoRoller, TheStickRollsTheBallAcrossTheFloorUntilItRunsOut) {
  const DemoRun demo("roller");
  ASSERT_EQ(demo.run(kRest + 1, "tests/demo/roller_input.txt", "world=demoworld --capture-every 10"), 0)
      << demo.text("log.txt");
  std::vector<uint8_t> pictures[2];
  int i = 0;
  for (const auto& [frame, golden] : {std::pair{kRolling, "demo_roller_rolling.png"}, std::pair{kRest, "demo_roller_rest.png"}})
    pictures[i++] = expectFrameMatchesGolden(demo, frame, golden, kLeft, kTop, kWidth, kHeight);
  EXPECT_NE(pictures[0], pictures[1]);
  const std::string log = demo.text("debugLog.txt");
  const std::vector<BallLine> lines = ballLines(log);
  ASSERT_GE(lines.size(), 20u) << log;
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].frame, 10 * int(k + 1));
  // It rests at (34, 0.5, 5) until the stick moves, rolls along +x on the floor, never sideways, and runs out
  // on the floor (which ends at x = 50).
  EXPECT_NEAR(lines.front().x, 34.0f, 0.01f);
  float last = lines.front().x, fastest = 0.0f, step = 0.0f;
  for (const BallLine& l : lines) {
    SCOPED_TRACE(l.frame);
    EXPECT_NEAR(l.y, 0.5f, 0.02f);
    EXPECT_NEAR(l.z, 5.0f, 0.02f);
    step = l.x - last;
    EXPECT_GE(step, -1e-3f);
    fastest = std::max(fastest, step);
    last = l.x;
  }
  EXPECT_GT(last, 42.0f);
  EXPECT_LT(last, 49.5f);
  EXPECT_GT(fastest, 0.5f);
  EXPECT_LT(step, 0.25f * fastest);  // running out
}

}  // namespace
