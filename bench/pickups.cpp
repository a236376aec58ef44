// A frame of the pickup manager over 768 placed Zs with the player among them
// (none near enough to take, so the frame stays the same): every pickup's
// update and the collection test. Beside it, a plain loop of the same
// approximate-distance tests over the same positions.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/CPropPickup.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "bench/one_simulation_world.h"

namespace {
constexpr int kColumns = 32, kRows = 24;  // 768 Zs
constexpr float kSpacing = 500.0f;        // the nearest four 354 away: beyond the attraction's 240

CFTransform* transformAt(float x, float z) {
  const float at[3] = {x, 0.0f, z};
  auto* t = bkNew(0x100D) CFTransform(at, 0);
  t->AddRef(FREF_STRONG);
  return t;
}

struct PickupLevel {
  PickupLevel() {
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    if (!base.build("pickups")) return;
    world = base.world;
    world->state = FWORLDSTATE_RUNNING;
    g_globalData.m_pxCurrentWorld = world;
    manager = new CPickupManager(world);
    g_globalData.m_pxPickupManager = manager;
    player = GAME_NEW CPropMainCharacter();
    // Among the Zs, half a spacing from the nearest four.
    const float middle[2] = {kSpacing * (kColumns / 2 + 0.5f), kSpacing * (kRows / 2 + 0.5f)};
    player->currentTransform = transformAt(middle[0], middle[1]);
    player->nextTransform = transformAt(middle[0], middle[1]);
    player->gameType = MAINCHARACTER_ON_FOOT;
    g_globalData.m_apxPlayers[0] = player;
    for (int i = 0; i < kColumns; ++i)
      for (int j = 0; j < kRows; ++j) {
        auto* p = GAME_NEW CPropPickup();
        CFEntityClass* c = fCreateEntityClass(&fPropPickupDescriptor);
        fPropPickupValuesOf(c)->pickupType = 1;  // a Z
        p->CFWorldNode::entityClass = c;
        p->currentTransform = transformAt(kSpacing * float(i), kSpacing * float(j));
        p->nextTransform = transformAt(kSpacing * float(i), kSpacing * float(j));
        p->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
        p->PostLoadFixup(world, fFirstFixupPassNumber);
        p->PostLoadFixup(world, fLastFixupPassNumber);
        p->cameraDistanceSquared = 1e12f;  // far from the camera: no shadow, whole
        pickups.push_back(p);
      }
    ready = manager->m_xActive.count == kColumns * kRows;
  }

  OneSimulationWorld base;
  CGameMode_World* world = nullptr;
  CPickupManager* manager = nullptr;
  CPropMainCharacter* player = nullptr;
  std::vector<CPropPickup*> pickups;
  bool ready = false;
};

PickupLevel& level() {
  static const int heap = bInitHeap(nullptr, 16u << 20);
  static PickupLevel l;
  benchmark::DoNotOptimize(heap);
  return l;
}

void BM_PickupManagerUpdate(benchmark::State& state) {
  PickupLevel& l = level();
  if (!l.ready) {
    state.SkipWithError("the pickups did not register");
    return;
  }
  for (auto _ : state) {
    l.manager->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kColumns * kRows);
  state.counters["active"] = double(l.manager->m_xActive.count);
}
BENCHMARK(BM_PickupManagerUpdate);

// The peer: the player's approximate distance to each Z against the attraction distance.
void BM_PlainApproxDistanceLoop(benchmark::State& state) {
  PickupLevel& l = level();
  if (!l.ready) {
    state.SkipWithError("the pickups did not register");
    return;
  }
  const float reach = l.player->tuning.pickupAttractionDistance;
  int near = 0;
  for (auto _ : state) {
    const float* a = l.player->nextTransform->position;
    for (CPropPickup* p : l.pickups) near += bmVanillaVectorDistanceApprox(a, p->nextTransform->position) < reach;
    benchmark::DoNotOptimize(near);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kColumns * kRows);
}
BENCHMARK(BM_PlainApproxDistanceLoop);
}  // namespace
