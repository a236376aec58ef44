// The pause menu's mode: pushed at game start, above the resident-data mode,
// and never popped. Least form until the menus are built: the mode, whether
// it is open, the page it shows and the controller whose first channel asks
// for it.
#pragma once
#include <cstdint>

#include "framework/CFMode.h"

class CGameMode_PauseMenu : public CFMode {
 public:
  static constexpr int32_t PAGE_FIRST = 0;
  static constexpr int32_t PAGE_CUTSCENE = 2;
  static constexpr int32_t PAGE_CONTROLLERHELP = 10;
  static constexpr int32_t PAGE_COUNTDOWN = 11;  // the page under which play goes on
  static constexpr int32_t PAGE_OBJECTIVES = 21;

  /// Mode "PauseMenu".
  CGameMode_PauseMenu() : CFMode("PauseMenu") {}

  /// Opens the menu; 1 when it opened (0 while it is open already).
  int Activate(int) {
    if (m_boOpen) return 0;
    m_boOpen = 1;
    return 1;
  }
  /// Shows the page.
  void SetupPageByEnum(int page, int) {
    m_nPage = page;
    ++m_nPagesSetUp;
  }

  int32_t m_boOpen = 0;
  int32_t m_nPage = 0;
  int32_t m_anSelection[2] = {};
  int32_t m_aboQuit[2] = {};
  int32_t m_boQuestionBusy = 0;     // a question is on screen
  int32_t m_boObjectivesAfter = 0;  // the objectives follow the question
  int32_t m_nPagesSetUp = 0;
  int32_t m_boHelpShown = 0;        // the current screen's shown word
  CFController* m_pxController = nullptr;
};

/// The pause menu is open on a page other than its countdown: play stands still beneath it.
inline bool gPauseMenuHoldsPlay(const CGameMode_PauseMenu* menu) {
  return menu && menu->m_boOpen && menu->m_nPage != CGameMode_PauseMenu::PAGE_COUNTDOWN;
}
