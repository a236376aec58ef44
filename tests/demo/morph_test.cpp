// The demo's morphed figure: an instance of the skinned figure plays its
// "grow" clip, whose weight track takes its one morph target from 0 to full
// weight. Golden pictures of the figure at weight 0 and at full weight; the
// log shows when the weight arrived, and the disc's set loaded and deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

// Demo frames (1 on the demo's first frame): the figure appears at 431 at weight 0, and is at full weight
// well before 511.
constexpr int kStart = 431, kFull = 511;
constexpr int captured(int demoFrame) { return kDemoStart + demoFrame - 1; }
static_assert(captured(kStart) % 10 == 0 && captured(kFull) % 10 == 0);

// The part of the picture around the figure.
constexpr int kLeft = 340, kTop = 140, kWidth = 130, kHeight = 240;

TEST(DemoMorph, TheFiguresMorphTargetGrowsWithItsWeight) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_morph");
  ASSERT_EQ(demo.run(captured(kFull) + 1, "tests/demo/demo_input.txt", "--capture-every 10"), 0)
      << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  EXPECT_NE(log.find("CDemoMode: the figure grows (1 morph target, 144 morphed vertices)\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("CDemoMode: the figure's morph reached full weight on frame "), std::string::npos) << log;
  EXPECT_NE(log.find("CDemoMode: set \"regions\" loaded: 4 cells (2 x 1 x 2), 4 batches, 4 vertices\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("CDemoMode: set \"regions\" deleted\n"), std::string::npos) << log;
  std::vector<uint8_t> pictures[2];
  int i = 0;
  for (const auto& [frame, golden] : {std::pair{kStart, "demo_morph_none.png"}, std::pair{kFull, "demo_morph_full.png"}})
    pictures[i++] = expectFrameMatchesGolden(demo, captured(frame), golden, kLeft, kTop, kWidth, kHeight);
  EXPECT_NE(pictures[0], pictures[1]);
}

}  // namespace
