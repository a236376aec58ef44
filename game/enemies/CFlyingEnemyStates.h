// The flying enemies' states: the spline enemy tracks its spline while it
// shoots; the hover enemy waits for the moment the player's flight path comes
// closest to its home, swoops ahead of the player, keeps pace alongside and
// charges away; both fall when they die. They steer by the flight spline
// camera's manager of the flight they were triggered in.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"

class CFWorldNode;
class CPropFlyingEnemy;

class CFlyingEnemyState : public Util_CState {
 public:
  /// Named, listed, and the machine's owner taken as the enemy.
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  /// The flight section current now, and the player.
  void GainFocus() override;

  CPropFlyingEnemy* owner = nullptr;
  CFWorldNode* player = nullptr;
  CFWorldNode* flightNode = nullptr;
};

class CFlyingStateTrackSpline : public CFlyingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;

  float splineTime = 0.0f;
  float fireTimer = 0.0f;  // seconds
};

class CFlyingStateInitAttack : public CFlyingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;

  float targetPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float pathOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float startOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t phase = 0;  // 0 waiting to leave, 1 swooping
  float pickTimer = 0.0f;  // seconds
  float bestDistance = 0.0f;
};

class CFlyingStateMatchSpeed : public CFlyingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;

  int32_t shoots = 0;
  float fireTimer = 0.0f;
  float durationTimer = 0.0f;
};

class CFlyingStateCharge : public CFlyingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;

  float timer = 0.0f;
  float speed = 0.0f;  // per 60th
  float velocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float direction[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

class CFlyingStateDeath : public CFlyingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;

  int32_t deadAnimation = 0;
  float timer = 0.0f;
  float fallSpeed = 0.0f;
};

/// Seconds between the hover enemy's looks for its moment to leave.
constexpr float FLYING_PICK_INTERVAL = 0.5f;
/// The charge's time before the enemy hides, and the death's before it shuts down.
constexpr float FLYING_CHARGE_TIME = 4.0f;
constexpr float FLYING_DEATH_TIME = 5.0f;
/// A shot of the spline enemy starts this far towards the player.
constexpr float FLYING_SHOT_LEAD = 200.0f;
/// A bank never passes a quarter turn and keeps this share a frame.
constexpr float FLYING_BANK_LIMIT = 1.5707963705062866f;
constexpr float FLYING_BANK_KEEP = 0.97f;
