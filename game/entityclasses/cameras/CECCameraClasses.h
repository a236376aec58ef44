// The special game cameras' parameter blocks, all but the band camera after
// the camera base's 29 values: the driving camera behind a vehicle, the spline
// camera, the cutscene camera with its animated camera actor, the side-on
// 2.5D camera, the transition camera that blends between two (the base's
// values alone), the LAN camera kept beyond its target from a pivot, the rail
// camera riding a spline, and the band minigame's camera.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/cameras/CECCameraBase.h"

constexpr EFEntityClassId FENTCLASS_DRIVINGCAMERA = 124;
constexpr EFEntityClassId FENTCLASS_SPLINECAMERA = 268;
constexpr EFEntityClassId FENTCLASS_CUTSCENECAMERA = 183;
constexpr EFEntityClassId FENTCLASS_CAMERA2_5D = 315;
constexpr EFEntityClassId FENTCLASS_TRANSITIONCAMERA = 275;
constexpr EFEntityClassId FENTCLASS_LANCAMERA = 364;
constexpr EFEntityClassId FENTCLASS_RAILCAMERA = 307;
constexpr EFEntityClassId FENTCLASS_BANDCAMERA = 174;

/// The name CRC of "cutscene": the animation every cutscene actor is set up with unless a record says another.
constexpr uint32_t CUTSCENE_ANIMATION_CRC = 0x5B39BB10u;

struct TECDrivingCameraParameters {
  TECCameraBaseParameters base;
  float distance;      // behind the vehicle
  float cameraHeight;  // above the vehicle's position
  float lookAtHeight;
  float distanceSmoothing;
  float rotationSmoothing;
};

struct TECSplineCameraParameters {
  TECCameraBaseParameters base;
  TFNodeValue splineNode;
};

struct TECCutsceneCameraParameters {
  TECCameraBaseParameters base;
  TFResourceValue cameraActor;  // the CCameraActorResource once registered; its location is cameraActorDeploy
  uint32_t actorAnimation;
  TFNodeValue originNode;
  uint32_t reservedCrc;
  uint32_t conversationLine;
  int32_t speechGroup;  // EQMVSpeechGroup
  uint8_t lockHoldState;
  TFNodeValue conversationNode;
  uint8_t pauseSounds;
  uint8_t pauseMusic;
  uint8_t startBlack;
};

struct TECCamera2_5DParameters {
  TECCameraBaseParameters base;
  uint8_t oppositeSide;
  float distance;  // sideways from the followed point
  float cameraHeight;
  float lookAtHeight;
};

struct TECLANCameraParameters {
  TECCameraBaseParameters base;
  TFNodeValue pivotNode;
  float distance;  // from the target
  uint8_t elevationUp;
  float elevation;  // degrees
};

struct TECRailCameraParameters {
  TECCameraBaseParameters base;
  TFNodeValue splineNode;
  uint8_t speedFromTime;
  float traversalTime;  // seconds for the whole spline
  float speed;          // world units per second
  float orientationSmoothing;

  /// World units per second along a spline of that length: length over `traversalTime` when `speedFromTime` is
  /// set, else `speed`. A traversal time of 0 or below gives `speed`, with a log line.
  float RailSpeed(float splineLength) const;
};

struct TECBandCameraParameters {
  TFNodeValue lookAtNode;
};

CFEntityClass* EntityClassFactory_DrivingCamera();
CFEntityClass* EntityClassFactory_SplineCamera();
CFEntityClass* EntityClassFactory_CutsceneCamera();
CFEntityClass* EntityClassFactory_Camera2_5D();
CFEntityClass* EntityClassFactory_TransitionCamera();
CFEntityClass* EntityClassFactory_LANCamera();
CFEntityClass* EntityClassFactory_RailCamera();
CFEntityClass* EntityClassFactory_BandCamera();

/// The cutscene camera's own default after its parent's: it holds the world.
void fInitCutsceneCameraClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fCutsceneCameraHooks{nullptr, nullptr, nullptr, fInitCutsceneCameraClass};

namespace camera_rows {
using D = TECDrivingCameraParameters;
using S = TECSplineCameraParameters;
using K = TECCutsceneCameraParameters;
using T = TECCamera2_5DParameters;
using L = TECLANCameraParameters;
using R = TECRailCameraParameters;
}  // namespace camera_rows

inline constexpr TFValueDescriptor fDrivingCameraValues[] = {
    camera_rows::blendedFloat(offsetof(camera_rows::D, distance), 1000.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::D, cameraHeight), 300.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::D, lookAtHeight), 150.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::D, distanceSmoothing), 0.5f),
    camera_rows::blendedFloat(offsetof(camera_rows::D, rotationSmoothing), 0.5f),
};
inline constexpr TFValueDescriptor fSplineCameraValues[] = {fValueNode(offsetof(camera_rows::S, splineNode))};
// The camera actor's CRC and deploy location are one row: the client is the class's own, made on registration.
inline constexpr TFValueDescriptor fCutsceneCameraValues[] = {
    fValueResource(offsetof(camera_rows::K, cameraActor), FRESCLIENT_ACTOR),
    fValueHex8(offsetof(camera_rows::K, actorAnimation), CUTSCENE_ANIMATION_CRC, FBLEND_KEEP),
    fValueNode(offsetof(camera_rows::K, originNode)),
    fValueHex8(offsetof(camera_rows::K, reservedCrc), 0, FBLEND_KEEP),
    fValueHex8(offsetof(camera_rows::K, conversationLine), 0, FBLEND_KEEP),
    camera_rows::keptInt(offsetof(camera_rows::K, speechGroup), 0),
    camera_rows::flag(offsetof(camera_rows::K, lockHoldState), 0),
    fValueNode(offsetof(camera_rows::K, conversationNode)),
    camera_rows::flag(offsetof(camera_rows::K, pauseSounds), 1),
    camera_rows::flag(offsetof(camera_rows::K, pauseMusic), 1),
    camera_rows::flag(offsetof(camera_rows::K, startBlack), 0),
};
inline constexpr TFValueDescriptor fCamera2_5DValues[] = {
    camera_rows::flag(offsetof(camera_rows::T, oppositeSide), 0),
    camera_rows::blendedFloat(offsetof(camera_rows::T, distance), 1000.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::T, cameraHeight), 400.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::T, lookAtHeight), 150.0f),
};
inline constexpr TFValueDescriptor fLANCameraValues[] = {
    fValueNode(offsetof(camera_rows::L, pivotNode)),
    camera_rows::blendedFloat(offsetof(camera_rows::L, distance), 0.0f),
    camera_rows::flag(offsetof(camera_rows::L, elevationUp), 0),
    camera_rows::blendedFloat(offsetof(camera_rows::L, elevation), 45.0f),
};
inline constexpr TFValueDescriptor fRailCameraValues[] = {
    fValueNode(offsetof(camera_rows::R, splineNode)),
    camera_rows::flag(offsetof(camera_rows::R, speedFromTime), 0),
    camera_rows::blendedFloat(offsetof(camera_rows::R, traversalTime), 0.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::R, speed), 0.0f),
    camera_rows::blendedFloat(offsetof(camera_rows::R, orientationSmoothing), 0.025f),
};
inline constexpr TFValueDescriptor fBandCameraValues[] = {fValueNode(offsetof(TECBandCameraParameters, lookAtNode))};

inline constexpr TFEntityClassDescriptor fDrivingCameraDescriptor = fDescribeEntityClass(
    "Driving Camera", FENTCLASS_DRIVINGCAMERA, &fCameraBaseDescriptor, "CDrivingCameraNode", 0x31AEE38Cu,
    TFValueLayout{fDrivingCameraValues, 5, sizeof(TECDrivingCameraParameters)}, sizeof(TECDrivingCameraParameters),
    nullptr, EntityClassFactory_DrivingCamera);
inline constexpr TFEntityClassDescriptor fSplineCameraDescriptor = fDescribeEntityClass(
    "Spline Camera", FENTCLASS_SPLINECAMERA, &fCameraBaseDescriptor, "CSplineCamera", 0x7AF49086u,
    TFValueLayout{fSplineCameraValues, 1, sizeof(TECSplineCameraParameters)}, sizeof(TECSplineCameraParameters),
    nullptr, EntityClassFactory_SplineCamera);
inline constexpr TFEntityClassDescriptor fCutsceneCameraDescriptor = fDescribeEntityClass(
    "Cutscene Camera", FENTCLASS_CUTSCENECAMERA, &fCameraBaseDescriptor, "CCutsceneCameraNode", 0x8C58A0A3u,
    TFValueLayout{fCutsceneCameraValues, 11, sizeof(TECCutsceneCameraParameters)},
    sizeof(TECCutsceneCameraParameters), &fCutsceneCameraHooks, EntityClassFactory_CutsceneCamera);
inline constexpr TFEntityClassDescriptor fCamera2_5DDescriptor = fDescribeEntityClass(
    "Camera 2_5D", FENTCLASS_CAMERA2_5D, &fCameraBaseDescriptor, "CCamera2_5DNode", 0x4372B854u,
    TFValueLayout{fCamera2_5DValues, 4, sizeof(TECCamera2_5DParameters)}, sizeof(TECCamera2_5DParameters), nullptr,
    EntityClassFactory_Camera2_5D);
// The base's values under the base's signature.
inline constexpr TFEntityClassDescriptor fTransitionCameraDescriptor = fDescribeEntityClass(
    "Transition Camera", FENTCLASS_TRANSITIONCAMERA, &fCameraBaseDescriptor, "CTransitionCameraNode", 0x550FD990u,
    TFValueLayout{nullptr, 0, sizeof(TECCameraBaseParameters)}, sizeof(TECCameraBaseParameters), nullptr,
    EntityClassFactory_TransitionCamera);
inline constexpr TFEntityClassDescriptor fLANCameraDescriptor = fDescribeEntityClass(
    "LAN Camera", FENTCLASS_LANCAMERA, &fCameraBaseDescriptor, "CLANCameraNode", 0x18EA04CBu,
    TFValueLayout{fLANCameraValues, 4, sizeof(TECLANCameraParameters)}, sizeof(TECLANCameraParameters), nullptr,
    EntityClassFactory_LANCamera);
inline constexpr TFEntityClassDescriptor fRailCameraDescriptor = fDescribeEntityClass(
    "Rail Camera", FENTCLASS_RAILCAMERA, &fCameraBaseDescriptor, "CRailCameraNode", 0x35A97E9Du,
    TFValueLayout{fRailCameraValues, 5, sizeof(TECRailCameraParameters)}, sizeof(TECRailCameraParameters), nullptr,
    EntityClassFactory_RailCamera);
inline constexpr TFEntityClassDescriptor fBandCameraDescriptor = fDescribeEntityClass(
    "Band Camera", FENTCLASS_BANDCAMERA, nullptr, "CBandCamera", 0x59724EB8u,
    TFValueLayout{fBandCameraValues, 1, sizeof(TECBandCameraParameters)}, sizeof(TECBandCameraParameters), nullptr,
    EntityClassFactory_BandCamera);

/// The values of a class of that id; null for an instance of any other class.
TECDrivingCameraParameters* fDrivingCameraSettings(CFEntityClass* c);
TECSplineCameraParameters* fSplineCameraSettings(CFEntityClass* c);
TECCutsceneCameraParameters* fCutsceneCameraSettings(CFEntityClass* c);
TECRailCameraParameters* fRailCameraSettings(CFEntityClass* c);
TECCamera2_5DParameters* fCamera2_5DSettings(CFEntityClass* c);
TECLANCameraParameters* fLANCameraSettings(CFEntityClass* c);
