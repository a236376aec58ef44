// What a pickup that reaches the player gives it; the rest of the player
// lives beside this.
#include <cmath>
#include <cstring>

#include "game/core/CGameProgress.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CStringCRC.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/FlyingProfiles.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickup.h"
#include "kernel/debug.h"

namespace {
constexpr float kFullFuel = 100.0f;
constexpr uint32_t kEffectHeld = 0x02000000u;  // the fuel effect's node flag, cleared when it is started
constexpr int32_t kPickupTypes = 11;  // 0 to 10 reach the player
constexpr int32_t kFuel = 0, kHealth = 2, kFullHealth = 3, kGiantCharge = 4, kSecondZ = 5, kGrowl = 9;  // 1, the Z, only counts
}  // namespace

int CPropMainCharacter::ProcessPickup(CPickup* pickup) {
  if (!pickup) return 0;
  pickup->collecting = 0;
  if (pickup->type < 0 || pickup->type >= kPickupTypes || pickup->value < 0) {
    bkPrintf("CPropMainCharacter::ProcessPickup: ERROR - pickup type %d amount %d refused\n", int(pickup->type),
             int(pickup->value));
    return 0;
  }
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  switch (pickup->type) {
    case kFuel: {
      const float before = fuel;
      // Every profile's step is 10; a step that is not positive would divide by nothing, so it is taken as 10.
      const float step = ProfileWord(FLY_FUEL_STEP) > 0.0f ? ProfileWord(FLY_FUEL_STEP) : 10.0f;
      fuel = std::fmin(step * (std::trunc(fuel / step) + 1.0f) + kFullFuel / step, kFullFuel);
      bkPrintf("CPropMainCharacter::ProcessPickup: fuel %.1f to %.1f\n", double(before), double(fuel));
      startFuelEffect(pickup);
      break;
    }
    case kHealth:
      if (health >= tuning.maxHealth) return 0;
      health = std::fmin(health + float(pickup->value), tuning.maxHealth);
      playPickupSound();
      break;
    case kFullHealth:
      if (health >= tuning.maxHealth) return 0;
      health = tuning.maxHealth;
      playPickupSound();
      break;
    case kSecondZ:  // counts for its own type and towards the level's Z count, which is the Z type's counter
      if (progress) progress->m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE] += pickup->value;
      break;
    case kGiantCharge:
      if (stateSystem.currentState == &states.GiantSnivvet) states.GiantSnivvet.ChargeBoost();
      break;
    case kGrowl:
      if (stateSystem.currentState == &states.GiantSnivvet && !states.GiantSnivvet.AddGrowl(1, 0)) return 0;
      break;
    default: break;  // Z counts below
  }
  if (progress) {
    progress->m_anLevelPickupCount[pickup->type] += pickup->value;
    bkPrintf("CPropMainCharacter::ProcessPickup: type %d amount %d taken, Z count %d\n", int(pickup->type),
             int(pickup->value), int(progress->m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE]));
  }
  // Only the fetched pickup is let go: another one riding between the hands goes on riding.
  if (stateSystem.currentState == &states.StretchArms) states.StretchArms.PickupTaken(pickup);
  pickup->CollectPickup();
  return 1;
}

void CPropMainCharacter::startFuelEffect(const CPickup* pickup) {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  CFWorldNode* effect = m ? m->pickupEffect.node : nullptr;
  const CFWorldNodeAdvanced* at = pickup->node;
  if (!effect || !at || !at->currentTransform) return;
  UtilSwitchOffEffectRecursive(effect, 0, 0, 0);
  effect->UpdateAttachment();
  float position[4];
  std::memcpy(position, at->currentTransform->position, sizeof position);
  position[1] += 0.5f * (at->boundsMax[1] - at->boundsMin[1]);
  position[3] = 1.0f;
  for (CFTransform* t : {effect->currentTransform, effect->nextTransform}) {
    if (!t) continue;
    std::memcpy(t->position, position, 3 * sizeof(float));
    std::memcpy(t->rotation, at->currentTransform->rotation, sizeof t->rotation);
    t->flags |= FTRANSFORM_CHANGED;
  }
  effect->Teleport();
  effect->nodeFlags &= ~kEffectHeld;
  UtilSwitchOnEffectRecursive(effect, position, at->currentTransform->rotation, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
}

void CPropMainCharacter::playPickupSound() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = w ? w->m_pxSFXManager : nullptr;
  const uint32_t name = g_globalData.m_aunFixedNameCRCs[CStringCRC::S_GE_Z_PICKUP];
  if (sfx && name) sfx->PlayAdvancedSound(name, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
}
