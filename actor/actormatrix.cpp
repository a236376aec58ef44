/*
 * Multiplies, transposes and inverts matrices as they pass between the two layouts; each routine
 * works from its arguments alone and keeps no state, and the inverse is the one that can refuse
 * its input.
 */
#include "actor/actormatrix.h"

#include <cmath>

#include "kernel/maths/gcmatrix.h"

void bMatMultiplyTranspose(float* out, const float a[4][4], const float b[4][4], int rows) {
  // The whole product is finished in p before out is written, so out may overlap a or b. The
  // translation p[3][0..2] lands in out[3], out[7] and out[11].
  float p[4][4];
  bmGCMatMultiply44(p, a, b);
  const int n = rows == 4 ? 4 : 3;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = p[j][i];
}

void bMatCopyTranspose(float out[4][4], const float* in) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out[r][c] = in[4 * c + r];
    out[r][3] = r == 3 ? 1.0f : 0.0f;
  }
}

int bmMatInverseGCNorm(float out[3][3], float out4[4][4], const float in[4][4]) {
  const float a = in[0][0], b = in[0][1], c = in[0][2];
  const float d = in[1][0], e = in[1][1], f = in[1][2];
  const float g = in[2][0], h = in[2][1], i = in[2][2];
  // Positive and negative terms are summed apart so that pos - neg is their total size: sums of 6
  // and -5 give a determinant of 1 and a ratio of 1/11.
  float pos = 0.0f, neg = 0.0f;
  const float terms[6] = {a * e * i, b * f * g, c * d * h, -c * e * g, -b * d * i, -a * f * h};
  for (float t : terms) (t >= 0.0f ? pos : neg) += t;
  const float det = pos + neg;
  // Relative to the size of its terms a determinant this small is rounding, not a real inverse.
  if (det == 0.0f || std::fabs(det / (pos - neg)) < 1.0e-15f) return 0;
  const float r = 1.0f / det;
  const float inv[3][3] = {{(e * i - f * h) * r, (c * h - b * i) * r, (b * f - c * e) * r},
                           {(f * g - d * i) * r, (a * i - c * g) * r, (c * d - a * f) * r},
                           {(d * h - e * g) * r, (b * g - a * h) * r, (a * e - b * d) * r}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out[row][col] = inv[row][col];
  if (out4)
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) out4[row][col] = inv[row][col];
      out4[row][3] = 0.0f;
    }
  return 1;
}
