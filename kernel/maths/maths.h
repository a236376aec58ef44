// The maths library: start-up, and every part of it for callers that want them all.
#pragma once
#include "kernel/maths/angle.h"
#include "kernel/maths/dataarray.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/geometry.h"
#include "kernel/maths/inertia.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

/// Called by the kernel's start-up; the library keeps no state, so nothing to do.
void bInitMaths();
/// Called by the kernel's shutdown; nothing to release.
void bShutdownMaths();
