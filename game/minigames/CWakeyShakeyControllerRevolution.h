// The wakey shakey's controller (class "Wakey Shakey Manager Revolution"):
// the player wakes the tower floor by floor. Each level (a row) shows one
// button at each of four windows, the kind its row gives, but one window,
// chosen afresh, shows the target. The player answers with the remote's pad
// (up, right, down, left for windows 1 to 4) within the row's reaction time:
// the target clears the floor, any other window or no answer in time is a
// wrong combination and a new target is chosen. The game ends cleared when
// every level is done, or by time-out when the play time runs out.
#pragma once
#include <cstdint>

#include "game/entityclasses/managers/CECWakeyShakeyClasses.h"
#include "game/minigames/CMiniGameController.h"

/// Its events.
enum : uint32_t {
  WAKEYSHAKEY_FLOORCLEARED = 0x80000000u,
  WAKEYSHAKEY_WRONGCOMBINATION = 0x40000000u,
};

/// Its update's states.
enum EWakeyShakeyState : int32_t {
  WAKEYSHAKEY_START,
  WAKEYSHAKEY_PLAY,
  WAKEYSHAKEY_TIMEOUT,
  WAKEYSHAKEY_CLEARED,
  WAKEYSHAKEY_OUTRO,
  WAKEYSHAKEY_DONE,
};

class CWakeyShakeyControllerRevolution : public CMiniGameController {
 public:
  /// The data table's fix-up; at the first pass the callback registered with the world's mode.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Set up on the first frame; then the state machine, while playing.
  void Update() override;
  /// The results: correct, wrong and accuracy.
  void FillScreen(EMINIGAMECALLBACKREASON reason) override;

  /// The play time, the levels and the button clones at their windows; false (logged once, the game to end lost)
  /// when it cannot be played.
  bool Setup();
  /// A new target window, and every window showing its button for the current level.
  void InitialiseButtons();
  /// The window the target moves to: any of the four but the last one.
  int ChooseNewWindow();
  /// The player's answer (window 0 to 3, or -1 for none) against the target and the reaction time of `seconds`.
  void UpdateButtonData(int answer, float seconds);
  /// One frame of `seconds` with this answer.
  void Step(int answer, float seconds);

  const TECWakeyShakeyManagerRevolutionParameters* Settings() const { return fWakeyShakeySettings(entityClass); }
  const TECWakeyShakeyControllerHeaderRevolutionParameters* Level(int index) const;

  CFWorldNode* m_apxButtons[WAKEYSHAKEY_BUTTONKINDS][WAKEYSHAKEY_WINDOWS] = {};
  float m_afWindow[WAKEYSHAKEY_WINDOWS][3] = {};
  // What the HUD shows of the game (variables 31 and 32): one game plays at a time.
  static float m_fTimeRemaining;  // seconds
  static float m_fLevelState;     // the level index, 0 to the number of levels
  static uint32_t m_unNoofLevels;
  float m_fReactionTimer = 0.0f;  // seconds the current target has shown
  uint32_t m_unCountedKinds = 0;  // row values other than 1: the accuracy's divisor
  uint32_t m_unCorrect = 0;
  uint32_t m_unWrong = 0;
  int32_t m_nLevel = 0;
  int32_t m_nTarget = -1;
  int32_t m_eState = WAKEYSHAKEY_START;
  int32_t m_boSetUp = 0;
  int32_t m_boAnswerHeld = 0;
  uint32_t m_unKind1EffectCrc = 0;  // the name of the kind-1 template's first child: its pooled effect

 private:
  int readAnswer();
  void showWindow(int window, int kind);
};

/// The controller `node` is, or null.
CWakeyShakeyControllerRevolution* gWakeyShakeyControllerRevolutionOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CWakeyShakeyControllerRevolution();
