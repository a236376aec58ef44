// The roots of the game cameras' parameter blocks: "Camera Base" (id 166),
// what every game camera shares (target, tracking switches, the lists run on
// activation and deactivation, the world holds, the one-shot return), and
// "Chase Camera" (id 280), the player's everyday follow camera. The camera
// nodes read them on their first fix-up pass; nothing changes them after.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

class CFActionListEntry;

constexpr EFEntityClassId FENTCLASS_CAMERABASE = 166;
constexpr EFEntityClassId FENTCLASS_CHASECAMERA = 280;

// The hold categories of the level's run mask: a set bit lets the category run.
enum : uint32_t {
  CAMERA_RUN_OBJECTS = 0x80000000u,
  CAMERA_RUN_ENEMIES = 0x40000000u,
  CAMERA_RUN_PLAYER = 0x20000000u,  // the player and projectiles
  CAMERA_RUN_SPLINEMOVERS = 0x10000000u,
};

struct TECCameraBaseParameters {
  TFNodeValue targetNode;
  uint8_t trackTarget;
  uint8_t trackReversed;
  uint8_t externalTransform;
  uint8_t moveNodeWithCamera;
  TFNodeValue controllerNode;
  CFActionListEntry* activateActions;
  CFActionListEntry* deactivateActions;
  uint8_t noPropFade;  // while the camera is active, props' camera fades do not apply
  uint8_t keepRoomSettings;
  uint8_t holdWorld;
  uint8_t holdObjects;
  uint8_t holdPlayer;
  uint8_t holdEnemies;
  uint8_t holdSplineMovers;
  uint8_t oneShot;
  float oneShotTime;        // seconds
  int32_t returnSwitchType;   // EQMVSwitchCamType
  int32_t returnBlendMethod;  // EQMVBlendMethod
  float returnBlendTime;    // seconds
  uint8_t noViewHandover;
  uint8_t returnToNode;
  TFNodeValue returnNode;
  uint8_t returnHoldWorld;
  uint8_t returnHoldObjects;
  uint8_t returnHoldPlayer;
  uint8_t returnHoldEnemies;
  uint8_t returnHoldSplineMovers;
  uint8_t alternateFrameRate;

  /// The level's run mask while this camera is active: all ones without `holdWorld`, else the categories whose
  /// hold switch is clear. The nodes are told the complement (PrepareForHoldState).
  uint32_t RunMask() const;
};

struct TECChaseCameraParameters {
  TECCameraBaseParameters base;
  uint8_t autoRotateBehind;
  float distance;        // world units
  float trackingHeight;  // world units
  float minYaw;          // degrees from the yaw behind the target
  float maxYaw;
  float pitchUpRange;    // degrees above the default pitch
  float pitchDownRange;  // degrees below it (negative)
  float defaultPitch;    // degrees
  float lookAtHeight;    // world units above the followed point
};

/// The chase camera's angles in radians, as its node takes them: the pitches wrapped into one turn, the yaw
/// limits converted unchanged.
struct TChaseCameraAngles {
  float defaultPitch;
  float pitchUp;    // the wrapped sum defaultPitch + pitchUpRange
  float pitchDown;  // the wrapped sum defaultPitch + pitchDownRange
  float minYaw;
  float maxYaw;
};

/// An angle in radians wrapped into one turn: 2π added once, then 2π taken off while above it, added while below
/// 0 (so 0 comes out as 2π, the same direction). Beyond 64 turns the remainder is taken first; a value that is
/// not finite comes out as 2π.
float fWrapCameraAngle(float radians);
TChaseCameraAngles fChaseCameraAngles(const TECChaseCameraParameters& chase);

CFEntityClass* EntityClassFactory_CameraBase();
CFEntityClass* EntityClassFactory_ChaseCamera();

/// The chase camera's own default after its parent's: it tracks its target.
void fInitChaseCameraClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fChaseCameraHooks{nullptr, nullptr, nullptr, fInitChaseCameraClass};

namespace camera_rows {
using B = TECCameraBaseParameters;
using C = TECChaseCameraParameters;
/// A switch kept in one byte; switches do not blend.
constexpr TFValueDescriptor flag(size_t offset, uint32_t value) { return fValueUInt(offset, 1, value, FBLEND_KEEP); }
constexpr TFValueDescriptor keptInt(size_t offset, int32_t value) { return fValueInt(offset, 4, value, FBLEND_KEEP); }
constexpr TFValueDescriptor keptFloat(size_t offset, float value) { return fValueFloat(offset, value, FBLEND_KEEP); }
constexpr TFValueDescriptor blendedFloat(size_t offset, float value) { return fValueFloat(offset, value); }
}  // namespace camera_rows

inline constexpr TFValueDescriptor fCameraBaseValues[] = {
    fValueNode(offsetof(camera_rows::B, targetNode)),
    camera_rows::flag(offsetof(camera_rows::B, trackTarget), 0),
    camera_rows::flag(offsetof(camera_rows::B, trackReversed), 0),
    camera_rows::flag(offsetof(camera_rows::B, externalTransform), 0),
    camera_rows::flag(offsetof(camera_rows::B, moveNodeWithCamera), 0),
    fValueNode(offsetof(camera_rows::B, controllerNode)),
    fValueActionList(offsetof(camera_rows::B, activateActions)),
    fValueActionList(offsetof(camera_rows::B, deactivateActions)),
    camera_rows::flag(offsetof(camera_rows::B, noPropFade), 0),
    camera_rows::flag(offsetof(camera_rows::B, keepRoomSettings), 0),
    camera_rows::flag(offsetof(camera_rows::B, holdWorld), 0),
    camera_rows::flag(offsetof(camera_rows::B, holdObjects), 1),
    camera_rows::flag(offsetof(camera_rows::B, holdPlayer), 1),
    camera_rows::flag(offsetof(camera_rows::B, holdEnemies), 1),
    camera_rows::flag(offsetof(camera_rows::B, holdSplineMovers), 1),
    camera_rows::flag(offsetof(camera_rows::B, oneShot), 0),
    camera_rows::blendedFloat(offsetof(camera_rows::B, oneShotTime), 0.0f),
    camera_rows::keptInt(offsetof(camera_rows::B, returnSwitchType), 0),
    camera_rows::keptInt(offsetof(camera_rows::B, returnBlendMethod), 0),
    camera_rows::blendedFloat(offsetof(camera_rows::B, returnBlendTime), 0.0f),
    camera_rows::flag(offsetof(camera_rows::B, noViewHandover), 0),
    camera_rows::flag(offsetof(camera_rows::B, returnToNode), 0),
    fValueNode(offsetof(camera_rows::B, returnNode)),
    camera_rows::flag(offsetof(camera_rows::B, returnHoldWorld), 0),
    camera_rows::flag(offsetof(camera_rows::B, returnHoldObjects), 1),
    camera_rows::flag(offsetof(camera_rows::B, returnHoldPlayer), 1),
    camera_rows::flag(offsetof(camera_rows::B, returnHoldEnemies), 1),
    camera_rows::flag(offsetof(camera_rows::B, returnHoldSplineMovers), 1),
    camera_rows::flag(offsetof(camera_rows::B, alternateFrameRate), 0),
};
static_assert(sizeof fCameraBaseValues / sizeof fCameraBaseValues[0] == 29, "a camera base has 29 values");

inline constexpr TFValueDescriptor fChaseCameraValues[] = {
    camera_rows::flag(offsetof(camera_rows::C, autoRotateBehind), 1),
    camera_rows::blendedFloat(offsetof(camera_rows::C, distance), 425.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::C, trackingHeight), 0.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::C, minYaw), -360.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::C, maxYaw), 360.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::C, pitchUpRange), 20.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::C, pitchDownRange), -22.5f),
    camera_rows::blendedFloat(offsetof(camera_rows::C, defaultPitch), -22.5f),
    camera_rows::blendedFloat(offsetof(camera_rows::C, lookAtHeight), 100.0f),
};
static_assert(sizeof fChaseCameraValues / sizeof fChaseCameraValues[0] == 9, "a chase camera adds 9 values");

inline constexpr TFEntityClassDescriptor fCameraBaseDescriptor = fDescribeEntityClass(
    "Camera Base", FENTCLASS_CAMERABASE, nullptr, "CCameraBaseNode", 0x550FD990u,
    TFValueLayout{fCameraBaseValues, 29, sizeof(TECCameraBaseParameters)}, sizeof(TECCameraBaseParameters), nullptr,
    EntityClassFactory_CameraBase);
inline constexpr TFEntityClassDescriptor fChaseCameraDescriptor = fDescribeEntityClass(
    "Chase Camera", FENTCLASS_CHASECAMERA, &fCameraBaseDescriptor, "CChaseCameraNode", 0x81C739A6u,
    TFValueLayout{fChaseCameraValues, 9, sizeof(TECChaseCameraParameters)}, sizeof(TECChaseCameraParameters),
    &fChaseCameraHooks, EntityClassFactory_ChaseCamera);

/// The camera-base values of a class of id 166 or one derived from it; null for any other class.
TECCameraBaseParameters* fCameraBaseSettings(CFEntityClass* c);
/// The chase camera's values; null for any other class.
TECChaseCameraParameters* fChaseCameraSettings(CFEntityClass* c);
