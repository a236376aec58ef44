#include "game/core/CGameManagers.h"

#include "game/core/EffectBatches.h"

TCameraManagerHooks g_cameraManagerHooks;
TPickupManagerHooks g_pickupManagerHooks;
TProjectileManagerHooks g_projectileManagerHooks;
TPlatformManagerHooks g_platformManagerHooks;
TWindManagerHooks g_windManagerHooks;
TLeafManagerHooks g_leafManagerHooks;
TSkyDomeBatchHooks g_skyDomeBatchHooks;
THalftoneBatchHooks g_halftoneBatchHooks;
