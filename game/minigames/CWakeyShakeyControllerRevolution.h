// The wakey shakey's controller (class "Wakey Shakey Manager Revolution"):
// the player shakes the remote at the tower's windows floor by floor. Least
// form: its event word; the game itself (windows, buttons, levels, timing) is
// not built.
#pragma once
#include <cstdint>

#include "game/minigames/CMiniGameController.h"

/// Its events.
enum : uint32_t {
  WAKEYSHAKEY_FLOORCLEARED = 0x80000000u,
  WAKEYSHAKEY_WRONGCOMBINATION = 0x40000000u,
};

class CWakeyShakeyControllerRevolution : public CMiniGameController {
 public:
  // What the HUD shows of the game (variables 31 and 32).
  static float m_fTimeRemaining;  // seconds
  static float m_fLevelState;     // 0 to the number of levels
  static uint32_t m_unNoofLevels;
};

/// The controller `node` is, or null.
CWakeyShakeyControllerRevolution* gWakeyShakeyControllerRevolutionOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CWakeyShakeyControllerRevolution();
