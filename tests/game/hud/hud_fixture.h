// A game state for the HUD: options, a progress record, a main character and a
// level world in the global data; the property tasks, the power tables and a
// stepped clock; variable overlays made from a class whose values a test sets.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/CFProperty.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableSet.h"
#include "game/hud/overlays/HudVariableSources.h"
#include "game/minigames/CWakeyShakeyControllerRevolution.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/heap.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

/// A UTF-16 text as its 8-bit characters (null: empty).
inline std::string narrow(const unsigned short* text) {
  std::string out;
  for (; text && *text; ++text) out += char(*text);
  return out;
}

struct HudPlainNode : CFWorldNode {
  HudPlainNode() : CFWorldNode(FNODETYPE_NODE, 0) {}
};

struct HudTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    feInitPropertyHandler(256);
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    system.width = 640, system.height = 448;
    feSystem = &system;
    options = TGameOptions{};
    g_globalData.m_pxGameOptions = &options;
    progress = new CGameProgress();
    g_globalData.m_pxGameProgress = progress;
    // A main character as the level makes it: its built factory row and its class.
    gSetNodeFactory("CPropMainCharacter", NodeFactory_CPropMainCharacter);
    player = bkNew(0x100D) CPropMainCharacter();
    player->CFWorldNode::entityClass = fCreateEntityClass(&fMainCharacterDescriptor);
    player->CFWorldNode::entityClass->flags &= ~FENTCLASS_SHARED;
    player->classNameCrc = fMainCharacterDescriptor.nodeClassCrc;
    g_globalData.m_apxPlayers[0] = player;
    g_xHudPlayerValues = THudPlayerValues{};
    g_xHudStaticValues = THudStaticValues{};
    CWakeyShakeyControllerRevolution::m_fTimeRemaining = 0.0f;
    CPropPatrollingEnemy::m_snEnemiesThisWave = CPropPatrollingEnemy::m_snEnemiesKilledThisWave = 0;
  }
  void TearDown() override {
    for (COverlayVariableSet* o : overlays) o->Delete();
    overlays.clear();
    delete manager;
    manager = nullptr;
    g_globalData.m_apxPlayers[0] = nullptr;
    player->Delete();
    g_globalData.m_pxGameProgress = nullptr;
    delete progress;
    g_globalData.m_pxGameOptions = nullptr;
    g_globalData.m_pxHotOrColdManager = nullptr;
    feSystem = nullptr;
    feShutdownPropertyHandler();
    WorldHeapTest::TearDown();
  }

  /// A fixed-up overlay of the class `descriptor` with the values `edit` sets, registered with the manager (made
  /// on first use) when `registered`; the root overlay 40 by 20 at (hx, hy); in the sector `in` when given.
  template <class T = COverlayVariableSet>
  T* overlay(const std::function<void(TECVariableOverlaySetParameters&)>& edit, bool registered = true,
             CFWorldNodeOverlay* warning = nullptr, float hx = 100.0f, float hy = 50.0f,
             CFWorldSector* in = nullptr) {
    T* o = GAME_NEW T();
    if (in) in->AttachSiblingNode(o, nullptr);
    o->entityClass = fCreateEntityClass(descriptor);
    o->entityClass->flags &= ~FENTCLASS_SHARED;
    edit(*fVariableOverlaySettings(o->entityClass));
    o->currentTransform = bkNew(0x100D) CFTransform(0u);
    o->currentTransform->AddRef(FREF_STRONG);
    o->currentTransform->position[0] = hx;
    o->currentTransform->position[1] = -hy;  // the set's fix-up turns y upward
    o->root.width = 40.0f, o->root.height = 20.0f;
    o->PostLoadFixup(fixupWorld, 0);
    fVariableOverlaySettings(o->entityClass)->warningNode.node = warning;
    if (registered) {
      if (!manager) manager = new COverlayManager();
      manager->RegisterOverlay(o);
    }
    o->PostLoadFixup(fixupWorld, 1);
    overlays.push_back(o);
    return o;
  }
  /// One frame: every overlay's Update, then the manager's PostUpdate.
  void frame() {
    for (COverlayVariableSet* o : overlays) o->Update();
    if (manager) manager->PostUpdate();
  }
  COverlayData* record(COverlayVariableSet* o) {
    for (Util_CListEntry* e = manager->m_xOverlays.First(); e != manager->m_xOverlays.End(); e = e->next)
      if (static_cast<COverlayData*>(e)->m_pxOverlay == o) return static_cast<COverlayData*>(e);
    return nullptr;
  }

  const TFEntityClassDescriptor* descriptor = &fVariableOverlaySetDescriptor;  // the class overlay() makes
  CFMode_World* fixupWorld = nullptr;  // where its fix-up finds the nodes its class names
  CFSystem system;
  TGameOptions options{};
  CGameProgress* progress = nullptr;
  CPropMainCharacter* player = nullptr;  // the HUD reads its fields and its Drive state's
  COverlayManager* manager = nullptr;
  std::vector<COverlayVariableSet*> overlays;
};
