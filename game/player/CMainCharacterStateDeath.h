// Losing a life: the player stops (or, after a long fall, keeps falling with
// the chase camera left behind), plays a defeat animation, the screen fades
// to black, and the player is set up again at the last checkpoint in the
// state the level wants, then the screen fades back in.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/player/CMainCharacterState.h"

/// Seconds from a death to the fade on foot, and in the giant form.
constexpr float MAINCHARACTER_DEATH_WAIT = 2.5f;
constexpr float MAINCHARACTER_GIANT_DEATH_WAIT = 1.5f;
/// Seconds of each half of the death's fade.
constexpr float MAINCHARACTER_DEATH_FADE = 0.75f;

class CMainCharacterStateDeath : public CMainCharacterStateUnhittable {
 public:
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;

  /// Of the fade-in: the first player's body let go when it starts; the controller checks back when done.
  static void ScreenFadeCallback(EScreenFadeReason reason, void* data);
  /// The dying giant sweeps a cylinder along its neck through what stands round it: net copters and trip
  /// hazards take hit kind 1, any other prop kind 9, each with strength 5 along the way from the player.
  void UpdateGiantSnivvetCollision();

  int32_t fadeStarted = 0;
  float deathTimer = 0.0f;  // seconds
  int32_t savedCameraFreeze = 0;
  float sweepRadius = 0.0f;
  float sweepLength = 0.0f;
  // A fall death, kept apart from the change parameter, which the fade clears before the state ends.
  int32_t fallDeath = 0;

 private:
  /// Sets the player up again at the level's checkpoint in the state its game type wants.
  void respawn();
};
