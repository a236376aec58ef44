// The demo's input section reads port 0's motion controller: a scripted
// remote is shaken, then swung up and back down; the swipe is logged with the
// shake duration, and the swing's strike rumbles port 0 for a moment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/demo/demo_run.h"

namespace {

using namespace demotest;

TEST(DemoMotion, ShakeSwipeAndStrikeOfTheRemote) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_motion");
  ASSERT_EQ(demo.run(kDemoStart + 260, "tests/demo/motion_input.txt"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  const std::string swipe = "CDemoMode: swipe 1, shake duration ";
  const size_t at = log.find(swipe);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_GT(std::atoi(log.c_str() + at + swipe.size()), 80) << log.substr(at, 60);
  EXPECT_EQ(log.find("CDemoMode: swipe 2"), std::string::npos);
  const size_t strike = log.find("CDemoMode: strike");
  ASSERT_NE(strike, std::string::npos) << log;
  EXPECT_EQ(log.find("CDemoMode: strike", strike + 1), std::string::npos) << "one strike";
  const size_t on = log.find("CDemoMode: rumble strength of port 0: 45874\n", strike);
  ASSERT_NE(on, std::string::npos) << log;
  EXPECT_NE(log.find("CDemoMode: rumble strength of port 0: 0\n", on), std::string::npos) << log;
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
}

}  // namespace
