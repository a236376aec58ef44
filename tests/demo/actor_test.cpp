// The demo's figure: generated as glTF at build time, imported by revtool's
// `actor` line into the media package, loaded by the "ACTR" loader when the
// package handler brings the package in. The log shows its nodes, clips and
// events, and the instance made of it; the instance then plays the walk loop
// through its queue, whose footstep events reach the demo's kernel event.
#include <gtest/gtest.h>

#include "tests/demo/demo_run.h"

namespace {

using namespace demotest;

TEST(DemoActor, TheFigureLoadsThroughThePackageHandler) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_actor");
  ASSERT_EQ(demo.run(kDemoStart + 20), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  auto at = [&](const std::string& line) {
    const size_t where = log.find(line);
    EXPECT_NE(where, std::string::npos) << "missing: " << line << "\n" << log;
    return where;
  };
  const size_t loaded = at("CFPackageHandler: \"media\" loaded\n");
  // The soft-skinned body and the skeleton under "motion", depth first; the joints are skinning bones.
  EXPECT_GT(at("CDemoMode: actor \"figure\" loaded: 8 nodes, 3 clips, flags 0x"), loaded);
  const char* nodes[] = {
      "node 0 \"body\" depth 0 kind 0", "node 1 \"motion\" depth 0 kind 0", "node 2 \"hips\" depth 1 kind 1",
      "node 3 \"spine\" depth 2 kind 1", "node 4 \"head\" depth 3 kind 1",   "node 5 \"arm_l\" depth 3 kind 1",
      "node 6 \"arm_r\" depth 3 kind 1", "node 7 \"legs\" depth 2 kind 1",
  };
  size_t last = loaded;
  for (const char* n : nodes) {
    const size_t where = at(std::string("CDemoMode: actor ") + n + "\n");
    EXPECT_GT(where, last) << n;
    last = where;
  }
  // Clips one after another on the time line, each marked for its events.
  at("CDemoMode: actor clip \"walk\" frames 0 to 60, with events\n");
  at("CDemoMode: actor clip \"wave\" frames 62 to 122, with events\n");
  at("CDemoMode: actor event \"footstep\" (left) kind 0 at frame 0 on node \"motion\"\n");
  at("CDemoMode: actor event \"footstep\" (right) kind 0 at frame 30 on node \"motion\"\n");
  at("CDemoMode: actor event \"wave\" (hello) kind 1 at frame 82 on node \"arm_r\"\n");
  at("CDemoMode: actor instance: 8 node instances, motion node 1 \"motion\"\n");
  EXPECT_EQ(log.find("bLoadActorByCRC: ERROR"), std::string::npos);
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
}

TEST(DemoActor, TheFigureWalksThroughItsQueue) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_actor_walk");
  ASSERT_EQ(demo.run(kDemoStart + 160), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  const size_t walks = log.find("CDemoMode: figure walks\n");
  ASSERT_NE(walks, std::string::npos) << log;
  // Each loop: "left" at its first frame, "right" half a second on; the text names the instance's
  // handle and the node ("motion", node instance 1) before the event's parameters.
  const std::string left = "CDemoMode: footstep event \"00000100 00000001 left\"\n";
  const std::string right = "CDemoMode: footstep event \"00000100 00000001 right\"\n";
  const std::string second = "CDemoMode: figure root motion (0.0, 0.0, -100.0) per second\n";
  size_t at = walks;
  for (int loop = 0; loop < 2; ++loop) {
    for (const std::string* line : {&left, &right, &second}) {
      const size_t next = log.find(*line, at);
      ASSERT_NE(next, std::string::npos) << "loop " << loop << ": " << *line << log.substr(walks);
      at = next + 1;
    }
  }
  EXPECT_EQ(log.find("bPlayAnimEvents: ERROR"), std::string::npos);
}

}  // namespace
