// Barycentric coordinates of a point in a triangle's plane.
#include <cmath>

#include "collision/primitive_local.h"

namespace bcprim {

namespace {

// Places a projection along an edge: 0 at or before its start, 1 between the ends, 2 at or past
// its end. Comparing with the squared length saves a division: on an edge of length 2, a point 3
// along has s = 6 against 4, so 2.
int Region(float s, float length2) { return s <= 0.0f ? 0 : s >= length2 ? 2 : 1; }

}  // namespace

bool ProjectOntoTriangle(const _TBCollisionTriangle* t, const float* x, Barycentric* out) {
  const float* n = t->normal;
  // Drops the axis where the normal is largest, which keeps the projected triangle as wide as
  // possible.
  int k = 0;
  if (std::fabs(n[1]) >= std::fabs(n[0])) k = 1;
  if (std::fabs(n[2]) >= std::fabs(n[k])) k = 2;
  const int i = k == 0 ? 1 : 0, j = k == 2 ? 1 : 2;
  const float* v0 = t->vertex[0];
  const float e1[2] = {t->vertex[1][i] - v0[i], t->vertex[1][j] - v0[j]};
  const float e2[2] = {t->vertex[2][i] - v0[i], t->vertex[2][j] - v0[j]};
  const float p[2] = {x[i] - v0[i], x[j] - v0[j]};
  const float* d1 = e1;
  const float* d2 = e2;
  // The solve divides by d2[1], so the edge with the larger second component becomes d2. If even
  // that one is tiny, the function fails with the coordinates unset.
  out->exchanged = std::fabs(e2[1]) <= std::fabs(e1[1]);
  if (out->exchanged) {
    if (std::fabs(e1[1]) < bcMinimumSize) return false;
    d1 = e2;
    d2 = e1;
  }
  // Solves p = f * d1 + g * d2. For edges (4, 0) and (0, 2) and p = (1, 1), a is 0.25 and b is
  // 0.5.
  const float f = (p[0] - d2[0] * p[1] / d2[1]) / (d1[0] - d2[0] * d1[1] / d2[1]);
  const float g = (p[1] - f * d1[1]) / d2[1];
  out->a = out->exchanged ? g : f;
  out->b = out->exchanged ? f : g;
  const float eps = bcEpsilon;
  out->inside = out->a >= -eps && out->a <= 1.0f + eps && out->b >= -eps && out->b <= 1.0f + eps &&
                out->a + out->b <= 1.0f + eps;
  const float e3[2] = {e2[0] - e1[0], e2[1] - e1[1]};
  out->r1 = Region(p[0] * e1[0] + p[1] * e1[1], e1[0] * e1[0] + e1[1] * e1[1]);
  out->r2 = Region(p[0] * e2[0] + p[1] * e2[1], e2[0] * e2[0] + e2[1] * e2[1]);
  out->r3 = Region((p[0] - e1[0]) * e3[0] + (p[1] - e1[1]) * e3[1], e3[0] * e3[0] + e3[1] * e3[1]);
  return true;
}

}  // namespace bcprim
