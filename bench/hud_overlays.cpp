// A HUD frame of 128 variable overlays registered with the overlay manager
// (each overlay's Update, then the manager's PostUpdate) beside the same 128
// plain overlay sets updated alone: the cost of following the variables,
// smoothing and the manager's walk over the sets' own step. The values move
// every frame, so the smoothing and the change run; the hidden overlays are
// shown by their first change and then stay.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "framework/CFProperty.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableSet.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/heap.h"

namespace {

constexpr int kOverlays = 128;

struct Hud {
  Hud() {
    bkInitCRCTable();
    bInitHeap(nullptr, 20u << 20);
    feInitPropertyHandler(1024);
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    feSystem = &system;
    g_globalData.m_pxGameOptions = &options;
    g_globalData.m_pxGameProgress = &progress;
    // The player as a level makes it: the HUD reads its health and fuel.
    gSetNodeFactory("CPropMainCharacter", NodeFactory_CPropMainCharacter);
    player = GAME_NEW CPropMainCharacter();
    player->CFWorldNode::entityClass = fCreateEntityClass(&fMainCharacterDescriptor);
    player->CFWorldNode::entityClass->flags &= ~FENTCLASS_SHARED;
    player->classNameCrc = fMainCharacterDescriptor.nodeClassCrc;
    g_globalData.m_apxPlayers[0] = player;
    // Health, fuel, the Z count and the option flags, smoothed or raw, shown, hidden and fading.
    constexpr int kVariables[4] = {5, 8, 78, 4};
    for (int i = 0; i < kOverlays; ++i) {
      auto* o = GAME_NEW COverlayVariableSet();
      o->entityClass = fCreateEntityClass(&fVariableOverlaySetDescriptor);
      TECVariableOverlaySetParameters& p = *fVariableOverlaySettings(o->entityClass);
      p.variable = kVariables[i % 4];
      p.smoothingRate = 0.25f;
      p.startsShown = i % 3 == 0;
      p.transition = i % 2;
      p.transitionTime = 0.5f;
      p.displayTime = 0.0f;  // once shown they stay: the steady frame of a HUD
      o->currentTransform = GAME_NEW CFTransform(0u);
      o->root.width = 40.0f, o->root.height = 20.0f;
      o->PostLoadFixup(nullptr, 0);
      manager.RegisterOverlay(o);
      o->PostLoadFixup(nullptr, 1);
      overlays.push_back(o);
      auto* s = GAME_NEW CFWorldNodeOverlaySet();
      s->PostLoadFixup(nullptr, 0);
      s->root.AlterToAlpha(i % 2 ? 127 : 0, 0.5f, 0);
      sets.push_back(s);
    }
  }
  ~Hud() {
    for (COverlayVariableSet* o : overlays) o->Delete();
    for (CFWorldNodeOverlaySet* s : sets) s->Delete();
    g_globalData.m_apxPlayers[0] = nullptr;
    player->Delete();
    g_globalData.m_pxGameProgress = nullptr;
    g_globalData.m_pxGameOptions = nullptr;
    feShutdownPropertyHandler();
    bShutdownHeap();
  }
  void move() {
    ++frameNumber;
    player->health = 2.5f + 2.5f * std::sin(float(frameNumber) * 0.05f);
    player->fuel = float(frameNumber % 100);
    progress.m_nTokens = frameNumber / 30;
    options.m_unFlags = (frameNumber / 90) & 1 ? 0x10000000u : 0u;
  }
  CFSystem system;
  TGameOptions options{};
  CGameProgress progress;
  CPropMainCharacter* player = nullptr;
  COverlayManager manager;
  std::vector<COverlayVariableSet*> overlays;
  std::vector<CFWorldNodeOverlaySet*> sets;
  int frameNumber = 0;
};

Hud& hud() {
  static Hud h;
  return h;
}

void BM_VariableOverlaysFrame(benchmark::State& state) {
  Hud& h = hud();
  for (auto _ : state) {
    h.move();
    for (COverlayVariableSet* o : h.overlays) o->Update();
    h.manager.PostUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kOverlays);
}
BENCHMARK(BM_VariableOverlaysFrame);

void BM_PlainOverlaySetsFrame(benchmark::State& state) {
  Hud& h = hud();
  for (auto _ : state) {
    h.move();
    for (CFWorldNodeOverlaySet* s : h.sets) s->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kOverlays);
}
BENCHMARK(BM_PlainOverlaySetsFrame);

}  // namespace

BENCHMARK_MAIN();
