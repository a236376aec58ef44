/*
 * Picks a patrol mode the level can support and keeps a knot walk within its spline.
 */
#include "game/enemies/PatrolRoute.h"

EPatrolMode PatrolModeOf(int32_t classValue, bool hasSpline, bool hasRouteMesh) {
  switch (classValue) {
    case PATROL_SPLINE_LOOP:
    case PATROL_SPLINE_PINGPONG:
      return hasSpline ? EPatrolMode(classValue) : PATROL_STAND;
    case PATROL_RANDOM_NAV:
      return hasRouteMesh ? PATROL_RANDOM_NAV : PATROL_STAND;
    default:
      return PATROL_STAND;
  }
}

int32_t PatrolCurrentKnot(TPatrolKnotWalk& walk, int32_t knotCount, bool pingPong) {
  if (walk.index >= 0 && walk.index < knotCount) return walk.index;
  if (pingPong) {
    // With three knots, index 3 turns the step to -1 and gives 2 again, so the walk runs 0, 1, 2,
    // 2, 1, 0, 0, 1.
    walk.step = -walk.step;
    walk.index += walk.step;
  } else {
    walk.index = 0;
  }
  return walk.index >= 0 && walk.index < knotCount ? walk.index : -1;
}
