// The trigger boxes' parameter blocks: "Trigger Box" (id 336: active at start
// and the trigger type) and its kinds, each the box's two values first: the
// checkpoint (169: respawn node, marker prop, commit flag), the death box
// (305: its delay) and the operator box (250: the operated object and where
// the player stands) and the camera-hint box (288: the view a chase camera
// takes while its target is inside). Each kind sets its own trigger-type
// default. Also the "Spline Manager" (195): the splines its travel continues
// on past either end and its end mode.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values.h"

constexpr EFEntityClassId FENTCLASS_TRIGGERBOX = 336;
constexpr EFEntityClassId FENTCLASS_TRIGGERBOXCHECKPOINT = 169;
constexpr EFEntityClassId FENTCLASS_TRIGGERBOXDEATHBOX = 305;
constexpr EFEntityClassId FENTCLASS_TRIGGERBOXOPERATOR = 250;
constexpr EFEntityClassId FENTCLASS_TRIGGERBOXCAMERAHINT = 288;
constexpr EFEntityClassId FENTCLASS_SPLINEMANAGER = 195;

struct TECTriggerBoxParameters {
  uint8_t active;       // the box starts in the trigger-box manager's list
  int32_t triggerType;  // EQMVTriggerType
};

struct TECTriggerBoxCheckpointParameters {
  TECTriggerBoxParameters box;
  TFNodeValue respawnNode;
  TFNodeValue checkpointMarker;  // a prop that pops when the checkpoint is first reached
  uint8_t commitCheckpoint;      // entering makes the snapshot the checkpoint copy
};

struct TECTriggerBoxDeathboxParameters {
  TECTriggerBoxParameters box;
  float deathDelay;  // seconds inside before the watcher is told
};

struct TECTriggerBoxOperatorParameters {
  TECTriggerBoxParameters box;
  TFNodeValue operatedObject;
  TFNodeValue standNode;
};

struct TECTriggerBoxCameraHintParameters {
  TECTriggerBoxParameters box;
  uint8_t faceNode;        // the pitch and yaw come from the hint node's orientation
  TFNodeValue hintNode;
  int32_t turnSpeed;       // 0 slow, 2 fast, 3 very fast, any other normal
  uint8_t setDistance;     // the hint also sets the orbit distance
  float distance;          // world units
  int32_t steering;        // 0 none, 1 pitch only, 2 yaw only, 3 free, 4 steering cancels the box
};

struct TECSplineManagerParameters {
  TFNodeValue nextSpline;      // continued on past the end; the manager's own spline when none
  TFNodeValue previousSpline;  // continued on past the start when travelling backwards
  int32_t endMode;             // 0, 1 or 2; 2 moves on only when a next spline is given
};

/// The kinds' trigger-type defaults, after their parent's.
void fInitTriggerBoxDeathboxClass(CFEntityClass* instance, uint8_t* parameters);
void fInitTriggerBoxOperatorClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fTriggerBoxDeathboxHooks{nullptr, nullptr, nullptr, fInitTriggerBoxDeathboxClass};
inline constexpr TFEntityClassHooks fTriggerBoxOperatorHooks{nullptr, nullptr, nullptr, fInitTriggerBoxOperatorClass};
void fInitTriggerBoxCameraHintClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fTriggerBoxCameraHintHooks{nullptr, nullptr, nullptr,
                                                               fInitTriggerBoxCameraHintClass};

inline constexpr TFValueDescriptor fTriggerBoxValues[] = {
    fValueUInt(offsetof(TECTriggerBoxParameters, active), 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(TECTriggerBoxParameters, triggerType), 4, 0, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor fTriggerBoxCheckpointValues[] = {
    fValueNode(offsetof(TECTriggerBoxCheckpointParameters, respawnNode)),
    fValueNode(offsetof(TECTriggerBoxCheckpointParameters, checkpointMarker)),
    fValueUInt(offsetof(TECTriggerBoxCheckpointParameters, commitCheckpoint), 1, 0, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor fTriggerBoxDeathboxValues[] = {
    fValueFloat(offsetof(TECTriggerBoxDeathboxParameters, deathDelay), 0.0f),
};
inline constexpr TFValueDescriptor fTriggerBoxOperatorValues[] = {
    fValueNode(offsetof(TECTriggerBoxOperatorParameters, operatedObject)),
    fValueNode(offsetof(TECTriggerBoxOperatorParameters, standNode)),
};
inline constexpr TFValueDescriptor fTriggerBoxCameraHintValues[] = {
    fValueUInt(offsetof(TECTriggerBoxCameraHintParameters, faceNode), 1, 0, FBLEND_KEEP),
    fValueNode(offsetof(TECTriggerBoxCameraHintParameters, hintNode)),
    fValueInt(offsetof(TECTriggerBoxCameraHintParameters, turnSpeed), 4, 1, FBLEND_KEEP),
    fValueUInt(offsetof(TECTriggerBoxCameraHintParameters, setDistance), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECTriggerBoxCameraHintParameters, distance), 160.0f),
    fValueInt(offsetof(TECTriggerBoxCameraHintParameters, steering), 4, 0, FBLEND_KEEP),
};

inline constexpr TFEntityClassDescriptor fTriggerBoxDescriptor = fDescribeEntityClass(
    "Trigger Box", FENTCLASS_TRIGGERBOX, nullptr, "CTriggerBoxBase", 0xB743B994u,
    TFValueLayout{fTriggerBoxValues, 2, sizeof(TECTriggerBoxParameters)}, sizeof(TECTriggerBoxParameters));
inline constexpr TFEntityClassDescriptor fTriggerBoxCheckpointDescriptor = fDescribeEntityClass(
    "Trigger Box Checkpoint", FENTCLASS_TRIGGERBOXCHECKPOINT, &fTriggerBoxDescriptor, "CTriggerBoxCheckpoint",
    0x16EE2F30u, TFValueLayout{fTriggerBoxCheckpointValues, 3, sizeof(TECTriggerBoxCheckpointParameters)},
    sizeof(TECTriggerBoxCheckpointParameters));
inline constexpr TFEntityClassDescriptor fTriggerBoxDeathboxDescriptor = fDescribeEntityClass(
    "Trigger Box Deathbox", FENTCLASS_TRIGGERBOXDEATHBOX, &fTriggerBoxDescriptor, "CTriggerBoxDeathbox",
    0xD3805CBBu, TFValueLayout{fTriggerBoxDeathboxValues, 1, sizeof(TECTriggerBoxDeathboxParameters)},
    sizeof(TECTriggerBoxDeathboxParameters), &fTriggerBoxDeathboxHooks);
inline constexpr TFEntityClassDescriptor fTriggerBoxOperatorDescriptor = fDescribeEntityClass(
    "Trigger Box Operator", FENTCLASS_TRIGGERBOXOPERATOR, &fTriggerBoxDescriptor, "CTriggerBoxOperator",
    0xE3765FA7u, TFValueLayout{fTriggerBoxOperatorValues, 2, sizeof(TECTriggerBoxOperatorParameters)},
    sizeof(TECTriggerBoxOperatorParameters), &fTriggerBoxOperatorHooks);
inline constexpr TFEntityClassDescriptor fTriggerBoxCameraHintDescriptor = fDescribeEntityClass(
    "Trigger Box Camera Hint", FENTCLASS_TRIGGERBOXCAMERAHINT, &fTriggerBoxDescriptor, "CTriggerBoxCameraHint",
    0x9C135485u, TFValueLayout{fTriggerBoxCameraHintValues, 6, sizeof(TECTriggerBoxCameraHintParameters)},
    sizeof(TECTriggerBoxCameraHintParameters), &fTriggerBoxCameraHintHooks);
inline constexpr TFValueDescriptor fSplineManagerValues[] = {
    fValueNode(offsetof(TECSplineManagerParameters, nextSpline)),
    fValueNode(offsetof(TECSplineManagerParameters, previousSpline)),
    fValueInt(offsetof(TECSplineManagerParameters, endMode), 4, 0, FBLEND_KEEP),
};
inline constexpr TFEntityClassDescriptor fSplineManagerDescriptor = fDescribeEntityClass(
    "Spline Manager", FENTCLASS_SPLINEMANAGER, nullptr, "CSplineManager", 0xC2F11845u,
    TFValueLayout{fSplineManagerValues, 3, sizeof(TECSplineManagerParameters)}, sizeof(TECSplineManagerParameters));

/// The box values of a class of id 336 or derived from it, else null (null is allowed).
TECTriggerBoxParameters* fTriggerBoxSettings(CFEntityClass* c);
/// The checkpoint values of a class of id 169, else null.
TECTriggerBoxCheckpointParameters* fTriggerBoxCheckpointSettings(CFEntityClass* c);
/// The death-box values of a class of id 305, else null.
TECTriggerBoxDeathboxParameters* fTriggerBoxDeathboxSettings(CFEntityClass* c);
/// The operator values of a class of id 250, else null.
TECTriggerBoxOperatorParameters* fTriggerBoxOperatorSettings(CFEntityClass* c);
/// The camera-hint values of a class of id 288, else null.
TECTriggerBoxCameraHintParameters* fTriggerBoxCameraHintSettings(CFEntityClass* c);
/// The spline-manager values of a class of id 195 or derived from it, else null.
TECSplineManagerParameters* fSplineManagerSettings(CFEntityClass* c);
