// The pause menu's mode: pushed at game start, above the resident-data mode,
// and never popped. Least form until the menus are built: the mode, whether
// it is open and the page it shows.
#pragma once
#include <cstdint>

#include "framework/CFMode.h"

class CGameMode_PauseMenu : public CFMode {
 public:
  static constexpr int32_t PAGE_COUNTDOWN = 11;  // the page under which play goes on

  /// Mode "PauseMenu".
  CGameMode_PauseMenu() : CFMode("PauseMenu") {}

  int32_t m_boOpen = 0;
  int32_t m_nPage = 0;
};

/// The pause menu is open on a page other than its countdown: play stands still beneath it.
inline bool gPauseMenuHoldsPlay(const CGameMode_PauseMenu* menu) {
  return menu && menu->m_boOpen && menu->m_nPage != CGameMode_PauseMenu::PAGE_COUNTDOWN;
}
