// The flight sections' enemies: hidden, disabled and out of the simulation
// until a script triggers them during flight, then either a spline enemy that
// follows its own spline while shooting and dies on any collision, or a hover
// enemy that swoops beside the player, keeps pace and charges away, and dies
// when its health is used up. Each acts only while the flight section it was
// triggered in is current (or while it dies).
#pragma once
#include <cstdint>

#include "game/core/SaveRecordItems.h"
#include "game/enemies/CEnemyStateSystem.h"
#include "game/enemies/CFlyingEnemyStates.h"
#include "game/props/CPropCharacter.h"

class CFSplineTransform;
class CFWorldNodeSpline;
class CSplineManager;
struct _TBBody;
struct _TBSimulation;
struct _TBSimulationCollision;
struct TECFlyingEnemyParameters;
struct TECFlyingHoverEnemyParameters;
struct TECFlyingSplineEnemyParameters;

/// The spline enemy's record: finished, spline time, node flags (then the prop's graphic status).
constexpr size_t FLYINGSPLINE_RECORD_ITEMS = 3;
extern const TSaveItem gFlyingSplineEnemyRecord[FLYINGSPLINE_RECORD_ITEMS];
/// The hover enemy's record: finished, node flags (read back and ignored).
constexpr size_t FLYINGHOVER_RECORD_ITEMS = 2;
extern const TSaveItem gFlyingHoverEnemyRecord[FLYINGHOVER_RECORD_ITEMS];

/// The attack sound's volume and range.
constexpr int FLYING_SOUND_VOLUME = 255;
constexpr float FLYING_SOUND_NEAR = 100.0f;
constexpr float FLYING_SOUND_FAR = 10000.0f;
/// The body's flag held while the enemy is placed by hand.
constexpr uint32_t FLYING_BODY_HELD = 0x100u;

class CPropFlyingEnemy : public CPropCharacter {
 public:
  CPropFlyingEnemy();
  ~CPropFlyingEnemy() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int pass) override;
  /// The character's, then the states while the trigger's flight section is current or the enemy dies.
  void Update() override;
  void ShowNode(int on) override;
  /// The character's (with its wind source), then a pending state taken over.
  void PostUpdate() override;
  int GetType() override { return QMVPROPTYPE_FLYINGENEMY; }

  /// Begins the attack: the attack sound, and the flight section it belongs to.
  virtual void StartAttack();
  /// Hidden, disabled, out of the simulation, finished, its sound stopped.
  virtual void Shutdown();
  virtual int IsDying() { return 0; }

  /// The flight spline camera node of the flight in progress, or null.
  static CFWorldNode* CurrentFlightNode();
  /// The flying values of the class, or null.
  TECFlyingEnemyParameters* FlyingSettings() const;
  /// The node's velocity per 60th, or null without a moving transform.
  float* Velocity() const;
  /// The transform written this frame.
  class CFTransform* NextTransform() const;
  /// Adds this frame's turn to the bank (kept within a quarter turn, decaying) and rolls `chosen` by it.
  void Bank(float* chosen);
  /// A tenth of the way from the orientation to `chosen`.
  void TurnTowards(const float* chosen);
  /// The flight's path point `lead` seconds of the player's travel ahead, offset as the enemy keeps; 0 without
  /// a flight spline.
  int PathPoint(float lead, float* position, float* orientation) const;
  /// A shot of the class's projectile in the player's room; null when none was made.
  class CPropProjectile* Shoot(const float* position, float* orientation);
  void StopAttackSound();
  void PlayAnim(const char* name, int loop);
  /// The bodies stopped where the node is, the velocity cleared unless the node keeps it.
  void Settle();
  /// The body (when it has one) moves by the velocity per 60th.
  void SetBodyVelocity(const float* perSixtieth);
  /// The class name the logs give.
  virtual const char* LogName() const = 0;

  CEnemyStateSystem stateSystem{this};
  CFlyingStateDeath Death;
  CFEntityClass* settingsClass = nullptr;
  int32_t attackSound = 0;  // handle, 0 none
  CFWorldNode* target = nullptr;
  CFWorldNode* triggerFlightNode = nullptr;
  float health = 1.0f;
  float bank = 0.0f;
  float lastEuler[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float offsetRadius = 0.0f;  // the hover enemy's; 0 on the path
  float offsetAngle = 0.0f;
  int32_t registered = 0;

 protected:
  /// Hidden, disabled, out of the simulation.
  void Park();
};

class CPropFlyingSplineEnemy : public CPropFlyingEnemy {
 public:
  CPropFlyingSplineEnemy();
  ~CPropFlyingSplineEnemy() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The base's; then a spline used up ends the run.
  void Update() override;
  /// The base's; then the body moves by the transform's velocity.
  void PostUpdate() override;
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  void StartAttack() override;
  int IsDying() override { return stateSystem.currentState == &Death ? 1 : 0; }
  const char* LogName() const override { return "CPropFlyingSplineEnemy"; }
  /// Any collision of an enemy still flying kills it; the contact always stands.
  static int CollisionCallback(_TBSimulation*, _TBBody* self, _TBBody* other, _TBSimulationCollision*, int);
  /// Kills the enemy as its collision does; 0 when it had finished already.
  int Collide();

  TECFlyingSplineEnemyParameters* SplineSettings() const;

  CFlyingStateTrackSpline TrackSpline;
  float splineSpeed = 15.0f;
  float fireInterval = 0.0f;
  CFWorldNodeSpline* spline = nullptr;
  CFSplineTransform* splineTransform = nullptr;  // owned
};

class CPropFlyingHoverEnemy : public CPropFlyingEnemy {
 public:
  CPropFlyingHoverEnemy();
  ~CPropFlyingHoverEnemy() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  /// Damage off the health: 1 when it killed; 0 (playing "hit") when it did not, or while dying.
  int Hit(EQMVHitType kind, CPropBase* by, float* direction, float* point, float damage) override;
  void StartAttack() override;
  int IsDying() override { return stateSystem.currentState == &Death ? 1 : 0; }
  const char* LogName() const override { return "CPropFlyingHoverEnemy"; }

  TECFlyingHoverEnemyParameters* HoverSettings() const;
  /// A new shot interval: base + spread × (random − 0.5).
  float FireInterval() const;

  CFlyingStateCharge Charge;
  CFlyingStateInitAttack InitAttack;
  CFlyingStateMatchSpeed MatchSpeed;
  float swoopDuration = 5.0f;
  float approachLead = 3.0f;
  float interceptLead = 2.0f;
  int32_t shoots = 0;
  float fireBase = 2.0f;
  float fireSpread = 2.0f;
  float homePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float homeOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float swoopProgress = 0.0f;  // seconds
};

CFWorldNode* NodeFactory_CPropFlyingSplineEnemy();
CFWorldNode* NodeFactory_CPropFlyingHoverEnemy();
/// The node as a flying enemy when one of their factories made it, else null.
CPropFlyingEnemy* gFlyingEnemyOf(CFWorldNode* node);
