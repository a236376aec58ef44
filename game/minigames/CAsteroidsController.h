// The asteroids' controller (class "Asteroids Controller"): the player's
// turret guards a station against a schedule of asteroids and craft. Least
// form: its event word; the game itself (spawning, items, turret, station,
// scoring) is not built.
#pragma once
#include <cstdint>

#include "game/minigames/CMiniGameController.h"

/// Its events.
enum : uint32_t {
  ASTEROIDS_DESTROYED = 0x80000000u,  // an asteroid was shot down
  ASTEROIDS_SHIELDHIT = 0x40000000u,  // something reached the station's shield
};

class CAsteroidsController : public CMiniGameController {
 public:
  // What the HUD shows of the game (variables 76 and 77).
  static float ms_fStationHealth;
  static float ms_fMaxStationHealth;
  static float ms_fTimeRemaining;  // seconds
  static float ms_fGameDuration;
};

/// The controller `node` is, or null.
CAsteroidsController* gAsteroidsControllerOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CAsteroidsController();
