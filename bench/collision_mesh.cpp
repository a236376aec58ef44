// Collision meshes: loading a 64k-triangle "CMES" beside a plain big-endian
// read of the same bytes, and box queries on 10k-triangle grid and tree meshes
// beside a brute-force scan of every triangle's box.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "collision/collision_mesh.h"
#include "kernel/bereader.h"
#include "kernel/heap.h"
#include "tools/cmes_writer.h"

namespace {

// A rippled terrain of side × side vertices, two triangles per square.
tools::CmesMesh terrain(int kind, int side) {
  std::vector<std::array<float, 3>> p;
  std::vector<std::array<uint32_t, 3>> t;
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) p.push_back({float(x), float((x * 7 + z * 3) % 5) * 0.2f, float(z)});
  for (int z = 0; z + 1 < side; ++z)
    for (int x = 0; x + 1 < side; ++x) {
      const uint32_t a = uint32_t(z * side + x), b = a + 1, c = a + uint32_t(side), d = c + 1;
      t.push_back({a, c, b});
      t.push_back({b, c, d});
    }
  tools::CmesMesh m = tools::cmesFromTriangles(kind, p, t);
  m.cellSize = {4, 0, 4};
  return m;
}

// Meshes decode into the engine heap, as in the game.
const int heapReady = bInitHeap(nullptr, 16u << 20);

const std::vector<uint8_t>& bigMesh() {
  static const std::vector<uint8_t> bytes = tools::writeCollisionMesh(terrain(0, 182));  // 65522 triangles
  return bytes;
}

void BM_LoadCmes64k(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = bigMesh();
  benchmark::DoNotOptimize(heapReady);
  for (auto _ : state) {
    _TBCollisionMesh* m = bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 1);
    benchmark::DoNotOptimize(m->triangleCount + 0);  // a value, not the pointer: gcc mishandles "+r,m" on locals
    bDeleteCollisionMesh(m);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadCmes64k);

// The floor under any loader: every word of the file read once through the bounds-checked reader.
void BM_ReadCmes64kBytes(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = bigMesh();
  for (auto _ : state) {
    BEReader r(bytes.data(), bytes.size());
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) sum += r.u32();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadCmes64kBytes);

struct Meshes {
  _TBCollisionMesh* kind[2];
  Meshes() {
    for (int k = 0; k < 2; ++k) {
      const std::vector<uint8_t> bytes = tools::writeCollisionMesh(terrain(k, 72));  // 10082 triangles
      kind[k] = bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 1);
    }
  }
};
const Meshes& meshes() {
  static const Meshes m;
  return m;
}

// Boxes of 3 × 3 units stepping over the terrain.
_TBCollisionAABox queryBox(int i) {
  const float x = float((i * 13) % 68), z = float((i * 29) % 68);
  return {{x, -1, z, 1}, {x + 3, 2, z + 3, 1}};
}

void BM_BoxQuery(benchmark::State& state) {
  const _TBCollisionMesh* m = meshes().kind[state.range(0)];
  _TBCollisionTriangle out[64];
  int indices[64];
  int i = 0;
  for (auto _ : state) {
    const _TBCollisionAABox box = queryBox(i++);
    benchmark::DoNotOptimize(bcCollisionMeshTrianglesWithinAABox(m, &box, out, 64, indices, nullptr, 1));
  }
}
BENCHMARK(BM_BoxQuery)->Arg(0)->Arg(1)->ArgName("kind");

void BM_BoxQueryBruteForce(benchmark::State& state) {
  const _TBCollisionMesh* m = meshes().kind[0];
  int i = 0;
  for (auto _ : state) {
    const _TBCollisionAABox box = queryBox(i++);
    int found = 0;
    for (unsigned t = 0; t < m->triangleCount; ++t) {
      const _TBCollisionMeshTriangle& tri = m->triangles[t];
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        float lo = m->vertices[tri.vertex[0]][k], hi = lo;
        for (int v = 1; v < 3; ++v) {
          const float c = m->vertices[tri.vertex[v]][k];
          lo = c < lo ? c : lo;
          hi = c > hi ? c : hi;
        }
        inside = hi >= box.min[k] && lo <= box.max[k];
      }
      found += inside;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_BoxQueryBruteForce);

}  // namespace
