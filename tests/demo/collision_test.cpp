// The demo's collision mesh comes with the media package through the package
// handler; as the ball crosses the room, the triangles within a box around it
// are logged: the floor alone, the step's sides and top, and a wall. A
// segment dropped from the ball finds the floor or the step under it, and the
// ball's shadow rises onto the step: a golden frame shows it there.
#include <gtest/gtest.h>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

TEST(DemoCollision, TheRoomsTrianglesNearTheBall) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_collision");
  ASSERT_EQ(demo.run(150, "tests/demo/collision_input.txt"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  size_t from = log.find("CFPackageHandler: \"media\" loaded\n");
  ASSERT_NE(from, std::string::npos);
  // In this order: the mesh, then the floor under the ball's start, the step's edge, its top, the floor beyond
  // it, and the far wall.
  for (const char* line : {"CDemoMode: collision mesh \"room\" loaded (20 triangles)\n",
                           "CDemoMode: 2 triangles near the ball at (0.0, -6.0)\n",
                           "CDemoMode: 8 triangles near the ball at (6.0, -3.0)\n",
                           "CDemoMode: 6 triangles near the ball at (6.0, -0.8)\n",
                           "CDemoMode: 2 triangles near the ball at (8.2, 0.0)\n",
                           "CDemoMode: 4 triangles near the ball at (14.0, 0.0)\n"}) {
    const size_t at = log.find(line, from);
    EXPECT_NE(at, std::string::npos) << "missing after the last: " << line << log;
    if (at != std::string::npos) from = at;
  }
  EXPECT_EQ(log.find("bLoadCollisionMeshByCRC: ERROR"), std::string::npos);
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
}

TEST(DemoCollision, TheBallsShadowFallsOnTheFloorAndTheStep) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_shadow");
  ASSERT_EQ(demo.run(150, "tests/demo/collision_input.txt"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  // The ball floats 1.1 over the floor and 0.6 over the step's top at 0.5.
  size_t from = 0;
  for (const char* line : {"CDemoMode: the ball's shadow falls 1.10 below it at (0.0, -6.0)\n",
                           "CDemoMode: the ball's shadow falls 0.60 below it at (6.0, -2.0)\n",
                           "CDemoMode: the ball's shadow falls 1.10 below it at (7.2, 0.0)\n"}) {
    const size_t at = log.find(line, from);
    EXPECT_NE(at, std::string::npos) << "missing after the last: " << line << log;
    if (at != std::string::npos) from = at;
  }
  // Over the step, the shadow close under the ball.
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(demo.frame(100, &width, &height, rgba));
  expectMatchesGolden("demo_ball_shadow.png", width / 2, height / 2, halfSize(rgba, width, height));
}

}  // namespace
