// In the air on foot: a jump with an impulse or a fall without one, one double
// jump per airtime, gravity stronger than the world's (more while falling),
// landing back into Move, and death after 6 s of falling.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

/// 60ths of falling after which the player dies.
constexpr float MAINCHARACTER_FALL_DEATH_TIME = 360.0f;
// The remote's downward flick, tuned as the drum detector: the pitch rate of the upswing that arms it, of the
// downswing that fires it (radians over 10 samples), and the least motion speed of a hit.
constexpr float DRUM_METHOD2_MIN_UP_PITCH_RATE = -0.1f;
constexpr float DRUM_METHOD2_MIN_DOWN_PITCH_RATE = -2.2f;
constexpr float DRUM_METHOD2_MIN_HIT_SPEED = 0.05f;
/// Samples back that the flick's pitch rate is taken over.
constexpr int DRUM_METHOD2_PITCH_SAMPLES = 10;

class CMainCharacterStateJump : public CMainCharacterState {
 public:
  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;
  /// 1 when the player's remote is flicked downwards this frame (a butt bounce from the air), else 0.
  int DetectButtBounce();

  int32_t firstJumpAllowed = 1;
  int32_t secondJumpAllowed = 1;  // the double jump
  int32_t falling = 0;
  int32_t flickPhase = 0;  // 0 waiting for the upswing, 1 armed, 2 just entered
  int32_t bounced = 0;  // a bounce off a prop was applied
};
