// A record of what the game core asked of the overlay manager: the HUD's
// table with every entry a recorder, over a manager the real table made.
#pragma once
#include <cstring>

#include "game/core/HudHooks.h"
#include "game/hud/overlays/COverlayManager.h"

struct HudCallLog {
  static inline int shown[82], hidden[82], hiddenAtOnce[82];
  static inline int restores, lastRestoreInstant, postUpdates;

  /// The real table, then the recorders in its place for the calls the core makes.
  static void install() {
    std::memset(shown, 0, sizeof shown);
    std::memset(hidden, 0, sizeof hidden);
    std::memset(hiddenAtOnce, 0, sizeof hiddenAtOnce);
    restores = lastRestoreInstant = postUpdates = 0;
    fInstallOverlayManagerHooks();
    g_hudHooks.showOverlayByType = [](COverlayManager*, int v) {
      if (v >= 0 && v < 82) shown[v] = 1, hidden[v] = hiddenAtOnce[v] = 0;
    };
    g_hudHooks.hideOverlayByType = [](COverlayManager*, int v, int instant) {
      if (v >= 0 && v < 82) shown[v] = 0, hidden[v] = 1, hiddenAtOnce[v] = instant != 0;
    };
    g_hudHooks.restoreHud = [](COverlayManager*, int instant) { ++restores, lastRestoreInstant = instant; };
    g_hudHooks.postUpdate = [](COverlayManager*) { ++postUpdates; };
  }
  static void uninstall() { g_hudHooks = THudHooks{}; }
};
