// The spline evaluation's cubic basis and its table, filled once per run.
#include <gtest/gtest.h>

#include "nodes/splineBasis.h"

namespace {

TEST(SplineBasis, WeightsAndTheirTable) {
  struct Case {
    int i;
    float t, weight;
  } cases[] = {
      {0, 0.0f, 1.0f}, {3, 0.0f, 0.0f}, {0, 0.5f, 0.125f}, {1, 0.5f, 0.375f},
      {2, 0.5f, 0.375f}, {3, 1.0f, 1.0f}, {1, 1.0f, 0.0f}, {2, 1e-6f, 0.0f},  // 3e-12: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + " at " + std::to_string(c.t));
    if (c.i == 2 && c.t < 1e-3f) {
      EXPECT_GT(Blend(c.i, c.t), 0.0f);
      EXPECT_EQ(Blend(c.i, 1e-8f), 0.0f);  // 3e-16 is below the cut
    } else {
      EXPECT_FLOAT_EQ(Blend(c.i, c.t), c.weight);
    }
  }
  fFillBlendLUT();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j <= QMV_BLENDLUT_STEPS; ++j) ASSERT_EQ(blendLUT[i][j], Blend(i, j / 200.0f)) << i << "," << j;
  for (int j = 0; j <= QMV_BLENDLUT_STEPS; j += 25) {
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) sum += blendLUT[i][j];
    EXPECT_NEAR(sum, 1.0f, 1e-6f) << j;
  }
  // A second spline leaves the table alone.
  const float kept = blendLUT[1][100];
  blendLUT[1][100] = -1.0f;
  fFillBlendLUT();
  EXPECT_EQ(blendLUT[1][100], -1.0f);
  blendLUT[1][100] = kept;
}

}  // namespace
