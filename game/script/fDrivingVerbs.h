// The driving levels' script actions on the player's car and the driving
// camera: checkpoints, boosts, the camera's accuracy, the start countdown,
// stopping the car and ending the race. Each acts on the first player's Drive
// state; without a driving player it does nothing, but for the start, which
// waits for the state's entry.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

// Bytes are read as ints and kept in signed bytes.
struct TFVerbDrivingReachCheckpoint {
  float extraTime;  // seconds
  int8_t spareValue;  // read, not used
  int8_t checkpoint;
  int8_t lapCheckpoint;
};
struct TFVerbSpeedupPlayer {
  float boostTime;  // seconds
  float boostValue;  // top-speed factor
  float boostStrength;  // acceleration factor
};
struct TFVerbChangeCameraAccuracy {
  float blendInTime;  // seconds
  float holdTime;
  float blendOutTime;
  float accuracy;  // 0 to 5
};

inline constexpr TFValueDescriptor fVerbDrivingReachCheckpointValues[] = {
    fValueFloat(offsetof(TFVerbDrivingReachCheckpoint, extraTime), 0.0f),
    fValueInt(offsetof(TFVerbDrivingReachCheckpoint, spareValue), 1, 0),
    fValueInt(offsetof(TFVerbDrivingReachCheckpoint, checkpoint), 1, 0),
    fValueInt(offsetof(TFVerbDrivingReachCheckpoint, lapCheckpoint), 1, 0)};
inline constexpr TFValueDescriptor fVerbSpeedupPlayerValues[] = {
    fValueFloat(offsetof(TFVerbSpeedupPlayer, boostTime), 0.0f),
    fValueFloat(offsetof(TFVerbSpeedupPlayer, boostValue), 0.0f),
    fValueFloat(offsetof(TFVerbSpeedupPlayer, boostStrength), 0.0f)};
inline constexpr TFValueDescriptor fVerbChangeCameraAccuracyValues[] = {
    fValueFloat(offsetof(TFVerbChangeCameraAccuracy, blendInTime), 0.0f),
    fValueFloat(offsetof(TFVerbChangeCameraAccuracy, holdTime), 0.0f),
    fValueFloat(offsetof(TFVerbChangeCameraAccuracy, blendOutTime), 0.0f),
    fValueFloat(offsetof(TFVerbChangeCameraAccuracy, accuracy), 0.0f)};

inline constexpr TFValueLayout VerbDrivingReachCheckpointLayout =
    fCompiledValueLayout<fVerbDrivingReachCheckpointValues, TFVerbDrivingReachCheckpoint>();
inline constexpr TFValueLayout VerbSpeedupPlayerLayout =
    fCompiledValueLayout<fVerbSpeedupPlayerValues, TFVerbSpeedupPlayer>();
inline constexpr TFValueLayout VerbChangeCameraAccuracyLayout =
    fCompiledValueLayout<fVerbChangeCameraAccuracyValues, TFVerbChangeCameraAccuracy>();

/// "DrivingReachCheckpoint": the checkpoint (the lap line with the last byte) reached, with its extra seconds.
FENGINE_ACTION(DrivingReachCheckpoint, "DrivingReachCheckpoint", VerbDrivingReachCheckpoint, 0x70A234B1u)
/// "SpeedupPlayer": a boost of the seconds and the two factors given.
FENGINE_ACTION(SpeedupPlayer, "SpeedupPlayer", VerbSpeedupPlayer, 0x803AA57Bu)
/// "ChangeCameraAccuracy": the current driving camera's accuracy rises to the one given, holds, falls back.
FENGINE_ACTION(ChangeCameraAccuracy, "ChangeCameraAccuracy", VerbChangeCameraAccuracy, 0xAF8D1A41u)
/// "StartDrivingCountdown": the start countdown runs (from the Drive state's entry when asked before it).
FENGINE_ACTION(StartDrivingCountdown, "StartDrivingCountdown", VerbNone, 0u)
/// "ZeroCarVelocity": the car stops where it is.
FENGINE_ACTION(ZeroCarVelocity, "ZeroCarVelocity", VerbNone, 0u)
/// "DrivingEndRace": the car halts, falls silent and hides its smoke and marks.
FENGINE_ACTION(DrivingEndRace, "DrivingEndRace", VerbNone, 0u)

inline constexpr TFSimpleVerbRow fDrivingActionRows[] = {
    fVerbRow("DrivingReachCheckpoint", DrivingReachCheckpoint, PbfDrivingReachCheckpoint),
    fVerbRow("SpeedupPlayer", SpeedupPlayer, PbfSpeedupPlayer),
    fVerbRow("ChangeCameraAccuracy", ChangeCameraAccuracy, PbfChangeCameraAccuracy),
    fVerbRow("StartDrivingCountdown", StartDrivingCountdown, PbfStartDrivingCountdown),
    fVerbRow("ZeroCarVelocity", ZeroCarVelocity, PbfZeroCarVelocity),
    fVerbRow("DrivingEndRace", DrivingEndRace, PbfDrivingEndRace),
};
