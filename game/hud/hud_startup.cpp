/*
 * Connects the HUD to the rest of the game by filling hook slots and pairing node class names with
 * the functions that create those nodes. The installers run first, then two hooks are set
 * directly, then the factories are registered. Nothing is created by the factories here: only
 * their addresses are handed over.
 */
#include "game/hud/hud_startup.h"

#include "game/core/CGameMode_World.h"
#include "game/core/HudHooks.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/pausemenu/CECControllerHelpOverlayRef.h"
#include "game/hud/band/gInitBandHud.h"
#include "game/hud/frontend/COverlayFrontEndBubbleLabel.h"
#include "game/hud/frontend/CFullFrontEndBubbleParticle.h"
#include "game/hud/frontend/CFullFrontEndOverlay.h"
#include "game/hud/frontend/CGroupFrontEndMenu.h"
#include "game/hud/frontend/CPropFrontEndMenuBubble.h"
#include "game/hud/frontend/CRefPointShopConceptViewer.h"
#include "game/hud/frontend/CCharacterSelectionController.h"
#include "game/hud/frontend/CGameCreditsOverlay.h"
#include "game/hud/frontend/CPropSelectableCharacter.h"
#include "game/hud/overlays/CAnimatedTextureOverlay.h"
#include "game/hud/overlays/COverlayDrivingGeneralMessage.h"
#include "game/hud/overlays/COverlayDrivingStartCountdown.h"
#include "game/hud/overlays/COverlayFloatingText.h"
#include "game/hud/overlays/COverlayInfoText.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayTargetPointer.h"
#include "game/hud/overlays/CPulsingOverlay.h"
#include "game/hud/overlays/CTextureOverlayAlphaThreshold.h"
#include "game/hud/overlays/COverlayColonAlignedTimer.h"
#include "game/hud/overlays/COverlayVariableCounter.h"
#include "game/hud/overlays/COverlayVariableDualString.h"
#include "game/hud/overlays/COverlayVariableGauge.h"
#include "game/hud/overlays/COverlayVariableHUDString.h"
#include "game/hud/overlays/COverlayVariableInfo.h"
#include "game/hud/overlays/COverlayVariableSet.h"
#include "game/hud/overlays/COverlayVariableSlider.h"
#include "game/hud/overlays/COverlayVariableSplineProgress.h"
#include "game/hud/overlays/COverlayVariableString.h"
#include "game/hud/overlays/COverlayVariableSwitch.h"
#include "game/hud/overlays/COverlayVariableTexture.h"
#include "game/hud/overlays/COverlayVariableZPickup.h"
#include "game/hud/overlays/CRefPointDPDReticule.h"
#include "game/hud/overlays/CRefPointFlyingReticule.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseOverlayMenu.h"
#include "game/hud/pausemenu/COverlayCharacterEntry.h"
#include "game/hud/pausemenu/COverlayPauseMenuTextureBox.h"
#include "game/presentation/COverlaySubtitleScrolling.h"

// A new HUD node class needs its header included above and a line in this function, giving its
// name and its factory.
void gInitHud() {
  gInitBandHud();
  fInstallOverlayManagerHooks();
  fInstallPauseMenuHooks();
  fInstallFrontEndHooks();
  fInstallReticuleHooks();
  // These two slots receive function addresses and call nothing now. They are written after the
  // installers above, so if an installer filled the same slot, the value set here would be the one
  // that stays.
  g_levelHooks.helpEnabled = fControllerHelpShownByLevel;
  g_hudHooks.setAlphaThreshold = fSetAlphaThreshold;
  // In each pair the string and the factory must name the same class. The compiler can't check
  // this: the factories all fit the same parameter, so a crossed pair would still build and the
  // name would stand for the wrong class.
  gSetNodeFactory("COverlayVariableSet", NodeFactory_COverlayVariableSet);
  gSetNodeFactory("COverlayVariableGauge", NodeFactory_COverlayVariableGauge);
  gSetNodeFactory("COverlayVariableSlider", NodeFactory_COverlayVariableSlider);
  gSetNodeFactory("COverlayVariableSwitch", NodeFactory_COverlayVariableSwitch);
  gSetNodeFactory("COverlayVariableTexture", NodeFactory_COverlayVariableTexture);
  gSetNodeFactory("COverlayVariableCounter", NodeFactory_COverlayVariableCounter);
  // The timer derives from COverlayVariableSet but needs a name of its own. Built by the base's
  // factory, it would lack the ValueChanged override that writes the two texts and the fix-up that
  // finds them.
  gSetNodeFactory("COverlayColonAlignedTimer", NodeFactory_COverlayColonAlignedTimer);
  gSetNodeFactory("COverlayVariableString", NodeFactory_COverlayVariableString);
  gSetNodeFactory("COverlayVariableDualString", NodeFactory_COverlayVariableDualString);
  gSetNodeFactory("COverlayVariableSplineProgress", NodeFactory_COverlayVariableSplineProgress);
  gSetNodeFactory("COverlaySubtitleScrolling", NodeFactory_COverlaySubtitleScrolling);
  gSetNodeFactory("COverlayVariableHUDString", NodeFactory_COverlayVariableHUDString);
  gSetNodeFactory("COverlayVariableInfo", NodeFactory_COverlayVariableInfo);
  gSetNodeFactory("COverlayVariableZPickup", NodeFactory_COverlayVariableZPickup);
  gSetNodeFactory("COverlayTargetPointer", NodeFactory_COverlayTargetPointer);
  gSetNodeFactory("COverlayFloatingText", NodeFactory_COverlayFloatingText);
  // Placed beside the floating text's factory, apart from the other installers, so this one runs
  // once that factory is registered.
  fInstallFloatingTextHooks();
  gSetNodeFactory("COverlayDrivingStartCountdown", NodeFactory_COverlayDrivingStartCountdown);
  // The factory just makes the node. Its main and number overlays are picked up and hidden later,
  // in the last fix-up pass, so a newly made node can't show a message yet.
  gSetNodeFactory("COverlayDrivingGeneralMessage", NodeFactory_COverlayDrivingGeneralMessage);
  gSetNodeFactory("CTextureOverlayAlphaThreshold", NodeFactory_CTextureOverlayAlphaThreshold);
  // The animation clock is advanced in this class's own Render, so a node made as a plain texture
  // overlay would draw without moving that clock.
  gSetNodeFactory("CAnimatedTextureOverlay", NodeFactory_CAnimatedTextureOverlay);
  gSetNodeFactory("CPulsingOverlay", NodeFactory_CPulsingOverlay);
  gSetNodeFactory("CPulsingStringOverlay", NodeFactory_CPulsingStringOverlay);
  gSetNodeFactory("COverlayInfoText", NodeFactory_COverlayInfoText);
  gSetNodeFactory("CRefPointDPDReticule", NodeFactory_CRefPointDPDReticule);
  gSetNodeFactory("CRefPointFlyingReticule", NodeFactory_CRefPointFlyingReticule);
  gSetNodeFactory("CPauseOverlayMenu", NodeFactory_CPauseOverlayMenu);
  gSetNodeFactory("COverlayPauseMenuTextureBox", NodeFactory_COverlayPauseMenuTextureBox);
  gSetNodeFactory("COverlayCharacterEntry", NodeFactory_COverlayCharacterEntry);
  gSetNodeFactory("COverlayFrontEndBubbleLabel", NodeFactory_COverlayFrontEndBubbleLabel);
  gSetNodeFactory("CFullFrontEndOverlay", NodeFactory_CFullFrontEndOverlay);
  gSetNodeFactory("CFullFrontEndBubbleParticle", NodeFactory_CFullFrontEndBubbleParticle);
  gSetNodeFactory("CGroupFrontEndMenu", NodeFactory_CGroupFrontEndMenu);
  gSetNodeFactory("CPropFrontEndMenuBubble", NodeFactory_CPropFrontEndMenuBubble);
  gSetNodeFactory("CPropLockedFrontEndMenuBubble", NodeFactory_CPropLockedFrontEndMenuBubble);
  // Constructing a viewer is what fills the static render-state block it draws with; registering
  // the factory leaves that block zeroed.
  gSetNodeFactory("CRefPointShopConceptViewer", NodeFactory_CRefPointShopConceptViewer);
  gSetNodeFactory("CCharacterSelectionController", NodeFactory_CCharacterSelectionController);
  gSetNodeFactory("CGameCreditsOverlay", NodeFactory_CGameCreditsOverlay);
  // A character made here starts with m_bAvailable at 0 and counts as unavailable until the
  // selection controller writes it.
  gSetNodeFactory("CPropSelectableCharacter", NodeFactory_CPropSelectableCharacter);
}
