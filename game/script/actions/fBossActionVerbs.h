// The actions of the rooftop fight: the boss's attacks, its attack cycle and
// hurt, a satellite of a group opened, a window broken.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"

struct TFVerbBossAnimation {
  TFNodeValue boss;
  uint32_t spareCrc;  // read, not used
  uint32_t animation;
};
inline constexpr TFValueDescriptor fVerbBossAnimationValues[] = {
    fValueNode(offsetof(TFVerbBossAnimation, boss)), fValueHex8(offsetof(TFVerbBossAnimation, spareCrc), 0),
    fValueHex8(offsetof(TFVerbBossAnimation, animation), 0)};
inline constexpr TFValueLayout VerbBossAnimationLayout =
    fCompiledValueLayout<fVerbBossAnimationValues, TFVerbBossAnimation>();

FENGINE_ACTION(StartRoofTopBossThrowAttack, "StartRoofTopBossThrowAttack", VerbNode, 0x59724EB8u)
/// (boss, amplitude, seconds)
FENGINE_ACTION(StartRoofTopBossShakeAttack, "StartRoofTopBossShakeAttack", VerbNodeFloatFloat, 0xA0563153u)
FENGINE_ACTION(StartRoofTopBossLaserAttack, "StartRoofTopBossLaserAttack", VerbNode, 0x59724EB8u)
/// (boss, amplitude, seconds)
FENGINE_ACTION(StartRoofTopBossRoarAttack, "StartRoofTopBossRoarAttack", VerbNodeFloatFloat, 0xA0563153u)
FENGINE_ACTION(StartRoofTopBoosAttackSequence, "StartRoofTopBoosAttackSequence", VerbNode, 0x59724EB8u)
/// (boss, -, the animation it plays)
FENGINE_ACTION(StopRoofTopBoosAttackSequence, "StopRoofTopBoosAttackSequence", VerbBossAnimation, 0x37F84075u)
FENGINE_ACTION(HurtRoofTopBossSnivvet, "HurtRoofTopBossSnivvet", VerbNode, 0x59724EB8u)
/// (group of satellites, -)
FENGINE_ACTION(ActivateSatellite, "ActivateSatellite", VerbNodeNode, 0xBC1921D3u)
FENGINE_ACTION(BreakRoofTopWindow, "BreakRoofTopWindow", VerbNode, 0x59724EB8u)

inline constexpr TFSimpleVerbRow fBossActionRows[] = {
    fVerbRow("StartRoofTopBossThrowAttack", StartRoofTopBossThrowAttack, PbfStartRoofTopBossThrowAttack),
    fVerbRow("StartRoofTopBossShakeAttack", StartRoofTopBossShakeAttack, PbfStartRoofTopBossShakeAttack),
    fVerbRow("StartRoofTopBossLaserAttack", StartRoofTopBossLaserAttack, PbfStartRoofTopBossLaserAttack),
    fVerbRow("StartRoofTopBossRoarAttack", StartRoofTopBossRoarAttack, PbfStartRoofTopBossRoarAttack),
    fVerbRow("StartRoofTopBoosAttackSequence", StartRoofTopBoosAttackSequence, PbfStartRoofTopBoosAttackSequence),
    fVerbRow("StopRoofTopBoosAttackSequence", StopRoofTopBoosAttackSequence, PbfStopRoofTopBoosAttackSequence),
    fVerbRow("HurtRoofTopBossSnivvet", HurtRoofTopBossSnivvet, PbfHurtRoofTopBossSnivvet),
    fVerbRow("ActivateSatellite", ActivateSatellite, PbfActivateSatellite),
    fVerbRow("BreakRoofTopWindow", BreakRoofTopWindow, PbfBreakRoofTopWindow),
};

/// Random slots drawn before the first closed satellite in slot order is taken.
inline constexpr int kSatelliteDraws = 64;
/// Opens one closed satellite of the group, drawn at random (empty slots passed over; after kSatelliteDraws
/// draws the first closed one); nothing while one is open or when all are destroyed.
void gActivateSatelliteInGroup(CFWorldNode* group);
/// 1 when every member of the group is a destroyed satellite; 0 without a group.
int gAllSatellitesDestroyed(CFWorldNode* group);
