// The cubic Bezier basis of spline evaluation: the four Bernstein weights,
// and their table at 201 steps of the parameter that the approximate segment
// evaluation reads, filled once per run by the first spline made.
#pragma once

constexpr int QMV_BLENDLUT_STEPS = 200;

/// Row i, entry j: Blend(i, j / 200).
extern float blendLUT[4][QMV_BLENDLUT_STEPS + 1];

/// The weight c[i] t^i (1 - t)^(3 - i) with c = (1, 3, 3, 1), i 0 to 3; 0 when its magnitude is below 1e-15.
float Blend(int i, float t);
/// Fills blendLUT the first time it is called in a run; later calls leave it as it is.
void fFillBlendLUT();
