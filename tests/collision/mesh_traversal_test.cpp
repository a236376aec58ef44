// Mesh traversal with a scripted per-triangle test: which cells and nodes are
// visited, how records merge, which shared-edge records go, node lists, the
// box face and edge filters, instances and the two shape procedures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "actor/actorinstance.h"
#include "collision/mesh_hierarchy.h"
#include "collision/mesh_local.h"
#include "collision/mesh_traversal.h"
#include "collision/pair_table.h"
#include "collision/point_tests.h"
#include "collision/primitive_mesh.h"
#include "collision/sphere_tests.h"
#include "collision/sphere_triangle.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "tests/collision/mesh_fixtures.h"
#include "tests/collision/stub_tests.h"
#include "tests/support/log_capture.h"

using namespace collisiontest;

namespace {

// The first vertex's x of each triangle a recording test was given, in call order.
std::vector<float>* testedVertices = nullptr;

// Which triangle of the square a test was given: 0 or 1 by its first vertex.
int squareTriangle(const void* b) { return static_cast<const _TBCollisionTriangle*>(b)->vertex[0][0] == 0.0f ? 0 : 1; }

struct Script {
  std::vector<int> tested;  // triangles in call order
  std::vector<int> flags;
  std::function<int(int triangle, _TBCollision* out, int max)> write = [](int, _TBCollision*, int) { return 0; };
};
Script script;
int scriptedTest(const void*, const void* b, const float*, const float*, const float*, int flags, _TBCollision* out,
                 int max) {
  const int t = squareTriangle(b);
  script.tested.push_back(t);
  script.flags.push_back(flags);
  return script.write(t, out, max);
}
// One record per call with the given part, time and depth per triangle.
std::function<int(int, _TBCollision*, int)> oneRecord(uint16_t part0, uint16_t part1, float time0 = 0,
                                                      float time1 = 0) {
  return [=](int t, _TBCollision* out, int) {
    out[0] = _TBCollision{};
    out[0].b.part = t == 0 ? part0 : part1;
    out[0].time = t == 0 ? time0 : time1;
    out[0].depth = t == 0 ? time0 : time1;
    return 1;
  };
}

// A size x size grid of unit quads over a swell of the given height and frequencies along x and z.
void swell(int size, float height, float fx, float fz, Positions& positions, Indices& triangles) {
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j)
      positions.push_back({float(i), height * std::sin(fx * float(i)) * std::cos(fz * float(j)), float(j)});
  for (int i = 0; i + 1 < size; ++i)
    for (int j = 0; j + 1 < size; ++j) {
      const uint32_t a = uint32_t(i * size + j), b = a + 1, c = a + uint32_t(size), d = c + 1;
      triangles.push_back({a, b, d});
      triangles.push_back({a, d, c});
    }
}

struct Traversal : StubFixture {
  _TBCollision out[8];
  _TBCollisionPoint point{{0, 0, 0, 1}};
  void SetUp() override {
    StubFixture::SetUp();
    script = Script{};
  }
  _TBCollisionParameters params(const _TBCollisionAABox& box, int flags = 0, int max = 8) {
    _TBCollisionParameters p{};
    p.flags = flags;
    p.out = out;
    p.max = max;
    p.shape = &point;
    p.startA = point.position;
    std::memcpy(p.boxMin, box.min, 16);
    std::memcpy(p.boxMax, box.max, 16);
    return p;
  }
};

TEST_F(Traversal, ABoxTouchingTheMeshBoxReachesGridCellsButNoTreeTriangle) {
  MeshPtr grid = meshOf(0, kSquare, kSquareTriangles, {1, 0, 1});
  MeshPtr tree = meshOf(1, kSquare, kSquareTriangles);
  const _TBCollisionAABox touching{{-1, -1, 0, 1}, {0, 1, 2, 1}};
  _TBCollisionParameters p = params(touching);
  bCollideCellBasedMesh(grid.get(), nullptr, scriptedTest, &p);
  // Cells (0,0,0) and (0,0,1) list both triangles; with no records each is tested from both cells.
  EXPECT_EQ(script.tested, (std::vector<int>{0, 1, 0, 1}));
  script.tested.clear();
  script.write = oneRecord(7, 7);
  p = params(touching);
  bCollideCellBasedMesh(grid.get(), nullptr, scriptedTest, &p);
  EXPECT_EQ(script.tested, (std::vector<int>{0, 1}));  // a triangle with a record is not tested again
  EXPECT_EQ(p.count, 2);
  script.tested.clear();
  p = params(touching);
  bCollideAABBMesh(tree.get(), nullptr, scriptedTest, &p);
  EXPECT_TRUE(script.tested.empty());
  // Overlapping properly, the tree reaches both (each triangle's box is the whole square).
  p = params({{-1, -1, -1, 1}, {0.5f, 1, 0.5f, 1}});
  bCollideAABBMesh(tree.get(), nullptr, scriptedTest, &p);
  EXPECT_EQ(script.tested, (std::vector<int>{0, 1}));
}

TEST_F(Traversal, CellSizeZeroUsesCellZero) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles, {0, 0, 1});
  ASSERT_EQ(m->cells[0], 1);
  int first, end;
  EXPECT_TRUE(bCollisionMeshCellRange(m.get(), 0, 5.0f, 7.0f, &first, &end));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 1);
  // The inclusive end is clamped to the last cell, the first to cell 0.
  EXPECT_TRUE(bCollisionMeshCellRange(m.get(), 2, -5.0f, 50.0f, &first, &end));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, 2);
  _TBCollisionParameters p = params({{1.9f, -1, 1.5f, 1}, {2, 1, 2, 1}});
  bCollideCellBasedMesh(m.get(), nullptr, scriptedTest, &p);
  EXPECT_EQ(script.tested, (std::vector<int>{0, 1}));  // cell (0, 0, 1)
}

TEST_F(Traversal, PlaneCullSkipsTrianglesWhosePlaneMissesTheBox) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles);
  _TBCollisionParameters p = params({{0, 0.5f, 0, 1}, {2, 1, 2, 1}});
  EXPECT_EQ(bCollideMeshTriangle(m.get(), 0, scriptedTest, &p), 0);
  p = params({{0, 0, 0, 1}, {2, 1, 2, 1}});  // touching the plane is not culled
  bCollideMeshTriangle(m.get(), 0, scriptedTest, &p);
  EXPECT_EQ(script.tested.size(), 1u);
}

TEST_F(Traversal, TriangleFlagsByteAndUserWordReachTheRecords) {
  tools::CmesMesh recipe = tools::cmesFromTriangles(0, kSquare, kSquareTriangles);
  recipe.triangles[1].flags = 0x50;
  recipe.triangles[1].userWord = 77;
  MeshPtr m = decode(written(recipe));
  script.write = oneRecord(7, 7);
  _TBCollisionParameters p = params({{-1, -1, -1, 1}, {3, 1, 3, 1}}, int(0xAB000000u) | BCOLLFLAG_USERWORD | 0x6);
  bCollideMeshTriangle(m.get(), 1, scriptedTest, &p);
  ASSERT_EQ(p.count, 1);
  EXPECT_EQ(uint32_t(script.flags[0]), 0x50000000u | BCOLLFLAG_USERWORD | 0x6);
  EXPECT_EQ(out[0].b.mesh, m.get());
  EXPECT_EQ(out[0].b.triangle, 1);
  EXPECT_EQ(out[0].b.userWord, 77u);
}

// A test that names no feature leaves the records' codes as they came: cleared, so nothing is weeded out as shared.
TEST_F(Traversal, RecordsWithoutAFeatureAreNeverShared) {
  MeshPtr m = meshOf(1, kSquare, kSquareTriangles);
  std::vector<int> unclearedCodes;
  // Each call scribbles a vertex code over the records it does not return; the next call's records start where
  // the last call's lay.
  script.write = [&](int, _TBCollision* o, int max) {
    for (int i = 0; i < max; ++i) {
      if (o[i].b.part != 0) unclearedCodes.push_back(o[i].b.part);
      if (i > 0) o[i].b.part = 2;
    }
    return 1;
  };
  for (int pass = 0; pass < 2; ++pass) {
    _TBCollisionParameters p = params({{-1, -1, -1, 1}, {3, 1, 3, 1}});
    bCollideAABBMesh(m.get(), nullptr, scriptedTest, &p);
    EXPECT_EQ(p.count, 2);
  }
  EXPECT_TRUE(unclearedCodes.empty());
}

// Without a box check the tree walk takes the load-time quads and leaves; with one it decodes node by node. Both
// must test the same triangles in the same order under the same edge flags and leave the same records, for trees of
// one, two and three triangles and a soup of many.
TEST_F(Traversal, QuadWalkTestsWhatTheNodeWalkTests) {
  auto recording = [](const void*, const void* b, const float*, const float*, const float*, int flags,
                      _TBCollision* out, int) -> int {
    const auto* t = static_cast<const _TBCollisionTriangle*>(b);
    testedVertices->insert(testedVertices->end(), {t->vertex[0][0], t->vertex[2][2], t->normal[1], float(flags)});
    out[0].depth = t->vertex[1][1];
    return 1;
  };
  auto acceptAll = [](const _TBCollisionAABox*, _TBCollisionParameters*) { return 0; };
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0, 1);
  Positions soup;
  Indices soupTriangles;
  for (uint32_t i = 0; i < 600; ++i) {
    const float x = 20 * u(rng), y = 2 * u(rng), z = 20 * u(rng);
    soup.push_back({x, y, z});
    soup.push_back({x + 1.5f * u(rng), y + u(rng) - 0.5f, z});
    soup.push_back({x + u(rng) - 0.5f, y + u(rng) - 0.5f, z + 1.5f * u(rng)});
    soupTriangles.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  for (size_t n : {size_t(1), size_t(2), size_t(3), soupTriangles.size()}) {
    tools::CmesMesh recipe = tools::cmesFromTriangles(
        1, Positions(soup.begin(), soup.begin() + long(3 * n)),
        Indices(soupTriangles.begin(), soupTriangles.begin() + long(n)));
    for (size_t t = 0; t < n; ++t) {
      recipe.triangles[t].flags = uint8_t(0x10 << (t % 3));
      recipe.triangles[t].userWord = uint32_t(1000 + t);
    }
    MeshPtr m = decode(written(recipe));
    ASSERT_NE(m->quads, nullptr);
    for (int q = 0; q < 200; ++q) {
      const float x = 22 * u(rng) - 1, y = 3 * u(rng) - 0.5f, z = 22 * u(rng) - 1, h = 3 * u(rng);
      std::vector<float> walked[2];
      std::vector<std::array<uint32_t, 2>> kept[2];
      for (int pass = 0; pass < 2; ++pass) {
        testedVertices = &walked[pass];
        _TBCollisionParameters p =
            params({{x - h, y - h, z - h, 1}, {x + h, y + 0.5f * h, z + h, 1}}, BCOLLFLAG_USERWORD | BCOLLFLAG_DEPTH);
        bCollideAABBMesh(m.get(), pass == 0 ? nullptr : +acceptAll, recording, &p);
        for (int i = 0; i < p.count; ++i) kept[pass].push_back({out[i].b.triangle, out[i].b.userWord});
      }
      ASSERT_EQ(walked[0], walked[1]) << n << " triangles, query " << q;
      ASSERT_EQ(kept[0], kept[1]) << n << " triangles, query " << q;
    }
  }
}

// The quad walk hands the sphere's own test each triangle directly; the node walk calls it through the table's
// pointer like any other test. Both must leave the same records, field for field, at rest and moving.
TEST_F(Traversal, QuadWalkSpheresFindWhatTheNodeWalkFinds) {
  const TBCollisionTest sphereTest = &bPairAdaptor<bcCollideSphereTriangle>::call;
  auto acceptAll = [](const _TBCollisionAABox*, _TBCollisionParameters*) { return 0; };
  Positions grid;
  Indices gridTriangles;
  swell(12, 0.4f, 0.7f, 0.5f, grid, gridTriangles);
  MeshPtr m = decode(written(tools::cmesFromTriangles(1, grid, gridTriangles)));
  ASSERT_NE(m->quads, nullptr);
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(0, 1);
  const int kFlags = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;
  int found = 0;
  for (int q = 0; q < 400; ++q) {
    const _TBCollisionSphere sphere{{1 + 9 * u(rng), 1.2f * u(rng) - 0.5f, 1 + 9 * u(rng), 1}, 0.1f + 0.9f * u(rng)};
    const float motion[4] = {u(rng) - 0.5f, -2 * u(rng), u(rng) - 0.5f, 0};
    const bool moving = q % 2 == 1;
    _TBCollision records[2][8];
    int counts[2];
    for (int pass = 0; pass < 2; ++pass) {
      std::memset(records[pass], 0, sizeof records[pass]);
      _TBCollisionParameters p{};
      p.flags = kFlags;
      p.out = records[pass];
      p.max = 1 + q % 6;
      p.shape = &sphere;
      p.startA = sphere.centre;
      p.motionA = moving ? motion : nullptr;
      _TBCollisionAABox box;
      bcSphereGetBounds(&sphere, &box, p.motionA, nullptr, nullptr);
      std::memcpy(p.boxMin, box.min, 16);
      std::memcpy(p.boxMax, box.max, 16);
      bCollideAABBMesh(m.get(), pass == 0 ? nullptr : +acceptAll, sphereTest, &p);
      counts[pass] = p.count;
    }
    ASSERT_EQ(counts[0], counts[1]) << "query " << q;
    found += counts[0];
    for (int i = 0; i < counts[0]; ++i) {
      const _TBCollision &a = records[0][i], &b = records[1][i];
      // Every field the flags ask for, bit for bit.
      EXPECT_EQ(std::memcmp(&a.time, &b.time, sizeof a.time), 0) << "query " << q << " record " << i;
      EXPECT_EQ(a.started, b.started);
      EXPECT_EQ(std::memcmp(a.point, b.point, sizeof a.point), 0);
      EXPECT_EQ(std::memcmp(a.normal, b.normal, sizeof a.normal), 0);
      EXPECT_EQ(std::memcmp(a.positionA, b.positionA, sizeof a.positionA), 0);
      EXPECT_EQ(std::memcmp(&a.depth, &b.depth, sizeof a.depth), 0);
      EXPECT_EQ(a.b.triangle, b.b.triangle);
      EXPECT_EQ(a.b.part, b.b.part);
    }
  }
  EXPECT_GT(found, 200);  // the poses reach the surface often enough to mean something
}

// A moving point's segment walks the quads when every tree box lies inside its parent's; the node walk, entered
// through any other check, tests box by box. Both must test the same triangles in the same order and leave the
// same records, over a terrain and a soup of loose triangles, short and long segments, nearest only or several.
TEST_F(Traversal, QuadWalkSegmentsFindWhatTheNodeWalkFinds) {
  auto nodeWalk = [](const _TBCollisionAABox* box, _TBCollisionParameters* p) {
    return bMovingPointCollideBoundsCallback(box, p);
  };
  auto recording = [](const void* a, const void* b, const float* motionA, const float* motionB, const float* startA,
                      int flags, _TBCollision* out, int max) -> int {
    const auto* t = static_cast<const _TBCollisionTriangle*>(b);
    testedVertices->insert(testedVertices->end(), {t->vertex[0][0], t->vertex[1][2], t->vertex[2][1]});
    return bColPrimTriFuncList[BCOLLTYPE_POINT](a, b, motionA, motionB, startA, flags, out, max);
  };
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0, 1);
  Positions terrain, soup;
  Indices terrainTriangles, soupTriangles;
  swell(24, 0.5f, 0.3f, 0.2f, terrain, terrainTriangles);
  for (uint32_t i = 0; i < 500; ++i) {
    const float x = 22 * u(rng), y = 6 * u(rng), z = 22 * u(rng);
    soup.push_back({x, y, z});
    soup.push_back({x + 2 * u(rng), y + u(rng) - 0.5f, z});
    soup.push_back({x + u(rng) - 0.5f, y + 2 * u(rng) - 1, z + 2 * u(rng)});
    soupTriangles.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  const int kFlags = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL;
  int found = 0;
  for (const auto& [positions, triangles] : {std::pair{terrain, terrainTriangles}, std::pair{soup, soupTriangles}}) {
    MeshPtr m = decode(written(tools::cmesFromTriangles(1, positions, triangles)));
    ASSERT_NE(m->quads, nullptr);
    ASSERT_EQ(m->quadsNested, 1u);
    for (int q = 0; q < 600; ++q) {
      const float reach = q % 3 == 0 ? 40.0f : 4.0f;
      const _TBCollisionPoint start{{24 * u(rng) - 1, 8 * u(rng) - 1, 24 * u(rng) - 1, 1}};
      float motion[4] = {reach * (u(rng) - 0.5f), reach * (u(rng) - 0.5f), reach * (u(rng) - 0.5f), 1};
      if (q % 7 == 0) motion[q % 2 == 0 ? 0 : 2] = 0.0f;  // flat along an axis: that slab is skipped
      float reciprocal[4] = {0, 0, 0, 0};
      for (int k = 0; k < 3; ++k) reciprocal[k] = motion[k] == 0.0f ? 0.0f : 1.0f / motion[k];
      _TBCollision records[2][8];
      int counts[2];
      std::vector<float> walked[2];
      for (int pass = 0; pass < 2; ++pass) {
        testedVertices = &walked[pass];
        std::memset(records[pass], 0, sizeof records[pass]);
        _TBCollisionParameters p{};
        p.flags = kFlags;
        p.out = records[pass];
        p.max = q % 2 == 0 ? 1 : 1 + q % 8;
        p.shape = &start;
        p.startA = start.position;
        p.motionA = motion;
        p.reciprocalMotionA = reciprocal;
        _TBCollisionAABox box;
        bcPointGetBounds(&start, &box, motion, nullptr, nullptr);
        std::memcpy(p.boxMin, box.min, 16);
        std::memcpy(p.boxMax, box.max, 16);
        bCollideAABBMesh(m.get(), pass == 0 ? +nodeWalk : bMovingPointCollideBoundsCallback, recording, &p);
        counts[pass] = p.count;
      }
      ASSERT_EQ(walked[0], walked[1]) << "query " << q;
      ASSERT_EQ(counts[0], counts[1]) << "query " << q;
      found += counts[0];
      for (int i = 0; i < counts[0]; ++i) {
        const _TBCollision &a = records[0][i], &b = records[1][i];
        EXPECT_EQ(std::memcmp(&a.time, &b.time, sizeof a.time), 0) << "query " << q << " record " << i;
        EXPECT_EQ(std::memcmp(a.point, b.point, sizeof a.point), 0);
        EXPECT_EQ(std::memcmp(a.normal, b.normal, sizeof a.normal), 0);
        EXPECT_EQ(a.b.triangle, b.b.triangle);
        EXPECT_EQ(a.b.part, b.b.part);
      }
    }
  }
  EXPECT_GT(found, 120);  // the segments reach the surfaces often enough to mean something
}

// Records merge by time with 0x1, by depth with 0x10, else in order; a full output drops its last record.
TEST_F(Traversal, RecordsMergeInTheOrderTheFlagsAsk) {
  MeshPtr m = meshOf(1, kSquare, kSquareTriangles);
  const _TBCollisionAABox all{{-1, -1, -1, 1}, {3, 1, 3, 1}};
  const struct {
    int flags;
    float first;
  } cases[] = {{BCOLLFLAG_TIME, 0.2f}, {BCOLLFLAG_DEPTH, 0.7f}, {BCOLLFLAG_TIME | BCOLLFLAG_DEPTH, 0.2f}, {0, 0.7f}};
  for (const auto& c : cases) {
    script.write = oneRecord(7, 7, 0.7f, 0.2f);
    _TBCollisionParameters p = params(all, c.flags);
    bCollideAABBMesh(m.get(), nullptr, scriptedTest, &p);
    ASSERT_EQ(p.count, 2);
    EXPECT_FLOAT_EQ(out[0].time, c.first) << c.flags;
  }
  // Each call writes two records of times t and t + 0.5; the output keeps the three earliest.
  script.write = [](int t, _TBCollision* o, int) {
    o[0] = o[1] = _TBCollision{};
    o[0].time = t == 0 ? 0.3f : 0.1f;
    o[1].time = o[0].time + 0.5f;
    o[0].b.part = o[1].b.part = 7;
    return 2;
  };
  _TBCollisionParameters p = params(all, BCOLLFLAG_TIME, 3);
  bCollideAABBMesh(m.get(), nullptr, scriptedTest, &p);
  ASSERT_EQ(p.count, 3);
  EXPECT_FLOAT_EQ(out[0].time, 0.1f);
  EXPECT_FLOAT_EQ(out[1].time, 0.3f);
  EXPECT_FLOAT_EQ(out[2].time, 0.6f);
}

// A shared-edge record beside a face record goes after a tree walk and stays after an unfilled grid walk.
TEST_F(Traversal, SharedEdgeRecords) {
  const _TBCollisionAABox all{{-1, -1, -1, 1}, {3, 1, 3, 1}};
  for (int kind : {0, 1}) {
    MeshPtr m = meshOf(kind, kSquare, kSquareTriangles, {0, 0, 0});
    script.write = oneRecord(5, 7);  // triangle 0's edge 1 (vertices 1, 2) is triangle 1's too
    _TBCollisionParameters p = params(all);
    if (kind == 0) bCollideCellBasedMesh(m.get(), nullptr, scriptedTest, &p);
    else bCollideAABBMesh(m.get(), nullptr, scriptedTest, &p);
    ASSERT_EQ(p.count, kind == 0 ? 2 : 1) << kind;
    if (kind == 1) {
      EXPECT_EQ(out[0].b.triangle, 1);
      EXPECT_EQ(out[0].b.part, 7);
    }
  }
  // A full grid walk frees a slot the same way.
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles, {0, 0, 0});
  script.write = oneRecord(5, 7);
  _TBCollisionParameters p = params(all, 0, 1);
  bCollideCellBasedMesh(m.get(), nullptr, scriptedTest, &p);
  ASSERT_EQ(p.count, 1);
  EXPECT_EQ(out[0].b.part, 5);  // full after the first; one record alone is never redundant
}

TEST_F(Traversal, RedundantRecordsByFeature) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles);
  auto record = [](int triangle, uint16_t part) {
    _TBCollision r{};
    r.b.triangle = uint16_t(triangle);
    r.b.part = part;
    return r;
  };
  const struct {
    uint16_t partA, partB;
    int left;
    uint16_t keptPart;
  } cases[] = {
      {1, 7, 2, 0},  // vertex 0 of triangle 0 is not in triangle 1
      {2, 7, 1, 7},  // vertex 1 is
      {4, 7, 2, 0},  // edge 0 is not shared
      {5, 7, 1, 7},  // edge 1 is
      {6, 7, 2, 0},
      {7, 2, 1, 7},  // triangle 1's vertex 1 lies in triangle 0
      {0, 0, 2, 0},
      {7, 7, 2, 0},
  };
  for (const auto& c : cases) {
    _TBCollision r[2] = {record(0, c.partA), record(1, c.partB)};
    int count = 2;
    EXPECT_EQ(bRemoveRedundantTriangleCollisions(m.get(), r, &count, 4), 2 - c.left) << c.partA << "/" << c.partB;
    EXPECT_EQ(count, c.left);
    if (c.left == 1) {
      EXPECT_EQ(r[0].b.part, c.keptPart);
    }
  }
  _TBCollision r[2] = {record(0, 5), record(1, 7)};
  int count = 2;
  bRemoveRedundant = 0;
  EXPECT_EQ(bRemoveRedundantTriangleCollisions(m.get(), r, &count, 4), 0);
  bRemoveRedundant = 1;
  EXPECT_EQ(bRemoveRedundantTriangleCollisions(m.get(), r, &count, 0), 0);
  EXPECT_EQ(count, 2);
}

TEST_F(Traversal, NodeListOfMaximumOneIsTheRootMarkedFull) {
  MeshPtr m = meshOf(1, kSquare, kSquareTriangles);
  const _TBCollisionAABox all{{-1, -1, -1, 1}, {3, 1, 3, 1}};
  _TBCollMeshNodeInfo list[4];
  ASSERT_EQ(bcGetAABBMeshNodesIntersectingBox(m.get(), &all, 1, list, nullptr, 0, 0), 1);
  EXPECT_EQ(list[0].node, &m->nodes[1]);
  EXPECT_EQ(list[0].flags, BCOLLNODEINFO_FULL);
  EXPECT_EQ(list[0].depth, 0);
  ASSERT_EQ(bcGetAABBMeshNodesIntersectingBox(m.get(), &all, 4, list, nullptr, 0, 0), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(list[i].flags, BCOLLNODEINFO_TRIANGLE);
    EXPECT_EQ(list[i].depth, 1);
  }
  EXPECT_NE(list[0].triangle, list[1].triangle);
  // keepLeafParents stops at the root, whose children are triangles.
  EXPECT_EQ(bcGetAABBMeshNodesIntersectingBox(m.get(), &all, 4, list, nullptr, 1, 0), 1);
  const _TBCollisionAABox away{{10, 10, 10, 1}, {11, 11, 11, 1}};
  EXPECT_EQ(bcGetAABBMeshNodesIntersectingBox(m.get(), &away, 4, list, nullptr, 0, 0), 0);
  EXPECT_EQ(bcGetAABBMeshNodesIntersectingBox(m.get(), &all, 0, list, nullptr, 0, 0), 0);
}

TEST_F(Traversal, InstanceNodeListsServeTheWalk) {
  // Four triangles along x; the list for a query near the first holds only it, and the walk uses the list.
  Positions p;
  Indices t;
  for (uint32_t i = 0; i < 4; ++i) {
    p.push_back({10.0f * i, 0, 0});
    p.push_back({10.0f * i, 0, 1});
    p.push_back({10.0f * i + 1, 0, 0});
    t.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  MeshPtr source = meshOf(1, p, t);
  const float at[4] = {100, 0, 0, 1};
  _TBCollisionMeshInstance instance;
  ASSERT_EQ(bcCollisionMeshInstanceCreate(&instance, source.get(), at, nullptr), &instance);
  const _TBCollisionAABox query{{100.2f, -1, 0.2f, 1}, {100.8f, 1, 0.8f, 1}};
  _TBCollMeshNodeInfo list[4];
  _TBCollisionAABox validity;
  const int n = bcGetAABBMeshNodesIntersectingBox(&instance, &query, 4, list, &validity, 0, 1);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(list[0].flags, BCOLLNODEINFO_TRIANGLE);
  EXPECT_EQ(list[0].triangle, 0);
  EXPECT_FLOAT_EQ(list[0].min[0], 100.0f);  // boxes are moved by the position
  EXPECT_EQ(instance.nodeList, list);
  EXPECT_EQ(instance.nodeListCount, 1);
  EXPECT_LE(validity.max[0], 110.0f);  // the next triangle's box bounds where the list holds
  EXPECT_GE(validity.max[0], query.max[0]);
  // A walk in mesh space inside the validity box reads the list: only triangle 0 is reached.
  script.write = oneRecord(7, 7);
  _TBCollisionParameters params{};
  params.out = out;
  params.max = 8;
  params.shape = &point;
  const float min[4] = {0.2f, -1, 0.2f, 1}, max[4] = {0.8f, 1, 0.8f, 1};
  std::memcpy(params.boxMin, min, 16);
  std::memcpy(params.boxMax, max, 16);
  bCollideAABBMesh(&instance, nullptr, scriptedTest, &params);
  EXPECT_EQ(script.tested.size(), 1u);
  // The cached list answers the same query again, its full marks cleared.
  _TBCollMeshNodeInfo again[4];
  EXPECT_EQ(bcGetAABBMeshNodesIntersectingBox(&instance, &query, 4, again, nullptr, 0, 0), 1);
  EXPECT_EQ(again[0].triangle, 0);
}

TEST_F(Traversal, InstancesPlaceThemselvesNeverTheSource) {
  MeshPtr source = meshOf(0, kSquare, kSquareTriangles);
  const float at[4] = {5, 0, 0, 1}, s = std::sqrt(0.5f), quarter[4] = {0, s, 0, s};
  _TBCollisionMeshInstance* heap = bcCollisionMeshInstanceCreate(nullptr, source.get(), at, quarter);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(heap->flags, BCOLLMESH_INSTANCE | BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED);
  EXPECT_EQ(heap->source, source.get());
  EXPECT_EQ(heap->nodeList, nullptr);
  EXPECT_EQ(heap->nodeListCount, 0);
  EXPECT_EQ(heap->validity, nullptr);
  EXPECT_EQ(heap->triangles, source->triangles);  // geometry is shared
  EXPECT_EQ(source->flags, 0u);
  EXPECT_FLOAT_EQ(source->position[0], 0.0f);
  _TBCollisionMeshInstance caller;
  bcCollisionMeshInstanceCreate(&caller, source.get(), nullptr, nullptr);
  EXPECT_EQ(caller.flags, BCOLLMESH_INSTANCE | BCOLLMESH_CALLERSTORAGE);
  EXPECT_EQ(source->instanceCount, 2);
  bDeleteCollisionMesh(&caller);  // an instance is not the loader's block: left alone
  bkHeapFree(heap);
}

TEST_F(Traversal, BoxFacesKeepContactsOnTheFace) {
  const _TBCollisionAABox box{{0, 0, 0, 1}, {2, 2, 2, 1}};
  // The plane test puts one contact on its plane at (y, z) = (1, 1) and one far off the face.
  static std::vector<_TBCollisionPlane> planes;
  planes.clear();
  auto planeTest = [](const void*, const void* b, const float*, const float*, const float*, int, _TBCollision* o,
                      int max) {
    const auto* plane = static_cast<const _TBCollisionPlane*>(b);
    planes.push_back(*plane);
    const int n = max < 2 ? max : 2;
    for (int i = 0; i < n; ++i) {
      o[i] = _TBCollision{};
      for (int k = 0; k < 3; ++k) o[i].point[k] = plane->normal[k] != 0 ? plane->d * plane->normal[k] : (i ? 9.0f : 1.0f);
    }
    return n;
  };
  _TBCollisionParameters p = params({{1.5f, 0.5f, 0.5f, 1}, {2.5f, 1.5f, 1.5f, 1}});
  EXPECT_EQ(bCollideAABoxPlanes(&box, planeTest, &p), 0);
  ASSERT_EQ(planes.size(), 1u);  // only the +x face lies within A's box
  EXPECT_FLOAT_EQ(planes[0].normal[0], 1.0f);
  EXPECT_FLOAT_EQ(planes[0].d, 2.0f);
  ASSERT_EQ(p.count, 1);
  EXPECT_FLOAT_EQ(out[0].point[0], 2.0f);
  p = params({{-1, -1, -1, 1}, {3, 3, 3, 1}}, 0, 3);
  planes.clear();
  EXPECT_EQ(bCollideAABoxPlanes(&box, planeTest, &p), 1);  // full after the third face
  EXPECT_EQ(planes.size(), 3u);
  EXPECT_FLOAT_EQ(planes[1].normal[1], 1.0f);
}

TEST_F(Traversal, BoxEdgesKeepContactsWhoseNormalLeavesTheBox) {
  const _TBCollisionAABox box{{0, 0, 0, 1}, {2, 2, 2, 1}};
  static int calls;
  calls = 0;
  // Each edge test gives one contact at its start, normal out of the box at even calls, into it at odd ones.
  auto lineTest = [](const void*, const void* b, const float*, const float*, const float*, int, _TBCollision* o,
                     int) {
    const auto* line = static_cast<const _TBCollisionLine*>(b);
    o[0] = _TBCollision{};
    for (int k = 0; k < 3; ++k) {
      o[0].point[k] = line->start[k];
      o[0].normal[k] = (line->start[k] - 1.0f) * ((calls % 2) ? -1.0f : 1.0f);
    }
    ++calls;
    return 1;
  };
  _TBCollisionParameters p = params({{-1, -1, -1, 1}, {3, 3, 3, 1}});
  EXPECT_EQ(bCollideAABoxLines(&box, lineTest, &p), 0);
  EXPECT_EQ(calls, 12);
  EXPECT_EQ(p.count, 6);
  calls = 0;
  p = params({{-1, -1, -1, 1}, {0.5f, 3, 0.5f, 1}});  // near the edge along y at x = 0, z = 0 only
  bCollideAABoxLines(&box, lineTest, &p);
  EXPECT_EQ(calls, 5);  // edges with both ends beyond A's box on some axis are skipped
}

// The procedure of the box family: a translated mesh takes A by minus its position and gives the records back.
TEST_F(Traversal, ShapeProcedureMovesTheShapeIntoMeshSpace) {
  MeshPtr m = meshOf(1, kSquare, kSquareTriangles);
  const float at[4] = {10, 0, 0, 1};
  bcCollisionMeshSetPosition(m.get(), at);
  static float seenX;
  stub.recordsPerCall = 1;
  TestSwap cell(bColPrimTriFuncList[BCOLLTYPE_POINT], [](const void* a, const void* b, const float* ma, const float* mb,
                                                         const float* s, int f, _TBCollision* o, int max) {
    seenX = static_cast<const _TBCollisionPoint*>(a)->position[0];
    const int n = recordingTest(a, b, ma, mb, s, f, o, max);
    for (int i = 0; i < n; ++i) o[i].point[0] = seenX, o[i].b.part = 7;
    return n;
  });
  BoundsSwap bounds(bColPrimBoundsList[BCOLLTYPE_POINT],
                    [](const void* a, _TBCollisionAABox* box, const float*, const float*, const float*) {
                      const float* q = static_cast<const _TBCollisionPoint*>(a)->position;
                      for (int k = 0; k < 3; ++k) box->min[k] = q[k] - 0.1f, box->max[k] = q[k] + 0.1f;
                    });
  TBShapeMeshProcedure procedure{};
  procedure.type = BCOLLTYPE_POINT;
  procedure.translate = [](const void* a, const float* by, void* moved) {
    auto* q = static_cast<_TBCollisionPoint*>(moved);
    *q = *static_cast<const _TBCollisionPoint*>(a);
    for (int k = 0; k < 3; ++k) q->position[k] += by[k];
  };
  const _TBCollisionPoint a{{10.5f, 0, 0.5f, 1}};
  ASSERT_EQ(bCollideShapeMesh(procedure, &a, m.get(), nullptr, nullptr, nullptr, BCOLLFLAG_POINT, out, 8), 2);
  EXPECT_FLOAT_EQ(seenX, 0.5f);
  EXPECT_FLOAT_EQ(out[0].point[0], 10.5f);
  // A rotated mesh goes to the oriented twin's test, A as given.
  const float s = std::sqrt(0.5f), quarter[4] = {0, s, 0, s};
  bcCollisionMeshSetOrientation(m.get(), quarter);
  procedure.rotated = [](const void*, const void*, const float*, const float*, const float*, int, _TBCollision*,
                         int) { return 5; };
  EXPECT_EQ(bCollideShapeMesh(procedure, &a, m.get(), nullptr, nullptr, nullptr, 0, out, 8), 5);
}

// The procedure of the point, sphere and triangle: A through the world-to-mesh matrix, records back, 0x1 by time.
TEST_F(Traversal, MeshSpaceProcedureTurnsTheShapeAndSortsByTime) {
  MeshPtr m = meshOf(0, kSquare, kSquareTriangles, {0, 0, 0});
  const float s = std::sqrt(0.5f), quarter[4] = {0, s, 0, s}, at[4] = {0, 3, 0, 1};
  bcCollisionMeshSetOrientation(m.get(), quarter);
  bcCollisionMeshSetPosition(m.get(), at);
  static float seen[4];
  TestSwap cell(bColPrimTriFuncList[BCOLLTYPE_POINT], [](const void* a, const void* b, const float*, const float*,
                                                         const float*, int, _TBCollision* o, int) {
    std::memcpy(seen, static_cast<const _TBCollisionPoint*>(a)->position, sizeof seen);
    o[0] = _TBCollision{};
    std::memcpy(o[0].point, seen, sizeof seen);
    o[0].normal[1] = 1.0f;
    o[0].time = squareTriangle(b) == 0 ? 0.9f : 0.4f;
    o[0].b.part = 7;
    return 1;
  });
  BoundsSwap bounds(bColPrimBoundsList[BCOLLTYPE_POINT],
                    [](const void* a, _TBCollisionAABox* box, const float*, const float*, const float*) {
                      const float* q = static_cast<const _TBCollisionPoint*>(a)->position;
                      for (int k = 0; k < 3; ++k) box->min[k] = q[k] - 3.0f, box->max[k] = q[k] + 3.0f;
                    });
  TBMeshSpaceProcedure procedure{};
  procedure.type = BCOLLTYPE_POINT;
  procedure.transform = [](const void* a, const float mat[4][4], void* o) {
    auto* q = static_cast<_TBCollisionPoint*>(o);
    bmVanillaMatMultiplyVector2(q->position, mat, static_cast<const _TBCollisionPoint*>(a)->position);
  };
  // World (0.5, 3, -1) is mesh (1, 0, 0.5) under the quarter turn about y (x turns to +z) and the lift of 3.
  float local[4] = {1, 0, 0.5f, 1}, world[4];
  bmVanillaMatMultiplyVector2(world, m->matrix, local);
  const _TBCollisionPoint a{{world[0], world[1], world[2], 1}};
  const int n = bCollideShapeMeshInMeshSpace(procedure, &a, m.get(), nullptr, nullptr, nullptr,
                                             BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL, out, 8);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(seen[0], 1.0f, 1e-5f);
  EXPECT_NEAR(seen[1], 0.0f, 1e-5f);
  EXPECT_NEAR(seen[2], 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(out[0].time, 0.4f);
  EXPECT_FLOAT_EQ(out[1].time, 0.9f);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[0].point[k], world[k], 1e-5f);
  EXPECT_NEAR(out[0].normal[1], 1.0f, 1e-5f);
}

}  // namespace

namespace {

// With the engine heap full, a new instance is NULL with a log line, and the source is left as it was.
TEST(MeshInstance, FailedAllocationGivesNull) {
  MeshPtr source = meshOf(0, kSquare, kSquareTriangles);
  LogCapture quiet;
  ASSERT_EQ(bInitHeap(nullptr, 64 * 1024), 1);
  std::vector<void*> blocks;
  for (unsigned size : {1024u, 64u})
    while (void* b = bkHeapAlloc(size, "fill", 0, 0x2001)) blocks.push_back(b);
  {
    LogCapture log;
    EXPECT_EQ(bcCollisionMeshInstanceCreate(nullptr, source.get(), nullptr, nullptr), nullptr);
    EXPECT_NE(log.Text().find("bcCollisionMeshInstanceCreate: ERROR - out of memory"), std::string::npos);
  }
  EXPECT_EQ(source->instanceCount, 0);
  for (void* b : blocks) bkHeapFree(b);
  bShutdownHeap();
}

}  // namespace

namespace {

// A hierarchy through the mesh-space procedure: each sub-mesh's callback takes A into the sub-mesh's space, runs
// A's own mesh test there and brings the records back; a full output stops the walk.
TBMeshSpaceProcedure pointProcedure;
std::vector<float> subMeshSeenX;
int pointSubMesh(const float world[4][4], _TBCollisionMesh* sub, _TBActorNodeInstance*, void* p) {
  return bCollideShapeSubMesh(pointProcedure, world, sub, static_cast<_TBCollisionParameters*>(p));
}
int pointMeshTest(const void* a, const void*, const float*, const float*, const float*, int, _TBCollision* o, int max) {
  const float* q = static_cast<const _TBCollisionPoint*>(a)->position;
  subMeshSeenX.push_back(q[0]);
  if (max < 1) return 0;
  o[0] = _TBCollision{};
  std::memcpy(o[0].point, q, 16);
  o[0].normal[0] = 1.0f;
  return 1;
}

TEST(MeshHierarchyProcedure, SubMeshesSeeTheShapeInTheirOwnSpace) {
  tools::CmesMesh top;
  top.kind = 2;
  top.children = {tools::cmesFromTriangles(0, kSquare, kSquareTriangles),
                  tools::cmesFromTriangles(0, kSquare, kSquareTriangles)};
  MeshPtr mesh = decode(written(top));
  _TBActorNodeInstance nodes[2]{};
  for (int i = 0; i < 2; ++i) {
    std::memcpy(nodes[i].objectMatrix, bIdentityMatrix, sizeof nodes[i].objectMatrix);
    nodes[i].objectMatrix[3][0] = 10.0f * float(i + 1);  // sub-mesh i stands at x = 10 (i + 1)
  }
  nodes[0].next = &nodes[1];
  _TBActorInstance actor{};
  std::memcpy(actor.worldMatrix, bIdentityMatrix, sizeof actor.worldMatrix);
  actor.nodes = nodes;
  bcCollisionMeshSetControllingActorInstance(mesh.get(), &actor);
  pointProcedure = TBMeshSpaceProcedure{};
  pointProcedure.type = BCOLLTYPE_POINT;
  pointProcedure.transform = [](const void* a, const float m[4][4], void* o) {
    bmVanillaMatMultiplyVector2(static_cast<_TBCollisionPoint*>(o)->position, m,
                                static_cast<const _TBCollisionPoint*>(a)->position);
  };
  pointProcedure.hierarchy = pointSubMesh;
  pointProcedure.meshTest = pointMeshTest;
  const _TBCollisionPoint a{{15, 0, 1, 1}};
  _TBCollision out[4];
  subMeshSeenX.clear();
  const int n = bCollideShapeMeshInMeshSpace(pointProcedure, &a, mesh.get(), nullptr, nullptr, nullptr,
                                             BCOLLFLAG_POINT | BCOLLFLAG_NORMAL, out, 4);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(subMeshSeenX, (std::vector<float>{5.0f, -5.0f}));
  EXPECT_FLOAT_EQ(out[0].point[0], 15.0f);  // back in world space
  EXPECT_FLOAT_EQ(out[1].point[0], 15.0f);
  EXPECT_FLOAT_EQ(out[1].normal[0], 1.0f);
  // With room for one record, the first sub-mesh fills the output and the walk stops.
  subMeshSeenX.clear();
  EXPECT_EQ(bCollideShapeMeshInMeshSpace(pointProcedure, &a, mesh.get(), nullptr, nullptr, nullptr, BCOLLFLAG_POINT,
                                         out, 1),
            1);
  EXPECT_EQ(subMeshSeenX.size(), 1u);
}

}  // namespace

namespace {

// The box family's procedure on a hierarchy: the walk gets A's oriented twin and the controlling actor's nodes.
const void* twinSeen = nullptr;
float twinMark = 0.0f;
TEST(MeshHierarchyProcedure, ShapesMeetSubMeshesAsTheirOrientedTwin) {
  tools::CmesMesh top;
  top.kind = 2;
  top.children = {tools::cmesFromTriangles(0, kSquare, kSquareTriangles)};
  MeshPtr mesh = decode(written(top));
  TBShapeMeshProcedure procedure{};
  procedure.type = BCOLLTYPE_POINT;
  procedure.twin = [](const void* a, void* out) {
    auto* q = static_cast<_TBCollisionPoint*>(out);
    *q = *static_cast<const _TBCollisionPoint*>(a);
    q->position[3] = 7.0f;  // marks the twin
  };
  procedure.hierarchy = [](const float[4][4], _TBCollisionMesh*, _TBActorNodeInstance*, void* p) {
    twinSeen = static_cast<_TBCollisionParameters*>(p)->shape;
    twinMark = static_cast<const _TBCollisionPoint*>(twinSeen)->position[3];
    return 0;
  };
  const _TBCollisionPoint a{{1, 0, 1, 1}};
  _TBCollision out[2];
  EXPECT_EQ(bCollideShapeMesh(procedure, &a, mesh.get(), nullptr, nullptr, nullptr, 0, out, 2), 0);
  EXPECT_NE(twinSeen, &a);
  EXPECT_FLOAT_EQ(twinMark, 7.0f);
}

}  // namespace
