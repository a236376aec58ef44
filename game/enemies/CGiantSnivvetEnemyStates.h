// The states of the machines that attack the giant form. The helicopter
// waits, climbs from the ground when it starts parked, approaches to its
// hover distance and circles there weaving and firing; the vehicle drives
// its route towards the giant while the giant is within range and fires at
// its end. Both explode under the giant's blows.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"

class CFWorldNode;
class CPropGiantSnivvetEnemy;
class CPropGiantSnivvetHelicopter;
class CPropGiantSnivvetVehicleEnemy;

class CGiantSnivvetEnemyState : public Util_CState {
 public:
  /// Named, listed, and the machine's owner taken as the enemy.
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  /// The first player as the target when none is set.
  void GainFocus() override;

  CPropGiantSnivvetEnemy* owner = nullptr;
  CFWorldNode* target = nullptr;

 protected:
  /// The target's place less the owner's, level (y 0), its length and direction; false without either.
  bool toTarget(float* d, float* dist, float* dir) const;
};

class CGiantSnivvetEnemyHeliIdle : public CGiantSnivvetEnemyState {
 public:
  void Update() override;
};

class CGiantSnivvetEnemyHeliApproach : public CGiantSnivvetEnemyState {
 public:
  void Update() override;
};

class CGiantSnivvetEnemyHeliTakeoff : public CGiantSnivvetEnemyState {
 public:
  void GainFocus() override;
  void Update() override;

  int32_t phase = 0;
  float phaseTimer = 0.0f;  // seconds
};

class CGiantSnivvetEnemyHover : public CGiantSnivvetEnemyState {
 public:
  void GainFocus() override;
  void Update() override;

  float fireTimer = 0.0f;   // seconds
  float weaveAngle = 0.0f;  // radians
};

class CGiantSnivvetEnemyExplode : public CGiantSnivvetEnemyState {
 public:
  /// Locks the machine: nothing changes the state again.
  void GainFocus() override;
  void Update() override;
};

class CGiantSnivvetEnemyVehicleIdleAndTrackSpline : public CGiantSnivvetEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  /// The turret's shots while driving.
  virtual void ProcessMovingShots();

  float routePoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float routeOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t stopped = 0;
  CPropGiantSnivvetVehicleEnemy* vehicle = nullptr;
};

class CGiantSnivvetEnemyVehicleFire : public CGiantSnivvetEnemyState {
 public:
  void GainFocus() override;
  void Update() override;

  CPropGiantSnivvetVehicleEnemy* vehicle = nullptr;
};
