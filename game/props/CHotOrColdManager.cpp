/*
 * Turns the player's distance to a target into a clamped closeness value, and switches the HUD
 * overlays that go with it.
 */
#include "game/props/CHotOrColdManager.h"

#include "framework/CFTransform.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"
#include "kernel/maths/vector.h"
#include "world/CFWorldNode.h"

void CHotOrColdManager::Update() {
  // While tracking is off, or the target or player has no transform, the last closeness stays.
  if (!m_boActive || !m_pxTarget || !m_pxTarget->currentTransform) return;
  CFWorldNode* player = g_globalData.m_apxPlayers[0];
  if (!player || !player->currentTransform) return;
  const float d = bmVanillaVectorDistanceApprox(player->currentTransform->position,
                                                m_pxTarget->currentTransform->position) -
                  m_fOffsetDistance;
  if (m_fRange <= 0.0f) {
    // No room between the offset and the range: hot within the offset, cold beyond it.
    m_fCloseness = d <= 0.0f ? 1.0f : -1.0f;
    return;
  }
  const float c = 1.0f - d / m_fRange;
  // With offset 5 and range 20, a distance of 15 gives 1 - 10/20 = 0.5, 45 gives 1 - 40/20 = -1,
  // and 3 gives 1.1, clamped to 1.
  m_fCloseness = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
}

void CHotOrColdManager::ActivateTracker(int on) {
  m_boActive = on;
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  COverlayManager* manager = resident ? resident->m_pxOverlayManager : nullptr;
  if (on) gHudShowOverlayByType(manager, HOTORCOLD_VARIABLE);
  else gHudHideOverlayByType(manager, HOTORCOLD_VARIABLE, 0);
}
