// The code-entry page: the pause controller drives the keyboard overlay
// "Character Entry Set"; confirm hands the word's name CRC to the progress's
// cheat check, which for a known word reopens the menu on its message.
#pragma once

#include "game/hud/pausemenu/CPauseMenuPages.h"

class COverlayCharacterEntry;

class CPauseMenuScreen_CharacterEntry : public CPauseMenuScreen {
 public:
  /// "Character Entry Menu"; the keyboard shown as it was left; closed without it.
  explicit CPauseMenuScreen_CharacterEntry(CGameMode_PauseMenu* owner);
  /// One channel a frame: pad, stick, choose, back, clear; choose submits the word, back leaves.
  void Input() override;
  int Update() override;

  COverlayCharacterEntry* m_pxKeyboard = nullptr;
};
