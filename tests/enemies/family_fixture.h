// The enemy families over the NPC world: a stand-in player that is a prop of
// its own (it records the hits it takes and answers as the main character),
// two listed effect-pool managers, a frame at a fixed time step, and the
// enemies made from their class rows.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/effects/CEffectPoolManager.h"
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

/// Two listed effect-pool managers, the first without pools, the second with one instance of `crc`.
struct PoolPair {
  explicit PoolPair(uint32_t crc) : instance(FNODETYPE_GROUP, 0) {
    instance.nameCrc = crc;
    instance.currentTransform = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    slot = &instance;
    pool.instances = &slot;
    pool.count = 1;
    full.pools = &pool;
    full.poolCount = 1;
    saved[0] = g_globalData.m_apxEffectPoolManagers[0];
    saved[1] = g_globalData.m_apxEffectPoolManagers[1];
    savedCount = g_globalData.m_nEffectPoolManagers;
    g_globalData.m_apxEffectPoolManagers[0] = &empty;
    g_globalData.m_apxEffectPoolManagers[1] = &full;
    g_globalData.m_nEffectPoolManagers = 2;
  }
  ~PoolPair() {
    full.pools = nullptr;
    full.poolCount = 0;
    g_globalData.m_apxEffectPoolManagers[0] = saved[0];
    g_globalData.m_apxEffectPoolManagers[1] = saved[1];
    g_globalData.m_nEffectPoolManagers = savedCount;
  }
  /// The instance put back far away, so that a start shows where it was placed.
  void clear() {
    float* p = instance.currentTransform->position;
    p[0] = p[1] = p[2] = -9999.0f;
  }
  const float* at() const { return instance.currentTransform->position; }
  CEffectPoolManager empty, full;
  CFWorldNode instance;
  CFWorldNode* slot = nullptr;
  CEffectPool pool;
  CEffectPoolManager* saved[2] = {};
  int32_t savedCount = 0;
};

/// The state's display name, or "none".
inline const char* stateName(const Util_CState* s) { return s && s->name ? s->name : "none"; }

}  // namespace families
