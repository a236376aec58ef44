/*
 * Carries a pickup from registration through the flight to the player to its removal. At level
 * start its progress bit decides whether it is listed as present or hidden among the collected.
 * StartCollection sets up the flight, tendedUpdate advances its progress, and CollectionFlight
 * turns that progress into positions. CollectPickup marks the pickup as taken but leaves it listed
 * until the next tendedUpdate hands it to the manager. The shadow decal has a very short life and
 * has to be renewed every frame it should stay.
 */
#include "game/props/CPickup.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/effects/CDecalSystemBase.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/props/CECPickupValues.h"
#include "world/fSaveStream.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/UtilAttachedNodes.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "world/CFWorldNodeAdvanced.h"

namespace {
// Null without a progress or for a type outside the table, so callers must test it before touching
// a bit.
FP_CBitBlock* levelBlock(int32_t type) {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  return progress && type >= 0 && type < NOOF_PICKUPTYPES ? &progress->m_axLevelPickups[type] : nullptr;
}

/// Starts the pooled effect of `effect`'s name at `at`, asking each pool manager in turn.
void startPooledEffect(CFWorldNode* effect, const CFTransform* at, CFWorldNode* attachTo, int relative, int steal) {
  if (!effect || !at) return;
  gStartPooledEffect(effect->nameCrc, at->position, at->rotation, attachTo, relative, relative, steal, 0);
}
}  // namespace

uint8_t g_boPickupsHaveShadows = 1;

namespace {
constexpr float kShadowRaise = 50.0f;
constexpr float kShadowAboveGround = 5.0f;
constexpr float kShadowLife = 0.001f;  // renewed every frame the shadow is kept
constexpr float kFreedShadowLife = 1.0f / 120.0f;

CFWorldNodeDecalSystem* shadowSystem() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxShadowDecalSystem : nullptr;
}
}  // namespace

int CPickup::RegisterPickup(CFWorldNodeAdvanced* owner, const TECPickupValues* v, int list) {
  // The type later indexes the per-type counts and bit blocks, so it is checked before anything is
  // stored.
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
  // Comes after the type is stored: the manager uses it to number the pickup's progress bit.
  if (list)
    if (CPickupManager* manager = gPickupManager()) manager->AddPlacedPickup(this);
  UtilSwitchAttachedEffects(owner, (owner->nodeFlags & FNODE_SHOWN) != 0);
  return 1;
}

void CPickup::SetPickupStatus() {
  groundKnown = 0;
  DropShadow();
  // Spawnable pickups belong to the manager's pools, not to the placed lists chosen below.
  if (values && values->spawnable) return;
  CPickupManager* manager = gPickupManager();
  if (!manager) return;
  const FP_CBitBlock* block = levelBlock(type);
  // A set bit means still there to be taken. A missing block or an unassigned bit (-1) counts as
  // already collected.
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
  // Returning 1 here starts no flight; 0 is kept for the stretch arms' target, which the manager
  // then hands over at once unless the player is in giant form.
  if (!player || (player->gameType != 1 && player->gameType != 4)) return 1;
  if (player->stretchArmsTarget == this) return 0;
  if (CFTransform* t = node->currentTransform) {
    // Home becomes the place the flight starts from, so tendedUpdate later puts the pickup back
    // there and not at its registered place.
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
  // Eases from 0 to 1: progress 0 gives 0, 0.25 about 0.15, 0.5 gives 0.5 and 1 gives 1. The
  // fraction is applied to the distance left from the current position, so the pickup follows a
  // moving player.
  const float t = 0.5f + 0.5f * std::sin(3.14159265f * (collectProgress - 0.5f));
  float* next = node->nextTransform->position;
  const float* now = node->currentTransform->position;
  for (int k = 0; k < 3; ++k) next[k] = now[k] + (target[k] - now[k]) * t;
  next[1] += riseSpeed * CFSystem::deltaT60ths;
  // The lift ramps up over the first tenth of the flight (progress 0.05 gives 7.5 of 15), then
  // decays by 0.95 per sixtieth of a second.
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

CPickup* CPickup::UpdatePickup() { return commonUpdate(); }

CPickup* CPickup::tendedUpdate() {
  if (collectBlockTimer > 0.0f) {
    collectBlockTimer -= CFSystem::deltaTSeconds;
    if (collectBlockTimer <= 0.0f) collectBlockTimer = 0.0f;
  }
  if (collecting) {
    if (collectProgress > 1.0f) {
      collectProgress = 1.0f;
      collecting = 0;
    }
    // At 80 sixtieths for the whole flight, a frame of one sixtieth adds 0.0125.
    collectProgress += CFSystem::deltaT60ths / FP_PICKUP_COLLECTED_TIME;
  }
  if (collected) {
    DropShadow();
    for (CFTransform* t : {node->currentTransform, node->nextTransform})
      if (t)
        for (int k = 0; k < 4; ++k) t->position[k] = homePosition[k];
    // The successor is read before DestroyPickup relinks this entry into another list; afterwards
    // next would lead the manager's walk into that list.
    Util_CListEntry* after = list && next != list->End() ? next : nullptr;
    if (CPickupManager* manager = gPickupManager()) manager->DestroyPickup(this);
    UtilSwitchAttachedEffects(node, false, true);
    return static_cast<CPickup*>(after);
  }
  if (g_boPickupsHaveShadows && castsShadow) {
    const float limit =
        g_globalData.m_eMajorLevel == 5 ? PICKUP_SHADOW_DIST_SQUARED_GROUP5 : PICKUP_SHADOW_DIST_SQUARED;
    if (node->cameraDistanceSquared < limit) {
      // A pickup that moves measures its ground again; a still one keeps its decal.
      if (collecting || moving) groundKnown = 0;
      // Resting pickups only renew the decal's life, which saves the ground ray and the placement.
      if (shadowDecal && !(collecting || moving)) {
        shadowDecal->flags |= FDECAL_INUSE | FDECAL_FRESH;
        shadowDecal->life = kShadowLife;
      } else {
        CreateShadow();
      }
    } else {
      DropShadow();
    }
  }
  return this;
}

float CPickup::ShadowScale() const { return node->currentTransform ? node->currentTransform->scale[0] : 1.0f; }

// Safe to repeat: the pointer is cleared at the end, after its first vertex has been used to free
// the vertices.
void CPickup::DropShadow() {
  if (!shadowDecal) return;
  shadowDecal->flags &= ~FDECAL_INUSE;
  shadowDecal->life = kFreedShadowLife;
  if (CFWorldNodeDecalSystem* system = shadowSystem()) system->FreeVertices(shadowDecal->firstVertex, 0);
  shadowDecal = nullptr;
}

void CPickup::CreateShadow() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CFWorldNodeDecalSystem* system = shadowSystem();
  if (!w || !system || !node->currentTransform) return;
  const float scale = ShadowScale();
  const float* at = node->currentTransform->position;
  if (!groundKnown) {
    const float start[4] = {at[0], at[1] + kShadowRaise, at[2], 1.0f};
    // At scale 1 the ray starts 50 above the pickup and is 300 long, so it ends 250 below it.
    const float sweep[4] = {0.0f, -(kShadowRaise + PICKUP_SHADOW_MAX_ALT * scale), 0.0f, 0.0f};
    CSweptVolumeCollisioninfo hit;
    groundAltitude = PICKUP_NO_GROUND;
    if (w->TraceRayIntoWorld(start, sweep, &hit, 1, nullptr, 0, 0, 0)) {
      groundAltitude = at[1] - hit.m_xCollision.point[1];
      for (int k = 0; k < 4; ++k) groundNormal[k] = hit.m_xCollision.normal[k];
    }
    // Set after a miss too, so a resting pickup with no ground below does not cast the ray again
    // every frame.
    groundKnown = 1;
  }
  if (groundAltitude <= PICKUP_NO_GROUND) {
    DropShadow();
    return;
  }
  // Lies 5 above the ground: a pickup at height 100 over ground at 20 has altitude 80 and its
  // shadow at 25.
  const float place[4] = {at[0], at[1] - (groundAltitude - kShadowAboveGround), at[2], 1.0f};
  const float span = (PICKUP_SHADOW_MAX_ALT - PICKUP_SHADOW_MIN_ALT) * scale;
  // Shrinks with height: at scale 1, altitude 80 gives t = 0.15 and size 54. Only the upper end is
  // clamped, so below altitude 50 the shadow grows past 60.
  float t = (groundAltitude - PICKUP_SHADOW_MIN_ALT * scale) / span;
  if (t > 1.0f) t = 1.0f;
  const float size = (PICKUP_SHADOW_MIN_SIZE * (1.0f - t) + PICKUP_SHADOW_MAX_SIZE * t) * scale;
  // Written as a negation so that a size that is not a number, as a zero scale can give, also
  // drops the shadow.
  if (!(size > 0.0f)) {
    DropShadow();
    return;
  }
  if (shadowDecal)
    gMoveShadowDecal(system, shadowDecal, place, groundNormal, size);
  else
    shadowDecal = system->AddSimpleDecal(place, groundNormal, size, PICKUP_SHADOW_R, PICKUP_SHADOW_G, PICKUP_SHADOW_B,
                                         PICKUP_SHADOW_A, kShadowLife, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
  if (shadowDecal) {
    shadowDecal->flags |= FDECAL_INUSE | FDECAL_FRESH;
    shadowDecal->life = kShadowLife;
  }
}

void CPickup::CollectPickup() {
  collected = 1;
  groundKnown = 0;
  DropShadow();
  // With the bit cleared, SetPickupStatus will file this pickup as collected.
  if (FP_CBitBlock* block = levelBlock(type); block && progressBit >= 0)
    block->Clear(static_cast<unsigned int>(progressBit));
  if (values && values->collectEffect.node)
    startPooledEffect(values->collectEffect.node, node->currentTransform, g_globalData.m_apxPlayers[0], 1, 1);
}

void CPickup::Appear() {
  node->EnableNode(1);
  node->ShowNode(1);
  startPooledEffect(g_globalData.m_pxWarpInEffect, node->currentTransform, node, 0, 0);
  UtilSwitchAttachedEffects(node, true);
}

// This base version only places the pickup, ignoring velocity and spawner; both transforms are
// written so that the current and next positions agree.
void CPickup::Launch(const float* position, const float*, _TBBody*) {
  for (CFTransform* t : {node->currentTransform, node->nextTransform})
    if (t)
      for (int k = 0; k < 3; ++k) t->position[k] = position[k];
}

void CPickup::WriteSaveRecord() {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c || !node) return;
  c->PutInt(node->nodeFlags);
  c->PutFloat(appearTimer);
}

void CPickup::ReadSaveRecord(const char* className) {
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c || !node) return;
  // Flags, then timer: the order WriteSaveRecord puts them in. Both are read before the check, so
  // a short record leaves the pickup untouched.
  const uint32_t flags = c->GetInt();
  const float timer = c->GetFloat();
  if (!c->ok()) {
    bkPrintf("%s: ERROR - the saved record of node 0x%08X is short\n", className, node->nameCrc);
    return;
  }
  // A timer counts down from the delay: anything else (not a number, negative, longer) is brought within.
  appearTimer = timer >= 0.0f ? (timer <= appearDelay ? timer : appearDelay) : 0.0f;
  node->ShowNode((flags & FNODE_SHOWN) ? 1 : 0);
  node->EnableNode((flags & FNODE_ENABLED) ? 1 : 0);
  // Runs after the saved flags are applied, so a pickup whose progress bit is clear ends hidden
  // and disabled even if the record says shown.
  SetPickupStatus();
}
