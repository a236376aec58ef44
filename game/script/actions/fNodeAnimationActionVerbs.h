// Actions on any node: one actor's animation kept at another's progress, a
// node turned by angles (found by name at run time when fix-up did not find
// it), and the roof-top level's set-up verb, which does nothing.
#pragma once

#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

/// "SynchroniseAnimation": (follower, leader) the follower's current clip is posed at the leader's progress
/// through its own and held there for the frame. Nothing unless both have an animating actor with an
/// instance and the follower's current queue entry has a clip. Under synclog=1 each run logs the progress.
FENGINE_ACTION(SynchroniseAnimation, "SynchroniseAnimation", VerbNodeNode, 0xBC1921D3u)
/// "RotateNodeSafe": (node, degrees about x, y and z, world axes) turned about its own axes (0) or the
/// world's (non-zero). A node not found at fix-up is looked for by name at every run and kept once found
/// (logged then).
FENGINE_ACTION(RotateNodeSafe, "RotateNodeSafe", VerbNodeVector, 0x6DF924F6u)
/// "Set Snivvet Level": does nothing.
FENGINE_ACTION(SetSnivvetLevel, "Set Snivvet Level", VerbNone, 0u)

inline constexpr TFSimpleVerbRow fNodeAnimationActionRows[] = {
    fVerbRow("SynchroniseAnimation", SynchroniseAnimation, PbfSynchroniseAnimation),
    fVerbRow("RotateNodeSafe", RotateNodeSafe, PbfRotateNodeSafe),
    fVerbRow("Set Snivvet Level", SetSnivvetLevel, PbfSetSnivvetLevel),
};
