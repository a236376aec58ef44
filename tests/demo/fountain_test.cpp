// The demo world's particle fountain: a particle system in the world's
// simulation sprays ten particles a second that live 2.5 s, bounce on the
// ground's collision mesh and nudge the light crate they come down on; the
// fountain logs its live particles and the crate every 10 frames, and the
// ground round it is shown from the side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

struct FountainLine {
  int frame;
  int live;
  float crateX, crateY;
};

std::vector<FountainLine> fountainLines(const std::string& log) {
  std::vector<FountainLine> lines;
  const std::string head = "Demo fountain: frame ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    FountainLine l{};
    if (std::sscanf(log.c_str() + p + head.size(), "%d, %d particles live, crate at (%f, %f)", &l.frame, &l.live,
                    &l.crateX, &l.crateY) == 4)
      lines.push_back(l);
  }
  return lines;
}

constexpr int kFrames = 300, kShown = 250;
constexpr int kLeft = 250, kTop = 230, kWidth = 140, kHeight = 80;

TEST(DemoFountain, TheFountainKeepsItsParticlesAndNudgesTheCrate) {
  const DemoRun demo("fountain");
  ASSERT_EQ(demo.run(kFrames + 1, "tests/demo/demo_input.txt", "world=demoworld --capture-every 10"), 0)
      << demo.text("log.txt");
  expectFrameMatchesGolden(demo, kShown, "demo_fountain.png", kLeft, kTop, kWidth, kHeight);
  const std::string log = demo.text("debugLog.txt");
  const std::vector<FountainLine> lines = fountainLines(log);
  ASSERT_GE(lines.size(), 25u) << log;
  for (size_t k = 0; k < lines.size(); ++k) {
    const FountainLine& l = lines[k];
    SCOPED_TRACE(l.frame);
    EXPECT_EQ(l.frame, 10 * int(k + 1));
    // Ten a second, each for 2.5 s: the count climbs by one every 6 frames and then holds at 25.
    const int expected = std::min(25, l.frame / 6);
    EXPECT_GE(l.live, expected - 2);
    EXPECT_LE(l.live, expected + 1);
    EXPECT_NEAR(l.crateY, 0.25f, 0.02f);
  }
  EXPECT_NEAR(lines.front().crateX, 37.6f, 0.005f);
  EXPECT_GT(lines.back().crateX, lines.front().crateX + 0.05f);  // pushed along the spray
  EXPECT_LT(lines.back().crateX, 39.0f);
}

}  // namespace
