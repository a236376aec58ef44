// The non-player characters in the camera world of the spline tests: a
// straight spline manager "Line" (0 to 300 along x, with a trigger "Mark" at
// 200), extras and spline NPCs of private classes made in code and fixed up,
// a stand-in player (a plain node in the first player slot) and a chaser node.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/enemies/CPropNPCExtra.h"
#include "game/enemies/CPropSplineDumrelNPC.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECNPCClasses.h"
#include "tests/cameras/spline_fixture.h"

namespace npcs {

struct NPCWorldTest : splines::SplineWorldTest {
  void SetUp() override {
    SplineWorldTest::SetUp();
    gInitEnemies();
    for (const char* name : {"CPropNPCExtra", "CPropSplineDumrelNPC"}) {
      const uint32_t crc = bkStringCRC(name, 0);
      bool found = false;
      for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
        if (fRegisteredNodeFactories[i].classNameCrc == crc) {
          fRegisteredNodeFactories[i].factory = gBuiltNodeFactory(name);
          found = true;
        }
      if (!found) frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    }
    std::vector<tools::WorldNode> managers{splines::managerNode("Line", splines::straight({0.0f, 100.0f, 300.0f}),
                                                                {}, {splines::triggerNode("Mark", 200.0f)})};
    for (tools::WorldNode& n : moreNodes()) managers.push_back(n);
    loadSplines(managers);
    line = manager("Line");
    player = placedNode(0.0f, 0.0f, 5000.0f);
    g_globalData.m_apxPlayers[0] = player;
  }
  void TearDown() override {
    g_globalData.m_apxPlayers[0] = nullptr;
    for (CPropCharacter* c : characters) {
      c->PreShutdown(fFirstShutdownPassNumber);
      delete c;
    }
    SplineWorldTest::TearDown();
  }
  /// Nodes a test's world has beside "Line".
  virtual std::vector<tools::WorldNode> moreNodes() { return {}; }
  /// A node of type T at (x, 0, z) with a private class of the descriptor, edited, fixed up on both passes
  /// and its first state taken over.
  template <class T, class Values>
  T* make(const TFEntityClassDescriptor& d, float x, float z, const std::function<void(Values&)>& edit) {
    auto* n = GAME_NEW T();
    n->CFWorldNode::entityClass = fCreateEntityClass(&d);
    n->classNameCrc = d.nodeClassCrc;
    auto* v = reinterpret_cast<Values*>(static_cast<CECDescribedEntityClass*>(n->CFWorldNode::entityClass)->Parameters());
    v->character.object.shadowKind = 0;
    edit(*v);
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {x, 0.0f, z, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    n->currentTransform = t;
    t->AddRef(FREF_STRONG);
    n->nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    n->PostLoadFixup(game, fFirstFixupPassNumber);
    n->PostLoadFixup(game, fLastFixupPassNumber);
    n->PostUpdate();
    characters.push_back(n);
    return n;
  }
  CPropNPCExtra* extra(float x, float z, const std::function<void(TECNPCExtraParameters&)>& edit) {
    return make<CPropNPCExtra, TECNPCExtraParameters>(fNPCExtraDescriptor, x, z, edit);
  }
  CPropNPCExtra* extra(float x = 0.0f, float z = 0.0f) {
    return extra(x, z, [](TECNPCExtraParameters& p) { p.behaviour = 0; });
  }
  /// A runner on "Line" chased by `chaser` (null: none).
  CPropSplineDumrelNPC* runner(CFWorldNode* chaser, const std::function<void(TECDumrelSplineNPCParameters&)>& edit) {
    return make<CPropSplineDumrelNPC, TECDumrelSplineNPCParameters>(
        fDumrelSplineNPCDescriptor, 0.0f, 0.0f, [&](TECDumrelSplineNPCParameters& p) {
          p.runSpline.crc = line->nameCrc;
          p.runSpline.node = line;
          p.chaserNode.crc = chaser ? chaser->nameCrc : 0u;
          p.chaserNode.node = chaser;
          edit(p);
        });
  }
  /// A plain node named for the class values that name it.
  CFWorldNode* namedNode(uint32_t nameCrc, float x, float y, float z) {
    CFWorldNode* n = placedNode(x, y, z);
    n->nameCrc = nameCrc;
    return n;
  }
  static void placeAt(CFWorldNode* n, float x, float y, float z) {
    n->currentTransform->position[0] = x;
    n->currentTransform->position[1] = y;
    n->currentTransform->position[2] = z;
  }
  /// One frame of a character: its update, then its post-update.
  static void frame(CPropCharacter* c) {
    c->Update();
    c->PostUpdate();
  }
  static void frames(CPropCharacter* c, int n) {
    for (int i = 0; i < n; ++i) frame(c);
  }

  CSplineManager* line = nullptr;
  CFWorldNode* player = nullptr;
  std::vector<CPropCharacter*> characters;
};

}  // namespace npcs
