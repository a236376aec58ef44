/*
 * Computes the four cubic Bernstein weights and tabulates them for t from 0 to 1. For example,
 * Blend(1, 0.5) is 3 * 0.5 * 0.25 = 0.375. fFillBlendLUT must run before blendLUT is read; later
 * calls return at once.
 */
#include "nodes/splineBasis.h"

#include <cmath>

float blendLUT[4][QMV_BLENDLUT_STEPS + 1];

namespace {
bool blendLUTFilled = false;
}

float Blend(int i, float t) {
  static constexpr float kCoefficients[4] = {1.0f, 3.0f, 3.0f, 1.0f};
  if (i < 0 || i > 3) return 0.0f;
  float value = kCoefficients[i];
  for (int k = 0; k < i; ++k) value *= t;
  for (int k = i; k < 3; ++k) value *= 1.0f - t;
  return std::fabs(value) < 1e-15f ? 0.0f : value;
}

void fFillBlendLUT() {
  if (blendLUTFilled) return;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j <= QMV_BLENDLUT_STEPS; ++j)
      blendLUT[i][j] = Blend(i, static_cast<float>(j) / static_cast<float>(QMV_BLENDLUT_STEPS));
  blendLUTFilled = true;
}
