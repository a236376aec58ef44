// The player shooting its arms out: what the arms do is its mode. A touch
// while the player swings on them ends the swing (the body callback).
#pragma once

#include "game/player/CMainCharacterState.h"

// Modes of the stretch arms.
constexpr int32_t STRETCHARMS_REACH = 1;
constexpr int32_t STRETCHARMS_APPROACH = 2;  // flying towards the grapple point
constexpr int32_t STRETCHARMS_SWING = 3;
constexpr int32_t STRETCHARMS_FETCH = 4;

class CMainCharacterStateStretchArms : public CMainCharacterState {
 public:
  /// On the way to a grapple point or swinging from it.
  bool Swinging() const { return mode == STRETCHARMS_APPROACH || mode == STRETCHARMS_SWING; }

  int32_t mode = 0;
};
