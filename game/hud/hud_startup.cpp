#include "game/hud/hud_startup.h"

#include "game/core/gNodeFactories.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableSet.h"

void gInitHud() {
  fInstallOverlayManagerHooks();
  gSetNodeFactory("COverlayVariableSet", NodeFactory_COverlayVariableSet);
}
