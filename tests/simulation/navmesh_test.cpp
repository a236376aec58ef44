#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "kernel/heap.h"
#include "tests/simulation/navmesh_fixture.h"

namespace {

using navtest::NavMeshTest;

// One row of four cells: a rectangle, the two diagonal splits, a rectangle; heights 0, 0, 1, 1.
navgen::Grid mixedRow() {
  navgen::Grid g;
  g.name = "Floor";
  g.columns = 4;
  g.rows = 1;
  g.kinds = {navgen::kRectangle, navgen::kMainDiagonal, navgen::kAntiDiagonal, navgen::kRectangle};
  g.heights = {0.0f, 0.0f, 1.0f, 1.0f};
  g.position[0] = 10.0f;
  return g;
}

TEST_F(NavMeshTest, ParsedMeshHoldsItsZonesEdgesAndFlags) {
  const navgen::Layout layout = navgen::MakeGrid(mixedRow());
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    ASSERT_TRUE(load({layout.node}, binary));
    CFWorldNodeNavMesh* m = mesh("floor");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->nodeFlags & 0x80000000u);
    EXPECT_EQ(m->pointCount, layout.pointCount);
    EXPECT_EQ(m->softEdgeCount, layout.softCount);
    EXPECT_EQ(m->hardEdgeCount, layout.hardCount);
    EXPECT_EQ(m->zoneCount, 6);
    EXPECT_EQ(m->matrix[3][0], 10.0f);  // taken from the placement
    // Triangle halves: main split (0x60000000 above, none below), anti split (0x20000000, 0x40000000).
    const uint32_t half = FNAVZONE_HALF40 | FNAVZONE_HALF20;
    EXPECT_EQ(navtest::NavMeshTest::zoneAt(m, layout.cellZones[1][0])->flags & half, half);
    EXPECT_EQ(navtest::NavMeshTest::zoneAt(m, layout.cellZones[1][1])->flags & half, 0u);
    EXPECT_EQ(navtest::NavMeshTest::zoneAt(m, layout.cellZones[2][0])->flags & half, FNAVZONE_HALF20);
    EXPECT_EQ(navtest::NavMeshTest::zoneAt(m, layout.cellZones[2][1])->flags & half, FNAVZONE_HALF40);
    for (int i = 0; i < m->edgeCount; ++i) {
      const _TFNavMeshEdge& e = m->edges[i];
      const bool soft = i < m->softEdgeCount;
      EXPECT_EQ((e.flags & FNAVEDGE_SOFT) != 0, soft) << i;
      if (!soft) {
        EXPECT_EQ(e.flags & (FNAVEDGE_HARDATA | FNAVEDGE_HARDATB), FNAVEDGE_HARDATA | FNAVEDGE_HARDATB) << i;
        EXPECT_EQ(e.zoneB, nullptr);
        EXPECT_TRUE(e.zoneA->flags & FNAVZONE_HASHARDEDGE);
        continue;
      }
      ASSERT_NE(e.zoneB, nullptr) << i;
      // Point A is shared with the edge before it in zone A's list.
      _TFNavMeshZone* a = e.zoneA;
      const int at = a->IndexOf(&e);
      const _TFNavMeshEdge* before = a->Edges()[(at + a->edgeCount - 1) % a->edgeCount];
      EXPECT_TRUE(e.pointA == before->pointA || e.pointA == before->pointB) << i;
    }
    // Kinds 0..5 as written (edge i has kind i % 6): 0, 1, 2 and 5 mark the edge.
    const uint32_t kinds[6] = {FNAVEDGE_KIND0, FNAVEDGE_KIND1, FNAVEDGE_KIND0 | FNAVEDGE_KIND1, 0, 0, FNAVEDGE_KIND5};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(m->edges[i].flags & (FNAVEDGE_KIND0 | FNAVEDGE_KIND1 | FNAVEDGE_KIND5), kinds[i]) << i;
  }
}

TEST_F(NavMeshTest, ASoftEdgeListedFirstTurnsAgainstTheLastListedEdge) {
  navgen::Grid g;
  g.name = "Pair";
  g.columns = 2;
  g.rows = 1;
  navgen::Layout layout = navgen::MakeGrid(g);
  ASSERT_TRUE(load({layout.node}));
  CFWorldNodeNavMesh* m = mesh("pair");
  ASSERT_NE(m, nullptr);
  // The right cell lists its left side (the soft edge) first; zone A of that edge is the left cell, which
  // lists it third: check the right cell's view by walking the edge in the zone that lists it first.
  _TFNavMeshEdge* shared = &m->edges[layout.SideEdge(1, 0, 0)];
  ASSERT_TRUE(shared->flags & FNAVEDGE_SOFT);
  _TFNavMeshZone* a = shared->zoneA;
  const int at = a->IndexOf(shared);
  const _TFNavMeshEdge* before = a->Edges()[(at + a->edgeCount - 1) % a->edgeCount];
  EXPECT_TRUE(shared->pointA == before->pointA || shared->pointA == before->pointB);
  // Both ends of the middle edge meet walls.
  EXPECT_EQ(shared->flags & (FNAVEDGE_HARDATA | FNAVEDGE_HARDATB), FNAVEDGE_HARDATA | FNAVEDGE_HARDATB);
}

TEST_F(NavMeshTest, PointsInZonesAndDistances) {
  navgen::Grid g = mixedRow();
  g.position[0] = 0.0f;
  const navgen::Layout layout = navgen::MakeGrid(g);
  ASSERT_TRUE(load({layout.node}));
  CFWorldNodeNavMesh* m = mesh("floor");
  ASSERT_NE(m, nullptr);
  _TFNavMeshZone* rect = navtest::NavMeshTest::zoneAt(m, layout.cellZones[0][0]);
  _TFNavMeshZone* upper = navtest::NavMeshTest::zoneAt(m, layout.cellZones[1][0]);  // 0x60000000: t >= u
  _TFNavMeshZone* lower = navtest::NavMeshTest::zoneAt(m, layout.cellZones[1][1]);
  _TFNavMeshZone* upperRight = navtest::NavMeshTest::zoneAt(m, layout.cellZones[2][1]);
  struct Case {
    _TFNavMeshZone* zone;
    float x, y, z;
    bool inside;
  };
  for (const Case& c : {Case{rect, 0.0f, 0.0f, 0.0f, true}, Case{rect, 1.0f, 0.0f, 1.0f, true},
                        Case{rect, 0.5f, 0.5f, 0.5f, true}, Case{rect, 0.5f, 0.51f, 0.5f, false},
                        Case{rect, 0.5f, -0.6f, 0.5f, false}, Case{rect, 1.01f, 0.0f, 0.5f, false},
                        Case{upper, 1.2f, 0.0f, 0.8f, true}, Case{upper, 1.5f, 0.0f, 0.5f, true},
                        Case{upper, 1.8f, 0.0f, 0.2f, false}, Case{lower, 1.8f, 0.0f, 0.2f, true},
                        Case{lower, 1.2f, 0.0f, 0.8f, false}, Case{upperRight, 2.8f, 1.0f, 0.8f, true},
                        Case{upperRight, 2.2f, 1.0f, 0.2f, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
    EXPECT_EQ(m->IsLocalPointInZone(c.x, c.y, c.z, c.zone), c.inside);
  }
  float nearest[2] = {-7.0f, -7.0f};
  EXPECT_EQ(m->DistanceFromLocalPointToZoneSquared(0.5f, 0.5f, rect, nearest), 0.0f);
  EXPECT_EQ(nearest[0], -7.0f);  // untouched
  EXPECT_FLOAT_EQ(m->DistanceFromLocalPointToZoneSquared(-1.0f, 2.0f, rect, nearest), 2.0f);
  EXPECT_EQ(nearest[0], 0.0f);
  EXPECT_EQ(nearest[1], 1.0f);
  // Below the main diagonal of the upper triangle: projected onto it.
  EXPECT_FLOAT_EQ(m->DistanceFromLocalPointToZoneSquared(1.8f, 0.2f, upper, nearest), 0.18f);
  EXPECT_FLOAT_EQ(nearest[0], 1.5f);
  EXPECT_FLOAT_EQ(nearest[1], 0.5f);
  // Beyond the rectangle's corner: projected, then clamped to the diagonal's end.
  EXPECT_FLOAT_EQ(m->DistanceFromLocalPointToZoneSquared(4.0f, 0.5f, upper, nearest), 4.25f);
  EXPECT_FLOAT_EQ(nearest[0], 2.0f);
  EXPECT_FLOAT_EQ(nearest[1], 1.0f);
  // Lookups: inside a zone, and nothing when every zone is outside the height tolerances.
  EXPECT_EQ(m->FindZoneFromLocalPosition(3.5f, 1.0f, 0.5f, nullptr, 0),
            navtest::NavMeshTest::zoneAt(m, layout.cellZones[3][0]));
  EXPECT_EQ(m->FindZoneFromLocalPosition(0.5f, 5.0f, 0.5f, nullptr, 0), nullptr);
  // Off the mesh: the nearest zone at a fitting height.
  EXPECT_EQ(m->FindZoneFromLocalPosition(-3.0f, 0.0f, 0.5f, nullptr, 0), rect);
}

TEST_F(NavMeshTest, ALookupWithAHintFindsWhatAFullScanFinds) {
  navgen::Grid g;
  g.name = "Big";
  g.columns = 6;
  g.rows = 5;
  std::mt19937 random(7);
  for (int i = 0; i < g.columns * g.rows; ++i) g.kinds.push_back(static_cast<int>(random() % 3));
  const navgen::Layout layout = navgen::MakeGrid(g);
  ASSERT_TRUE(load({layout.node}));
  CFWorldNodeNavMesh* m = mesh("big");
  ASSERT_NE(m, nullptr);
  std::uniform_real_distribution<float> x(0.0f, 6.0f), z(0.0f, 5.0f);
  for (int i = 0; i < 300; ++i) {
    const float px = x(random), pz = z(random);
    _TFNavMeshZone* scanned = m->FindZoneFromLocalPosition(px, 0.0f, pz, nullptr, 0);
    ASSERT_NE(scanned, nullptr);
    ASSERT_TRUE(m->IsLocalPointInZone(px, 0.0f, pz, scanned));
    _TFNavMeshZone* hint = navtest::NavMeshTest::zoneAt(m, static_cast<int>(random() % unsigned(m->zoneCount)));
    _TFNavMeshZone* hinted = m->FindZoneFromLocalPosition(px, 0.0f, pz, hint, 0);
    // On a shared boundary either zone holds the point.
    EXPECT_TRUE(hinted == scanned || m->IsLocalPointInZone(px, 0.0f, pz, hinted)) << px << "," << pz;
  }
}

TEST_F(NavMeshTest, SharedAndPrivateClassesAreHeldAndReleased) {
  navgen::Grid g;
  g.name = "Classy";
  g.zoneClass = "Tally";
  g.edgeClass = "Tally";
  g.edgePrivate = true;
  g.privateSignature = 0xC0C0u;
  const navgen::Layout layout = navgen::MakeGrid(g);
  ASSERT_TRUE(load({layout.node}));
  CFWorldNodeNavMesh* m = mesh("classy");
  ASSERT_NE(m, nullptr);
  CFEntityClass* shared = fGlobalEntityClasses[1];
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->referenceCount, 1 + m->zoneCount);  // the registry's and one per zone
  for (int i = 0; i < m->edgeCount; ++i) {
    CFEntityClass* c = m->edges[i].entityClass;
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, shared);
    EXPECT_EQ(navtest::counted(c), i);  // its own block's value
  }
  EXPECT_EQ(navtest::NavMeshTest::zoneAt(m, 0)->entityClass, shared);
  // A private block with another signature leaves its replica at the defaults.
  g.privateSignature = 0x1234u;
  ASSERT_TRUE(load({navgen::MakeGrid(g).node}));
  m = mesh("classy");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(navtest::counted(m->edges[0].entityClass), 7);
  world->Free();
  EXPECT_EQ(shared->referenceCount, 1);
}

TEST_F(NavMeshTest, RecordsThatDoNotMakeAMeshAreRefused) {
  const navgen::Layout good = navgen::MakeGrid(mixedRow());
  // Each case rewrites one value of the record (the values after the node record).
  struct Case {
    const char* what;
    std::function<void(std::vector<tools::WorldValue>&, const navgen::Layout&)> edit;
    bool scriptFails;
  };
  const size_t header = 5 + 6 + 1 + 4;  // counts, floats, world-space flag, two class references
  const size_t firstEdge = header + size_t(good.pointCount) * 2;
  const size_t firstZone = firstEdge + size_t(good.softCount + good.hardCount) * 4;
  const std::vector<Case> cases = {
      {"point out of range", [&](auto& v, auto&) { v[firstEdge].integer = 999; }, false},
      {"negative point", [&](auto& v, auto&) { v[firstEdge + 1].integer = -1; }, false},
      {"zone corner out of range", [&](auto& v, auto&) { v[firstZone].integer = 999; }, false},
      {"zone of no extent", [&](auto& v, auto&) { v[firstZone + 2].integer = v[firstZone + 1].integer; }, false},
      {"edge out of range", [&](auto& v, auto&) { v[firstZone + 7].integer = 999; }, false},
      {"edge listed three times", [&](auto& v, auto& l) { v[firstZone + 7].integer = l.SideEdge(1, 0, 0); }, false},
      {"points beyond the script", [&](auto& v, auto&) { v[0].integer = 1 << 30; }, true},
      {"zones beyond the script", [&](auto& v, auto&) { v[3].integer = 1 << 28; }, true},
      {"negative count", [&](auto& v, auto&) { v[1].integer = -5; }, true},
  };
  for (const Case& c : cases) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (binary ? " binary" : " text"));
      navgen::Layout bad = good;
      std::vector<tools::WorldValue> data;
      const std::vector<size_t> at = navgen::DataValues(bad.node.own.values);
      for (size_t i : at) data.push_back(bad.node.own.values[i]);
      c.edit(data, good);
      for (size_t i = 0; i < at.size(); ++i) bad.node.own.values[at[i]] = data[i];
      LogCapture log;
      const bool loaded = load({bad.node}, binary);
      EXPECT_NE(log.Text().find("CFWorldNodeNavMesh::ParseNode: ERROR - "), std::string::npos) << log.Text();
      if (c.scriptFails) {
        EXPECT_FALSE(loaded);
        continue;
      }
      ASSERT_TRUE(loaded);
      CFWorldNodeNavMesh* m = mesh("floor");
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->zoneCount, 0);
      EXPECT_EQ(m->FindZoneFromLocalPosition(0.5f, 0.0f, 0.5f, nullptr, 1), nullptr);
    }
  }
}

TEST_F(NavMeshTest, LinksResolveAtFixUpAndBadOnesAreIgnored) {
  navgen::Grid a;
  a.name = "West";
  navgen::Grid b;
  b.name = "East";
  b.offset[0] = 2.0f;  // both meshes in one frame: linked zones are tested with this mesh's local point
  const navgen::Layout la = navgen::MakeGrid(a);
  b.links = {{navgen::MakeGrid(b).SideEdge(0, 0, 0), 1, "West"},
             {navgen::MakeGrid(b).SideEdge(0, 1, 0), 99, "West"},
             {navgen::MakeGrid(b).SideEdge(0, 1, 0), 0, "Nobody"}};
  const navgen::Layout lb = navgen::MakeGrid(b);
  LogCapture log;
  ASSERT_TRUE(load({la.node, lb.node}));
  CFWorldNodeNavMesh* west = mesh("west");
  CFWorldNodeNavMesh* east = mesh("east");
  ASSERT_TRUE(west && east);
  ASSERT_EQ(east->linkCount, 3);
  EXPECT_EQ(east->links[0].mesh, west);
  EXPECT_EQ(east->links[0].zone, navtest::NavMeshTest::zoneAt(west, 1));
  EXPECT_TRUE(east->links[0].edge->flags & FNAVEDGE_LINKED);
  EXPECT_EQ(east->links[1].zone, nullptr);
  EXPECT_EQ(east->links[2].mesh, nullptr);
  EXPECT_NE(log.Text().find("names zone 99 of 4"), std::string::npos) << log.Text();
  // One finder serves both.
  ASSERT_NE(west->routeFinder, nullptr);
  EXPECT_EQ(west->routeFinder, east->routeFinder);
  EXPECT_EQ(west->routeFinder->meshCount, 2);
  // West of the east mesh: found through the linked edge of the hint, or by searching the links.
  EXPECT_EQ(east->FindZoneFromLocalPosition(1.5f, 0.0f, 0.5f, navtest::NavMeshTest::zoneAt(east, 0), 0),
            navtest::NavMeshTest::zoneAt(west, 1));
  EXPECT_EQ(east->FindZoneFromLocalPosition(1.5f, 0.0f, 0.5f, nullptr, 1), navtest::NavMeshTest::zoneAt(west, 1));
  EXPECT_EQ(east->FindZoneFromLocalPosition(1.5f, 0.0f, 0.5f, nullptr, 0), navtest::NavMeshTest::zoneAt(east, 0));
}

TEST_F(NavMeshTest, TheSharedFinderLivesAsLongAsOneOfItsMeshes) {
  navgen::Grid a;
  a.name = "One";
  navgen::Grid b;
  b.name = "Two";
  ASSERT_TRUE(load({navgen::MakeGrid(a).node, navgen::MakeGrid(b).node}));
  const int freeBefore = bkHeapFreeSpace(nullptr);
  CFWorldNodeNavMesh* one = mesh("one");
  CFWorldNodeNavMesh* two = mesh("two");
  _CFNavMeshRouteFinder* finder = one->routeFinder;
  one->Delete();
  EXPECT_EQ(two->routeFinder, finder);
  EXPECT_EQ(finder->releasedCount, 1);
  EXPECT_EQ(finder->meshes[0] == nullptr || finder->meshes[1] == nullptr, true);
  two->Delete();
  EXPECT_GT(bkHeapFreeSpace(nullptr), freeBefore);
}

// A mesh fixed up after the world's finder exists makes a new one for every mesh; the older one goes when
// the last mesh it served goes, not before.
TEST_F(NavMeshTest, AnOlderFinderIsFreedWithItsLastMesh) {
  navgen::Grid a;
  a.name = "Early";
  ASSERT_TRUE(load({navgen::MakeGrid(a).node}));
  CFWorldNodeNavMesh* early = mesh("early");
  _CFNavMeshRouteFinder* older = early->routeFinder;
  ASSERT_NE(older, nullptr);
  // A later mesh in the same world (a sector loaded afterwards), fixed up on its own.
  CFWorldNodeNavMesh* late = bkNew(0x100D) CFWorldNodeNavMesh();
  late->fAttachToSector(early->sector);
  late->PostLoadFixup(world, 0);
  _CFNavMeshRouteFinder* newer = late->routeFinder;
  ASSERT_NE(newer, nullptr);
  EXPECT_NE(newer, older);
  EXPECT_EQ(early->routeFinder, newer);
  EXPECT_EQ(newer->older, older);
  late->Delete();
  EXPECT_EQ(early->routeFinder, newer);  // still serving early
  const int freeBefore = bkHeapFreeSpace(nullptr);
  early->Delete();
  EXPECT_GT(bkHeapFreeSpace(nullptr), freeBefore);
}

}  // namespace
