// A world minigame's mode: a level marked as a minigame, which the level mode
// already treats as one (no nunchuk check, no objectives, 60 frames a second)
// and whose leaving takes the level beneath it too. Least form until the
// minigame screens are built: the mode and its flags.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_World.h"

enum : uint32_t {
  MINIGAME_TRANSITIONLOADED = 0x10000000,  // a transition world was loaded behind it
  MINIGAME_RETURNTOFRONTEND = 0x20000000,  // it was reached through a transition world
};

class CGameMode_MiniGame : public CGameMode_World {
 public:
  /// The level mode "CGameMode_MiniGame" marked as a minigame; bit 0 of `returnToFrontEnd` gives
  /// MINIGAME_RETURNTOFRONTEND.
  CGameMode_MiniGame(int deferred, int returnToFrontEnd);

  void TransitionWorldLoaded() override { m_unMiniGameFlags |= MINIGAME_TRANSITIONLOADED; }

  uint32_t m_unMiniGameFlags = 0;
};
