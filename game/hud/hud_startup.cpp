#include "game/hud/hud_startup.h"

#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableSet.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseOverlayMenu.h"

void gInitHud() {
  fInstallOverlayManagerHooks();
  fInstallPauseMenuHooks();
  gSetNodeFactory("COverlayVariableSet", NodeFactory_COverlayVariableSet);
  gSetNodeFactory("CPauseOverlayMenu", NodeFactory_CPauseOverlayMenu);
}
