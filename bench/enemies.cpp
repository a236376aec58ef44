// One frame of 200 ground enemies' movement and attack budget: 100 walking
// 4-knot patrol splines, 60 wandering over a 100 × 100 zone mesh along routes
// planned a few cells long (each waypoint's steering point looked up in the
// mesh), 40 sharing the attack budget (sorted and distributed every frame);
// beside a plain reference of ours running the same steering rule over flat
// arrays and a std::stable_sort with the greedy budget. A last case adds, to
// the frame, a wanderer's route search that fails after searching the whole
// mesh (a wall cuts it in two).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/script_world.h"
#include "game/enemies/CEnemyAttackPriorityList.h"
#include "game/enemies/EnemyRoutes.h"
#include "game/enemies/EnemySteering.h"
#include "game/enemies/PatrolRoute.h"
#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/navmesh_route.h"
#include "tests/support/navmesh_generator.h"
#include "tests/support/node_subsystems.h"
#include "world/CFWorldSector.h"

namespace {

constexpr int kSpline = 100, kWander = 60, kBudgeted = 40, kSide = 100, kKnots = 4;
constexpr float kCell = 100.0f, kSpeed = 6.0f, kTurn = 0.1f;

struct Walker {
  float position[4];
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float velocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct Attacker : CEnemyAttackCandidate {
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int verdicts = 0;
  int ChangeToAttack(int) override { return ++verdicts; }
  int ChangeToRetreat() override { return ++verdicts; }
  const float* CandidatePosition() override { return position; }
};

struct Scene {
  Scene() {
    bkInitCRCTable();
    StartNodeSubsystems();
    fInitGameWorldRuntime();
    navgen::Grid g;
    g.name = "Field";
    g.columns = g.rows = kSide;
    g.cellX = g.cellZ = kCell;
    std::mt19937 random(11);
    for (int i = 0; i < kSide * kSide; ++i) g.kinds.push_back(random() % 4 == 0 ? navgen::kMainDiagonal : 0);
    layout = navgen::MakeGrid(g);
    const std::vector<uint8_t> script = navgen::WorldOf({{layout.node}}).binary();
    world = bkNew(0x100D) CFMode_World();
    LoadScriptWorld(world, script);
    mesh = static_cast<CFWorldNodeNavMesh*>(world->sectorTable[0]->typeRings[FNODETYPE_NAVIGATIONMESH]);

    std::uniform_real_distribution<float> at(50.0f, kSide * kCell - 50.0f);
    for (int i = 0; i < kSpline; ++i) {
      Walker w;
      w.position[0] = at(random);
      w.position[2] = at(random);
      w.position[1] = 0.0f;
      w.position[3] = 1.0f;
      walkers.push_back(w);
      for (int k = 0; k < kKnots; ++k)
        knots.push_back({w.position[0] + (k & 1 ? 300.0f : 0.0f), 0.0f, w.position[2] + (k & 2 ? 300.0f : 0.0f)});
    }
    walks.resize(kSpline);
    for (int i = 0; i < kWander; ++i) {
      Walker w;
      w.position[0] = at(random) * 0.2f + 100.0f;
      w.position[2] = at(random) * 0.2f + 100.0f;
      w.position[1] = 0.0f;
      w.position[3] = 1.0f;
      // A wander a few cells off: a route of 20 points holds it.
      _TFNavMeshRoute* route = nullptr;
      const float to[4] = {w.position[0] + 450.0f, 0.0f, w.position[2] + 350.0f, 1.0f};
      EnemyPlanRoute(mesh, &route, w.position, to, nullptr);
      routes.push_back(route);
      wanderers.push_back(w);
    }
    for (int i = 0; i < kBudgeted; ++i) {
      attackers.push_back(new Attacker);
      attackers.back()->position[0] = at(random);
      attackers.back()->position[2] = at(random);
      budget.AddEnemy(attackers.back(), 1 + int(random() % 4));
    }
    // A wall across the middle: nothing on the far side can be reached.
    for (int row = 0; row < kSide; ++row) mesh->edges[layout.SideEdge(kSide / 2, row, 0)].flags |= FNAVEDGE_BLOCKED;
  }

  void frame() {
    for (int i = 0; i < kSpline; ++i) {
      Walker& w = walkers[size_t(i)];
      const int32_t k = PatrolCurrentKnot(walks[size_t(i)], kKnots, (i & 1) != 0);
      const auto& p = knots[size_t(i * kKnots + k)];
      const float target[4] = {p[0], 0.0f, p[2], 1.0f};
      const float dist = EnemySteerToward(w.orientation, w.velocity, w.position, target, kSpeed, nullptr, kTurn);
      if (dist - kSpeed < 75.0f) PatrolKnotReached(walks[size_t(i)]);
      w.position[0] += w.velocity[0];
      w.position[2] += w.velocity[2];
    }
    for (int i = 0; i < kWander; ++i) {
      Walker& w = wanderers[size_t(i)];
      const _TFNavMeshRoute* route = routes[size_t(i)];
      const int index = 1 + (frameCount % 8);
      if (!EnemyWaypointSteerable(route, index)) continue;
      float target[4];
      EnemyWaypointSteeringPoint(target, mesh, route, index);
      EnemySteerToward(w.orientation, w.velocity, w.position, target, kSpeed, nullptr, kTurn);
    }
    budget.forceRecalculation = 1;
    budget.Refresh(1, 1.0f / 60.0f, player);
    ++frameCount;
  }

  // The same steering rule, flat: positions, targets and orientations in arrays.
  void referenceFrame() {
    const size_t n = walkers.size() + wanderers.size();
    if (flat.empty()) {
      for (const Walker& w : walkers) flat.push_back({w.position[0], w.position[2]});
      for (const Walker& w : wanderers) flat.push_back({w.position[0], w.position[2]});
      flatTargets.resize(n);
      flatQ.assign(n, {0.0f, 0.0f, 0.0f, 1.0f});
      flatV.assign(n, {0.0f, 0.0f});
      for (size_t i = 0; i < n; ++i) flatTargets[i] = {flat[i][0] + 200.0f, flat[i][1] - 100.0f};
    }
    for (size_t i = 0; i < n; ++i) {
      const float dx = flatTargets[i][0] - flat[i][0], dz = flatTargets[i][1] - flat[i][1];
      const float d = std::sqrt(dx * dx + dz * dz);
      if (d <= 0.0f) continue;
      const float dir[4] = {dx / d, 0.0f, dz / d, 0.0f};
      float face[4], turned[4];
      bmVanillaDirectionToQuat(face, dir, static_cast<const float*>(nullptr));
      bmVanillaQuatSlerpAtFixedSpeed(turned, flatQ[i].data(), face, kTurn);
      bmVanillaQuatNorm(flatQ[i].data(), turned);
      flatV[i] = {dir[0] * kSpeed, dir[2] * kSpeed};
    }
    keyed.clear();
    for (const Attacker* a : attackers) {
      const float dx = a->position[0] - player[0], dz = a->position[2] - player[2];
      keyed.push_back({dx * dx + dz * dz, int(keyed.size() % 4) + 1, 2});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    int left = ENEMY_ATTACK_BUDGET;
    for (Keyed& k : keyed) {
      k.verdict = k.cost <= left ? 0 : 1;
      if (!k.verdict) left -= k.cost;
    }
    benchmark::DoNotOptimize(left);
  }

  // A wanderer on the near side draws a zone beyond the wall: the unbounded search fails.
  int failedWander() {
    const float from[4] = {150.0f, 0.0f, 150.0f, 1.0f};
    const int farZone = layout.cellZones[size_t((kSide / 2) * kSide - 1)][0];  // last column of the middle row
    return EnemyPlanRandomRoute(mesh, &failed, from, farZone);
  }

  struct Keyed {
    float key;
    int cost, verdict;
  };
  navgen::Layout layout;
  CFMode_World* world = nullptr;
  CFWorldNodeNavMesh* mesh = nullptr;
  std::vector<Walker> walkers, wanderers;
  std::vector<std::array<float, 3>> knots;
  std::vector<TPatrolKnotWalk> walks;
  std::vector<_TFNavMeshRoute*> routes;
  std::vector<Attacker*> attackers;
  CEnemyAttackPriorityList budget;
  _TFNavMeshRoute* failed = nullptr;
  float player[4] = {5000.0f, 0.0f, 5000.0f, 1.0f};
  int frameCount = 0;
  std::vector<std::array<float, 2>> flat, flatTargets, flatV;
  std::vector<std::array<float, 4>> flatQ;
  std::vector<Keyed> keyed;
};

// Kept for the whole run, never destroyed, as the world it holds.
Scene& scene() {
  static Scene* s = new Scene;
  return *s;
}

void BM_EnemiesFrame(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.frame();
  state.SetItemsProcessed(state.iterations() * (kSpline + kWander + kBudgeted));
  int routed = 0;
  for (const _TFNavMeshRoute* r : s.routes) routed += r && r->pointCount >= 3;
  state.counters["wanderers routed"] = routed;
}
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFlatFrame(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.referenceFrame();
  state.SetItemsProcessed(state.iterations() * (kSpline + kWander + kBudgeted));
}
BENCHMARK(BM_ReferenceFlatFrame)->Unit(benchmark::kMicrosecond);

void BM_EnemiesFrameWithFailedWander(benchmark::State& state) {
  Scene& s = scene();
  int found = 0;
  for (auto _ : state) {
    s.frame();
    found += s.failedWander();
  }
  if (found) state.SkipWithError("the search beyond the wall found a route");
}
BENCHMARK(BM_EnemiesFrameWithFailedWander)->Unit(benchmark::kMicrosecond);

}  // namespace
