// A world ray trace keeping the 8 nearest hits over 16 sectors, each with a
// simulation of 1,000 spheres, beside a naive reference of ours that asks
// the same simulations, gathers every hit, sorts them by time and cuts the
// list to 8.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/CGameMode_World.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/simulation_query.h"
#include "tests/simulation/simnode_fixture.h"
#include "tests/support/node_subsystems.h"

namespace {
constexpr int kSectors = 16;
constexpr int kBodiesPerSector = 1000;
constexpr int kRays = 256;
constexpr unsigned kNearest = 8;
constexpr float kExtent = 100.0f;
constexpr float kRadius = 3.0f;  // a ray meets some 50 spheres, more than a query keeps

float next(unsigned& s, float lo, float hi) {
  s = s * 1103515245u + 12345u;
  return lo + (hi - lo) * float((s >> 8) & 0xFFFF) / 65535.0f;
}

// 16 sectors, each one simulation node whose simulation holds 1,000 spheres scattered in the same
// box, so that a ray meets bodies of every sector; rays cross the box.
struct TraceWorld {
  TraceWorld() {
    bkInitCRCTable();
    StartNodeSubsystems();
    frSetEntityClassTable(&simnode::kTable);
    frInitRuntimeEx(simnode::kClassCount);
    world = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Bench", "Disc", nullptr);
    tools::WorldScriptWriter w;
    w.comment("traces").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.sectorCount = kSectors;
    w.worldBlock(block);
    for (int i = 0; i < kSectors; ++i) {
      tools::WorldSectorBlock s;
      s.name = i == 0 ? "World" : "Sector" + std::to_string(i);
      s.nodes = {simnode::simulationNode("Phys" + std::to_string(i))};
      w.sectorBlock(s);
    }
    w.keyword("end");
    script = w.text();
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    world->parseBudget = 1e9f;
    if (!world->ParseFETHeader(script.data(), script.size()) || !world->ParseFETData()) return;
    world->BalanceBinarySearchTree();
    for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass)
      for (int s = 0; s < world->sectorCount; ++s) world->PostLoadFixup(pass, s);
    unsigned seed = 11;
    for (int i = 0; i < kSectors; ++i) {
      CFWorldSector* sector = nullptr;
      CFWorldNode* node = world->FindNode(("Phys" + std::to_string(i)).c_str(), &sector, 1);
      _TBSimulation* simulation = node ? node->Simulation() : nullptr;
      if (!simulation) return;
      node->nodeFlags |= FNODE_SHOWN;
      for (int k = 0; k < kBodiesPerSector; ++k) {
        const size_t at = size_t(i * kBodiesPerSector + k);
        const float p[4] = {next(seed, 0, kExtent), next(seed, 0, kExtent), next(seed, 0, kExtent), 1};
        shapes[at] = _TBCollisionSphere{{0, 0, 0, 1}, kRadius};
        _TBCollisionGeometry* g =
            bcCollisionGeometryCreate(&geometries[at], BBODYTYPE_SPHERE, &shapes[at], 1, nullptr, 0);
        _TBBody* body = g ? bcBodyCreate(&bodyStore[at], g, nullptr, p, nullptr, 0, 0, nullptr) : nullptr;
        if (!body) return;
        bcSimulationAddBody(simulation, body, nullptr, nullptr);
        bodies.push_back(body);
      }
      simulations.push_back(simulation);
    }
    for (int r = 0; r < kRays; ++r) {
      const float a[3] = {next(seed, 0, kExtent), next(seed, 0, kExtent), 0};
      const float b[3] = {next(seed, 0, kExtent), next(seed, 0, kExtent), kExtent};
      rays.push_back({a[0], a[1], a[2], 1, b[0] - a[0], b[1] - a[1], b[2] - a[2], 0});
    }
    world->state = FWORLDSTATE_RUNNING;
    // The first query of a simulation builds its collision space: done here, outside the timings.
    CSweptVolumeCollisioninfo warm[kNearest];
    world->TraceRayIntoWorld(rays[0].data(), rays[0].data() + 4, warm, kNearest, nullptr, 0, 0, 0);
    ready = true;
  }

  CGameMode_World* world = nullptr;
  std::vector<uint8_t> script;
  // The bodies' records lie here, not in the engine heap, which holds the world and the simulations' own records.
  std::vector<_TBCollisionSphere> shapes = std::vector<_TBCollisionSphere>(kSectors * kBodiesPerSector);
  std::vector<_TBCollisionGeometry> geometries = std::vector<_TBCollisionGeometry>(kSectors * kBodiesPerSector);
  std::vector<_TBBody> bodyStore = std::vector<_TBBody>(kSectors * kBodiesPerSector);
  std::vector<_TBBody*> bodies;
  std::vector<_TBSimulation*> simulations;  // in the world's sector order
  std::vector<std::vector<float>> rays;     // start (4), sweep (4)
  bool ready = false;
};

TraceWorld& traceWorld() {
  static const int heap = bInitHeap(nullptr, 23u << 20);
  static TraceWorld w;
  benchmark::DoNotOptimize(heap);
  return w;
}

void BM_TraceRayIntoWorld(benchmark::State& state) {
  TraceWorld& w = traceWorld();
  if (!w.ready) {
    state.SkipWithError("the world did not build");
    return;
  }
  CSweptVolumeCollisioninfo records[kNearest];
  size_t i = 0, kept = 0;
  for (auto _ : state) {
    const std::vector<float>& ray = w.rays[i++ % w.rays.size()];
    kept += w.world->TraceRayIntoWorld(ray.data(), ray.data() + 4, records, kNearest, nullptr, 0, 0, 0);
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["kept"] = double(kept) / double(state.iterations());
}

// Every hit of every query kept, then sorted by time (equal times in order of arrival) and cut.
struct Gathered {
  std::vector<_TBCollision> hits;
};
int gatherEvery(_TBSimulation*, _TBBody*, const float*, const float*, _TBCollision* hits, int count, void* data) {
  auto* g = static_cast<Gathered*>(data);
  g->hits.insert(g->hits.end(), hits, hits + count);
  return 0;
}

void BM_NaiveGatherSortCut(benchmark::State& state) {
  TraceWorld& w = traceWorld();
  if (!w.ready) {
    state.SkipWithError("the world did not build");
    return;
  }
  Gathered gathered;
  size_t i = 0, kept = 0;
  for (auto _ : state) {
    const std::vector<float>& ray = w.rays[i++ % w.rays.size()];
    float start[4], sweep[4];
    std::copy(ray.begin(), ray.begin() + 4, start);
    std::copy(ray.begin() + 4, ray.end(), sweep);
    gathered.hits.clear();
    for (_TBSimulation* simulation : w.simulations) {
      TBSimRayTestParams params;
      bcSimRayTestParamsReset(&params);
      params.flags = 0x47;
      params.maxResults = BSIMRAY_MAXRESULTS;
      bcSimulationCheckRayCollisions(simulation, start, sweep, &params, gatherEvery, &gathered);
    }
    std::stable_sort(gathered.hits.begin(), gathered.hits.end(),
                     [](const _TBCollision& a, const _TBCollision& b) { return a.time < b.time; });
    if (gathered.hits.size() > kNearest) gathered.hits.resize(kNearest);
    kept += gathered.hits.size();
    benchmark::DoNotOptimize(gathered.hits.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["kept"] = double(kept) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_TraceRayIntoWorld);
BENCHMARK(BM_NaiveGatherSortCut);
