// The ground pound: the player stops in mid-air, hangs a moment, dives
// straight down, and on impact shakes the camera, wobbles the screen and
// pushes every prop in a growing cylinder away; landing on an enemy or a
// bouncy prop bounces it back up into Jump. Invulnerable throughout.
#pragma once
#include <cstdint>

#include "game/core/CWibbleEffect.h"
#include "game/player/CMainCharacterState.h"
#include "simulation/body.h"

/// Seconds the shockwave grows, its final radius and its height.
constexpr float BUTTBOUNCE_SHOCKWAVE_EFFECT_LIFETIME = 0.25f;
constexpr float BUTTBOUNCE_SHOCKWAVE_EFFECT_FINAL_RADIUS = 225.0f;
constexpr float BUTTBOUNCE_SHOCKWAVE_HEIGHT = 50.0f;
/// Share of the final radius the props are pushed within.
constexpr float BUTTBOUNCE_SHOCKWAVE_REACH = 0.8f;
constexpr float BUTTBOUNCE_WIBBLE_DURATION = 20.0f;
constexpr float BUTTBOUNCE_WIBBLE_TRANSITION_IN = 0.0f;
constexpr float BUTTBOUNCE_WIBBLE_TRANSITION_OUT = 20.0f;
/// 60ths without ground after which the bounce is a fall to death.
constexpr float BUTTBOUNCE_DEATH_TIME = 360.0f;
/// The game-object flag of a landing contact.
constexpr uint32_t BUTTBOUNCE_GROUND_CONTACT = 0x40000000u;

class CMainCharacterStateButtBounce : public CMainCharacterState {
 public:
  enum EPhase : int32_t { HANG = 0, DIVE = 1, LANDED = 2 };

  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;
  /// The landing's effects, once per bounce.
  void Land();
  /// Installed on the player's body while the state is current: landings, and bounces off enemies and bouncy
  /// props. 0 discards the contacts (a bounce asked for), else 1.
  static int ButtBounceContactCallback(_TBSimulation* simulation, _TBBody* a, _TBBody* b,
                                       _TBSimulationContact* contacts, int count);
  /// The radius props are pushed within at t (0 to 1) of the shockwave.
  static float ShockwaveRadius(float t) {
    return t * BUTTBOUNCE_SHOCKWAVE_REACH * BUTTBOUNCE_SHOCKWAVE_EFFECT_FINAL_RADIUS;
  }

  CWibbleEffectData wibble{{0.0f, 1.2f, 16.0f, 0.0f, 2.0f, 2.0f, 8.0f, 0.0f, 127.0f, 127.0f, 127.0f, 64.0f, 0.0f,
                            0.0f}};
  int32_t phase = HANG;
  float landingTime = 0.0f;  // the time in state (60ths) of the landing
  float groundPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float groundNormal[4] = {0.0f, 1.0f, 0.0f, 1.0f};

 private:
  /// One step of the shockwave at t (0 to 1): every prop in its cylinder is pushed away.
  void shockwave(float t);
  /// The shockwave's effect node rung at the landing point, upright on the ground.
  void ringShockwave();
  /// The contact callback saved at GainFocus and whether it still has to go back.
  TBBodyContactCallback savedContact = nullptr;
  TBBodyCollisionCallback savedCollision = nullptr;
  int32_t contactSaved = 0;
};
