// The flinch after a damaging hit in normal form: the player steers slowly
// while the recoil knocks it back, then goes on in Move, or in Jump when the
// hit caught it in the air.
#pragma once

#include "game/player/CMainCharacterState.h"

/// 60ths in Hit: at least this on the ground, at most the longer in the air.
constexpr float MAINCHARACTER_HIT_GROUND_TIME = 5.0f;
constexpr float MAINCHARACTER_HIT_AIR_TIME = 25.0f;

class CMainCharacterStateHit : public CMainCharacterState {
 public:
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;
};
