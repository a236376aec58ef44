// The spline manager's services the props use while the timeline itself is
// not built: the test whether a distance along a spline is past a knot.
#pragma once

class CFWorldNodeSpline;

class CSplineManager {
 public:
  /// 1 when `distance` along the spline is past knot `knot` in the direction of travel: knot 0 by any
  /// distance above 0 going forward; any other by the sum of the segments before it. 0 without a spline and
  /// for a knot at or beyond the knot count.
  static int IsDistancePastSplineKnot(const CFWorldNodeSpline* spline, unsigned knot, float distance, int forward);
};
