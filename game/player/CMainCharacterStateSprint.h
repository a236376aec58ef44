// The dash: after a short start the character runs at twice its ground speed
// straight ahead with the camera swung behind it, kept up by holding button 1
// or by holding the remote in the pose. It ends on letting go, another action
// button, a wall, or an enemy rammed, which knocks the player into Hit.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

struct _TBSimulationContact;

/// Seconds of the start in which no stop is taken.
constexpr float SPRINT_START_DELAY = 0.075f;
/// The start timer does not run below this.
constexpr float SPRINT_START_TIMER_FLOOR = -1.0f;
/// The dash's speed multiplier.
constexpr float SPRINT_SPEED = 2.0f;
/// Seconds the sprint test waits after a dash.
constexpr float SPRINT_COOLDOWN = 0.25f;
/// Seconds the footsteps stay silent after a dash.
constexpr float SPRINT_FOOTSTEP_MUTE = 0.5f;
/// The camera shake of a crash: amplitude, seconds, kind, frequency.
constexpr float SPRINT_CRASH_WOBBLE = 15.0f;
constexpr float SPRINT_CRASH_WOBBLE_TIME = 0.5f;
constexpr int SPRINT_CRASH_WOBBLE_KIND = 2;
constexpr float SPRINT_CRASH_WOBBLE_FREQUENCY = 6.0f;

class CMainCharacterStateSprint : public CMainCharacterState {
 public:
  enum EStop : int32_t { RUNNING = 0, STOP = 2 };
  enum EPhase : int32_t { STARTING = 0, DASHING = 1 };

  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;
  /// The body's contact callback while the state is current: blows to what the dash touches, and the crash into
  /// a wall or an enemy. Always 1 (the contacts are kept).
  static int SprintContactCallback(_TBSimulation* simulation, _TBBody* a, _TBBody* b, _TBSimulationContact* contacts,
                                   int count);

  float remoteBandLow = 1.85f;   // radians per sample window
  float pitchLimit = -10.0f;     // degrees
  float startDelay = SPRINT_START_DELAY;
  float remoteBandHigh = 3.85f;
  int32_t stopRequest = RUNNING;
  int32_t buttonDash = 0;
  float startTimer = 0.0f;  // seconds
  uint32_t chargeSound = 0;
  uint32_t dashSound = 0;
  int32_t startPhase = STARTING;

 private:
  /// The crash into something at point (null: none found), by the phase.
  void crash(CPropMainCharacter* p, const float* point);
  TBBodyContactCallback savedContact = nullptr;
  int32_t contactSaved = 0;
};
