// Route finding on a generated 10,000-zone navigation mesh (a 100 x 100 grid,
// a third of its cells split into triangles, some edges blocked): routes per
// second between random start and goal pairs, searched unbounded and 64 steps
// a call, beside a plain A* with a binary heap over the same edge graph, in
// the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <queue>
#include <random>
#include <vector>

#include "game/core/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/navmesh_route.h"
#include "tests/support/navmesh_generator.h"
#include "tests/support/node_subsystems.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kSide = 100;
constexpr int kPairs = 64;

struct Bench {
  Bench() {
    bkInitCRCTable();
    StartNodeSubsystems();
    fInitGameWorldRuntime();
    navgen::Grid g;
    g.name = "Bench";
    g.columns = g.rows = kSide;
    std::mt19937 random(5);
    for (int i = 0; i < kSide * kSide; ++i) g.kinds.push_back(random() % 3 == 0 ? navgen::kMainDiagonal : 0);
    layout = navgen::MakeGrid(g);
    script = navgen::WorldOf({{layout.node}}).binary();
    world = bkNew(0x100D) CFMode_World();
    world->SetWorld("bench", "", nullptr);
    world->parseBudget = 1e9f;
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    world->ParseFETHeader(script.data(), script.size());
    while (!world->ParseFETData()) {
    }
    world->BalanceBinarySearchTree();
    while (!world->FixupSectors()) {
    }
    CFWorldNode* n = world->sectorTable[0]->typeRings[FNODETYPE_NAVIGATIONMESH];
    mesh = static_cast<CFWorldNodeNavMesh*>(n);
    for (int e = 0; e < layout.softCount; ++e)
      if (random() % 8 == 0) mesh->edges[e].flags |= FNAVEDGE_BLOCKED;
    std::uniform_real_distribution<float> at(0.1f, kSide - 0.1f);
    for (int i = 0; i < kPairs; ++i) pairs.push_back({at(random), at(random), at(random), at(random)});
  }

  // A* over edges: the start point enters its zone's edges, a state in the goal zone finishes.
  float plainAStar(float sx, float sz, _TFNavMeshZone* startZone, float gx, float gz, _TFNavMeshZone* goalZone) {
    const int edgeCount = mesh->edgeCount;
    cost.assign(size_t(edgeCount), 1e30f);
    struct Open {
      float estimate;
      int edge;
      bool operator<(const Open& o) const { return estimate > o.estimate; }
    };
    std::priority_queue<Open> open;
    auto mid = [&](int e, float* x, float* z) {
      const _TFNavMeshEdge& d = mesh->edges[e];
      *x = (d.pointA->x + d.pointB->x) * 0.5f;
      *z = (d.pointA->z + d.pointB->z) * 0.5f;
    };
    auto expand = [&](_TFNavMeshZone* zone, float x, float z, float base) {
      for (int i = 0; i < zone->edgeCount; ++i) {
        const _TFNavMeshEdge* e = zone->Edges()[i];
        if (!(e->flags & FNAVEDGE_SOFT) || (e->flags & FNAVEDGE_BLOCKED)) continue;
        const int idx = static_cast<int>(e - mesh->edges);
        float mx, mz;
        mid(idx, &mx, &mz);
        const float c = base + std::hypot(mx - x, mz - z);
        if (c < cost[size_t(idx)]) {
          cost[size_t(idx)] = c;
          open.push({c + std::hypot(gx - mx, gz - mz), idx});
        }
      }
    };
    if (startZone == goalZone) return std::hypot(gx - sx, gz - sz);
    expand(startZone, sx, sz, 0.0f);
    while (!open.empty()) {
      const Open o = open.top();
      open.pop();
      const _TFNavMeshEdge& e = mesh->edges[o.edge];
      float mx, mz;
      mid(o.edge, &mx, &mz);
      const float c = cost[size_t(o.edge)];
      if (o.estimate > c + std::hypot(gx - mx, gz - mz) + 1e-4f) continue;  // stale
      if (e.zoneA == goalZone || e.zoneB == goalZone) return c + std::hypot(gx - mx, gz - mz);
      expand(e.zoneA, mx, mz, c);
      if (e.zoneB) expand(e.zoneB, mx, mz, c);
    }
    return -1.0f;
  }

  navgen::Layout layout;
  std::vector<uint8_t> script;
  CFMode_World* world = nullptr;
  CFWorldNodeNavMesh* mesh = nullptr;
  std::vector<std::array<float, 4>> pairs;
  std::vector<float> cost;
};

Bench& bench() {
  static Bench b;
  return b;
}

void searchRoutes(benchmark::State& state, int budget) {
  Bench& b = bench();
  _CFNavMeshRouteFinder* f = b.mesh->routeFinder;
  size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    const auto& p = b.pairs[i++ % b.pairs.size()];
    float start[4] = {p[0], 0.0f, p[1], 1.0f}, goal[4] = {p[2], 0.0f, p[3], 1.0f};
    f->Reset(start, goal, nullptr, nullptr, nullptr, nullptr, b.mesh, b.mesh, nullptr);
    int result;
    while ((result = b.mesh->SearchRoute(f, budget)) == 0) {
    }
    found += result == 1;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations());
}

void BM_NavMeshRouteUnbounded(benchmark::State& state) { searchRoutes(state, -1); }
BENCHMARK(BM_NavMeshRouteUnbounded)->Unit(benchmark::kMicrosecond);

void BM_NavMeshRoute64StepsACall(benchmark::State& state) { searchRoutes(state, 64); }
BENCHMARK(BM_NavMeshRoute64StepsACall)->Unit(benchmark::kMicrosecond);

void BM_PlainAStarBinaryHeap(benchmark::State& state) {
  Bench& b = bench();
  _CFNavMeshRouteFinder* f = b.mesh->routeFinder;
  // Zones found once, outside the timing, as the finder's Reset finds its own.
  std::vector<std::array<_TFNavMeshZone*, 2>> zones;
  for (const auto& p : b.pairs) {
    float s[4] = {p[0], 0.0f, p[1], 1.0f}, g[4] = {p[2], 0.0f, p[3], 1.0f};
    zones.push_back(
        {f->FindZoneFromPosition(s, b.mesh, nullptr, nullptr), f->FindZoneFromPosition(g, b.mesh, nullptr, nullptr)});
  }
  size_t i = 0;
  float total = 0.0f;
  for (auto _ : state) {
    const size_t k = i++ % b.pairs.size();
    const auto& p = b.pairs[k];
    total += b.plainAStar(p[0], p[1], zones[k][0], p[2], p[3], zones[k][1]);
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainAStarBinaryHeap)->Unit(benchmark::kMicrosecond);

}  // namespace
