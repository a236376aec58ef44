// Moving the player elsewhere behind a fade to black: the screen fades out
// over the script's time, the player is moved and, when asked, the camera cut
// to; the screen then holds and fades back in, the countdown page opens when
// asked and the player returns to what it was doing. On foot the player is
// held and flashes as invulnerable throughout.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/player/CMainCharacterState.h"

class CFWorldNode;
class CFWorldNodeCamera;

/// Seconds of the hold and fade-in after the move.
constexpr float MAINCHARACTER_TELEPORT_FADE_IN = 0.2f;

class CMainCharacterStateTeleport : public CMainCharacterState {
 public:
  void GainFocus() override;
  void Update() override;
  void LoseFocus() override;

  static void ScreenFadeCallback(EScreenFadeReason reason, void* data);

  int32_t fadingOut = 0;
  int32_t showMenu = 0;
  int32_t finished = 0;
  CFWorldNode* destination = nullptr;
  CFWorldNodeCamera* camera = nullptr;
  float fadeTime = 0.0f;  // seconds
  /// On foot the player stays held while this is set (the node's own hold release leaves it).
  int32_t holding = 0;
  /// The state the player left for this one; kinds with no fixed way out return to it.
  Util_CState* returnState = nullptr;

 private:
  /// The move once black is reached, or at once without a screen fade.
  void moveBehindFade();
};
