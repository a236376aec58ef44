/*
 * Rebuilds a transform's inverse only when the eleven words that shape it differ from the kept
 * ones.
 */
#include "framework/TFInverseCache.h"

#include <cstring>

#include "framework/CFTransform.h"

const float (*TFInverseCache::Of(const CFTransform& t))[4] {
  uint32_t now[11];
  std::memcpy(now, t.position, 3 * sizeof(float));
  std::memcpy(now + 3, t.rotation, 4 * sizeof(float));
  std::memcpy(now + 7, t.scale, 3 * sizeof(float));
  // Masked so that a change of FTRANSFORM_CHANGED alone does not force a rebuild.
  now[10] = t.flags & (FTRANSFORM_HAS_SCALE | FTRANSFORM_HAS_ROTATION);
  if (!valid || std::memcmp(now, placement, sizeof now) != 0) {
    t.GetInverseMatrix(inverse);
    std::memcpy(placement, now, sizeof now);
    valid = true;
  }
  return inverse;
}
