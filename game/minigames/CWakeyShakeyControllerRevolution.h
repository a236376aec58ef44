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

class CWakeyShakeyControllerRevolution : public CMiniGameController {};

/// The controller `node` is, or null.
CWakeyShakeyControllerRevolution* gWakeyShakeyControllerRevolutionOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CWakeyShakeyControllerRevolution();
