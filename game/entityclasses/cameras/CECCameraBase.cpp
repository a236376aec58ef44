/*
 * Gives the camera nodes typed access to their class parameters and converts those into a run mask
 * and wrapped angles. The settings functions check the class id before casting the raw parameter
 * bytes, and the factories build instances from the descriptors, whose value tables supply the
 * defaults.
 */
#include "game/entityclasses/cameras/CECCameraBase.h"

#include <cmath>

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;
// Turns taken off one at a time; beyond them the remainder is taken first.
constexpr float kWholeTurnsWrappedByHand = 64.0f;

// The cast is unchecked, so callers must have tested the class id first.
uint8_t* parametersOf(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
}  // namespace

// With holdWorld set and the other four holds at their default of 1 the mask is 0; clearing
// holdPlayer alone gives 0x20000000.
uint32_t TECCameraBaseParameters::RunMask() const {
  if (!holdWorld) return 0xFFFFFFFFu;
  uint32_t mask = 0;
  if (!holdObjects) mask |= CAMERA_RUN_OBJECTS;
  if (!holdPlayer) mask |= CAMERA_RUN_PLAYER;
  if (!holdEnemies) mask |= CAMERA_RUN_ENEMIES;
  if (!holdSplineMovers) mask |= CAMERA_RUN_SPLINEMOVERS;
  return mask;
}

float fWrapCameraAngle(float radians) {
  // A value that is no angle, or one so large that taking a turn off leaves it as it was, would never settle.
  if (!std::isfinite(radians)) return kTwoPi;
  float a = radians + kTwoPi;
  // fmod keeps the sign, so a negative remainder is still raised by the last loop.
  if (std::fabs(a) > kWholeTurnsWrappedByHand * kTwoPi) a = std::fmod(a, kTwoPi);
  while (a > kTwoPi) a -= kTwoPi;
  while (a < 0.0f) a += kTwoPi;
  return a;
}

TChaseCameraAngles fChaseCameraAngles(const TECChaseCameraParameters& chase) {
  // The default -22.5 degrees becomes 337.5. An upward range of 30 would wrap to 7.5, so pitchUp
  // can be numerically below defaultPitch. The yaw limits stay unwrapped because -360 and 360
  // would lose their span.
  const float pitch = fWrapCameraAngle(chase.defaultPitch * kRadiansPerDegree);
  return {pitch, fWrapCameraAngle(pitch + chase.pitchUpRange * kRadiansPerDegree),
          fWrapCameraAngle(pitch + chase.pitchDownRange * kRadiansPerDegree), chase.minYaw * kRadiansPerDegree,
          chase.maxYaw * kRadiansPerDegree};
}

CFEntityClass* EntityClassFactory_CameraBase() { return fCreateEntityClass(&fCameraBaseDescriptor); }
CFEntityClass* EntityClassFactory_ChaseCamera() { return fCreateEntityClass(&fChaseCameraDescriptor); }

void fInitChaseCameraClass(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECChaseCameraParameters*>(parameters)->base.trackTarget = 1;
}

TECCameraBaseParameters* fCameraBaseSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_CAMERABASE && !c->HasParentClass(FENTCLASS_CAMERABASE))) return nullptr;
  // This cast relies on derived parameter blocks having the base block as their first member.
  return reinterpret_cast<TECCameraBaseParameters*>(parametersOf(c));
}

TECChaseCameraParameters* fChaseCameraSettings(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_CHASECAMERA) return nullptr;
  return reinterpret_cast<TECChaseCameraParameters*>(parametersOf(c));
}
