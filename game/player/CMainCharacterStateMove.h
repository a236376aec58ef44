// On foot on the ground: the common ground movement, the buttons into the
// other on-foot states, a fall into Jump once the ground has been lost for
// longer than the falling delay, an idle animation after 8 s standing, and a
// requested drop onto a ledge handed to Grab.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"
#include "game/player/PlayerLedgeGrab.h"
#include "game/presentation/CPropCharacterAnimSystem.h"

/// Seconds of standing still before an idle animation.
constexpr float MAINCHARACTER_IDLE_TIME = 8.0f;

class CMainCharacterStateMove : public CMainCharacterState {
 public:
  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;
  /// The dash sound of the player's class, as a dash starts.
  void PlaySprintSound();

  int32_t idleAnimPlaying = 0;
  float idleTimer = 0.0f;
  /// A drop onto a ledge, handed to Grab at the end of an update once the overlay `ledgeDropAnim` is off.
  int32_t ledgeDropRequest = 0;
  EQMVOverlayAnimID ledgeDropAnim = 0;
  TLedgeGrabData ledgeDrop;

 private:
  void updateIdle();
  void handOverToLedge();
  void stopIdle();
};
