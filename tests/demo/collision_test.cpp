// The demo's collision mesh comes with the media package through the package
// handler; as the ball crosses the room, the triangles within a box around it
// are logged: the floor alone, the step's sides and top, and a wall.
#include <gtest/gtest.h>

#include "tests/demo/demo_run.h"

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

}  // namespace
