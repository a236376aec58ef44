// The demo's row of plotted shapes (plotrow=1): a turned square, a rectangle,
// a decal on a slope and a ribbon round a ring along the bottom of the frame,
// written by the game's effect helpers; the row matches its golden image and
// two runs draw it alike.
#include <gtest/gtest.h>

#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

constexpr int kShown = kDemoStart + 40;
constexpr int kFrames = kShown + 1;
constexpr int kLeft = 170, kTop = 370, kWidth = 320, kHeight = 90;

std::vector<uint8_t> rowOf(const DemoRun& run) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (!run.frame(kShown, &width, &height, rgba)) return {};
  return cropRgba(rgba, width, kLeft, kTop, kWidth, kHeight);
}

TEST(DemoPlotRow, TheRowOfShapesMatchesItsGoldenAndTwoRunsDrawItAlike) {
  const DemoRun first("plot_row_first"), second("plot_row_second");
  ASSERT_EQ(first.run(kFrames, "tests/demo/demo_input.txt", "plotrow=1"), 0) << first.text("log.txt");
  ASSERT_EQ(second.run(kFrames, "tests/demo/demo_input.txt", "plotrow=1"), 0) << second.text("log.txt");
  expectFrameMatchesGolden(first, kShown, "demo_plot_row.png", kLeft, kTop, kWidth, kHeight);
  const std::vector<uint8_t> a = rowOf(first), b = rowOf(second);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the two runs' rows differ";
}

}  // namespace
