// The demo's ball is a sphere swept against the room's collision mesh each
// frame: driven right into the wall it stops there, touching it, and the
// contact is logged with the part of the wall's triangle and its normal.
#include <gtest/gtest.h>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

constexpr int kFrames = 150;

TEST(DemoBall, DrivenIntoAWallItStopsThere) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_ball_wall");
  ASSERT_EQ(demo.run(kFrames, "tests/demo/ball_wall_input.txt"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  // The wall at x = 15 faces in; the ball of radius 0.5 stops with its centre at 14.5, once.
  const std::string contact = "CDemoMode: the ball meets the room at (14.5, -6.0): part 7, normal (-1.00, 0.00, 0.00)\n";
  const size_t at = log.find(contact);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("CDemoMode: the ball meets the room", at + 1), std::string::npos) << log;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(demo.frame(kFrames - 10, &width, &height, rgba));
  expectMatchesGolden("demo_ball_wall.png", width / 2, height / 2, halfSize(rgba, width, height));
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
}

}  // namespace
