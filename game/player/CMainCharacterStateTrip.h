// The giant form tripped over a hazard: it slides on along its facing until
// the hazard puts it back on its feet. It takes no further hits.
#pragma once

#include "game/player/CMainCharacterState.h"

/// Units per 60th of the trip's slide.
constexpr float MAINCHARACTER_TRIP_SLIDE_SPEED = 12.0f;

class CMainCharacterStateTrip : public CMainCharacterStateUnhittable {
 public:
  void Update() override;
  void GainFocus() override;

  float slideVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // per 60th
};
