#include "game/props/LevelProgress.h"

#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"

void gCountLevelProgress(CGameProgress* progress, int32_t type, int32_t index) {
  // Set counts a clear bit below the block's size once; the level's counter counts every time.
  if (index >= 0) progress->m_axLevelPickups[type].Set(static_cast<unsigned int>(index));
  ++progress->m_anLevelPickupCount[type];
  gHudShowProgressCounter(g_globalData.m_pxOverlayManager, type);
}
