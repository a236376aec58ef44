/*
 * Runs route searches over generated navigation meshes and checks the points, flags and results
 * that come back. Most tests load a grid, then call search, which resets the finder the meshes
 * share, steps it until it reports an end and copies the route out, goal first and start last.
 * Closed zones and blocked edges are flags on the loaded mesh, so they stay in force for later
 * searches until the next load. Two tests compare many random cases with an outside answer: a
 * plain reachability search, and digests of recorded output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernel/heap.h"
#include "tests/simulation/navmesh_fixture.h"
#include "tests/support/navmesh_routes.h"

namespace {

// The result is 1 for a route, -1 when there is none, and 0 only if the search was still
// unfinished at the call limit. Flags and points are filled in only for 1.
struct Route {
  int result = 0;
  int calls = 0;
  uint32_t flags = 0;
  std::vector<std::array<float, 3>> points;
};

struct NavRouteTest : navtest::NavMeshTest {
  /// Searches from start to goal (world x, y, z) on the world's finder with budget per call.
  Route search(CFWorldNodeNavMesh* from, const std::array<float, 3>& start, CFWorldNodeNavMesh* to,
               const std::array<float, 3>& goal, int budget = -1, const std::array<float, 3>* third = nullptr) {
    // The finder comes from the start's mesh, so the goal's mesh must be served by the same one,
    // as meshes of one loaded world are.
    _CFNavMeshRouteFinder* f = from->routeFinder;
    float s[4] = {start[0], start[1], start[2], 1.0f}, g[4] = {goal[0], goal[1], goal[2], 1.0f};
    float t[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (third) std::copy(third->begin(), third->end(), t);
    // The optional third point is placed on the start's mesh; without it both the point and its
    // mesh are null.
    f->Reset(s, g, nullptr, nullptr, third ? t : nullptr, nullptr, from, to, third ? from : nullptr);
    Route r;
    // A result of 0 means the budget ran out, and the next call resumes from the state held in the
    // finder. The limit on calls keeps a search that never ends from hanging the test.
    do {
      r.result = from->SearchRoute(f, budget);
      ++r.calls;
    } while (r.result == 0 && r.calls < 100000);
    if (r.result == 1) {
      _TFNavMeshRoute* route = f->InitRoute(0);
      EXPECT_EQ(f->GetRoute(route), 1);
      r.flags = route->flags;
      for (int i = 0; i < route->pointCount; ++i)
        r.points.push_back({route->points[i][0], route->points[i][1], route->points[i][2]});
      // The points have been copied by now, so the returned Route does not depend on the finder's
      // record.
      route->Free();
    }
    return r;
  }
  /// Whether a route's straight legs pass through the square cell (x0..x1, z0..z1).
  static bool crosses(const Route& r, float x0, float z0, float x1, float z1) {
    // Written as i + 1 < size because size() - 1 would wrap round for an empty route.
    for (size_t i = 0; i + 1 < r.points.size(); ++i)
      for (int k = 0; k <= 20; ++k) {
        const float f = k / 20.0f;
        const float x = r.points[i][0] + (r.points[i + 1][0] - r.points[i][0]) * f;
        const float z = r.points[i][2] + (r.points[i + 1][2] - r.points[i][2]) * f;
        // Each leg is sampled at 21 points, and the margin of 0.01 keeps a leg that runs along the
        // cell's border or touches its corner from counting as a crossing.
        if (x > x0 + 0.01f && x < x1 - 0.01f && z > z0 + 0.01f && z < z1 - 0.01f) return true;
      }
    return false;
  }
  static navgen::Grid grid(const char* name, int columns, int rows) {
    navgen::Grid g;
    g.name = name;
    g.columns = columns;
    g.rows = rows;
    return g;
  }
};

TEST_F(NavRouteTest, StartAndGoalInOneZoneGiveGoalThenStart) {
  ASSERT_TRUE(load({navgen::MakeGrid(grid("Room", 2, 2)).node}));
  CFWorldNodeNavMesh* m = mesh("room");
  const Route r = search(m, {0.2f, 0.0f, 0.3f}, m, {0.7f, 0.0f, 0.6f});
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.calls, 1);
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_FLOAT_EQ(r.points[0][0], 0.7f);
  EXPECT_FLOAT_EQ(r.points[0][2], 0.6f);
  EXPECT_FLOAT_EQ(r.points[1][0], 0.2f);
  EXPECT_FLOAT_EQ(r.points[1][2], 0.3f);
  EXPECT_EQ(r.flags, 0u);
}

TEST_F(NavRouteTest, AGoalOutsideItsZoneIsFollowedByItsProjection) {
  navgen::Grid g = grid("Room", 3, 1);
  g.position[0] = 5.0f;
  ASSERT_TRUE(load({navgen::MakeGrid(g).node}));
  CFWorldNodeNavMesh* m = mesh("room");
  // Three unit cells placed at x = 5 cover 5 to 8, so the goal at 9 lies one unit outside. The
  // route lists 9, then 8, and ends at the start, 5.5.
  const Route r = search(m, {5.5f, 0.0f, 0.5f}, m, {9.0f, 0.0f, 0.25f});
  ASSERT_EQ(r.result, 1);
  ASSERT_GE(r.points.size(), 3u);
  EXPECT_EQ(r.flags, FNAVROUTE_GOALOUTSIDE);
  EXPECT_FLOAT_EQ(r.points[0][0], 9.0f);
  EXPECT_FLOAT_EQ(r.points[1][0], 8.0f);  // the mesh's east wall, in world space
  EXPECT_FLOAT_EQ(r.points[1][2], 0.25f);
  EXPECT_FLOAT_EQ(r.points.back()[0], 5.5f);
}

TEST_F(NavRouteTest, BudgetsSpreadASearchWithoutChangingIt) {
  navgen::Grid g = grid("Hall", 8, 6);
  std::mt19937 random(3);
  for (int i = 0; i < 48; ++i) g.kinds.push_back(static_cast<int>(random() % 3));
  ASSERT_TRUE(load({navgen::MakeGrid(g).node}));
  CFWorldNodeNavMesh* m = mesh("hall");
  const Route whole = search(m, {0.5f, 0.0f, 0.5f}, m, {7.5f, 0.0f, 5.5f});
  // One step per call makes the search stop and resume as often as it can. The points must then
  // match the single call exactly, not just closely.
  const Route stepwise = search(m, {0.5f, 0.0f, 0.5f}, m, {7.5f, 0.0f, 5.5f}, 1);
  ASSERT_EQ(whole.result, 1);
  EXPECT_EQ(whole.calls, 1);
  ASSERT_EQ(stepwise.result, 1);
  EXPECT_GT(stepwise.calls, 5);
  EXPECT_EQ(stepwise.points, whole.points);
  // A negative budget is 100000 steps: a 60 x 60 hall needs thousands and is done in one call.
  ASSERT_TRUE(load({navgen::MakeGrid(grid("Vast", 60, 60)).node}));
  m = mesh("vast");
  const Route vast = search(m, {0.5f, 0.0f, 0.5f}, m, {59.5f, 0.0f, 59.5f}, -1);
  EXPECT_EQ(vast.result, 1);
  EXPECT_EQ(vast.calls, 1);
}

TEST_F(NavRouteTest, AThirdPointReachedFirstEndsTheSearch) {
  ASSERT_TRUE(load({navgen::MakeGrid(grid("Line", 6, 1)).node}));
  CFWorldNodeNavMesh* m = mesh("line");
  const std::array<float, 3> third = {2.5f, 0.0f, 0.5f};
  // The third point at x = 2.5 lies between the start and the goal at 5.5, so it is reached first
  // and becomes the front of the route.
  const Route r = search(m, {0.5f, 0.0f, 0.5f}, m, {5.5f, 0.0f, 0.5f}, -1, &third);
  ASSERT_EQ(r.result, 1);
  EXPECT_FLOAT_EQ(r.points.front()[0], 2.5f);
  EXPECT_FLOAT_EQ(r.points.back()[0], 0.5f);
}

TEST_F(NavRouteTest, RoutesGoRoundClosedZonesAndBlockedEdges) {
  const navgen::Layout layout = navgen::MakeGrid(grid("Yard", 3, 3));
  ASSERT_TRUE(load({layout.node}));
  CFWorldNodeNavMesh* m = mesh("yard");
  const Route open = search(m, {0.5f, 0.0f, 0.5f}, m, {2.5f, 0.0f, 2.5f});
  ASSERT_EQ(open.result, 1);
  // Cell 4 of a 3 x 3 grid is the middle one, which covers 1 to 2 on both axes.
  navtest::NavMeshTest::zoneAt(m, layout.cellZones[4][0])->flags |= FNAVZONE_CLOSED;
  const Route round = search(m, {0.5f, 0.0f, 0.5f}, m, {2.5f, 0.0f, 2.5f});
  ASSERT_EQ(round.result, 1);
  EXPECT_FALSE(crosses(round, 1.0f, 1.0f, 2.0f, 2.0f));
  // Blocking the edges out of the corner cell towards the east leaves the way north.
  m->edges[layout.SideEdge(0, 0, 2)].flags |= FNAVEDGE_BLOCKED;
  const Route north = search(m, {0.5f, 0.0f, 0.5f}, m, {2.5f, 0.0f, 2.5f});
  ASSERT_EQ(north.result, 1);
  EXPECT_FALSE(crosses(north, 1.0f, 0.0f, 2.0f, 1.0f));
  // The corner cell has only two open sides. With the middle zone still closed and both sides now
  // blocked, the start is cut off.
  m->edges[layout.SideEdge(0, 0, 1)].flags |= FNAVEDGE_BLOCKED;
  EXPECT_EQ(search(m, {0.5f, 0.0f, 0.5f}, m, {2.5f, 0.0f, 2.5f}).result, -1);
}

TEST_F(NavRouteTest, ARouteCrossesIntoALinkedMesh) {
  navgen::Grid west = grid("West", 2, 2);
  navgen::Grid east = grid("East", 2, 2);
  east.offset[0] = 3.0f;  // a gap of one unit between them, bridged by the links
  // Built once without links, only to learn the edge and zone numbers that the links have to name;
  // the grids are built again with the links for loading.
  const navgen::Layout lw0 = navgen::MakeGrid(west), le0 = navgen::MakeGrid(east);
  for (int row = 0; row < 2; ++row) {
    // Cells are numbered row by row, two to a row. For row 1 the west mesh's east wall leads to
    // cell 2 of the east mesh, and the link back leads to cell 3 of the west mesh.
    west.links.push_back({lw0.SideEdge(1, row, 2), le0.cellZones[size_t(row * 2)][0], "East"});
    east.links.push_back({le0.SideEdge(0, row, 0), lw0.cellZones[size_t(row * 2 + 1)][0], "West"});
  }
  ASSERT_TRUE(load({navgen::MakeGrid(west).node, navgen::MakeGrid(east).node}));
  CFWorldNodeNavMesh* w = mesh("west");
  CFWorldNodeNavMesh* e = mesh("east");
  ASSERT_TRUE(w && e);
  const Route r = search(w, {0.5f, 0.0f, 0.5f}, e, {4.5f, 0.0f, 1.5f});
  ASSERT_EQ(r.result, 1);
  EXPECT_FLOAT_EQ(r.points.front()[0], 4.5f);
  EXPECT_FLOAT_EQ(r.points.back()[0], 0.5f);
  // The walk leaves the west mesh at the middle of a linked wall and goes on in the east mesh.
  int onWestWall = 0, inEast = 0;
  for (const auto& p : r.points) {
    // The west mesh ends at x = 2, and its two wall cells have their middles at z = 0.5 and 1.5.
    onWestWall += std::fabs(p[0] - 2.0f) < 1e-4f && (std::fabs(p[2] - 0.5f) < 1e-4f || std::fabs(p[2] - 1.5f) < 1e-4f);
    inEast += p[0] > 3.0f;
  }
  EXPECT_GE(onWestWall, 1);
  EXPECT_GE(inEast, 1);
  // With the links' edges blocked there is no way across.
  for (int i = 0; i < w->linkCount; ++i) w->links[i].edge->flags |= FNAVEDGE_BLOCKED;
  EXPECT_EQ(search(w, {0.5f, 0.0f, 0.5f}, e, {4.5f, 0.0f, 1.5f}).result, -1);
}

TEST_F(NavRouteTest, RoutesExistExactlyWhenThePlainSearchFindsOne) {
  std::mt19937 random(11);
  int found = 0;
  for (int trial = 0; trial < 50; ++trial) {
    SCOPED_TRACE(trial);
    navgen::Grid g = grid("Maze", 3 + int(random() % 5), 3 + int(random() % 5));
    for (int i = 0; i < g.columns * g.rows; ++i) g.kinds.push_back(static_cast<int>(random() % 3));
    const navgen::Layout layout = navgen::MakeGrid(g);
    ASSERT_TRUE(load({layout.node}));
    CFWorldNodeNavMesh* m = mesh("maze");
    std::vector<int> blocked;
    // Soft edges come first in the mesh's edge array, so the same number names an edge in the
    // layout and in the mesh. Hard edges are walls already and need no blocking.
    for (int e = 0; e < layout.softCount; ++e)
      if (random() % 3 == 0) {
        blocked.push_back(e);
        m->edges[e].flags |= FNAVEDGE_BLOCKED;
      }
    const int zones = static_cast<int>(layout.zoneEdges.size());
    const int start = int(random() % unsigned(zones)), goal = int(random() % unsigned(zones));
    const auto& s = layout.zoneCentres[size_t(start)];
    const auto& t = layout.zoneCentres[size_t(goal)];
    // The small budget of 16 makes larger mazes take several calls, so resuming is tested here
    // too.
    const Route r = search(m, {s[0], 0.0f, s[1]}, m, {t[0], 0.0f, t[1]}, 16);
    // Works from the layout and the list of blocked edges, not from the loaded mesh, so it does
    // not share the finder's state.
    const bool reachable = navgen::Reachable(layout, start, goal, blocked, {});
    EXPECT_EQ(r.result == 1, reachable);
    EXPECT_NE(r.result, 0);
    found += r.result == 1;
  }
  // Guards the test itself: of 50 trials at least 11 must have a route and at least one must have
  // none, or one of the outcomes would hardly be tested.
  EXPECT_GT(found, 10);
  EXPECT_LT(found, 50);
}

TEST_F(NavRouteTest, AFinderTooSmallForTheSearchEndsItWithNoRoute) {
  ASSERT_TRUE(load({navgen::MakeGrid(grid("Long", 12, 1)).node}));
  CFWorldNodeNavMesh* m = mesh("long");
  // A pool of 4 is too small for a row of 12 cells. This finder is made outside the world's
  // fix-up, so its mesh is entered by hand and it is freed at the end of the test.
  _CFNavMeshRouteFinder* small = m->CreateRouteFinder(4, 1);
  ASSERT_NE(small, nullptr);
  small->meshes[0] = m;
  _TFNavMeshRoute* route = small->InitRoute(0);
  EXPECT_EQ(route->capacity, 4);  // the pool's size
  float s[4] = {0.5f, 0.0f, 0.5f, 1.0f}, g[4] = {11.5f, 0.0f, 0.5f, 1.0f};
  small->Reset(s, g, nullptr, nullptr, nullptr, nullptr, m, m, nullptr);
  // Running out of pool ends the search with -1, the same result as an unreachable goal.
  EXPECT_EQ(m->SearchRoute(small, -1), -1);
  // A route too long for its record leaves its point count as it was.
  _CFNavMeshRouteFinder* f = m->routeFinder;
  f->Reset(s, g, nullptr, nullptr, nullptr, nullptr, m, m, nullptr);
  ASSERT_EQ(m->SearchRoute(f, -1), 1);
  // A marker value: GetRoute must return 0 for a route that does not fit the 4 points of this
  // record, and the 3 must still be there afterwards.
  route->pointCount = 3;
  EXPECT_EQ(f->GetRoute(route), 0);
  EXPECT_EQ(route->pointCount, 3);
  route->Free();
  fFreeRouteFinder(small);
}

// Random cases give exactly the routes, step counts and node counts they gave when the open set was found by
// scanning the pool (the digests of `bench_navmesh_route --dump` lines then): equal estimates are taken in
// the order the scan took them, and nodes left on edges by earlier searches are not read as this search's.
TEST_F(NavRouteTest, RandomCasesSearchAsTheScanDid) {
  struct Case {
    uint32_t seed, digest;
  };
  const Case cases[] = {{1, 0x6383910eu}, {2, 0x30c3e2d1u},  {3, 0xa37c51fdu},  {4, 0x3504bf51u},
                        {5, 0x3a3be9ceu}, {6, 0x7d698b42u},  {7, 0xffad2a13u},  {8, 0x9fc492aeu},
                        {9, 0xbfb4953eu}, {10, 0x6ed5b001u}, {11, 0x5ca6d318u}, {12, 0xd11b776du},
                        {13, 0xe041de4au}, {14, 0x98c56d4du}, {15, 0x3cd0a974u}, {16, 0xa866060bu}};
  int linked = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.seed);
    const navgen::RouteCase c = navgen::RandomRouteCase(k.seed);
    std::vector<tools::WorldNode> nodes;
    for (const navgen::Layout& l : c.layouts) nodes.push_back(l.node);
    ASSERT_TRUE(load(nodes, true));
    std::vector<CFWorldNodeNavMesh*> meshes;
    // Kept in the order of the case's names, which is how RunRouteCase receives them.
    for (const std::string& name : c.names) meshes.push_back(mesh(name.c_str()));
    // Counts the cases with more than one mesh; the check after the loop fails if the seeds never
    // produce one.
    linked += meshes.size() > 1;
    uint32_t digest = 2166136261u;  // FNV-1a
    // The cast to an unsigned byte keeps a negative char from spreading its sign into the upper
    // bits, and the multiplication relies on wrapping at 32 bits. Every character counts, so a
    // change to the output's format alone also changes the digests.
    for (const char ch : navgen::RunRouteCase(c, meshes)) digest = (digest ^ uint8_t(ch)) * 16777619u;
    EXPECT_EQ(digest, k.digest);
  }
  EXPECT_GT(linked, 0);
}

}  // namespace
