// The giant boss on the spline world: a manager "Climb" rising at 45 degrees
// along +x (0 to 3000) and a level one "Flat"; bosses of private classes are
// made in code, fixed up on both passes; the first player slot holds a plain
// stand-in node.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "tests/cameras/spline_fixture.h"
#include "world/fSaveStream.h"

namespace giantboss {

struct GiantBossTest : splines::SplineWorldTest {
  void SetUp() override {
    SplineWorldTest::SetUp();
    gInitEnemies();
    const uint32_t crc = bkStringCRC("CPropGiantSnivvetBoss", 0);
    bool found = false;
    for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
      if (fRegisteredNodeFactories[i].classNameCrc == crc) {
        fRegisteredNodeFactories[i].factory = gBuiltNodeFactory("CPropGiantSnivvetBoss");
        found = true;
      }
    if (!found) frRegisterNodeFactory("CPropGiantSnivvetBoss", gBuiltNodeFactory("CPropGiantSnivvetBoss"));
    loadSplines({splines::managerNode("Climb", splines::splineRecord({{0, 0, 0}, {3000, 3000, 0}}, {{0, 1}})),
                 splines::managerNode("Flat", splines::straight({0.0f, 3000.0f}))});
    climb = manager("Climb");
    flat = manager("Flat");
    player = placedNode(0.0f, 0.0f, -5000.0f);
    g_globalData.m_apxPlayers[0] = player;
  }
  void TearDown() override {
    g_globalData.m_apxPlayers[0] = nullptr;
    for (CPropGiantSnivvetBoss* b : bosses) {
      b->PreShutdown(fFirstShutdownPassNumber);
      delete b;
    }
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    g_ppSaveDataPos = nullptr;
    SplineWorldTest::TearDown();
  }
  /// A boss riding `spline` (null: none), its class values edited, fixed up on both passes.
  CPropGiantSnivvetBoss* boss(CSplineManager* spline,
                              const std::function<void(TECGiantSnivvetBossParameters&)>& edit = nullptr) {
    auto* b = GAME_NEW CPropGiantSnivvetBoss();
    b->CFWorldNode::entityClass = fCreateEntityClass(&fGiantSnivvetBossDescriptor);
    b->classNameCrc = fGiantSnivvetBossDescriptor.nodeClassCrc;
    b->nameCrc = 0xB055B055u;
    auto* v = reinterpret_cast<TECGiantSnivvetBossParameters*>(
        static_cast<CECDescribedEntityClass*>(b->CFWorldNode::entityClass)->Parameters());
    v->character.object.shadowKind = 0;
    v->travelSpline.crc = spline ? spline->nameCrc : 0u;
    v->travelSpline.node = spline;
    v->laserEffectNode.node = nullptr;
    if (edit) edit(*v);
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {0.0f, -500.0f, 0.0f, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    b->currentTransform = t;
    t->AddRef(FREF_STRONG);
    b->nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    b->PostLoadFixup(game, fFirstFixupPassNumber);
    b->PostLoadFixup(game, fLastFixupPassNumber);
    b->PostUpdate();
    bosses.push_back(b);
    return b;
  }
  static TECGiantSnivvetBossParameters* values(CPropGiantSnivvetBoss* b) {
    return fGiantSnivvetBossSettings(b->CFWorldNode::entityClass);
  }
  /// One frame: the spline's manager, then the boss's update and post-update.
  static void frame(CPropGiantSnivvetBoss* b, int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (b->splineManager) b->splineManager->Update();
      b->Update();
      b->PostUpdate();
    }
  }
  static float* velocity(CFWorldNode* n) { return static_cast<CFMovingTransform*>(n->currentTransform)->motion[0]; }
  /// Writes the boss's record and reads it into `into` from the first `keep` bytes (all by default).
  static void roundTrip(CFWorldNode* from, CFWorldNode* into, size_t keep = 8192) {
    std::vector<uint8_t> bytes(8192);
    CFSaveCursor out(bytes.data(), bytes.size());
    g_ppSaveDataPos = &out;
    from->UserFunction1(nullptr);
    const size_t written = out.pos();
    CFSaveCursor in(bytes.data(), std::min(keep, written));
    g_ppSaveDataPos = &in;
    into->UserFunction2(nullptr);
    g_ppSaveDataPos = nullptr;
  }

  CSplineManager* climb = nullptr;
  CSplineManager* flat = nullptr;
  CFWorldNode* player = nullptr;
  std::vector<CPropGiantSnivvetBoss*> bosses;
};

}  // namespace giantboss
