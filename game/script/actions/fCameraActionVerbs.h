// The camera actions: activating or switching to a camera node through the
// level's camera manager, a camera's field of view, target and tracking
// switches, a shake whose strength falls with the distance between two
// nodes, the side-on and rail cameras' settings, and the three push and pop
// verbs that read their values and do nothing. A node that did not resolve,
// or one of another kind, leaves an action doing nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

// Bytes are read as ints and kept in signed bytes.
struct TFVerbPushOneShotCamera {
  TFNodeValue camera;
  int8_t pushMode;
  float pushTime;
  int8_t pushOption1;
  int8_t pushOption2;
  int8_t pushOption3;
};
struct TFVerbSwitchToCamera {
  TFNodeValue camera;
  int32_t switchType;   // EQMVSwitchCamType
  int32_t blendMethod;  // EQMVBlendMethod
  float blendTime;      // seconds
  int8_t holdWorld;
  int8_t holdObjects;
  int8_t holdPlayer;
  int8_t holdEnemies;
  int8_t holdSplineMovers;
};
struct TFVerbSet2_5DCameraOffsets {
  TFNodeValue camera;
  float offset[4];    // the fourth is 1.0
  float rotation[4];  // degrees; the fourth is 1.0
};
struct TFVerbDistanceScaledCameraWobble {
  TFNodeValue nodeA;
  TFNodeValue nodeB;
  float maxDistance;
  float amplitude;
  float fullStrengthPercent;  // of maxDistance, inside which the shake is whole
  float duration;             // seconds
  float frequency;            // cycles per second
  int32_t kind;               // 2: along a sine; others at random
};
struct TFVerbSetCameraTrackingState {
  TFNodeValue camera;
  uint8_t tracking;
  uint8_t trackReversed;
};
struct TFVerbSetCameraTarget {
  TFNodeValue camera;
  TFNodeValue target;
  int8_t snap;
};

inline constexpr TFValueDescriptor fVerbPushOneShotCameraValues[] = {
    fValueNode(offsetof(TFVerbPushOneShotCamera, camera)),
    fValueInt(offsetof(TFVerbPushOneShotCamera, pushMode), 1, 0),
    fValueFloat(offsetof(TFVerbPushOneShotCamera, pushTime), 0.0f),
    fValueInt(offsetof(TFVerbPushOneShotCamera, pushOption1), 1, 0),
    fValueInt(offsetof(TFVerbPushOneShotCamera, pushOption2), 1, 0),
    fValueInt(offsetof(TFVerbPushOneShotCamera, pushOption3), 1, 0)};
inline constexpr TFValueDescriptor fVerbSwitchToCameraValues[] = {
    fValueNode(offsetof(TFVerbSwitchToCamera, camera)),
    fValueInt(offsetof(TFVerbSwitchToCamera, switchType), 4, 0),
    fValueInt(offsetof(TFVerbSwitchToCamera, blendMethod), 4, 0),
    fValueFloat(offsetof(TFVerbSwitchToCamera, blendTime), 0.0f),
    fValueInt(offsetof(TFVerbSwitchToCamera, holdWorld), 1, 0),
    fValueInt(offsetof(TFVerbSwitchToCamera, holdObjects), 1, 0),
    fValueInt(offsetof(TFVerbSwitchToCamera, holdPlayer), 1, 0),
    fValueInt(offsetof(TFVerbSwitchToCamera, holdEnemies), 1, 0),
    fValueInt(offsetof(TFVerbSwitchToCamera, holdSplineMovers), 1, 0)};
inline constexpr TFValueDescriptor fVerbSet2_5DCameraOffsetsValues[] = {
    fValueNode(offsetof(TFVerbSet2_5DCameraOffsets, camera)),
    fValueVector3(offsetof(TFVerbSet2_5DCameraOffsets, offset), 0.0f),
    fValueVector3(offsetof(TFVerbSet2_5DCameraOffsets, rotation), 0.0f)};
inline constexpr TFValueDescriptor fVerbDistanceScaledCameraWobbleValues[] = {
    fValueNode(offsetof(TFVerbDistanceScaledCameraWobble, nodeA)),
    fValueNode(offsetof(TFVerbDistanceScaledCameraWobble, nodeB)),
    fValueFloat(offsetof(TFVerbDistanceScaledCameraWobble, maxDistance), 0.0f),
    fValueFloat(offsetof(TFVerbDistanceScaledCameraWobble, amplitude), 0.0f),
    fValueFloat(offsetof(TFVerbDistanceScaledCameraWobble, fullStrengthPercent), 0.0f),
    fValueFloat(offsetof(TFVerbDistanceScaledCameraWobble, duration), 0.0f),
    fValueFloat(offsetof(TFVerbDistanceScaledCameraWobble, frequency), 0.0f),
    fValueInt(offsetof(TFVerbDistanceScaledCameraWobble, kind), 4, 0)};
inline constexpr TFValueDescriptor fVerbSetCameraTargetValues[] = {
    fValueNode(offsetof(TFVerbSetCameraTarget, camera)), fValueNode(offsetof(TFVerbSetCameraTarget, target)),
    fValueInt(offsetof(TFVerbSetCameraTarget, snap), 1, 0)};

inline constexpr TFValueDescriptor fVerbSetCameraTrackingStateValues[] = {
    fValueNode(offsetof(TFVerbSetCameraTrackingState, camera)),
    fValueUInt(offsetof(TFVerbSetCameraTrackingState, tracking), 1, 0),
    fValueUInt(offsetof(TFVerbSetCameraTrackingState, trackReversed), 1, 0)};

inline constexpr TFValueLayout VerbPushOneShotCameraLayout =
    fCompiledValueLayout<fVerbPushOneShotCameraValues, TFVerbPushOneShotCamera>();
inline constexpr TFValueLayout VerbSwitchToCameraLayout =
    fCompiledValueLayout<fVerbSwitchToCameraValues, TFVerbSwitchToCamera>();
inline constexpr TFValueLayout VerbSet2_5DCameraOffsetsLayout =
    fCompiledValueLayout<fVerbSet2_5DCameraOffsetsValues, TFVerbSet2_5DCameraOffsets>();
inline constexpr TFValueLayout VerbDistanceScaledCameraWobbleLayout =
    fCompiledValueLayout<fVerbDistanceScaledCameraWobbleValues, TFVerbDistanceScaledCameraWobble>();
inline constexpr TFValueLayout VerbSetCameraTargetLayout =
    fCompiledValueLayout<fVerbSetCameraTargetValues, TFVerbSetCameraTarget>();
inline constexpr TFValueLayout VerbSetCameraTrackingStateLayout =
    fCompiledValueLayout<fVerbSetCameraTrackingStateValues, TFVerbSetCameraTrackingState>();

/// "ActivateCamera": the level's manager makes the node active at once (exit and entry lists, holds).
FENGINE_ACTION(ActivateCamera, "ActivateCamera", VerbNode, 0x59724EB8u)
FENGINE_ACTION(PushCamera, "PushCamera", VerbNodeFlag, 0x597147B2u)
FENGINE_ACTION(PopCamera, "PopCamera", VerbNone, 0u)
FENGINE_ACTION(PushOneShotCamera, "PushOneShotCamera", VerbPushOneShotCamera, 0xF728D7E4u)
/// "SwitchToCamera": nothing when the node is the active one already; else the manager's switch, the five
/// switches being the holds of a blend. A blend time that is not finite is refused with a log line.
FENGINE_ACTION(SwitchToCamera, "SwitchToCamera", VerbSwitchToCamera, 0xE7A415D2u)
/// "SetCameraFOV": degrees, applied at once when it changes. A value outside (0, 180) is refused, logged.
FENGINE_ACTION(SetCameraFOV, "SetCameraFOV", VerbNodeFloat, 0x3906F5DCu)
/// "Set2_5DCameraOffsets", "Set2_5DCameraDistance": only on a side-on camera of a "Camera 2_5D" class or one
/// derived from it; the distance verb takes a target scale and an easing rate (clamped to 0-100), in percent.
/// Values that are not numbers are refused, logged.
FENGINE_ACTION(Set2_5DCameraOffsets, "Set2_5DCameraOffsets", VerbSet2_5DCameraOffsets, 0xFA9ABB3Bu)
/// "DistanceScaledCameraWobble": whole inside the full-strength share of the distance, falling linearly to
/// nothing at `maxDistance`; nothing with either node missing. Values that are not finite are refused, logged.
/// Under wobblelog=1 each run logs the distance and the amplitude asked for.
FENGINE_ACTION(DistanceScaledCameraWobble, "DistanceScaledCameraWobble", VerbDistanceScaledCameraWobble,
               0xD051EECEu)
/// "SetCameraTarget": the camera tracks the target from now on; with `snap` it is on it at once.
FENGINE_ACTION(SetCameraTarget, "SetCameraTarget", VerbSetCameraTarget, 0x7EEB309Cu)
FENGINE_ACTION(Set2_5DCameraDistance, "Set2_5DCameraDistance", VerbNodeFloatFloat, 0xA0563153u)
/// "SetRailCameraSplineSpeed", "SetRailCameraOrientationSpeed": only on a "Rail Camera" or one derived from it.
FENGINE_ACTION(SetRailCameraSplineSpeed, "SetRailCameraSplineSpeed", VerbNodeFloat, 0x3906F5DCu)
FENGINE_ACTION(SetRailCameraOrientationSpeed, "SetRailCameraOrientationSpeed", VerbNodeFloat, 0x3906F5DCu)
/// "SetCameraTrackingState": only on a "Camera Base" or one derived from it; `trackReversed` is taken only when
/// `tracking` is non-zero.
FENGINE_ACTION(SetCameraTrackingState, "SetCameraTrackingState", VerbSetCameraTrackingState, 0x2CC3E663u)

/// The share of a shake's amplitude at distance `d`: 1 inside `fullStrengthPercent` of `maxDistance`, falling
/// linearly to 0 at `maxDistance`; 0 at or beyond it (and for a distance that is no number).
float gWobbleScale(float d, float maxDistance, float fullStrengthPercent);
