// The attack on foot, by level kind: a punch whose cylinder grows and shrinks
// around the character (kind 0), a spin that also cycles the costume (kind 1),
// and in the 2.5D sections of kind 2 a shot at the nearest enemy ahead; any
// other case has no attack and returns to Move at once. Punches and spins
// chain on a new press near their end. The state also switches costumes.
#pragma once
#include <cstdint>

#include "game/player/CMainCharacterState.h"

/// The cylinder every blow is tested in: its smallest radius, the growth at full size, height and lift.
constexpr float ATTACK_BASE_RADIUS = 25.0f;
constexpr float ATTACK_RADIUS_GROWTH = 100.0f;
constexpr float ATTACK_HEIGHT = 90.0f;
constexpr float ATTACK_LIFT = 10.0f;
/// The length of a blow's push.
constexpr float ATTACK_PUSH = 400.0f;
/// 60ths after which a punch, and a spin, ends.
constexpr float ATTACK_PUNCH_TIME = 50.0f;
constexpr float ATTACK_SPIN_TIME = 53.0f;
/// A spin chains on a new press above this time in state.
constexpr float ATTACK_SPIN_CHAIN_TIME = 49.0f;
/// The 2.5D aim: candidates nearer than this, within this angle (radians) of the shooting direction.
constexpr float ATTACK_AIM_RANGE = 1000.0f;
constexpr float ATTACK_AIM_HALF_ANGLE = 0.87266463f;  // 50 degrees
/// Costumes the player has: 0 to 3.
constexpr int32_t ATTACK_COSTUMES = 4;
/// The attack kinds.
constexpr int32_t ATTACK_PUNCH = 0;
constexpr int32_t ATTACK_SPIN = 2;
constexpr int32_t ATTACK_SHOT = 3;

class CPropProjectile;

class CMainCharacterStateAttack : public CMainCharacterState {
 public:
  void Input() override;
  void Update() override;
  void LoseFocus() override;
  void GainFocus() override;

  /// Starts an attack by the level kind, or a further one of a chain.
  void StartAttack();
  /// The player's costume: its actor's texture frame, and for costume 1 the cape and its two nodes. A costume
  /// outside the set changes nothing, logged.
  void SetCostume(int costume);
  /// 1 and the orientation (x, y, z, w) turned towards the nearest enemy within range ahead of origin in the
  /// world's flagged sectors; else 0 and the orientation along the shooting direction. flatten: aim level.
  static int CalculateNearestProjectileTarget2_5D(const float* origin, float* orientation, int flatten);
  /// The cylinder's radius t 60ths into a punch, and into a spin.
  static float PunchRadius(float t);
  static float SpinRadius(float t);
  /// Sends a blow to every prop in the cylinder of that radius about the player; the props hit.
  int HitCylinder(float radius);

  static const int32_t nCostumeSequence[4];

  /// The shot readied on the sprint-breath node's "fxnode", launched when the state ends.
  CPropProjectile* heldProjectile = nullptr;
  int32_t costumeStep = 0;
  int32_t attackKind = ATTACK_PUNCH;
  int32_t spinToggle = 0;

 private:
  /// A shot of the 2.5D sections held ready, unless the last shot (also the flight's) was under 0.2 s ago.
  void readyShot();
  /// The held shot placed, turned along the spline (and at the nearest target ahead), launched and heard.
  void launchShot();
  void chainOrLeave(bool withSprint);
};
