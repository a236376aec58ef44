/*
 * Slab test of a segment against a box: bounds that do not strictly overlap reject at once, a
 * start inside accepts, and otherwise the entry and exit parameters decide, with 0 to 1 spanning
 * the segment.
 */
#include "collision/collision_ray.h"

#include <cfloat>

int bcFastRayAABoxCheck(const _TBCollRay* ray, const _TBCollisionAABox* box) {
  for (int k = 0; k < 3; ++k)
    if (!(ray->box.max[k] > box->min[k] && ray->box.min[k] < box->max[k])) return 0;
  const float* s = ray->start;
  if (s[0] > box->min[0] && s[0] < box->max[0] && s[1] > box->min[1] && s[1] < box->max[1] && s[2] > box->min[2] &&
      s[2] < box->max[2])
    return 1;
  float tmin = -FLT_MAX, tmax = FLT_MAX;
  for (int k = 0; k < 3; ++k) {
    const float rec = ray->reciprocal[k];
    // Zero marks an axis without movement, which the bounds overlap has already settled.
    if (rec == 0.0f) continue;
    float t0 = (box->min[k] - s[k]) * rec, t1 = (box->max[k] - s[k]) * rec;
    if (t0 > t1) {
      const float t = t0;
      t0 = t1;
      t1 = t;
    }
    if (t0 > tmin) tmin = t0;
    if (t1 < tmax) tmax = t1;
  }
  if (tmin > tmax || tmax < 0.0f) return 0;
  return tmin <= 1.0f ? 1 : 0;
}
