// The projectile pool: 120 active projectiles flown for a frame (homing on a
// node, wobbling) by the manager, and 1,000 hand-outs and returns a frame,
// each beside a plain free list of our own over the same nodes that does the
// same list moves and flag switches.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECProjectileClasses.h"
#include "game/props/CProjectileManager.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFEntityClass.h"

namespace {

constexpr int kProjectiles = CProjectileManager::kCloneCount;
constexpr int kPairs = 1000;

struct Scene {
  Scene() {
    bkInitCRCTable();
    bInitHeap(nullptr, 16u << 20);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    cls = fCreateEntityClass(&fProjectileDescriptor);
    TECProjectileParameters* s = fProjectileSettings(cls);
    s->Lifetime = 0.0f;
    s->Wobble = 1;
    s->LaunchVelocity[2] = 600.0f;
    s->PoolSize = kProjectiles;
    target = GAME_NEW CPropProjectile();
    target->currentTransform = bkNew(0x100D) CFTransform(0u);
    target->currentTransform->position[2] = 1.0e6f;  // never reached: homing goes on
    for (int i = 0; i <= kProjectiles; ++i) {
      CPropProjectile* p = GAME_NEW CPropProjectile();
      static_cast<CFWorldNode*>(p)->entityClass = cls;  // the node's class, not its body's
      p->currentTransform = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
      p->currentTransform->position[0] = float(i);
      p->nextTransform = bkNew(0x100D) CFTransform(0u);
      if (i == 0) {
        manager.RegisterTemplate(p);
        continue;
      }
      manager.m_axFree[0].AddEntry(p, 1);
      nodes.push_back(p);
    }
  }
  CProjectileManager manager;
  CFEntityClass* cls = nullptr;
  CPropProjectile* target = nullptr;
  std::vector<CPropProjectile*> nodes;
};

Scene& scene() {
  static Scene* s = new Scene();
  return *s;
}

void handOutAll(Scene& s) {
  while (CPropProjectile* p = s.manager.GetProjectile(0, 0)) {
    p->targetKind = PROJECTILE_TARGET_NODE;
    p->targetNode = s.target;
  }
}

void BM_ProjectileFlight(benchmark::State& state) {
  Scene& s = scene();
  handOutAll(s);
  for (auto _ : state)
    for (Util_CListEntry* e = s.manager.m_axActive[0].First(); e != s.manager.m_axActive[0].End(); e = e->next)
      benchmark::DoNotOptimize(static_cast<CPropProjectile*>(e)->UpdateProjectile());
  state.counters["active"] = double(s.manager.m_axActive[0].count);
  s.manager.DestroyAllActive();
}
BENCHMARK(BM_ProjectileFlight);

// The peer: the same nodes flown from a plain array.
void BM_PlainArrayFlight(benchmark::State& state) {
  Scene& s = scene();
  handOutAll(s);
  for (auto _ : state)
    for (CPropProjectile* p : s.nodes) benchmark::DoNotOptimize(p->UpdateProjectile());
  s.manager.DestroyAllActive();
}
BENCHMARK(BM_PlainArrayFlight);

void BM_ProjectileHandOutAndReturn(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state)
    for (int i = 0; i < kPairs; ++i) s.manager.DestroyProjectile(s.manager.GetProjectile(0, 1));
}
BENCHMARK(BM_ProjectileHandOutAndReturn);

// The peer: a free list of our own (a vector used as a stack) over the same nodes, with the same flag switches.
void BM_PlainFreeList(benchmark::State& state) {
  Scene& s = scene();
  std::vector<CPropProjectile*> free(s.nodes.begin(), s.nodes.end());
  std::vector<CPropProjectile*> active;
  active.reserve(free.size());
  for (auto _ : state)
    for (int i = 0; i < kPairs; ++i) {
      CPropProjectile* p = free.back();
      free.pop_back();
      active.push_back(p);
      p->ExcludeFromSimulation(0);
      p->EnableNode(1);
      p->ShowNode(1);
      p->age = 0.0f;
      active.pop_back();
      free.push_back(p);
      p->ShowNode(0);
      p->EnableNode(0);
      p->ExcludeFromSimulation(1);
    }
}
BENCHMARK(BM_PlainFreeList);

}  // namespace

BENCHMARK_MAIN();
