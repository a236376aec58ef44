// The ramming enemy: once it notices the player it keeps turning to face
// them and charging in a straight run (wind up, speed up, run its distance,
// turn again); a sprinting blow knocks it back and dazes it for a second.
#pragma once
#include <cstdint>

#include "game/enemies/CPropPlatformEnemy.h"

class CPropRammingEnemy;

/// The charge's speed per 60th, the least distance it runs and its wind-up in seconds.
constexpr float RAMMING_CHARGE_SPEED = 40.0f;
constexpr float RAMMING_MIN_CHARGE_DISTANCE = 800.0f;
constexpr float RAMMING_WIND_UP = 1.0f;
constexpr float RAMMING_DAZE_TIME = 1.0f;
/// The dot of orientations at which a turn is done.
constexpr float RAMMING_TURN_DOT = 0.995f;

class CRammingEnemyState : public Util_CState {
 public:
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  CPropRammingEnemy* enemy = nullptr;
  CPropMainCharacter* player = nullptr;
};

class CRammingStateIdle : public CRammingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float boredomTimer = 0.0f;
};

class CRammingStateDaze : public CRammingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float dazeTimer = 0.0f;
  float knockVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

class CRammingStateCharge : public CRammingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float chargeDirection[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float targetVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float distanceLeft = 0.0f;
  float windUpTimer = 0.0f;
  float speed = 0.0f;
};

class CRammingStateTurn : public CRammingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
};

class CPropRammingEnemy : public CPropPlatformEnemy {
 public:
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The platform enemy's, then a change asked for while the new state gained focus is taken too.
  void PostUpdate() override;
  /// Kind 4 only: knocked back by 0.6 of the push (lifted by 15) and dazed. Always 0.
  int Hit(EQMVHitType kind, CPropBase* attacker, float* push, float* point, float damage) override;
  void CreateAnimLookups() override;
  int GetType() override { return QMVPROPTYPE_RAMMINGENEMY; }

  float noticeRange = 0.0f;
  float knockVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CRammingStateIdle Idle;
  CRammingStateDaze Daze;
  CRammingStateCharge Charge;
  CRammingStateTurn Turn;

 protected:
  const char* LogName() const override { return "CPropRammingEnemy"; }
};

enum ERammingAnim { RAMANIM_IDLE = 0, RAMANIM_BORED = 1, RAMANIM_RUN = 2, RAMANIM_WALK = 4, RAMANIM_COUNT = 6 };

CFWorldNode* NodeFactory_CPropRammingEnemy();
