// The demo's skinned figure walking through the scene: a one-weight
// display-list skin drawn in the normal mode with an outline as its second
// pass. Golden pictures of the part of the scene it walks through, at two
// times of its walk, show it posed and moved by its walk loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

// Demo frames (1 on the demo's first frame): the figure starts at 250; two times of its walk.
constexpr int kEarly = 281, kLate = 321;
constexpr int captured(int demoFrame) { return kDemoStart + demoFrame - 1; }
static_assert(captured(kEarly) % 10 == 0 && captured(kLate) % 10 == 0);

// The part of the picture the figure walks through in that time.
constexpr int kLeft = 80, kTop = 150, kWidth = 240, kHeight = 160;

std::vector<uint8_t> crop(const std::vector<uint8_t>& rgba, int width) {
  return cropRgba(rgba, width, kLeft, kTop, kWidth, kHeight);
}

TEST(DemoSkin, TheSkinnedFigureWalksThroughTheScene) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_skin");
  ASSERT_EQ(demo.run(captured(kLate) + 1, "tests/demo/demo_input.txt", "--capture-every 10"), 0)
      << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  EXPECT_NE(log.find("CDemoMode: the skinned figure walks (6 bones, 1 weight, display list)\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("bWaitGXDrawSync"), std::string::npos);
  std::vector<uint8_t> pictures[2];
  int i = 0;
  for (const auto& [frame, golden] : {std::pair{kEarly, "demo_skin_early.png"}, std::pair{kLate, "demo_skin_late.png"}}) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(demo.frame(captured(frame), &width, &height, rgba)) << frame;
    ASSERT_GE(width, kLeft + kWidth);
    ASSERT_GE(height, kTop + kHeight);
    pictures[i] = crop(rgba, width);
    expectMatchesGolden(golden, kWidth, kHeight, pictures[i++]);
  }
  // It has moved on between the two.
  EXPECT_NE(pictures[0], pictures[1]);
}

}  // namespace
