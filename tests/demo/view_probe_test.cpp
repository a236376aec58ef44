// Once a second the demo casts a segment along the active camera's view into
// stand-ins of its 3D scene: camera A looks through the origin onto the
// strip, 733 units ahead (where the line from A through the origin meets the
// strip's arc); camera B, active from the switch, looks past both the quad
// and the strip. Both are logged and shown on the screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/demo_run.h"

namespace {

using namespace demotest;

TEST(DemoViewProbe, TheViewMeetsTheStripFromCameraAAndNothingFromCameraB) {
  const DemoRun demo("demo_view_probe");
  ASSERT_EQ(demo.run(kDemoStart + 200), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  const size_t strip = log.find("CDemoMode: the view meets the strip ");
  ASSERT_NE(strip, std::string::npos) << log;
  const int ahead = std::stoi(log.substr(strip + 36));
  EXPECT_NEAR(ahead, 733, 3) << log;
  const size_t nothing = log.find("CDemoMode: the view meets nothing within 2000\n");
  EXPECT_NE(nothing, std::string::npos) << log;
  EXPECT_GT(nothing, strip);
  EXPECT_EQ(log.find("the view meets the quad"), std::string::npos) << log;
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
}

}  // namespace
