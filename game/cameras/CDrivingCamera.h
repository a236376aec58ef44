// The camera of the driving sections: it follows the vehicle from a set
// distance along the vehicle's heading and at a set height, looking down at a
// point above it. How tightly its heading follows is its accuracy, which a
// script can raise or lower for a while ("ChangeCameraAccuracy"): the change
// rises, holds and falls back. A ray from the vehicle keeps it out of walls.
#pragma once
#include <cstdint>

#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"

/// Accuracies and the distance rate are rates from 0 to 5: others are brought into that range.
constexpr float DRIVINGCAMERA_MAX_RATE = 5.0f;
/// The rate kept to 0 to 5; one that is not a number is 0.
float gDrivingCameraRate(float rate);

struct CDrivingCameraLerpChange {
  /// The accuracy for this frame, moving through rise, hold and fall.
  float GetLerp();

  int32_t phase = 0;  // 0 rise, 1 hold, 2 fall, 3 finished
  float base = 0.0f;
  float target = 0.0f;
  float current = 0.0f;
  float riseTime = 0.0f;  // seconds
  float holdTime = 0.0f;
  float fallTime = 0.0f;
  float elapsed = 0.0f;  // in the present phase
  class CDrivingCamera* owner = nullptr;
};

class CDrivingCamera : public CCameraBase {
 public:
  CDrivingCamera(const char* name, unsigned int flags) : CCameraBase(name, flags) {}
  ~CDrivingCamera() override;
  CDrivingCamera(const CDrivingCamera&) = delete;
  CDrivingCamera& operator=(const CDrivingCamera&) = delete;

  /// Places the camera behind the driving target, then the base's update (weight in sixtieths).
  void Update(float weight) override;
  /// The base's reset; both arguments unused.
  void Reset(EChaseCam_ResetState state, float value) override;
  ECameraKind Kind() const override { return CAMERAKIND_DRIVING; }
  /// Starts or restarts an accuracy change from the value reached (rates kept to 0 to 5, times below 0 as 0).
  void ChangeAccuracy(float rise, float hold, float fall, float accuracy);
  /// The camera point before the wall test, and the rotation, from the last update.
  const float* WantedPoint() const { return m_afWantedPoint; }

  float accuracy = 0.5f;
  CDrivingCameraLerpChange* lerpChange = nullptr;
  CFWorldNode* drivingTarget = nullptr;
  float heading[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float distance = 1000.0f;
  float distanceRate = 0.5f;
  float cameraHeight = 300.0f;
  float lookHeight = 150.0f;
  int32_t snap = 0;

 private:
  float m_afWantedPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

class CDrivingCameraNode : public CCameraBaseNode {
 public:
  /// The camera base node's fix-up; on the first pass the class's heights, distance and rates, and snap.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  CFCamera* CreateCamera() override;
};

CFWorldNode* NodeFactory_CDrivingCameraNode();
/// The driving camera of a camera node, or null.
CDrivingCamera* gDrivingCameraOf(CFWorldNode* node);
