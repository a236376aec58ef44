// The patrolling enemy's ten states: coming into play, standing, walking its
// spline, wandering its mesh, keeping its distance, chasing and striking,
// flinching, dying, frozen and shattered. Each keeps what it needs between
// frames; the enemy holds them all.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"
#include "game/enemies/EnemyCombatRules.h"
#include "game/enemies/PatrolRoute.h"

class CPropPatrollingEnemy;
class CPropMainCharacter;

class CPatrollingEnemyState : public Util_CState {
 public:
  /// Names the state, lists it and takes the machine's owner as the enemy.
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  void GainFocus() override;

  int32_t phase = 0;
  CPropPatrollingEnemy* enemy = nullptr;
  CPropMainCharacter* player = nullptr;

 protected:
  /// Sometimes (one in five, with the class's idle variants) plays "idle" once in place of what plays.
  void RollIdleVariant();
  /// While the variant plays: 1 (the enemy stands). When it ends the saved animation loops again: 0.
  int IdleVariantPlaying();
  uint32_t savedAnim = 0;
};

class CPatrollingStateEntry : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t savedConfinement = 0;
  float target[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float secondsWalked = 0.0f;
};

class CPatrollingStateIdle : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float variantTimer = 0.0f;
};

class CPatrollingStateSpline : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  TPatrolKnotWalk walk;
};

class CPatrollingStateRandomNav : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t waypointIndex = 0;

 private:
  /// Plans a route to a random zone of the route mesh, logging its end.
  void planRoute();
};

class CPatrollingStateRetreat : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float approachTimer = 0.0f;
  float referencePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float stuckTimer = 0.0f;

 private:
  void enterPhase(ERetreatPhase next);
};

class CPatrollingStateAttack : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t attacking = 0;
  int32_t waitingForHeight = 0;
  int32_t windingUp = 0;
  int32_t recovering = 0;
  int32_t followingRoute = 0;
  float stuckTimer = 0.0f;
  int32_t waypointIndex = 0;
  float strikeTimer = 0.0f;
  float giveUpTimer = 0.0f;
  float lastPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};

 private:
  void windUp();
  void navigateTowardsPlayer();
  void strike();
};

class CPatrollingStateHit : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t blown = 0;
  float blownTimer = 0.0f;
};

class CPatrollingStateDeath : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
};

class CPatrollingStateIced : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  void LoseFocus() override;
};

class CPatrollingStateIceDeath : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
};
