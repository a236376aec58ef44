// Planned walks over navigation meshes: wanders to a drawn zone, chases round walls, and steering points.
#include <gtest/gtest.h>

#include "game/enemies/EnemyRoutes.h"
#include "simulation/nodes/navmesh_route.h"
#include "tests/simulation/navmesh_fixture.h"

namespace {

struct EnemyRoutesTest : navtest::NavMeshTest {
  navgen::Layout layout;
  CFWorldNodeNavMesh* floor = nullptr;
  _TFNavMeshRoute* route = nullptr;
  // A strip of four 100-unit cells along x, the last split into two triangles.
  void SetUp() override {
    NavMeshTest::SetUp();
    navgen::Grid g;
    g.name = "Floor";
    g.columns = 4;
    g.rows = 1;
    g.cellX = g.cellZ = 100.0f;
    g.kinds = {navgen::kRectangle, navgen::kRectangle, navgen::kRectangle, navgen::kMainDiagonal};
    layout = navgen::MakeGrid(g);
    ASSERT_TRUE(load({layout.node}));
    floor = mesh("floor");
    ASSERT_NE(floor, nullptr);
  }
  void TearDown() override {
    if (route) route->Free();
    NavMeshTest::TearDown();
  }
};

TEST_F(EnemyRoutesTest, AWanderRunsFromTheEnemyToTheDrawnZonesCentre) {
  const float at[4] = {50.0f, 0.0f, 50.0f, 1.0f};
  ASSERT_GE(floor->zoneCount, 5);
  const int zone = 2;  // the third cell's rectangle
  ASSERT_EQ(layout.cellZones[2][0], zone);
  ASSERT_EQ(EnemyPlanRandomRoute(floor, &route, at, zone + floor->zoneCount * 3), 1);
  ASSERT_NE(route, nullptr);
  ASSERT_GE(route->pointCount, 2);
  EXPECT_FLOAT_EQ(route->points[0][0], 50.0f);  // the enemy first
  EXPECT_FLOAT_EQ(route->points[route->pointCount - 1][0], 250.0f);
  EXPECT_FLOAT_EQ(route->points[route->pointCount - 1][2], 50.0f);
  EXPECT_FALSE(EnemyWaypointSteerable(route, 0));
  EXPECT_FALSE(EnemyWaypointSteerable(route, route->pointCount - 1));
  // Planned again: the old route is let go (the leak check would see it) and a new one made.
  ASSERT_EQ(EnemyPlanRandomRoute(floor, &route, at, 0), 1);
  EXPECT_NE(route, nullptr);
}

TEST_F(EnemyRoutesTest, AWanderHandsBackTheCentreItWalksTo) {
  const float at[4] = {50.0f, 0.0f, 50.0f, 1.0f};
  float to[3] = {-1.0f, -1.0f, -1.0f};
  ASSERT_EQ(EnemyPlanRandomRoute(floor, &route, at, 2, to), 1);  // the third cell's rectangle
  EXPECT_FLOAT_EQ(to[0], 250.0f);
  EXPECT_FLOAT_EQ(to[1], 0.0f);
  EXPECT_FLOAT_EQ(to[2], 50.0f);
  EXPECT_FLOAT_EQ(route->points[route->pointCount - 1][0], to[0]);
  // A mesh without zones draws none: the destination is left as it was.
  CFWorldNodeNavMesh empty;
  float untouched[3] = {7.0f, 8.0f, 9.0f};
  EXPECT_EQ(EnemyPlanRandomRoute(&empty, &route, at, 5, untouched), 0);
  EXPECT_FLOAT_EQ(untouched[0], 7.0f);
  EXPECT_FLOAT_EQ(untouched[2], 9.0f);
}

TEST_F(EnemyRoutesTest, ATriangleWaypointSteersForItsCentroid) {
  const float at[4] = {50.0f, 0.0f, 50.0f, 1.0f};
  const float far[4] = {390.0f, 0.0f, 5.0f, 1.0f};
  ASSERT_EQ(EnemyPlanRoute(floor, &route, at, far, nullptr), 1);
  ASSERT_GE(route->pointCount, 2);
  // Put a waypoint inside the last cell's lower triangle and one inside a rectangle.
  route->points[0][0] = 395.0f;
  route->points[0][2] = 3.0f;
  float p[4];
  EnemyWaypointSteeringPoint(p, floor, route, 0);
  EXPECT_GT(p[0], 300.0f);
  EXPECT_LT(p[0], 400.0f);
  EXPECT_NE(p[0], 395.0f);  // moved to the centroid
  route->points[0][0] = 120.0f;
  route->points[0][2] = 30.0f;
  EnemyWaypointSteeringPoint(p, floor, route, 0);
  EXPECT_FLOAT_EQ(p[0], 120.0f);
  EXPECT_FLOAT_EQ(p[2], 30.0f);
}

TEST_F(EnemyRoutesTest, NoMeshOrNoZonesPlansNothing) {
  const float at[4] = {50.0f, 0.0f, 50.0f, 1.0f};
  EXPECT_EQ(EnemyPlanRoute(nullptr, &route, at, at, nullptr), 0);
  EXPECT_EQ(route, nullptr);
  CFWorldNodeNavMesh empty;
  EXPECT_EQ(EnemyPlanRandomRoute(&empty, &route, at, 5), 0);
  EXPECT_EQ(route, nullptr);
  ASSERT_EQ(EnemyPlanRandomRoute(floor, &route, at, 1), 1);
  EXPECT_EQ(EnemyPlanRandomRoute(&empty, &route, at, 5), 0);
  EXPECT_EQ(route->pointCount, 0);  // an old route is emptied, so the wander plans again next frame
  EXPECT_FALSE(EnemyWaypointSteerable(route, 1));
}

}  // namespace
