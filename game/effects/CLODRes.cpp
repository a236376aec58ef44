#include "game/effects/CLODRes.h"

#include <cfloat>

#include "kernel/random.h"

namespace {
// The view's scale of distances; the camera's own distance is taken as it is.
constexpr float kViewDistanceScale = 1.0f;
}  // namespace

int CLODRes::UpdateForDistance(float d, int force) {
  if (!force && timer <= interval) return 0;
  distance = d;
  scaledDistance = d * kViewDistanceScale;
  apparentSize = scaledDistance != 0.0f ? objectSize / scaledDistance : FLT_MAX;
  if (!(flags & LODRES_NOFACTOR)) {
    const float range = upperSize - lowerSize;
    float t = range != 0.0f ? (apparentSize - lowerSize) / range : 1.0f;
    if (flags & LODRES_CLAMP) t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    factor = valueAtSmallSize + (valueAtLargeSize - valueAtSmallSize) * t;
  }
  // Props made on the same frame would all measure on the same frame again: the first delay is spread.
  timer = !measured && (flags & LODRES_RANDOMFIRSTTIMER) ? interval * float(bkRandomDraw()) / 32767.0f : 0.0f;
  measured = 1;
  return 1;
}
