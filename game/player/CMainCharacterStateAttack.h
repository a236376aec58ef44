// The least attack: B puts the player here for a third of a second. On
// entering it the player hits every game object within reach ahead of it
// with the attack kind; then it goes back to Move.
#pragma once

#include "game/player/CMainCharacterState.h"

/// Seconds the attack lasts.
constexpr float MAINCHARACTER_ATTACK_TIME = 20.0f / 60.0f;
/// Reach of the attack ahead of the player, world units.
constexpr float MAINCHARACTER_ATTACK_REACH = 120.0f;

class CMainCharacterStateAttack : public CMainCharacterState {
 public:
  void GainFocus() override;
  void Update() override;

  /// Sends the attack hit to each game object within reach in front of the player; the number hit.
  int HitObjectsAhead();

  float timer = 0.0f;
};
