// The demo's skinned figure animated by a tree: from demo frame 331 its walk
// plays once and cross-fades into its wave through a transient node. The
// reasons the tree raises and its shape at each are in the debug log; a
// golden picture shows the figure halfway through the cross-fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

// Demo frames (1 on the demo's first frame): the cross-fade runs from 391 to 421.
constexpr int kMidFade = 401, kLater = 411;
constexpr int captured(int demoFrame) { return kDemoStart + demoFrame - 1; }
static_assert(captured(kMidFade) % 10 == 0 && captured(kLater) % 10 == 0);

// The part of the picture the figure stands in.
constexpr int kLeft = 60, kTop = 130, kWidth = 160, kHeight = 200;

std::vector<uint8_t> crop(const std::vector<uint8_t>& rgba, int width) {
  return cropRgba(rgba, width, kLeft, kTop, kWidth, kHeight);
}

TEST(DemoActorTree, TheWalkCrossFadesIntoTheWave) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_actor_tree");
  ASSERT_EQ(demo.run(captured(kLater) + 1, "tests/demo/demo_input.txt", "--capture-every 10"), 0)
      << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  // The root is pool node 0, the walk 1, the wave 2 (taken, not linked) and the cross-fade node 3.
  const char* lines[] = {
      "CDemoMode: figure tree walks once, then waves\n",
      "CDemoMode: figure tree: walk finished (node 1) on frame 391, tree 0[1]\n",
      "CDemoMode: figure tree: wave fading in (node 2) on frame 391, tree 0[3[1 2]]\n",
      // At weight 0 the walk gives its place to the wave it names; the cross-fade node then gives its own.
      "CDemoMode: figure tree: wave blend done (node 2) on frame 421, tree 0[3[2]]\n",
  };
  size_t at = 0;
  for (const char* line : lines) {
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing: " << line << log.substr(at);
    at = next + 1;
  }
  EXPECT_EQ(log.find("CDemoMode: figure tree: walk flushed"), std::string::npos) << log;
  EXPECT_EQ(log.find("figure tree could not be built"), std::string::npos);

  std::vector<uint8_t> pictures[2];
  int i = 0;
  for (int frame : {kMidFade, kLater}) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(demo.frame(captured(frame), &width, &height, rgba)) << frame;
    ASSERT_GE(width, kLeft + kWidth);
    ASSERT_GE(height, kTop + kHeight);
    pictures[i++] = crop(rgba, width);
  }
  expectMatchesGolden("demo_tree_crossfade.png", kWidth, kHeight, pictures[0]);
  // The wave's arm goes on rising as its weight grows.
  EXPECT_NE(pictures[0], pictures[1]);
}

}  // namespace
