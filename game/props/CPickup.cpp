#include "game/props/CPickup.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/props/CECPickupValues.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "kernel/debug.h"
#include "world/CFWorldNodeAdvanced.h"

namespace {
FP_CBitBlock* levelBlock(int32_t type) {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  return progress && type >= 0 && type < NOOF_PICKUPTYPES ? &progress->m_axLevelPickups[type] : nullptr;
}

/// Starts the pooled effect of `effect`'s name at `at`, asking each pool manager in turn.
void startPooledEffect(CFWorldNode* effect, const CFTransform* at, CFWorldNode* attachTo, int relative, int steal) {
  if (!effect || !at) return;
  for (int k = 0; k < g_globalData.m_nEffectPoolManagers && k < 5; ++k) {
    CEffectPoolManager* pools = g_globalData.m_apxEffectPoolManagers[k];
    if (pools && pools->StartEffectByCRC(effect->nameCrc, at->position, at->rotation, attachTo, relative, relative,
                                         steal, 0))
      return;
  }
}
}  // namespace

bool gPickupShown(const CPickup* p) { return p->node && (p->node->nodeFlags & FNODE_SHOWN); }

int CPickup::RegisterPickup(CFWorldNodeAdvanced* owner, const TECPickupValues* v, int list) {
  if (v->pickupType < 0 || v->pickupType >= NOOF_PICKUPTYPES) {
    bkPrintf("CPickup::RegisterPickup: ERROR - pickup type %d of node 0x%08X is none of the %d; not a pickup\n",
             static_cast<int>(v->pickupType), owner->nameCrc, NOOF_PICKUPTYPES);
    return 0;
  }
  node = owner;
  values = v;
  type = v->pickupType;
  value = v->pickupValue;
  appearDelay = v->appearDelay;
  if (CFTransform* t = owner->nextTransform)
    for (int k = 0; k < 4; ++k) homePosition[k] = t->position[k];
  if (list)
    if (CPickupManager* manager = gPickupManager()) manager->AddPlacedPickup(this);
  return 1;
}

void CPickup::SetPickupStatus() {
  groundKnown = 0;
  if (values && values->spawnable) return;
  CPickupManager* manager = gPickupManager();
  if (!manager) return;
  const FP_CBitBlock* block = levelBlock(type);
  const bool present = block && progressBit >= 0 && block->Test(static_cast<unsigned int>(progressBit));
  if (present) {
    (appearDelay > 0.0f ? manager->m_xWaiting : manager->m_xActive).AddEntry(this, 1);
  } else {
    node->ShowNode(0);
    node->EnableNode(0);
    manager->m_xCollected.AddEntry(this, 1);
  }
  collected = 0;
  appearTimer = 0.0f;
  collectBlockTimer = 0.0f;
}

int CPickup::StartCollection() {
  auto* player = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
  if (!player || (player->gameType != 1 && player->gameType != 4)) return 1;
  if (player->stretchArmsTarget == this) return 0;
  if (CFTransform* t = node->currentTransform) {
    for (int k = 0; k < 4; ++k) homePosition[k] = t->position[k];
    if (t->flags & FTRANSFORM_MOVING) {
      float* velocity = static_cast<CFMovingTransform*>(t)->motion[0];
      velocity[0] = velocity[1] = velocity[2] = 0.0f;
      velocity[3] = 1.0f;
    }
  }
  collecting = 1;
  collectProgress = 0.0f;
  riseSpeed = 0.0f;
  return 1;
}

void CPickup::CollectionFlight(CPropMainCharacter* player) {
  if (!player || !player->nextTransform || !node->nextTransform || !node->currentTransform) return;
  float target[4];
  for (int k = 0; k < 3; ++k) target[k] = player->nextTransform->position[k];
  target[3] = 1.0f;
  const float t = 0.5f + 0.5f * std::sin(3.14159265f * (collectProgress - 0.5f));
  float* next = node->nextTransform->position;
  const float* now = node->currentTransform->position;
  for (int k = 0; k < 3; ++k) next[k] = now[k] + (target[k] - now[k]) * t;
  next[1] += riseSpeed * CFSystem::deltaT60ths;
  if (collectProgress < FP_PICKUP_COLLECTED_ACCEL_FAC) {
    riseSpeed = FP_PICKUP_COLLECTED_Y_VEL * collectProgress / FP_PICKUP_COLLECTED_ACCEL_FAC;
  } else {
    const float e = CFSystem::deltaT60ths;
    // The table at ordinary frame times, else the exact power.
    riseSpeed *= e >= 0.05f && e < 2.05f ? PowLookUp(FP_PICKUP_COLLECTED_INERTIA, e)
                                         : std::pow(FP_PICKUP_COLLECTED_INERTIA, e);
  }
  node->nextTransform->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
}

CPickup* CPickup::UpdatePickup() {
  if (collectBlockTimer > 0.0f) {
    collectBlockTimer -= CFSystem::deltaTSeconds;
    if (collectBlockTimer <= 0.0f) collectBlockTimer = 0.0f;
  }
  if (collecting) {
    if (collectProgress > 1.0f) {
      collectProgress = 1.0f;
      collecting = 0;
    }
    collectProgress += CFSystem::deltaT60ths / FP_PICKUP_COLLECTED_TIME;
  }
  if (collected) {
    for (CFTransform* t : {node->currentTransform, node->nextTransform})
      if (t)
        for (int k = 0; k < 4; ++k) t->position[k] = homePosition[k];
    Util_CListEntry* after = list && next != list->End() ? next : nullptr;
    if (CPickupManager* manager = gPickupManager()) manager->DestroyPickup(this);
    return static_cast<CPickup*>(after);
  }
  return this;
}

void CPickup::CollectPickup() {
  collected = 1;
  groundKnown = 0;
  if (FP_CBitBlock* block = levelBlock(type); block && progressBit >= 0)
    block->Clear(static_cast<unsigned int>(progressBit));
  if (values && values->collectEffect.node)
    startPooledEffect(values->collectEffect.node, node->currentTransform, g_globalData.m_apxPlayers[0], 1, 1);
}

void CPickup::Appear() {
  node->EnableNode(1);
  node->ShowNode(1);
  startPooledEffect(g_globalData.m_pxWarpInEffect, node->currentTransform, node, 0, 0);
}
