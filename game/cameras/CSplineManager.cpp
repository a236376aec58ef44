#include "game/cameras/CSplineManager.h"

#include "nodes/CFWorldNodeSpline.h"

int CSplineManager::IsDistancePastSplineKnot(const CFWorldNodeSpline* spline, unsigned knot, float distance,
                                             int forward) {
  // A knot equal to the count would sum one segment past an open spline's last.
  if (!spline || spline->knotCount <= 0 || knot >= unsigned(spline->knotCount)) return 0;
  if (knot == 0) return forward && distance > 0.0f ? 1 : 0;
  float before = 0.0f;
  for (unsigned k = 0; k < knot && int(k) < spline->segmentCount; ++k) before += spline->segments[k].length;
  return (forward && distance > before) || (!forward && distance < before) ? 1 : 0;
}
