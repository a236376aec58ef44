// Collision-phase time per step of 50 spheres falling among 2,000 static unit
// boxes (a 50 x 40 grid, 1.5 apart) gathered under one "collision_node":
// divided with division 4 (the node's sector loaded), beside the same node
// undivided (division 0), in the same run. The spheres never sleep, so every
// step pairs all 50 with the boxes; they fall for two seconds before the
// timing starts. Each iteration is one step of h = 1/240;
// the time reported is the step's collision-detection stopwatch, and the
// counters give the grouping nodes made and the spheres' lowest height, so
// that the divided tree is seen to find the same contacts.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "kernel/heap.h"
#include "platform/os/os_time.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"
#include "simulation/simulation.h"

namespace {

constexpr float kH = 1.0f / 240;
constexpr int kRun = 0x400002 | 0x8000;  // fixed step, no actor coupling, stopwatches
constexpr int kCollisionWatch = 4;       // "collision detection"
constexpr int kColumns = 50, kRows = 40;
constexpr float kSpacing = 1.5f;
constexpr int kSpheres = 50;
constexpr int kSettleSteps = 480;

const int heapReady = bInitHeap(nullptr, 20u << 20);

struct Scene {
  _TBSimulation* s = nullptr;
  CFWorldNodeCollisionNode* tree = nullptr;
  std::vector<_TBBody*> bodies;
  std::vector<_TBBody*> spheres;

  explicit Scene(int division) {
    s = bcSimulationCreate(nullptr, 4096, int(BSIMCREATE_NEVERSLEEP), nullptr, 0, 0, 4, nullptr, 0, 8);
    bcSimulationSetMethod(s, EBSimulationMethodType(0), 1, 0, 0, kH);
    for (_TBStopwatch& w : s->stopwatches) w.runsPerAverage = 1;
    tree = static_cast<CFWorldNodeCollisionNode*>(NodeFactory_CFWorldNodeCollisionNode());
    uint32_t flags = BCNODE_AUTOBOUNDS | BCNODE_OWNBOX;
    tree->InitialiseFromStructure(&flags);
    tree->division = int8_t(division);
    bcCollisionNodeAdd(s->space, tree->collisionNode, nullptr);
    for (int i = 0; i < kColumns; ++i)
      for (int j = 0; j < kRows; ++j) {
        _TBCollisionBox box{};
        _UBGeometryType out;
        out.box = &box;
        bcCollisionPrimitiveCreate(out, sizeof box, BCOLLTYPE_BOX, 1, 1, 1);
        add(BBODYTYPE_BOX, &box, 0, {float(i) * kSpacing, 0, float(j) * kSpacing}, tree->collisionNode);
      }
    unsigned seed = 11;
    auto next = [&seed](float lo, float hi) {
      seed = seed * 1103515245u + 12345u;
      return lo + (hi - lo) * float((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int k = 0; k < kSpheres; ++k) {
      _TBCollisionSphere sphere{{0, 0, 0, 1}, 0.5f};
      spheres.push_back(add(BBODYTYPE_SPHERE, &sphere, 1,
                            {next(1, (kColumns - 2) * kSpacing), next(2, 8), next(1, (kRows - 2) * kSpacing)},
                            nullptr));
    }
    tree->SectorLoaded();
  }
  ~Scene() {
    tree->SectorUnloaded();
    for (_TBBody* b : bodies) bcBodyDelete(b, 0);
    bcSimulationDelete(s);
    delete tree;
  }
  _TBBody* add(EBBodyType type, void* shape, float mass, const std::array<float, 3>& at, _TBCollisionNode* parent) {
    _TBCollisionGeometry* g =
        bcCollisionGeometryCreate(nullptr, type, shape, mass, nullptr, BGEOMFLAG_OWNSHAPE | BGEOMFLAG_COPYSHAPE);
    const float p[4] = {at[0], at[1], at[2], 1};
    _TBBody* b = bcBodyCreate(nullptr, g, nullptr, p, nullptr,
                              (mass > 0 ? BBODYFLAG_DYNAMIC : 0) | BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
    bcSimulationAddBody(s, b, nullptr, parent);
    bodies.push_back(b);
    return b;
  }
};

// The argument is the collision node's division count.
void BM_FallingSpheresAmongBoxes(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  // Untimed, the spheres fall for two seconds first, so that every run times them among the boxes.
  for (int i = 0; i < kSettleSteps; ++i) bcSimulationStep(scene.s, kH, kRun, 0, 0);
  double seconds = 0;
  for (auto _ : state) {
    bcSimulationStep(scene.s, kH, kRun, 0, 0);
    const double t = double(scene.s->stopwatches[kCollisionWatch].average) / double(OS_TIMER_CLOCK);
    state.SetIterationTime(t);
    seconds += t;
  }
  float lowest = 1e30f;
  for (_TBBody* b : scene.spheres) lowest = std::fmin(lowest, b->position[1]);
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["groups"] = scene.tree->subTreeCount;
  state.counters["lowest sphere"] = lowest;
  state.counters["collision us per step"] = state.iterations() ? 1e6 * seconds / double(state.iterations()) : 0;
}

}  // namespace

BENCHMARK(BM_FallingSpheresAmongBoxes)->ArgName("division")->Arg(4)->Arg(0)->UseManualTime();
