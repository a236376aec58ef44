// The chained enemy: it waits at its anchor, charges a player who comes in
// reach, bites, chases as far as its chain lets it, is yanked back and dazed
// when a charge pulls the chain taut, and walks home when the player gets
// away. Sustained body contact pushes the player; its bounds grow by its reach.
#pragma once
#include <cstdint>

#include "game/enemies/CPropPlatformEnemy.h"

class CPropTetheredEnemy;
struct _TBSimulation;
struct _TBSimulationContact;

/// Whether a chain node reports its chain taut: the effects' start-up fills it with the chain effect's flag;
/// unset, no chain is ever taut.
using TChainTautQuery = int (*)(CFWorldNode* chain);
extern TChainTautQuery g_chainEffectTautQuery;

constexpr float TETHERED_ENEMY_CHASE_MOVE_SCALE = 0.4f;
constexpr float TETHERED_ENEMY_CHASE_DISABLE_DIST = 1.4f;
constexpr float TETHER_VEL_MUL = 12.0f;
constexpr float TETHER_DOT = 0.0f;
constexpr float TETHER_IDLE_INERTIA = 0.8f;
constexpr float TETHER_CHARGE_LERP = 0.2f;
constexpr float TETHER_DAZE_INERTIA = 0.8f;
constexpr float TETHER_CHOKE_VEL_XZ = 40.0f;
constexpr float TETHER_CHOKE_VEL_Y = 0.0f;
constexpr float TETHER_BITE_DISTANCE = 50.0f;
constexpr float TETHER_HOME_DISTANCE = 150.0f;
constexpr float TETHER_WAIT_AT_RANGE = 5.0f;
constexpr float TETHER_ROCK_TIME = 2.0f;
constexpr float TETHER_CONTACT_PUSH_TIME = 0.2f;
constexpr float TETHER_DAZE_BUILD_UP = 1.0f;

class CTetheredEnemyState : public Util_CState {
 public:
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  void GainFocus() override;
  CPropTetheredEnemy* enemy = nullptr;
  CPropMainCharacter* player = nullptr;
};

class CTetherStateIdleAtStart : public CTetheredEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float fidgetTimer = 0.0f;
};

class CTetherStateIdleAtRange : public CTetheredEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float waitTimer = 0.0f;
};

class CTetherStateChase : public CTetheredEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t straining = 0;
  int32_t runningAnim = 0;
};

class CTetherStateCharge : public CTetheredEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float chargeDirection[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

class CTetherStateBite : public CTetheredEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
};

class CTetherStateDaze : public CTetheredEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  int32_t phase = 0;
  float rockTimer = 0.0f;
  float yankVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

class CTetherStateReturn : public CTetheredEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float directionHome[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

enum ETetherAnim {
  TETHERANIM_BREATHE = 0,
  TETHERANIM_MOVE = 1,
  TETHERANIM_MOVEFAST = 2,
  TETHERANIM_CHOKE = 3,
  TETHERANIM_ROCK = 4,
  TETHERANIM_GETUP = 5,
  TETHERANIM_COUNT = 6
};

class CPropTetheredEnemy : public CPropPlatformEnemy {
 public:
  CPropTetheredEnemy();

  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The platform enemy's, then the blows of kind 6 building up to a daze.
  void Update() override;
  /// Never taken: always 0.
  int Hit(EQMVHitType kind, CPropBase* attacker, float* push, float* point, float damage) override;
  /// With a chain node: the prop's bounds grown by the trigger range on every side, and always 1.
  int CalculateBounds() override;
  /// The platform enemy's record, then the chain shown and enabled with a live enemy, hidden and disabled with a dead one.
  int UserFunction2(void* cursor) override;
  void CreateAnimLookups() override;
  /// Pushes the player (kind 19) after more than 0.2 s of unbroken contact. Always 1.
  static int TetheredContactCallback(_TBSimulation* simulation, _TBBody* bodyA, _TBBody* bodyB,
                                     _TBSimulationContact* contact, int flags);

  /// 1 when there is a chain and it reports taut.
  int ChainTaut();
  /// The id of the enumeration's animation, 0 outside the table.
  uint32_t AnimId(int index) const;

  CFWorldNode* chainNode = nullptr;
  CFWorldNode* anchorNode = nullptr;
  float anchorPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float contactTimer = 0.0f;
  CTetherStateIdleAtStart IdleAtStart;
  CTetherStateIdleAtRange IdleAtRange;
  CTetherStateChase Chase;
  CTetherStateCharge Charge;
  CTetherStateBite Bite;
  CTetherStateDaze Daze;
  CTetherStateReturn Return;
  float dazeBuildUp = 0.0f;
  float triggerRange = 0.0f;
  float runSpeed = 0.0f;
  uint32_t popEffect = 0;

 protected:
  const char* LogName() const override { return "CPropTetheredEnemy"; }
};

CFWorldNode* NodeFactory_CPropTetheredEnemy();
