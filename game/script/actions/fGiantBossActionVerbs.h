// The giant boss's actions: its animation scale, the freeze of its spline and
// the tremble after it, its laser's pattern and switch, its vertical
// alignment; and the catch-up and tracking speed of a spline traveller's
// manager. A node that is not of the kind an action names, or none, leaves it
// doing nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"

struct TFVerbSetCurrentLaser {
  TFNodeValue boss;
  int32_t pattern;
  float duration;  // seconds
  TFNodeValue startNode;
  TFNodeValue endNode;
};
struct TFVerbEnableLaser {
  int8_t on;
  TFNodeValue boss;  // a rooftop boss, optional
};
struct TFVerbAlignment {
  float alignment;
};
struct TFVerbCatchup {
  TFNodeValue traveller;
  float nearDistance;
  float farDistance;
  float acceleration;
  int32_t followPlayer;
  int8_t inverted;
};

inline constexpr TFValueDescriptor fVerbSetCurrentLaserValues[] = {
    fValueNode(offsetof(TFVerbSetCurrentLaser, boss)), fValueInt(offsetof(TFVerbSetCurrentLaser, pattern), 4, 0),
    fValueFloat(offsetof(TFVerbSetCurrentLaser, duration), 0.0f),
    fValueNode(offsetof(TFVerbSetCurrentLaser, startNode)), fValueNode(offsetof(TFVerbSetCurrentLaser, endNode))};
inline constexpr TFValueDescriptor fVerbEnableLaserValues[] = {fValueInt(offsetof(TFVerbEnableLaser, on), 1, 0),
                                                               fValueNode(offsetof(TFVerbEnableLaser, boss))};
inline constexpr TFValueDescriptor fVerbAlignmentValues[] = {fValueFloat(offsetof(TFVerbAlignment, alignment), 0.0f)};
inline constexpr TFValueDescriptor fVerbCatchupValues[] = {
    fValueNode(offsetof(TFVerbCatchup, traveller)), fValueFloat(offsetof(TFVerbCatchup, nearDistance), 0.0f),
    fValueFloat(offsetof(TFVerbCatchup, farDistance), 0.0f), fValueFloat(offsetof(TFVerbCatchup, acceleration), 0.0f),
    fValueInt(offsetof(TFVerbCatchup, followPlayer), 4, 0), fValueInt(offsetof(TFVerbCatchup, inverted), 1, 0)};
inline constexpr TFValueLayout VerbSetCurrentLaserLayout =
    fCompiledValueLayout<fVerbSetCurrentLaserValues, TFVerbSetCurrentLaser>();
inline constexpr TFValueLayout VerbEnableLaserLayout = fCompiledValueLayout<fVerbEnableLaserValues, TFVerbEnableLaser>();
inline constexpr TFValueLayout VerbAlignmentLayout = fCompiledValueLayout<fVerbAlignmentValues, TFVerbAlignment>();
inline constexpr TFValueLayout VerbCatchupLayout = fCompiledValueLayout<fVerbCatchupValues, TFVerbCatchup>();

/// (boss, scale): a scale that is no number is refused, logged once.
FENGINE_ACTION(SetGiantSnivvetAnimationScale, "SetGiantSnivvetAnimationScale", VerbNodeFloat, 0x3906F5DCu)
/// (boss, freeze): the boss's spline manager frozen or not; the tremble counter back to 0.
FENGINE_ACTION(FreezeSplineTravel, "FreezeSplineTravel", VerbNodeFlag, 0x597147B2u)
/// (boss): two frames of tremble while the spline is frozen.
FENGINE_ACTION(UnfreezeAnimTremble, "Unfreeze Anim Tremble", VerbNode, 0x59724EB8u)
/// (boss, pattern, seconds, start node, end node); the timer is not touched.
FENGINE_ACTION(SetCurrentLaser, "SetCurrentLaser", VerbSetCurrentLaser, 0xFB32115Cu)
/// (on, rooftop boss): the laser of the node running the list, then the rooftop boss's.
FENGINE_ACTION(EnableLaser, "EnableLaser", VerbEnableLaser, 0xEE31F72Cu)
/// (alignment): the level's current giant boss's target alignment; no number is refused, logged once.
FENGINE_ACTION(SetBossVerticalAlignment, "SetBossVerticalAlignment", VerbAlignment, 0xDC6D9AB7u)
/// (traveller, near, far, acceleration, follow the player, inverted): catch-up on.
FENGINE_ACTION(SetCatchupToPlayer, "SetCatchupToPlayer", VerbCatchup, 0x1477DB00u)
/// (traveller, on): the manager's advance mode, catch-up (1) or timed (0).
FENGINE_ACTION(EnableCatchup, "EnableCatchup", VerbNodeFlag, 0x597147B2u)
/// (traveller, target speed, acceleration).
FENGINE_ACTION(SetSplineTrackingSpeed, "SetSplineTrackingSpeed", VerbNodeFloatFloat, 0xA0563153u)

inline constexpr TFSimpleVerbRow fGiantBossActionRows[] = {
    fVerbRow("SetGiantSnivvetAnimationScale", SetGiantSnivvetAnimationScale, PbfSetGiantSnivvetAnimationScale),
    fVerbRow("FreezeSplineTravel", FreezeSplineTravel, PbfFreezeSplineTravel),
    fVerbRow("Unfreeze Anim Tremble", UnfreezeAnimTremble, PbfUnfreezeAnimTremble),
    fVerbRow("SetCurrentLaser", SetCurrentLaser, PbfSetCurrentLaser),
    fVerbRow("EnableLaser", EnableLaser, PbfEnableLaser),
    fVerbRow("SetBossVerticalAlignment", SetBossVerticalAlignment, PbfSetBossVerticalAlignment),
    fVerbRow("SetCatchupToPlayer", SetCatchupToPlayer, PbfSetCatchupToPlayer),
    fVerbRow("EnableCatchup", EnableCatchup, PbfEnableCatchup),
    fVerbRow("SetSplineTrackingSpeed", SetSplineTrackingSpeed, PbfSetSplineTrackingSpeed),
};

class CFWorldNode;
/// "EnableLaser" on a node: a rooftop boss's laser, else a giant boss's, else the giant-form player's.
void gEnableLaserOn(CFWorldNode* node, int on);
/// The rooftop boss's laser by the script's second node: switching off ends only the firing attack.
void gEnableRoofTopLaser(CFWorldNode* boss, int on);
