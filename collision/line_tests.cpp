// Segment tests against points, planes, segments, triangles and boxes. So far
// only the closest points of two segments: the family has no rows, so its
// cells of the dispatch table hold the pending placeholder
// (collision/pair_table.h).
#include <cmath>

#include "collision/line_tests.h"
#include "collision/pair_table.h"
#include "kernel/maths/geometry.h"
#include "kernel/maths/vector.h"

namespace {

// The point of from-to at the parameter of p projected on it, clamped to the ends.
void ClampedProjection(float* out, const float* p, const float* from, const float* to) {
  float d[4], rel[4];
  bmVanillaVectorSub(d, to, from);
  bmVanillaVectorSub(rel, p, from);
  const float dd = bmVanillaVectorSquaredLen(d);
  const float k = dd == 0.0f ? 0.0f : bmVanillaVectorDot(rel, d) / dd;
  if (k <= 0.0f) bmVanillaVectorCopy(out, from);
  else if (k >= 1.0f) bmVanillaVectorCopy(out, to);
  else bmVanillaVectorCMulAdd(out, d, k, from);
}

}  // namespace

float bcSegmentSegmentClosestPoint(float* onA, float* onB, const _TBCollisionLine* a, const _TBCollisionLine* b,
                                   float limit) {
  const float* a0 = a->start;
  const float* a1 = a->end;
  float u[4], v[4];
  bmVanillaVectorSub(u, a1, a0);
  bmVanillaVectorSub(v, b->end, b->start);
  float dist, s, t;
  if (!bmVanillaVectorIntersectInfiniteLines(a0, a1, b->start, b->end, &dist, &s, &t)) {
    // Parallel: B taken the same way as A, then the middle of the overlap of their projections on A.
    const float* bs = b->start;
    const float* be = b->end;
    if (bmVanillaVectorDot(v, u) < 0.0f) {
      bs = b->end;
      be = b->start;
      bmVanillaVectorNegate(v);
    }
    const float uu = bmVanillaVectorSquaredLen(u);
    float rel[4];
    bmVanillaVectorSub(rel, bs, a0);
    const float ps = bmVanillaVectorDot(rel, u), pe = ps + bmVanillaVectorDot(v, u);
    if (uu <= ps) {
      bmVanillaVectorCopy(onA, a1);
      bmVanillaVectorCopy(onB, bs);
    } else if (pe <= 0.0f) {
      bmVanillaVectorCopy(onA, a0);
      bmVanillaVectorCopy(onB, be);
    } else {
      const float m = 0.5f * (std::fmin(pe, uu) + std::fmax(0.0f, ps));
      bmVanillaVectorCMulAdd(onA, u, m / uu, a0);
      bmVanillaVectorCMulAdd(onB, u, (m - ps) / uu, bs);
    }
  } else {
    const bool sOut = s < 0.0f || s > 1.0f, tOut = t < 0.0f || t > 1.0f;
    const float* nearA = s < 0.0f ? a0 : a1;
    const float* farA = s < 0.0f ? a1 : a0;
    const float* nearB = t < 0.0f ? b->start : b->end;
    const float* farB = t < 0.0f ? b->end : b->start;
    if (!sOut && !tOut) {
      bmVanillaVectorCMulAdd(onA, u, s, a0);
      bmVanillaVectorCMulAdd(onB, v, t, b->start);
    } else if (!sOut) {
      bmVanillaVectorCopy(onB, nearB);
      ClampedProjection(onA, nearB, a0, a1);
    } else if (!tOut) {
      bmVanillaVectorCopy(onA, nearA);
      ClampedProjection(onB, nearA, b->start, b->end);
    } else {
      ClampedProjection(onA, nearB, farA, nearA);
      ClampedProjection(onB, nearA, farB, nearB);
    }
  }
  const float d2 = bmVanillaVectorSquaredDistance(onA, onB);
  if (limit != 0.0f && d2 > limit * limit) return -1.0f;
  return std::sqrt(d2);
}

const TBCollisionFamily bcLineTests = BC_EMPTY_FAMILY("line");
