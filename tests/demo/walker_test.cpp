// The demo world's walker drawn by the world: its map of the floor in the
// right of the screen, with the closed middle, the planned route as a line
// and the walker's marker on it. Golden pictures of the map at two times of
// the walk show the marker moved along the route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

// Captured frames: the walker on its first leg, then on the far side of the closed middle.
constexpr int kEarly = 60, kLate = 120;
// The map and its outline.
constexpr int kLeft = 464, kTop = 194, kWidth = 132, kHeight = 132;

TEST(DemoWalker, TheWorldDrawsTheRouteAndTheWalkerOnIt) {
  const DemoRun demo("demo_walker");
  ASSERT_EQ(demo.run(kLate + 1, "tests/demo/demo_input.txt", "--capture-every 10 world=demoworld"), 0)
      << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  ASSERT_NE(log.find("CDemoWalker: route found after "), std::string::npos) << log;
  EXPECT_NE(log.find("CDemoWalker: route point (1.00, 4.00)\nCDemoWalker: route point (2.00, 5.00)\n"),
            std::string::npos)
      << log;
  std::vector<uint8_t> pictures[2];
  int i = 0;
  for (const auto& [frame, golden] : {std::pair{kEarly, "demo_walker_early.png"}, std::pair{kLate, "demo_walker_late.png"}})
    pictures[i++] = expectFrameMatchesGolden(demo, frame, golden, kLeft, kTop, kWidth, kHeight);
  EXPECT_NE(pictures[0], pictures[1]);
}

}  // namespace
