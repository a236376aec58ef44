// The small machines of the giant-form levels: characters with a locking
// state machine, moved by their transform's velocity each frame. The
// helicopter explodes under the giant's laser and growl (kind 1); the
// vehicle under those, the stomp's shockwave (8) and body contact (9).
#pragma once
#include <cstdint>

#include "game/enemies/CEnemyStateSystem.h"
#include "game/enemies/CGiantSnivvetEnemyStates.h"
#include "game/props/CPropCharacter.h"

class CFSoundResource;
class CSplineManager;
struct _TBActorNodeInstance;

/// The helicopter's hover height above the giant and its climb and gain.
constexpr float GIANTENEMY_HOVER_HEIGHT = 1950.0f;
constexpr float GIANTENEMY_CLIMB_SPEED = 16.0f;  // per 60th
constexpr float GIANTENEMY_HEIGHT_ERROR_LIMIT = 5.0f;
constexpr float GIANTENEMY_APPROACH_SPEED = 20.0f;  // per 60th
constexpr float GIANTENEMY_RADIAL_LIMIT = 20.0f;
constexpr float GIANTENEMY_WEAVE = 10.0f;
constexpr float GIANTENEMY_FIRE_INTERVAL = 4.0f;  // seconds
constexpr float GIANTENEMY_ROTOR_RANGE = 30000.0f;
/// The vehicle turns to Fire within this much route time of the end, and this near its route point.
constexpr float GIANTENEMY_ROUTE_END = 5.0f;
constexpr float GIANTENEMY_ROUTE_NEAR = 50.0f;

class CPropGiantSnivvetEnemy : public CPropCharacter {
 public:
  CPropGiantSnivvetEnemy();
  ~CPropGiantSnivvetEnemy() override;
  /// The character's; on the last pass a character body with both controller vectors cleared.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The character's, then the state.
  void Update() override;
  /// The body's, a pending state taken over, then the body moved by the velocity of before.
  void PostUpdate() override;
  /// The character's record, then the graphic status again.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  virtual void ExplodeAndRemove() {}

  /// The node's velocity per 60th, or null without a moving transform.
  float* Velocity() const;
  /// The transform written this frame.
  CFTransform* NextTransform() const;
  /// The orientation eased a share of the way to face along the level direction dir; nothing for a zero dir.
  void Face(const float* dir, float share);
  /// The explosion effect at the node through the first pool that takes it; out, hidden and disabled.
  void BlowUp(uint32_t effect);
  /// The class name the logs give.
  virtual const char* LogName() const = 0;

  float activationRange = 0.0f;
  CEnemyStateSystem stateSystem{this};
};

class CPropGiantSnivvetHelicopter : public CPropGiantSnivvetEnemy {
 public:
  CPropGiantSnivvetHelicopter();
  ~CPropGiantSnivvetHelicopter() override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The base's, the hover height, the rotor sound, and the height hold once airborne.
  void Update() override;
  void EnableNode(int enable) override;
  int UserFunction2(void* cursor) override;
  /// Kind 1 explodes it; 0 always.
  int Hit(EQMVHitType kind, CPropBase* by, float* vector, float* point, float amount) override;
  void ExplodeAndRemove() override;
  const char* LogName() const override { return "CPropGiantSnivvetHelicopter"; }
  void StopRotor();

  CGiantSnivvetEnemyHeliIdle Idle;
  CGiantSnivvetEnemyHeliApproach Approach;
  CGiantSnivvetEnemyHeliTakeoff Takeoff;
  CGiantSnivvetEnemyHover Hover;
  CGiantSnivvetEnemyExplode Explode;
  uint32_t explosionEffect = 0;
  int32_t takeoffPending = 0;
  float hoverHeight = 0.0f;
  float heightError = 0.0f;
  float hoverDistanceMin = 0.0f;
  float hoverDistanceMax = 0.0f;
  float hoverDistance = 0.0f;
  int32_t rotorSound = 0;  // the loop's handle, 0 none
};

class CPropGiantSnivvetVehicleEnemy : public CPropGiantSnivvetEnemy {
 public:
  CPropGiantSnivvetVehicleEnemy();
  ~CPropGiantSnivvetVehicleEnemy() override;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The base's, then the turret held on its aim.
  void Update() override;
  /// The base's record, then the route's.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  /// Kinds 1, 8 and 9 explode it; 0 always.
  int Hit(EQMVHitType kind, CPropBase* by, float* vector, float* point, float amount) override;
  void ExplodeAndRemove() override;
  const char* LogName() const override { return "CPropGiantSnivvetVehicleEnemy"; }

  /// The turret node found once; without it neither turret flag stays.
  bool LookUpTurret();
  /// The turret's aim eased towards the player; whether it is on target.
  bool AimTurret();
  /// The three parts of a shot: none while "shoot" plays; the timer; "breathe" off target, "shoot" on it when
  /// the timer is up. aim runs between the second and the third part.
  void ShootingStep(bool (CPropGiantSnivvetVehicleEnemy::*aim)(), bool onTargetWithoutAim);
  void PlayActorAnim(const char* name);
  bool ActorAnimPlaying(const char* name);

  float fireInterval = 0.0f;
  float routeSpeed = 0.0f;  // per second
  int32_t aimsWithTurret = 0;
  int32_t shootsWhileMoving = 1;
  uint32_t explosionEffect = 0;
  _TBActorNodeInstance* turretNode = nullptr;
  float turretAim[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float fireTimer = 0.0f;
  CGiantSnivvetEnemyVehicleIdleAndTrackSpline IdleAndTrackSpline;
  CGiantSnivvetEnemyVehicleFire Fire;
  CGiantSnivvetEnemyExplode Explode;
  CSplineManager* splineManager = nullptr;
};

CFWorldNode* NodeFactory_CPropGiantSnivvetHelicopter();
CFWorldNode* NodeFactory_CPropGiantSnivvetVehicleEnemy();
/// The node as one of the machines, or null.
CPropGiantSnivvetEnemy* gGiantSnivvetEnemyOf(CFWorldNode* node);
