// The craft knocked out of control: it tumbles, its flames die, its engine
// sputters, it glows with a pulsing outline and loses fuel (or a unit of
// health with pointer steering). With fuel it recovers after 2 seconds; with
// an empty tank an alarm sounds and it is lost after the countdown unless fuel
// arrives.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

class CFRenderParms;

/// Seconds of a stall before the craft recovers with fuel.
constexpr float STALL_RECOVERY_TIME = 2.0f;

class CMainCharacterStateStall : public CMainCharacterState {
 public:
  ~CMainCharacterStateStall() override;
  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;
  /// The alarm silenced while the letterbox shows or the player is held, else started with an empty tank.
  void UpdateAlarmSound();

  int32_t alarmOn = 0;
  int32_t sputterOn = 0;
  float sputterTimer = 0.0f;
  float sputterInterval = 0.0f;
  CFRenderParms* stallLook = nullptr;  // made on the first stall
  CFRenderParms* savedLook = nullptr;  // the craft's own while the stall look replaces it
  int32_t lookReplaced = 0;
  float outlineWidth = 0.0f;
  int32_t alarmStarts = 0;
};
