// The sneaky sneaky's controller (class "SneakySneaky Manager"): the player,
// in disguise, catches falling pickups and the vase while a guard sleeps.
// Least form: its event word; the game itself (guard, pickups, vase, timer)
// is not built.
#pragma once
#include <cstdint>

#include "game/minigames/CMiniGameController.h"

/// Its events.
enum : uint32_t {
  SNEAKYSNEAKY_NOTDETECTED = 0x80000000u,    // the guard looked and did not see the player
  SNEAKYSNEAKY_PICKUPCAUGHT = 0x40000000u,   // a pickup was caught before it hit the floor
  SNEAKYSNEAKY_SQUASHED = 0x20000000u,       // the guard squashed the player
  SNEAKYSNEAKY_VASEHITFLOOR = 0x10000000u,   // the vase hit the floor
};

class CSneakySneakyController : public CMiniGameController {
 public:
  // What the HUD shows of the game (variables 38 to 40).
  static float m_fGameTimer;  // seconds
  static float m_fMaxTimer;
  static int32_t m_nPickupsCollected;
  static int32_t m_nTargetPickups;
};

/// The controller `node` is, or null.
CSneakySneakyController* gSneakySneakyControllerOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CSneakySneakyController();
