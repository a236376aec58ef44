// The blow: while button C is held the character blows a gust ahead whose
// reach grows over a second to full strength; every prop in the gust's cone
// is pushed away with a flutter. Letting go lets the gust die down twice as
// fast, then back to Move. The character walks slowly while blowing and can
// jump out of it.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

/// The gust's reach (world units) at full strength, and its rates per second.
constexpr float PUFF_FULL_STRENGTH = 500.0f;
constexpr float PUFF_BUILD_RATE = 500.0f;
constexpr float PUFF_DIE_RATE = 1000.0f;
/// The loop sound starts at this strength.
constexpr float PUFF_SOUND_STRENGTH = 250.0f;
/// Turning is slow while the strength is above this.
constexpr float PUFF_SLOW_TURN_STRENGTH = 0.25f;
/// The gust's shape ahead of the player: the mouth's height, where the cone ends and the far part starts, the
/// cone's reach share, the full-push and no-push radii about the axis, the push and the flutter.
constexpr float PUFF_MOUTH_HEIGHT = 85.0f;
constexpr float PUFF_CONE_LENGTH = 300.0f;
constexpr float PUFF_CONE_SLOPE = 0.6f;
constexpr float PUFF_INNER_RADIUS = 50.0f;
constexpr float PUFF_OUTER_RADIUS = 200.0f;
constexpr float PUFF_PUSH = 100.0f;
constexpr float PUFF_FLUTTER = 50.0f;

class CMainCharacterStatePuff : public CMainCharacterState {
 public:
  enum EPhase : int32_t { BUILDING = 0, FULL = 1, DYING = 2 };

  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;

  /// How much of the push a node of radius r gets at l, its offset in the player's frame (+z ahead): 0 to 1.
  static float ReachFactor(const float* l, float r);
  /// One frame of the gust at the present strength: every prop in it pushed (hit kind 6). The props hit.
  int Gust();

  float strength = 0.0f;
  int32_t phase = BUILDING;
  CFWorldNode* buildUpEffect = nullptr;
  CFWorldNode* fullEffect = nullptr;
  int32_t soundPlaying = 0;
};
