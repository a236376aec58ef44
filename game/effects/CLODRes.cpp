#include "game/effects/CLODRes.h"

#include <cfloat>

#include "display/view.h"
#include "framework/CFSystem.h"
#include "kernel/random.h"

int CLODRes::Measure(float d) {
  distance = d;
  // A wider view shows a thing smaller at the same distance.
  scaledDistance = d * bViewInfo.sinHalfH;
  apparentSize = scaledDistance != 0.0f ? objectSize / scaledDistance : FLT_MAX;
  if (!(flags & LODRES_NOFACTOR)) {
    const float range = upperSize - lowerSize;
    float t = range != 0.0f ? (apparentSize - lowerSize) / range : 0.0f;
    if (flags & LODRES_CLAMP) t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    factor = valueAtSmallSize + t * (valueAtLargeSize - valueAtSmallSize);
  }
  // Records set up on the same frame would all measure on the same frame again: a flagged one starts its
  // timer somewhere in the interval, once.
  if (flags & LODRES_RANDOMFIRSTTIMER) {
    flags &= ~LODRES_RANDOMFIRSTTIMER;
    timer = interval * float(bkRandomDraw()) / 32767.0f;
  } else {
    timer = 0.0f;
  }
  timer += CFSystem::deltaTSeconds;
  measured = 1;
  return 1;
}
