// The car: so far only the boosts it is given. A boost replaces the one
// before it and scales the car's two drive values for its time.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

class CMainCharacterStateDrive : public CMainCharacterState {
 public:
  /// Replaces the current boost by one of `time` seconds scaling the drive values by scaleA and scaleB.
  void ReceiveSpeedBoost(float time, float scaleA, float scaleB);

  float boostTime = 0.0f;  // seconds of the last boost
  float boostScaleA = 1.0f;
  float boostScaleB = 1.0f;
  int32_t boostsReceived = 0;
};
