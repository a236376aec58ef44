// Walking a patrol spline knot by knot: round and round, or back and forth
// (the end knot is visited twice, once on arrival and once on turning).
#pragma once
#include <cstdint>

enum EPatrolMode : int32_t {
  PATROL_STAND = 0,
  PATROL_SPLINE_LOOP = 1,
  PATROL_SPLINE_PINGPONG = 2,
  PATROL_RANDOM_NAV = 3,
};

/// The class's patrol mode; outside 0-3, or without the node the mode needs, 0 (stand).
EPatrolMode PatrolModeOf(int32_t classValue, bool hasSpline, bool hasRouteMesh);

struct TPatrolKnotWalk {
  int32_t index = 0;
  int32_t step = 1;
};

/// The knot to steer for now, stepping the walk back into range at either end; -1 when the spline has no
/// knots (or the walk cannot come back into range).
int32_t PatrolCurrentKnot(TPatrolKnotWalk& walk, int32_t knotCount, bool pingPong);
/// The knot was reached: the walk moves on by its step.
inline void PatrolKnotReached(TPatrolKnotWalk& walk) { walk.index += walk.step; }
