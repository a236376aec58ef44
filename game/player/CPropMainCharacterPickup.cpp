// What a pickup that reaches the player gives it; the rest of the player
// lives beside this.
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickup.h"

int CPropMainCharacter::ProcessPickup(CPickup* pickup) {
  pickup->collecting = 0;
  switch (pickup->type) {
    case 2:  // health, up to the maximum
      if (health >= tuning.maxHealth) return 0;
      health = health + pickup->value < tuning.maxHealth ? health + pickup->value : tuning.maxHealth;
      break;
    case 3:  // full health
      if (health >= tuning.maxHealth) return 0;
      health = tuning.maxHealth;
      break;
    default: break;  // the rest count only until the player's gauges come
  }
  if (CGameProgress* progress = g_globalData.m_pxGameProgress; progress && pickup->type >= 0 &&
                                                               pickup->type < NOOF_PICKUPTYPES)
    progress->m_anLevelPickupCount[pickup->type] += pickup->value;
  pickup->CollectPickup();
  return 1;
}
