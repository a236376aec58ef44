/*
 * Defines the hook tables through which core code reaches managers built above it, and returns
 * live projectiles through one of them. The tables are zeroed at static initialisation, so callers
 * must test an entry before calling it, as gReturnAllProjectiles does.
 */
#include "game/core/CGameManagers.h"

#include "game/core/CGlobalData.h"
#include "game/core/EffectBatches.h"

TCameraManagerHooks g_cameraManagerHooks;
TPickupManagerHooks g_pickupManagerHooks;
TProjectileManagerHooks g_projectileManagerHooks;
TBlockManagerHooks g_blockManagerHooks;
TMessageManagerHooks g_messageManagerHooks;
TPlatformManagerHooks g_platformManagerHooks;
TWindManagerHooks g_windManagerHooks;
TLeafManagerHooks g_leafManagerHooks;
TTwisterHooks g_twisterHooks;
TElectricConductorHooks g_electricConductorHooks;
TSkyDomeBatchHooks g_skyDomeBatchHooks;
TTintVolumeBatchHooks g_tintVolumeBatchHooks;
THalftoneBatchHooks g_halftoneBatchHooks;
THaloBatchHooks g_haloBatchHooks;

void gReturnAllProjectiles() {
  CProjectileManager* projectiles = g_globalData.m_pxProjectileManager;
  // Does nothing when no projectile manager is published in the global data or the hook is
  // unfilled, so callers need no check of their own.
  if (projectiles && g_projectileManagerHooks.destroyAllActive) g_projectileManagerHooks.destroyAllActive(projectiles);
}
