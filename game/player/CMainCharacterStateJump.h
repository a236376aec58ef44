// In the air on foot: a jump with an impulse or a fall without one, one double
// jump per airtime, gravity stronger than the world's (more while falling),
// landing back into Move, and death after 6 s of falling.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

/// 60ths of falling after which the player dies.
constexpr float MAINCHARACTER_FALL_DEATH_TIME = 360.0f;

class CMainCharacterStateJump : public CMainCharacterState {
 public:
  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;

  int32_t firstJumpAllowed = 1;
  int32_t secondJumpAllowed = 1;  // the double jump
  int32_t falling = 0;
  int32_t flickPhase = 0;
  int32_t bounced = 0;  // a bounce off a prop was applied
};
