// What a pickup that reaches the player gives it; the rest of the player
// lives beside this.
#include <cmath>

#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickup.h"
#include "kernel/debug.h"

namespace {
/// The flying profiles' fuel step; every profile has 10.
constexpr float kFuelStep = 10.0f;
constexpr float kFullFuel = 100.0f;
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
      fuel = std::fmin(kFuelStep * (std::trunc(fuel / kFuelStep) + 1.0f) + kFullFuel / kFuelStep, kFullFuel);
      bkPrintf("CPropMainCharacter::ProcessPickup: fuel %.1f to %.1f\n", double(before), double(fuel));
      break;
    }
    case kHealth:
      if (health >= tuning.maxHealth) return 0;
      health = std::fmin(health + float(pickup->value), tuning.maxHealth);
      break;
    case kFullHealth:
      if (health >= tuning.maxHealth) return 0;
      health = tuning.maxHealth;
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
  pickup->CollectPickup();
  return 1;
}
