// The enemy families over the NPC world: a stand-in player that is a prop of
// its own (it records the hits it takes and answers as the main character), a
// frame at a fixed time step, and the enemies made from their class rows.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "tests/enemies/npc_fixture.h"

namespace families {

struct TakenHit {
  int32_t kind;
  CPropBase* attacker;
  float push[3];
  float strength;
};

/// The player, recording what hits it instead of taking it.
struct HitRecorder : CPropMainCharacter {
  int Hit(EQMVHitType kind, CPropBase* attacker, float* push, float*, float strength) override {
    TakenHit h{int32_t(kind), attacker, {0.0f, 0.0f, 0.0f}, strength};
    if (push)
      for (int k = 0; k < 3; ++k) h.push[k] = push[k];
    hits.push_back(h);
    return 0;
  }
  std::vector<TakenHit> hits;
};

struct FamilyTest : npcs::NPCWorldTest {
  void SetUp() override {
    NPCWorldTest::SetUp();
    gSetNodeFactory("CPropBase", NodeFactory_CPropBase);
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    hero = GAME_NEW HitRecorder();
    hero->CFWorldNode::entityClass = fCreateEntityClass(&fPropBaseDescriptor);
    hero->classNameCrc = fPropBaseDescriptor.nodeClassCrc;
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    t->position[3] = 1.0f;
    hero->currentTransform = t;
    t->AddRef(FREF_STRONG);
    g_globalData.m_apxPlayers[0] = hero;
  }
  void TearDown() override {
    NPCWorldTest::TearDown();
    delete hero;
  }
  void heroAt(float x, float y, float z) { placeAt(hero, x, y, z); }

  HitRecorder* hero = nullptr;
};

/// The state's display name, or "none".
inline const char* stateName(const Util_CState* s) { return s && s->name ? s->name : "none"; }

}  // namespace families
