// The rooftop fight beside the player's world: the boss, its manager, the
// satellites and the shrink ray, the window and the drop shadow are made in
// code from private classes of their descriptors and fixed up on both passes;
// the player is the world's own.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/enemies/CPropRoofTopBreakableWindow.h"
#include "game/enemies/CPropRoofTopSatellite.h"
#include "game/enemies/CPropRoofTopShadow.h"
#include "game/enemies/CPropRoofTopShrinkRay.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "game/entityclasses/managers/CECManagerClasses.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "nodes/CFWorldNodeGroup.h"
#include "tests/support/player_world.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace rooftop {

inline const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct RooftopTest : player_world::PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    gInitEnemies();
    for (const char* name : {"CPropRoofTopSnivvet", "CPropRoofTopSatellite", "CPropRoofTopShrinkRay",
                             "CPropRoofTopShadow", "CPropRoofTopBreakableWindow", "CPropRoofTopProjectile"}) {
      const uint32_t crc = bkStringCRC(name, 0);
      bool found = false;
      for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
        if (fRegisteredNodeFactories[i].classNameCrc == crc) {
          fRegisteredNodeFactories[i].factory = gBuiltNodeFactory(name);
          found = true;
        }
      if (!found) frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    }
    loadRoof();
    start();
  }
  /// The world the fight stands in: the player alone, out of any simulation.
  virtual void loadRoof() { loadWorld(kRemote); }
  void TearDown() override {
    for (CFWorldNode* n : made) {
      n->PreShutdown(fFirstShutdownPassNumber);
      delete n;
    }
    for (CFWorldNodeGroup* g : groups) delete g;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    PlayerWorldTest::TearDown();
  }
  /// A node of type T at (x, 0, z) with a private class of the descriptor, edited, fixed up on both passes.
  template <class T, class Values>
  T* make(const TFEntityClassDescriptor& d, float x, float z, const std::function<void(Values&)>& edit,
          bool fixUp = true) {
    auto* n = GAME_NEW T();
    n->CFWorldNode::entityClass = fCreateEntityClass(&d);
    n->classNameCrc = d.nodeClassCrc;
    if (edit) edit(*reinterpret_cast<Values*>(static_cast<CECDescribedEntityClass*>(n->CFWorldNode::entityClass)->Parameters()));
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {x, 0.0f, z, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    n->currentTransform = t;
    t->AddRef(FREF_STRONG);
    n->nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    if (fixUp) fixUpNode(n);
    made.push_back(n);
    return n;
  }
  void fixUpNode(CFWorldNode* n) {
    n->PostLoadFixup(gameWorld, fFirstFixupPassNumber);
    n->PostLoadFixup(gameWorld, fLastFixupPassNumber);
  }
  CFWorldNode* manager() {
    return make<CPropBase, TECRoofTopManagerParameters>(fRoofTopManagerDescriptor, 0.0f, 0.0f, nullptr, false);
  }
  CPropRoofTopSnivvet* boss(bool withManager = true) {
    CFWorldNode* m = withManager ? manager() : nullptr;
    CPropRoofTopSnivvet* b = make<CPropRoofTopSnivvet, TECRoofTopSnivvetParameters>(
        fRoofTopSnivvetDescriptor, 0.0f, 2000.0f, [&](TECRoofTopSnivvetParameters& p) {
          p.boss.character.object.shadowKind = 0;
          p.turnToPlayer = 0;
        });
    b->roofTopManager = m;  // as the fix-up resolves it by name in a loaded world
    return b;
  }
  CPropRoofTopSatellite* satellite(CFWorldNode* b, float x = 500.0f) {
    CPropRoofTopSatellite* s = make<CPropRoofTopSatellite, TECRoofTopSatelliteParameters>(
        fRoofTopSatelliteDescriptor, x, 0.0f, [&](TECRoofTopSatelliteParameters& p) { p.object.shadowKind = 0; });
    s->boss = b;
    return s;
  }
  CFWorldNodeGroup* group(std::vector<CFWorldNode*> members) {
    auto* g = bkNew(0x100D) CFWorldNodeGroup(0);
    g->memberCount = g->memberCapacity = int32_t(members.size());
    g->members = static_cast<CFWorldNode**>(bkMalloc(members.size() * sizeof(CFWorldNode*), 0x100D));
    for (size_t i = 0; i < members.size(); ++i) g->members[i] = members[i];
    groups.push_back(g);
    return g;
  }
  static void step(CFWorldNode* n, int frames = 1) {
    for (int i = 0; i < frames; ++i) n->Update();
  }
  /// Writes the node's record and reads it back into `into` from the first `keep` bytes (all by default).
  static void roundTrip(CFWorldNode* from, CFWorldNode* into, size_t keep = 4096) {
    std::vector<uint8_t> bytes(4096);
    CFSaveCursor out(bytes.data(), bytes.size());
    g_ppSaveDataPos = &out;
    from->UserFunction1(nullptr);
    const size_t written = out.pos();
    CFSaveCursor in(bytes.data(), std::min(keep, written));
    g_ppSaveDataPos = &in;
    into->UserFunction2(nullptr);
    g_ppSaveDataPos = nullptr;
  }

  std::vector<CFWorldNode*> made;
  std::vector<CFWorldNodeGroup*> groups;
};

}  // namespace rooftop
