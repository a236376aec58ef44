// The spline actions built so far: a manager's next spline, which lives in its
// class and so changes for every manager of that class.
#pragma once

#include "world/fEngineVerbs.h"

/// "SetNextSpline": the first node's spline-manager class names the second node as its next spline (none
/// when that is no spline manager). A first node that is no spline manager does nothing, logged once.
FENGINE_ACTION(SetNextSpline, "SetNextSpline", VerbNodeNode, 0xBC1921D3u)
