// A rooftop satellite the player can ride. Once open, pressing the action
// button near its front mounts the player (the ShrinkRay state), who is
// turned toward the current target (a building of the target group, or the
// boss's neck once every building's list has run) and charges the ray by
// mashing the button; firing runs the target's action list and makes the boss
// dodge. A ray that has fired breaks like a struck satellite; a ray that is
// disabled or shut down while ridden puts its rider down first.
#pragma once
#include <cstdint>

#include "game/enemies/CPropRoofTopSatellite.h"

struct TECRoofTopShrinkRayParameters;
class CPropMainCharacter;
class CFWorldNodeCamera;

inline constexpr float PROPROOFTOPSHRINKRAY_BEAM_ORIGIN[4] = {0.0f, 85.0f, -50.0f, 1.0f};
inline constexpr float PROPROOFTOPSHRINKRAY_ACTIVATION_OFFSET[4] = {0.0f, 0.0f, 50.0f, 1.0f};
constexpr float ROOF_TOP_SHRINK_RAY_BUILDING_TARGET_Y_OFFSET = 3000.0f;
constexpr float ROOF_TOP_SHRINK_RAY_OFFSET = -225.0f;
inline constexpr float vCameraOffset[4] = {0.0f, 250.0f, 600.0f, 1.0f};
constexpr float ROOF_TOP_SHRINK_RAY_MOUNT_RANGE = 135.0f;  // on the XZ plane
constexpr float ROOF_TOP_SHRINK_RAY_FIRE_TIME = 5.0f;      // seconds a shot lasts
constexpr float ROOF_TOP_SHRINK_RAY_RETURN_RAISE = 50.0f;

class CPropRoofTopShrinkRay : public CPropRoofTopSatellite {
 public:
  /// Last pass: the target group's and the boss action's lists reset, the ray's animations and its mount point;
  /// then the satellite's.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Mounting, the camera, riding and firing; then the satellite's step.
  void Update() override;
  /// The satellite's record, then the ray's.
  int UserFunction1(void* context) override;
  int UserFunction2(void* context) override;
  /// Hidden or disabled while ridden: the rider is put down first.
  void ShowNode(int show) override;
  void EnableNode(int enable) override;
  void PreShutdown(int pass) override;

  void AdjustPlayerPositionOnShrinkRay(float* direction);
  /// The target's point and the direction to it; 0 without a target.
  int SetShrinkRayLaserTarget(float* target, float* direction);
  void EnableReleventActionOnFire();
  void DismountAndDisableShrinkRay(int disable);
  void StartLaser();
  void StopLaser();
  CFWorldNode* SelectTarget();
  void UpdateShrinkRayCamera();

  const TECRoofTopShrinkRayParameters* ShrinkRaySettings() const;
  /// 1 while the player rides it.
  int Ridden() const;

  int32_t savedState = SATELLITE_OPEN;
  int32_t cameraPhase = 4;
  int32_t riding = 0;
  float activationPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float savedCameraPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float savedOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float savedCameraOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CFWorldNode* target = nullptr;
  CFWorldNode* targetGroup = nullptr;
  CFWorldNodeCamera* mountCamera = nullptr;
  float aim = 0.0f;         // 0 to 1
  float firedTimer = 0.0f;  // seconds
  int laserSound = 0;

 private:
  void placeAndStop(CPropBase* prop, const float* position, const float* rotation);
  CFWorldNode* bossActionNode() const;
};

CFWorldNode* NodeFactory_CPropRoofTopShrinkRay();
