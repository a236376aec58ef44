// The pause menu's mode: pushed at game start, above the resident-data mode,
// and never popped. Least form until the menus are built: the mode alone.
#pragma once
#include "framework/CFMode.h"

class CGameMode_PauseMenu : public CFMode {
 public:
  /// Mode "PauseMenu".
  CGameMode_PauseMenu() : CFMode("PauseMenu") {}
};
