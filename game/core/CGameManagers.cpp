#include "game/core/CGameManagers.h"

TCameraManagerHooks g_cameraManagerHooks;
TPickupManagerHooks g_pickupManagerHooks;
TPlatformManagerHooks g_platformManagerHooks;
TWindManagerHooks g_windManagerHooks;
