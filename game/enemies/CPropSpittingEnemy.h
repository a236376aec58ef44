// The spitting enemy: it hides, pops up, spits at a player in range (or looks
// around when there is none), taunts and hides again. The blow of a bounce
// from above makes it flinch and hide; losing its last point it dies and goes.
// It never moves.
#pragma once
#include <cstdint>

#include "game/enemies/CPropPlatformEnemy.h"

class CPropSpittingEnemy;

/// The longest first wait in hiding, and how long a taunt lasts, in seconds.
constexpr float SPITTING_FIRST_WAIT = 15.0f;
constexpr float SPITTING_TAUNT_TIME = 4.0f;
/// The one blow it takes.
constexpr int32_t SPITTING_HIT_KIND = 12;

class CSpittingEnemyState : public Util_CState {
 public:
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  CPropSpittingEnemy* enemy = nullptr;
  CPropMainCharacter* player = nullptr;

 protected:
  /// Plays the animation once (looping with loop 1) and remembers it as the one to wait for.
  void play(int index, int loop = 0);
  /// 1 once the animation last played has ended.
  int ended();
  uint32_t playing = 0;
};

class CSpittingStateIdle : public CSpittingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t taunting = 0;
  float timer = 0.0f;
  int32_t firstWait = 1;
};

class CSpittingStateAppear : public CSpittingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
};

class CSpittingStateFire : public CSpittingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
};

/// LookAround, Hide and GetHit: one animation, then the next state.
class CSpittingStateOneShot : public CSpittingEnemyState {
 public:
  CSpittingStateOneShot(int animIndex, int hides) : anim(animIndex), setsHidden(hides) {}
  void GainFocus() override;
  void Update() override;
  Util_CState* next = nullptr;

 private:
  int anim;
  int setsHidden;
};

class CSpittingStateDeath : public CSpittingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
};

enum ESpitAnim {
  SPITANIM_HIDE = 0,
  SPITANIM_STAND = 1,
  SPITANIM_HIDING = 2,
  SPITANIM_ATTACK = 3,
  SPITANIM_LOOK = 4,
  SPITANIM_TAUNT = 5,
  SPITANIM_TAUNT_START = 6,
  SPITANIM_TAUNT_END = 7,
  SPITANIM_HIT = 8,
  SPITANIM_DEAD = 9,
  SPITANIM_HIT_DEATH = 10,
  SPITANIM_COUNT = 11
};

class CPropSpittingEnemy : public CPropPlatformEnemy {
 public:
  CPropSpittingEnemy();

  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The dead flag set while dying, then the platform enemy's record.
  int UserFunction1(void* cursor) override;
  /// The platform enemy's record; a dead enemy is hidden, disabled and out of the simulation, a live one idles hidden.
  int UserFunction2(void* cursor) override;
  /// Kind 12 takes one point; nothing else touches it. Always 0.
  int Hit(EQMVHitType kind, CPropBase* attacker, float* push, float* point, float damage) override;
  void RecheckHealth() override;
  void CreateAnimLookups() override;
  uint32_t AnimId(int index) const;
  /// The player's XZ distance squared, or -1 without a player.
  float PlayerXZDistanceSquared() const;

  int32_t hidden = 1;
  float fireRangeSquared = 0.0f;
  float hideTime = 0.0f;
  CSpittingStateAppear Appear;
  CSpittingStateIdle Idle;
  CSpittingStateOneShot Hide{SPITANIM_HIDE, 1};
  CSpittingStateFire Fire;
  CSpittingStateOneShot LookAround{SPITANIM_LOOK, 0};
  CSpittingStateOneShot GetHit{SPITANIM_HIT, 0};
  CSpittingStateDeath Death;

 protected:
  const char* LogName() const override { return "CPropSpittingEnemy"; }

 private:
  void goDead();
};

CFWorldNode* NodeFactory_CPropSpittingEnemy();
