// The actions on the flight sections' enemies and the driving opponent: a
// flying enemy's attack started, and the opponent's speed mode and spline.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"

struct TFVerbOpponentSpeed {
  TFNodeValue opponent;
  int8_t catchUp;  // read as an int
  float speed;     // per 60th
  float rate;      // per 60th, a second; 0 at once
};
inline constexpr TFValueDescriptor fVerbOpponentSpeedValues[] = {
    fValueNode(offsetof(TFVerbOpponentSpeed, opponent)), fValueInt(offsetof(TFVerbOpponentSpeed, catchUp), 1, 0),
    fValueFloat(offsetof(TFVerbOpponentSpeed, speed), 0.0f), fValueFloat(offsetof(TFVerbOpponentSpeed, rate), 0.0f)};
inline constexpr TFValueLayout VerbOpponentSpeedLayout =
    fCompiledValueLayout<fVerbOpponentSpeedValues, TFVerbOpponentSpeed>();

/// "TriggerFlyingEnemy" (enemy): in a flight level its attack starts; elsewhere nothing. A node that is no
/// flying enemy does nothing, logged once.
FENGINE_ACTION(TriggerFlyingEnemy, "TriggerFlyingEnemy", VerbNode, 0x59724EB8u)
/// "DrivingSetOpponentSpeed" (opponent, catch-up, speed, rate): catch-up picks the automatic speed; else rate 0
/// fixes the speed, any other rate eases to it. A node that is no opponent, or speeds that are no numbers or
/// below 0, change nothing, logged once.
FENGINE_ACTION(DrivingSetOpponentSpeed, "DrivingSetOpponentSpeed", VerbOpponentSpeed, 0x603427C4u)
/// "DrivingSetOpponentSpline" (opponent, spline manager): the opponent's manager follows it from its start, the
/// opponent put there. A node that is no opponent, or a spline that is no spline manager, change nothing, logged
/// once.
FENGINE_ACTION(DrivingSetOpponentSpline, "DrivingSetOpponentSpline", VerbNodeNode, 0xBC1921D3u)

inline constexpr TFSimpleVerbRow fEnemyActionRows[] = {
    fVerbRow("TriggerFlyingEnemy", TriggerFlyingEnemy, PbfTriggerFlyingEnemy),
    fVerbRow("DrivingSetOpponentSpeed", DrivingSetOpponentSpeed, PbfDrivingSetOpponentSpeed),
    fVerbRow("DrivingSetOpponentSpline", DrivingSetOpponentSpline, PbfDrivingSetOpponentSpline),
};
