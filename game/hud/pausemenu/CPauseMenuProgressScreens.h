// The pause pages of the player's progress: the current objective and the
// game status of the saved story (the level reached and the totals).
#pragma once
#include <cstdint>

#include "game/core/CGameProgress.h"
#include "game/hud/pausemenu/CPauseMenuPages.h"

class CPauseMenuScreen_Objectives : public CPauseMenuScreen {
 public:
  static constexpr float kOkDelay = 1.0f;  // seconds before a level's objective takes confirm

  /// "Objective Screen": the progress's objective text (a generic one without), the prompt hidden.
  explicit CPauseMenuScreen_Objectives(CGameMode_PauseMenu* owner);
  /// Pause: the main page, the objective pending when the level opened it; confirm: closing.
  void Input() override;
  /// The prompt fades in after a second (at once from the menu); closing: the main page from the menu.
  int Update() override;

  CFWorldNodeStringOverlay* m_pxText = nullptr;
  CFWorldNodeOverlay* m_pxOk = nullptr;
  int32_t m_boClosing = 0;
  int32_t m_boFromMenu = 0;  // chosen on the main page, not opened by the level
  float m_fOkTimer = 0.0f;
};

class CPauseMenuScreen_GameStatus : public CPauseMenuScreen {
 public:
  /// "Game Status Menu": with saving enabled the saved story's level group and the totals' HUD shown.
  explicit CPauseMenuScreen_GameStatus(CGameMode_PauseMenu* owner);
  /// Back leaves.
  int Update() override;
  /// The level group of the saved story: its last level's, else its continue level's; 11 for none.
  static EQMVMajorLevelName SavedLevelGroup();
};
