// A sphere swept down onto a 10,000-triangle terrain, through bcCollideSphereMesh on a cell grid (kind 0) and a
// box tree (kind 1), beside Bullet's sphere cast against a bounding-volume tree of the same triangles. Each
// iteration is one sweep from the next of kCount starting points.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "collision/collision_mesh.h"
#include "collision/sphere_tests.h"
#include "tools/cmes_writer.h"

namespace {

constexpr int kGrid = 71;  // 70 x 70 quads, two triangles each: 9,800 triangles
constexpr float kSpacing = 1.0f;
constexpr int kCount = 256;
// Starts lie at height 4, so a sweep ends at -4. Heights stay within ±0.5, so the path crosses the
// whole surface.
constexpr float kRadius = 0.5f, kDrop = 8.0f;

float Height(int i, int j) { return 0.5f * std::sin(0.3f * float(i)) * std::cos(0.2f * float(j)); }

struct Terrain {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<uint32_t, 3>> triangles;
  std::vector<std::array<float, 3>> starts;
  Terrain() {
    // Stored with j running fastest, so point (i, j) has index i * kGrid + j, which the triangle
    // loop relies on.
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) positions.push_back({float(i) * kSpacing, Height(i, j), float(j) * kSpacing});
    for (int i = 0; i + 1 < kGrid; ++i)
      for (int j = 0; j + 1 < kGrid; ++j) {
        // The quad's corners: b is one step along z from a, c one step along x, d both. For i = 1,
        // j = 2 they are 73, 74, 144 and 145. The two triangles share the diagonal a-d and wind
        // the same way, with normals towards +y.
        const uint32_t a = uint32_t(i * kGrid + j), b = a + 1, c = a + kGrid, d = c + 1;
        triangles.push_back({a, b, d});
        triangles.push_back({a, d, c});
      }
    unsigned s = 11;
    auto next = [&s](float lo, float hi) {
      s = s * 1103515245u + 12345u;
      return lo + (hi - lo) * float((s >> 8) & 0xFFFF) / 65535.0f;
    };
    const float extent = float(kGrid - 1) * kSpacing;
    // Keeps x and z between 1 and 69 on a terrain 70 units wide, so a sphere of radius 0.5 never
    // overhangs the edge. Braced values are evaluated left to right, so x is drawn before z.
    for (int k = 0; k < kCount; ++k) starts.push_back({next(1, extent - 1), 4.0f, next(1, extent - 1)});
  }
};
// Built on first use, then shared, so every benchmark sweeps the same starts over the same
// triangles.
const Terrain& terrain() {
  static const Terrain t;
  return t;
}

_TBCollisionMesh* Load(int kind) {
  tools::CmesMesh mesh = tools::cmesFromTriangles(kind, terrain().positions, terrain().triangles);
  // Only the cell grid takes a cell size; 4 units in x and z make a cell four quads wide each way.
  if (kind == 0) mesh.cellSize = {4.0f, 0.0f, 4.0f};
  const std::vector<uint8_t> bytes = tools::writeCollisionMesh(mesh);
  return bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 0);
}

// Owns the mesh from Load and deletes it after the loop; on a failed load there is nothing to
// delete.
void SweepMesh(benchmark::State& state, int kind) {
  _TBCollisionMesh* mesh = Load(kind);
  if (!mesh) {
    state.SkipWithError("the mesh did not load");
    return;
  }
  // A displacement from the start, whereas the Bullet benchmark passes two end positions.
  const float motion[4] = {0, -kDrop, 0, 0};
  _TBCollision out[4];
  int i = 0, hits = 0;
  for (auto _ : state) {
    const auto& p = terrain().starts[size_t(i++ % kCount)];
    const _TBCollisionSphere sphere{{p[0], p[1], p[2], 1}, kRadius};
    // Adds at most one per sweep, however many contacts are reported, so the count matches
    // Bullet's hasHit.
    hits += bcCollide(BBODYTYPE_SPHERE, &sphere, BBODYTYPE_MESH, mesh, motion, nullptr, nullptr, 0x1F, out, 4) > 0;
  }
  state.SetItemsProcessed(state.iterations());
  // The fraction of sweeps that hit, for checking that the benchmarks agree on the outcome as well
  // as comparing their times.
  state.counters["hit"] = double(hits) / double(state.iterations());
  bDeleteCollisionMesh(mesh);
}
void BM_SphereSweep_CellGrid(benchmark::State& state) { SweepMesh(state, 0); }
void BM_SphereSweep_BoxTree(benchmark::State& state) { SweepMesh(state, 1); }

void BM_SphereSweep_Bullet(benchmark::State& state) {
  btTriangleMesh triangles;
  const auto& t = terrain();
  for (const auto& tri : t.triangles) {
    btVector3 v[3];
    for (int k = 0; k < 3; ++k) v[k] = btVector3(t.positions[tri[k]][0], t.positions[tri[k]][1], t.positions[tri[k]][2]);
    triangles.addTriangle(v[0], v[1], v[2]);
  }
  // The shape refers to the triangle data instead of copying it, so triangles must outlive it.
  // Likewise the world keeps pointers to the dispatcher, broadphase and configuration declared
  // before it.
  btBvhTriangleMeshShape shape(&triangles, true);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  btCollisionObject ground;
  ground.setCollisionShape(&shape);
  world.addCollisionObject(&ground);
  world.updateAabbs();
  btSphereShape sphere(kRadius);
  int i = 0, hits = 0;
  for (auto _ : state) {
    const auto& p = t.starts[size_t(i++ % kCount)];
    btTransform from, to;
    // Both transforms keep the identity rotation, so the cast is a pure translation.
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(btVector3(p[0], p[1], p[2]));
    to.setOrigin(btVector3(p[0], p[1] - kDrop, p[2]));
    // Made afresh for each sweep, because it keeps the closest hit fraction so far and an old one
    // would hide farther hits.
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    world.convexSweepTest(&sphere, from, to, result);
    hits += result.hasHit();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit"] = double(hits) / double(state.iterations());
  // ground is declared after world and so is destroyed first; removing it keeps the world's
  // destructor from touching a dead object.
  world.removeCollisionObject(&ground);
}

}  // namespace

BENCHMARK(BM_SphereSweep_CellGrid);
BENCHMARK(BM_SphereSweep_BoxTree);
BENCHMARK(BM_SphereSweep_Bullet);
