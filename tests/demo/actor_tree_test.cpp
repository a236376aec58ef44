// The demo's figure animated by a tree: its walk plays once and cross-fades
// into its wave through a transient node; the reasons the tree raises and
// its shape at each are in the debug log.
#include <gtest/gtest.h>

#include "tests/demo/demo_run.h"

namespace {

using namespace demotest;

TEST(DemoActorTree, TheWalkCrossFadesIntoTheWave) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_actor_tree");
  ASSERT_EQ(demo.run(kDemoStart + 160), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  // The root is pool node 0, the walk 1, the wave 2 (taken, not linked) and the cross-fade node 3.
  const char* lines[] = {
      "CDemoMode: figure tree walks once, then waves\n",
      "CDemoMode: figure tree: walk finished (node 1), tree 0[1]\n",
      "CDemoMode: figure tree: wave fading in (node 2), tree 0[3[1 2]]\n",
      // At weight 0 the walk gives its place to the wave it names; the cross-fade node then gives its own.
      "CDemoMode: figure tree: wave blend done (node 2), tree 0[3[2]]\n",
  };
  size_t at = 0;
  for (const char* line : lines) {
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing: " << line << log.substr(at);
    at = next + 1;
  }
  EXPECT_EQ(log.find("CDemoMode: figure tree: walk flushed"), std::string::npos) << log;
  EXPECT_EQ(log.find("figure tree could not be built"), std::string::npos);
}

}  // namespace
