#include "game/hud/overlays/CAnimatedTextureOverlay.h"

#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"

namespace {
/// The pause menu is open on a page that stops the clock (any but the countdown's).
bool heldByPauseMenu() {
  const auto* menu = static_cast<const CGameMode_PauseMenu*>(g_globalData.m_pxPauseMenu);
  return menu && menu->m_boActive && menu->m_eCurrentPage != PAUSEMENU_COUNTDOWN;
}
}  // namespace

CFWorldNode* NodeFactory_CAnimatedTextureOverlay() { return gNodeFactory<CAnimatedTextureOverlay>(); }

void CAnimatedTextureOverlay::Render() {
  if (!heldByPauseMenu()) {
    m_fAnimationTime += CFSystem::deltaTSeconds;
    AlterToTime(m_fAnimationTime, 0.0f, 0, 0);
  }
  CFWorldNodeTextureOverlay::Render();
}
