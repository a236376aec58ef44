// The armoured enemy: a patrolling enemy behind a shield. Ordinary blows do
// not hurt it; a shield-breaking blow stuns it (or, super-armoured, knocks it
// back), and only a plain blow from in front while it is stunned takes its
// health. It walks where the patrolling enemy runs, turns slowly and strikes
// with a shield slam.
#pragma once
#include <cstdint>

#include "game/enemies/CPropPatrollingEnemy.h"

constexpr float ARMOURED_STUN_TIME = 3.0f;
/// The stun effect goes out this long before the stun ends.
constexpr float ARMOURED_STUN_EFFECT_LEAD = 1.0f;
constexpr float ARMOURED_KNOCKBACK_TIME = 1.0f;
constexpr float ARMOURED_KNOCKBACK_SCALE = 0.8f;
constexpr float ARMOURED_KNOCKBACK_LIFT = 10.0f;
constexpr float ARMOURED_DEATH_KNOCKBACK = 1200.0f;
constexpr float ARMOURED_DEATH_LIFT = 0.7f;
/// A blow whose attacker-to-enemy facing agrees this much with the enemy's lands on its back.
constexpr float ARMOURED_BEHIND_DOT = 0.5f;
constexpr float ARMOURED_TURN_SCALE = 0.06f;

class CPropArmouredEnemy;

class CArmouredStateStunned : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  void LoseFocus() override;
  int32_t phase = 0;
  float timer = 0.0f;
  int32_t effectLit = 0;  // the stun effect is on

 private:
  CPropArmouredEnemy* armoured();
  void effectOff();
};

class CArmouredStateDeath : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t knockbackPending = 0;
};

class CSuperArmouredStateKnockback : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t knockbackPending = 0;
  float timer = 0.0f;
};

struct TArmouredStates {
  CArmouredStateStunned stunned;
  CArmouredStateDeath death;
  CSuperArmouredStateKnockback knockback;
};

enum EArmouredAnim {
  ARMOURANIM_DEAD = 11,
  ARMOURANIM_STUN_START = 12,
  ARMOURANIM_STUN = 13,
  ARMOURANIM_STUN_END = 14,
  ARMOURANIM_COUNT = 15
};

class CPropArmouredEnemy : public CPropPatrollingEnemy {
 public:
  ~CPropArmouredEnemy() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Kinds 2 and 4 stun (or knock back); kind 0 hurts only while stunned and from in front. 1 when it died.
  int Hit(EQMVHitType kind, CPropBase* attacker, float* push, float* point, float damage) override;
  void RecheckHealth() override;
  void PlayAnimByEnum(int index, EFAnimLoopStyle loop) override;
  float GetTurnSpeed() override { return ARMOURED_TURN_SCALE * turnFactor; }
  void CreateAnimLookups() override;
  /// Refused (0) while stunned, which it does not end.
  int ChangeToAttack(int force) override;
  /// Nothing while stunned.
  int ChangeToRetreat() override;
  /// 1 while the actor plays the animation of the table's index; 1 as well without an animating actor.
  int AnimEnded(int index);
  int Stunned() const { return states && stateSystem.currentState == &states->stunned; }

  int32_t vulnerable = 0;
  int32_t superArmoured = 0;
  uint32_t shieldSmashEffect = 0;
  TArmouredStates* states = nullptr;  // owned
  float turnFactor = 0.0f;
  CFWorldNode* stunEffectNode = nullptr;

 protected:
  const char* LogName() const override { return "CPropArmouredEnemy"; }
};

CFWorldNode* NodeFactory_CPropArmouredEnemy();
