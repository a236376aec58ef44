// Route finding on generated navigation meshes of 50 × 50, 100 × 100 and
// 200 × 200 cells (a third of the cells split into triangles, some edges
// blocked): routes per second between random start and goal pairs, searched
// unbounded and 64 steps a call, beside a naive reference of ours (no peer): a
// plain A* with a binary heap over the same edge graph that finds its zones
// outside the timing, in the same run. After the benchmarks a table gives ours
// ÷ the reference at each size and how each grows from the smallest size
// (processor time, medians of the repetitions).
//   --dump=FILE writes the routes of the benchmark's pairs and of a random set
//   of cases instead, one line a search, to compare two builds byte for byte.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "bench/script_world.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/navmesh_route.h"
#include "tests/support/navmesh_generator.h"
#include "tests/support/navmesh_routes.h"
#include "tests/support/node_subsystems.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kSides[] = {50, 100, 200};
constexpr int kPairs = 64;
constexpr int kRandomCases = 400;

struct Bench {
  explicit Bench(int side) {
    navgen::Grid g;
    g.name = "Bench";
    g.columns = g.rows = side;
    std::mt19937 random(5);
    for (int i = 0; i < side * side; ++i) g.kinds.push_back(random() % 3 == 0 ? navgen::kMainDiagonal : 0);
    layout = navgen::MakeGrid(g);
    script = navgen::WorldOf({{layout.node}}).binary();
    world = bkNew(0x100D) CFMode_World();
    LoadScriptWorld(world, script);
    CFWorldNode* n = world->sectorTable[0]->typeRings[FNODETYPE_NAVIGATIONMESH];
    mesh = static_cast<CFWorldNodeNavMesh*>(n);
    for (int e = 0; e < layout.softCount; ++e)
      if (random() % 8 == 0) mesh->edges[e].flags |= FNAVEDGE_BLOCKED;
    const float far = static_cast<float>(side) - 0.1f;
    std::uniform_real_distribution<float> at(0.1f, far);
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

void initOnce() {
  static const bool done = [] {
    bkInitCRCTable();
    StartNodeSubsystems();
    fInitGameWorldRuntime();
    return true;
  }();
  (void)done;
}

Bench& bench(int side) {
  initOnce();
  // Kept for the whole run, never destroyed: the benches stay reachable, as the worlds they hold do.
  static auto* benches = new std::map<int, Bench*>;
  Bench*& b = (*benches)[side];
  if (!b) b = new Bench(side);
  return *b;
}

// Processor seconds a route of each repetition, by benchmark and side, for the table (on a busy machine the
// wall time is mostly waiting for a processor). An iteration searches every pair once, so that each side and
// each repetition averages the same routes whatever its count of iterations.
std::map<std::string, std::map<int, std::vector<double>>> times;

double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Search>
void measure(benchmark::State& state, const char* who, Search search) {
  const double start = processorSeconds();
  for (auto _ : state) search();
  const double seconds = processorSeconds() - start;
  if (state.iterations() > 0)
    times[who][static_cast<int>(state.range(0))].push_back(seconds / static_cast<double>(state.iterations() * kPairs));
  state.SetItemsProcessed(state.iterations() * kPairs);
}

void searchRoutes(benchmark::State& state, int budget, const char* who) {
  Bench& b = bench(static_cast<int>(state.range(0)));
  _CFNavMeshRouteFinder* f = b.mesh->routeFinder;
  int found = 0;
  measure(state, who, [&] {
    for (const auto& p : b.pairs) {
      float start[4] = {p[0], 0.0f, p[1], 1.0f}, goal[4] = {p[2], 0.0f, p[3], 1.0f};
      f->Reset(start, goal, nullptr, nullptr, nullptr, nullptr, b.mesh, b.mesh, nullptr);
      int result;
      while ((result = b.mesh->SearchRoute(f, budget)) == 0) {
      }
      found += result == 1;
    }
  });
  benchmark::DoNotOptimize(found);
}

void BM_NavMeshRouteUnbounded(benchmark::State& state) { searchRoutes(state, -1, "unbounded"); }
BENCHMARK(BM_NavMeshRouteUnbounded)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_NavMeshRoute64StepsACall(benchmark::State& state) { searchRoutes(state, 64, "64 steps a call"); }
BENCHMARK(BM_NavMeshRoute64StepsACall)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ReferenceAStarBinaryHeap(benchmark::State& state) {
  Bench& b = bench(static_cast<int>(state.range(0)));
  _CFNavMeshRouteFinder* f = b.mesh->routeFinder;
  // Zones found once, outside the timing, as the finder's Reset finds its own.
  std::vector<std::array<_TFNavMeshZone*, 2>> zones;
  for (const auto& p : b.pairs) {
    float s[4] = {p[0], 0.0f, p[1], 1.0f}, g[4] = {p[2], 0.0f, p[3], 1.0f};
    zones.push_back(
        {f->FindZoneFromPosition(s, b.mesh, nullptr, nullptr), f->FindZoneFromPosition(g, b.mesh, nullptr, nullptr)});
  }
  float total = 0.0f;
  measure(state, "reference A*", [&] {
    for (size_t k = 0; k < b.pairs.size(); ++k) {
      const auto& p = b.pairs[k];
      total += b.plainAStar(p[0], p[1], zones[k][0], p[2], p[3], zones[k][1]);
    }
  });
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ReferenceAStarBinaryHeap)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printTable() {
  const auto peer = times.find("reference A*");
  if (peer == times.end()) return;
  std::printf("\n%-16s %6s %7s %12s %12s %8s %14s %14s   (medians of the repetitions)\n", "search", "side", "zones",
              "ours us", "ref us", "ratio", "ours growth", "ref growth");
  for (const char* who : {"unbounded", "64 steps a call"}) {
    const auto ours = times.find(who);
    if (ours == times.end()) continue;
    double ours0 = 0, peer0 = 0;
    for (int side : kSides) {
      const auto o = ours->second.find(side), p = peer->second.find(side);
      if (o == ours->second.end() || p == peer->second.end()) continue;
      const double to = median(o->second), tp = median(p->second);
      if (ours0 == 0) ours0 = to, peer0 = tp;
      std::printf("%-16s %6d %7d %12.2f %12.2f %7.2fx %13.2fx %13.2fx\n", who, side, bench(side).mesh->zoneCount,
                  to * 1e6, tp * 1e6, to / tp, to / ours0, tp / peer0);
    }
  }
}

// The benchmark's pairs on each mesh, both budgets, then the random cases.
int dump(const char* path) {
  initOnce();
  std::FILE* out = std::fopen(path, "w");
  if (!out) return 1;
  for (int side : kSides) {
    Bench& b = bench(side);
    for (int budget : {-1, 64})
      for (const auto& p : b.pairs) {
        navgen::RouteQuery q;
        q.start[0] = p[0], q.start[1] = p[1], q.goal[0] = p[2], q.goal[1] = p[3];
        q.budget = budget;
        std::fputs(navgen::RouteRecord(b.mesh, b.mesh, q).c_str(), out);
      }
  }
  CFMode_World* world = bkNew(0x100D) CFMode_World();
  for (int seed = 1; seed <= kRandomCases; ++seed) {
    const navgen::RouteCase c = navgen::RandomRouteCase(static_cast<uint32_t>(seed));
    std::vector<tools::WorldNode> nodes;
    for (const navgen::Layout& l : c.layouts) nodes.push_back(l.node);
    world->Free();
    LoadScriptWorld(world, navgen::WorldOf({nodes}).binary());
    std::vector<CFWorldNodeNavMesh*> meshes;
    for (const std::string& name : c.names) {
      CFWorldSector* sector = nullptr;
      meshes.push_back(static_cast<CFWorldNodeNavMesh*>(world->FindNode(name.c_str(), &sector, 1)));
    }
    std::fprintf(out, "case %d\n", seed);
    std::fputs(navgen::RunRouteCase(c, meshes).c_str(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dump=", 7) == 0) return dump(argv[i] + 7);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printTable();
  return 0;
}
