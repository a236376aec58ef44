/*
 * Finds closest points and distances between points, segments and infinite lines, and tests line
 * pairs for crossing. The functions on collision lines project with an undivided dot product and
 * measure to the resulting point. The two distance functions on point pairs share MakeFrame, which
 * lets them get the distance without building the closest point, so that output is optional there.
 */
#include "kernel/maths/geometry.h"

#include <cfloat>

#include "kernel/maths/maths_local.h"
#include "kernel/maths/vector.h"

using namespace bmaths;

// Comparing k with 0 and dd clamps to the segment before any division. For a segment from (0,0,0)
// to (4,0,0) and p (1,3,0), k is 4 and dd 16, so closest is a quarter of the way along, at
// (1,0,0), and the distance is 3. closest is read back for the distance, so it can't be null.
float bmGeomDistanceFromLine(const _TBCollisionLine* line, const float* p, float* closest) {
  float d[4], ap[4];
  bmVanillaVectorSub(d, line->end, line->start);
  bmVanillaVectorSub(ap, p, line->start);
  const float k = bmVanillaVectorDot(d, ap);
  const float dd = bmVanillaVectorSquaredLen(d);
  if (k < 0.0f || dd == 0.0f) {
    // A zero-length segment is its start point (rather than 0/0).
    bmVanillaVectorAdd(closest, bIdentityVector, line->start);
    closest[3] = 1.0f;
  } else if (k > dd) {
    bmVanillaVectorAdd(closest, d, line->start);
  } else {
    bmVanillaVectorCMulAdd(closest, d, k / dd, line->start);
  }
  return bmVanillaVectorDistance(p, closest);
}

float bmGeomDistanceFromInfiniteLine(const _TBCollisionLine* line, const float* p, float* foot) {
  float d[4], ap[4];
  bmVanillaVectorSub(d, line->end, line->start);
  bmVanillaVectorSub(ap, p, line->start);
  const float dd = bmVanillaVectorSquaredLen(d);
  // s is not clamped, so the foot may lie before start or beyond end.
  const float s = dd == 0.0f ? 0.0f : bmVanillaVectorDot(d, ap) / dd;
  bmVanillaVectorCMulAdd(foot, d, s, line->start);
  return bmVanillaVectorDistance(p, foot);
}

// dir need not be unit length, because the dot product is divided by its squared length.
void bmGeomGetClosestPointOnInfiniteLine(const float* origin, const float* dir, const float* p, float* out) {
  float op[4];
  bmVanillaVectorSub(op, p, origin);
  const float dd = bmVanillaVectorSquaredLen(dir);
  const float s = dd == 0.0f ? 0.0f : bmVanillaVectorDot(dir, op) / dd;
  bmVanillaVectorCMulAdd(out, dir, s, origin);
}

// The return value is the fraction of the way from the origin to end, not a distance.
float bmGeomGetClosestPointOnOriginLineSegment(const float* end, const float* p, float* out) {
  const float k = bmVanillaVectorDot(end, p);
  if (k < 0.0f) {
    bmVanillaVectorCopy(out, bIdentityVector);
    return 0.0f;
  }
  const float ee = bmVanillaVectorSquaredLen(end);
  if (k > ee) {
    bmVanillaVectorCopy(out, end);
    return 1.0f;
  }
  const float s = k / ee;
  bmVanillaVectorCMul(out, end, s);
  return s;
}

int bmGeomLineLine2D(const _TBCollisionLine2D* l1, const _TBCollisionLine2D* l2) {
  const float d1x = l1->x1 - l1->x0, d1y = l1->y1 - l1->y0;
  const float d2x = l2->x1 - l2->x0, d2y = l2->y1 - l2->y0;
  const float rx = l2->x0 - l1->x0, ry = l2->y0 - l1->y0;
  const float den = d2y * d1x - d2x * d1y;
  // Parallel lines end here, so overlapping segments on one line also count as not crossing.
  if (den == 0.0f) return 0;
  // na / den2 and nb / den2 are the crossing's fractions along l1 and l2. The extra factor den
  // makes the divisor a square, so the range tests need neither a division nor a case for negative
  // den. Touching end points count as a hit.
  const float na = (d2y * rx - d2x * ry) * den;
  const float nb = (d1y * rx - d1x * ry) * den;
  const float den2 = den * den;
  return na >= 0.0f && na <= den2 && nb >= 0.0f && nb <= den2 ? 1 : 0;
}

namespace {

// Distance along the unit direction of a-b: the common part of the two distance functions.
struct LineFrame {
  float u[4];
  float length;
  float k;   // (p - a) . u
  float q;   // |p - a|^2
};

bool MakeFrame(LineFrame* f, const float* a, const float* b, const float* p) {
  float d[4], ap[4];
  bmVanillaVectorSub(d, b, a);
  f->length = Sqrt(bmVanillaVectorSquaredLen(d));
  // On false only length has been set; callers must fall back to point a and leave u, k and q
  // alone.
  if (f->length < FLT_MIN) return false;
  bmVanillaVectorCMul(f->u, d, 1.0f / f->length);
  bmVanillaVectorSub(ap, p, a);
  f->k = bmVanillaVectorDot(ap, f->u);
  f->q = bmVanillaVectorSquaredLen(ap);
  return true;
}

void CopyIfWanted(float* out, const float* v) {
  if (out) bmVanillaVectorCopy(out, v);
}

// Pythagoras: with q 25 and k 3 the distance is 4. Rounding can push k * k above q for a point on
// the line, and the test keeps that from reaching Sqrt as a negative.
float PerpendicularDistance(const LineFrame& f) { return f.q <= f.k * f.k ? 0.0f : Sqrt(f.q - f.k * f.k); }

}  // namespace

float bmVanillaVectorDistanceFromLineSection(const float* a, const float* b, const float* p, float* closest) {
  LineFrame f;
  if (!MakeFrame(&f, a, b, p)) {
    CopyIfWanted(closest, a);
    return bmVanillaVectorDistance(p, a);
  }
  if (f.k <= 0.0f) {
    CopyIfWanted(closest, a);
    return Sqrt(f.q);
  }
  if (f.k >= f.length) {
    CopyIfWanted(closest, b);
    return bmVanillaVectorDistance(p, b);
  }
  if (closest) bmVanillaVectorCMulAdd(closest, f.u, f.k, a);
  return PerpendicularDistance(f);
}

float bmVanillaVectorDistanceFromInfiniteLine(const float* a, const float* b, const float* p, float* foot) {
  LineFrame f;
  if (!MakeFrame(&f, a, b, p)) {
    CopyIfWanted(foot, a);
    return bmVanillaVectorDistance(p, a);
  }
  if (foot) bmVanillaVectorCMulAdd(foot, f.u, f.k, a);
  return PerpendicularDistance(f);
}

// The result 1 means the lines are not parallel, not that they meet; dist tells how far apart they
// pass. s and t are the fractions along p0-p1 and q0-q1 where the lines come closest, and stay
// unwritten when the result is 0.
int bmVanillaVectorIntersectInfiniteLines(const float* p0, const float* p1, const float* q0, const float* q1,
                                          float* dist, float* s, float* t) {
  float d1[4], d2[4], n[4];
  bmVanillaVectorSub(d1, p1, p0);
  bmVanillaVectorSub(d2, q1, q0);
  bmVanillaVectorCross(n, d1, d2);
  const float nn = bmVanillaVectorSquaredLen(n);
  if (nn < FLT_MIN) {
    if (dist) *dist = bmVanillaVectorDistanceFromInfiniteLine(p0, p1, q0, nullptr);
    return 0;
  }
  if (s || t) {
    float r[4], w[4];
    bmVanillaVectorSub(r, q0, p0);
    bmVanillaVectorCross(w, n, r);
    if (s) *s = bmVanillaVectorDot(d2, w) / nn;
    if (t) *t = bmVanillaVectorDot(d1, w) / nn;
  }
  if (dist) {
    float qp[4];
    // The gap is the part of any vector joining the two lines that runs along their common normal
    // n.
    bmVanillaVectorSub(qp, p0, q0);
    *dist = std::fabs(bmVanillaVectorDot(qp, n)) / Sqrt(nn);
  }
  return 1;
}
