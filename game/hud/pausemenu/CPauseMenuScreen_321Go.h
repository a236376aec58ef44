// The 3-2-1-Go countdown before a race or a timed section: the level keeps
// running beneath it, the player held until the last step; each step shows
// its text, plays its sound and tells the opener, and the opener's action
// list runs on the last one. Its state is class-wide, so a countdown that the
// main page interrupted goes on where it stopped.
#pragma once
#include <cstdint>

#include "game/hud/pausemenu/CPauseMenuPages.h"

struct TEC321GoOverlayParameters;

class CPauseMenuScreen_321Go : public CPauseMenuScreen {
 public:
  enum ECountdownState : int32_t { COUNTDOWN_THREE = 0, COUNTDOWN_TWO, COUNTDOWN_ONE, COUNTDOWN_GO, COUNTDOWN_DONE };

  /// `resume` 0: a fresh countdown from 3 s with the first sound; 1: back from the main page, state kept.
  CPauseMenuScreen_321Go(CGameMode_PauseMenu* owner, int resume);
  /// Pause: the main page over the countdown, which comes back when it closes.
  void Input() override;
  /// Runs the countdown; always its own page.
  int Update() override;

  /// The step sound's name by game type (2 and 3 the race announcer) and language.
  static const char* StepSound(int step, int gameType, bool english);

  static int32_t m_eCountdownState;
  static float m_fTimer;  // seconds left

  TEC321GoOverlayParameters* m_pxParameters = nullptr;
  CFWorldNodeStringOverlay* m_pxText = nullptr;
  uint32_t m_aunStringIds[4] = {};

 private:
  void showStep();
  void enterStep(int step);
};
