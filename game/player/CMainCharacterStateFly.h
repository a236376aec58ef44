// The player in flight (game type 3): the state steps the craft's flight each
// frame and adds the engine and boost sounds, the exhaust flames, and what a
// collision does (a hit on the other object, a flash, a stall when the level
// asks for it, impact and scrape sounds and effects).
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

struct _TBSimulationCollision;
class CFWorldNode;

/// The flames' scale on every entry after the first, and how fast it falls back to 1, per second.
constexpr float FLY_FLAME_RESTART_SCALE = 10.0f;
constexpr float FLY_FLAME_SHRINK_SPEED = 40.0f;
constexpr int FLY_FLAMES = 6;

class CMainCharacterStateFly : public CMainCharacterState {
 public:
  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;
  /// The body's collision callback in flight; always 1.
  static int CollisionCallback(_TBSimulation* s, _TBBody* a, _TBBody* b, _TBSimulationCollision* collision, int count);

  int32_t boostSound = 0;  // the boost loop's handle while it plays
  int32_t engineStarted = 0;
  int32_t boostSoundOn = 0;
  float flameBaseScales[FLY_FLAMES] = {};
  float flameScale = 1.0f;
  int32_t firstEntry = 1;
  CFWorldNode* reticule = nullptr;

  /// A restored record's flames: the strength factor 1, each flame with a recorded base back at that base.
  void RestoreFlameStrengths() {
    flameScale = 1.0f;
    scaleFlames();
  }

 private:
  /// The flame nodes' scale: flame scale times each one's base.
  void scaleFlames();
};
