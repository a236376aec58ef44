// The spline actions built so far: a manager's next spline, which lives in its
// class and so changes for every manager of that class, and the target speed
// of a spline camera's manager.
#pragma once

#include "world/fEngineVerbs.h"

/// "SetNextSpline": the first node's spline-manager class names the second node as its next spline (none
/// when that is no spline manager). A first node that is no spline manager does nothing, logged once.
FENGINE_ACTION(SetNextSpline, "SetNextSpline", VerbNodeNode, 0xBC1921D3u)
/// "SetTargetFlightSpeed": the spline camera's manager eases to the target speed (units per second) at the
/// acceleration (units per second², 0 at once). A node that is no spline camera with a manager, or values that
/// are no numbers, change nothing, logged once.
FENGINE_ACTION(SetTargetFlightSpeed, "SetTargetFlightSpeed", VerbNodeFloatFloat, 0xA0563153u)
