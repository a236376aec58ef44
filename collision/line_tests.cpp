// Segment tests against points, planes, segments, triangles and boxes, the
// closest points of two segments, the segment's bounds and its mesh tests.
#include <cmath>
#include <cstring>
#include <utility>

#include "collision/collision2d.h"
#include "collision/line_tests.h"
#include "collision/mesh_traversal.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "kernel/maths/geometry.h"
#include "kernel/maths/vector.h"

using namespace bcsolid;

namespace {

// The point of from-to at the parameter of p projected on it, clamped to the ends.
void ClampedProjection(float* out, const float* p, const float* from, const float* to) {
  float d[4], rel[4];
  bmVanillaVectorSub(d, to, from);
  bmVanillaVectorSub(rel, p, from);
  const float dd = bmVanillaVectorSquaredLen(d);
  // A zero-length segment would divide by zero here, so k becomes 0 and the result is from. With
  // from at x = 0, to at x = 10 and p at x = 13, the dot product is 130, dd is 100 and k is 1.3,
  // which gives to.
  const float k = dd == 0.0f ? 0.0f : bmVanillaVectorDot(rel, d) / dd;
  if (k <= 0.0f) bmVanillaVectorCopy(out, from);
  else if (k >= 1.0f) bmVanillaVectorCopy(out, to);
  else bmVanillaVectorCMulAdd(out, d, k, from);
}

// Compares each axis separately, so the two points count as one only when all three differences
// are under bcMinimumSize; it is not a test of their distance.
bool Degenerate(const float* p, const float* q) {
  return std::fabs(p[0] - q[0]) < bcMinimumSize && std::fabs(p[1] - q[1]) < bcMinimumSize &&
         std::fabs(p[2] - q[2]) < bcMinimumSize;
}

// x when |nx| beats both others, y when |ny| beats |nz| (ties to the later axis), else z.
int DominantAxis(const float* n) {
  // Dropping the axis with the largest component keeps a flat shape from collapsing to a line in
  // 2D, and makes n[drop] a sound divisor for a unit n.
  const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
  if (ax > ay && ax > az) return 0;
  if (ay > az) return 1;
  return 2;
}

// The two axes that dropping `drop` keeps, in axis order.
void KeptAxes(int drop, int* k0, int* k1) {
  *k0 = drop == 0 ? 1 : 0;
  *k1 = drop == 2 ? 1 : 2;
}

// Where p0-p1 crosses the plane that its offsets g0 and g1 (of opposite signs) measure from.
void Crossing(float* out, const float* p0, const float* p1, float g0, float g1) {
  // Each end is weighted by the other end's distance, so the nearer end counts more. With g0 = -1
  // and g1 = 3 the result is (3 * p0 + p1) / 4, a quarter of the way along. One offset may be
  // zero, but not both, or the sum divides by zero.
  const float a0 = std::fabs(g0), a1 = std::fabs(g1);
  for (int k = 0; k < 3; ++k) out[k] = (p0[k] * a1 + p1[k] * a0) / (a0 + a1);
  out[3] = 1.0f;
}

// Puts r into the records sorted by time: before the first strictly later one; the last drops off when full.
int InsertByTime(_TBCollision* out, int count, int max, const _TBCollision& r) {
  // The <= steps past equal times, so records with the same time stay in the order they were
  // inserted.
  int at = 0;
  while (at < count && out[at].time <= r.time) ++at;
  // The array is full and r is no earlier than anything in it, so r is the one dropped.
  if (at >= max) return count;
  // When full, the shift starts at the last slot and overwrites it. With max 2, times 0.2 and 0.5
  // and a new 0.3, at and last are both 1: nothing shifts, and 0.3 replaces 0.5.
  const int last = count < max ? count : max - 1;
  for (int i = last; i > at; --i) out[i] = out[i - 1];
  out[at] = r;
  return count < max ? count + 1 : count;
}

}  // namespace

// Solves for the two infinite lines first, then corrects whichever parameter falls outside 0 to 1.
// Returns the distance, or -1 when it exceeds limit; a limit of 0 means no limit. onA and onB are
// written even when -1 is returned.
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
    // Turning B to run with A guarantees ps <= pe below, which the overlap cases rely on.
    if (bmVanillaVectorDot(v, u) < 0.0f) {
      bs = b->end;
      be = b->start;
      bmVanillaVectorNegate(v);
    }
    const float uu = bmVanillaVectorSquaredLen(u);
    float rel[4];
    bmVanillaVectorSub(rel, bs, a0);
    // ps and pe are B's ends measured along A in units where A runs from 0 to uu, which saves
    // dividing until a point is needed.
    const float ps = bmVanillaVectorDot(rel, u), pe = ps + bmVanillaVectorDot(v, u);
    // B lies wholly beyond A's end, so the facing ends are the closest pair; the next branch is
    // the same before A's start.
    if (uu <= ps) {
      bmVanillaVectorCopy(onA, a1);
      bmVanillaVectorCopy(onB, bs);
    } else if (pe <= 0.0f) {
      bmVanillaVectorCopy(onA, a0);
      bmVanillaVectorCopy(onB, be);
    } else {
      // With A from x = 0 to 10 and B from 4 to 16, ps is 40, pe 160 and uu 100. The overlap is 40
      // to 100 and m is 70, so onA is at x = 7, and onB, 30 / 100 of u past bs, is at x = 7 too.
      const float m = 0.5f * (std::fmin(pe, uu) + std::fmax(0.0f, ps));
      bmVanillaVectorCMulAdd(onA, u, m / uu, a0);
      bmVanillaVectorCMulAdd(onB, u, (m - ps) / uu, bs);
    }
  } else {
    const bool sOut = s < 0.0f || s > 1.0f, tOut = t < 0.0f || t > 1.0f;
    // The near end is the one the line solution ran past. It has meaning only when the matching
    // sOut or tOut is true, and the branches below use it only then.
    const float* nearA = s < 0.0f ? a0 : a1;
    const float* farA = s < 0.0f ? a1 : a0;
    const float* nearB = t < 0.0f ? b->start : b->end;
    const float* farB = t < 0.0f ? b->end : b->start;
    if (!sOut && !tOut) {
      bmVanillaVectorCMulAdd(onA, u, s, a0);
      bmVanillaVectorCMulAdd(onB, v, t, b->start);
    } else if (!sOut) {
      // Once B is held at its end, s no longer belongs to the closest point on A, so A is
      // projected again from that end.
      bmVanillaVectorCopy(onB, nearB);
      ClampedProjection(onA, nearB, a0, a1);
    } else if (!tOut) {
      bmVanillaVectorCopy(onA, nearA);
      ClampedProjection(onB, nearA, b->start, b->end);
    } else {
      // With both parameters outside, the closest pair includes at least one near end. If one
      // projection lands inside its segment, the other clamps to its near end, so the two results
      // still form a matching pair.
      ClampedProjection(onA, nearB, farA, nearA);
      ClampedProjection(onB, nearA, farB, nearB);
    }
  }
  const float d2 = bmVanillaVectorSquaredDistance(onA, onB);
  if (limit != 0.0f && d2 > limit * limit) return -1.0f;
  return std::sqrt(d2);
}

// Treats everything with Dot(n, p) <= d as solid. Each end in it gives a resting contact, so there
// can be two; the sweep is tried only when neither end is in.
int bcCollideLinePlane(const _TBCollisionLine* a, const _TBCollisionPlane* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->start;
  out->started = 0;
  const float* n = b->normal;
  const float k0 = Dot(n, a->start), k1 = Dot(n, a->end);
  int count = 0;
  const float* ends[2] = {a->start, a->end};
  const float ks[2] = {k0, k1};
  for (int e = 0; e < 2; ++e) {
    if (ks[e] > b->d) continue;
    if (Mark(motionA, motionB, flags, out)) return 1;
    _TBCollision& r = out[count];
    // Mark is handed the first record for both ends, so a second record has its started cleared
    // here.
    if (count > 0) r.started = 0;
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(r.point, ends[e]);
    if (flags & BCOLLFLAG_NORMAL) Set3W(r.normal, n);
    // This is how far the end lies below the plane: an offset of -0.5 against d = 0 gives a depth
    // of 0.5.
    if (flags & BCOLLFLAG_DEPTH) r.depth = b->d - ks[e];
    AtRest(flags, startA, &r);
    if (++count >= max) return count;
  }
  if (count > 0) return count;
  if (!motionA || motionB) return 0;
  // Both ends are above the plane here, and the one with the lower offset reaches it first under a
  // straight motion.
  const float* lead = k0 < k1 ? a->start : a->end;
  const float kp = k0 < k1 ? k0 : k1;
  const float w = Dot(motionA, n);
  // b->d - kp is negative here, so passing this test means w is negative and large enough to
  // arrive. With d = 0 and kp = 2, w = -4 gives t = 0.5, while w = -1 stops short. It also keeps
  // the division from meeting zero.
  if (w > b->d - kp) return 0;
  const float t = (b->d - kp) / w;
  return SweptPlaneTouch(flags, n, t, motionA, lead, startA, out);
}

int bcCollideLinePoint(const _TBCollisionLine* a, const _TBCollisionPoint* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->start;
  out->started = 0;
  const float* p = b->position;
  float d[4], rel[4];
  bmVanillaVectorSub(d, a->end, a->start);
  bmVanillaVectorSub(rel, p, a->start);
  bool inBounds = true;
  // The test further down accepts the whole infinite line; this box check limits it to the
  // segment's extent.
  for (int k = 0; k < 3; ++k)
    inBounds = inBounds && p[k] >= std::fmin(a->start[k], a->end[k]) && p[k] <= std::fmax(a->start[k], a->end[k]);
  const float along = Dot(rel, d);
  // The squared dot product equals the product of squared lengths only when rel and d are
  // parallel. For d = (4, 2, 0), rel = (2, 1, 0) gives 100 - 5 * 20 = 0, a hit, while rel = (2, 2,
  // 0) gives 144 - 8 * 20 = -16, a miss.
  if (inBounds &&
      std::fabs(along * along - bmVanillaVectorSquaredLen(rel) * bmVanillaVectorSquaredLen(d)) <= bcSquaredEpsilon) {
    if (Mark(motionA, motionB, flags, out)) return 1;
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, p);
    if (flags & BCOLLFLAG_NORMAL) {
      // A segment along z would make the across vector below zero, so x serves as the
      // perpendicular.
      if (d[0] == 0.0f && d[1] == 0.0f) bmVanillaVectorSet(out->normal, 1.0f, 0.0f, 0.0f, 1.0f);
      else {
        const float across[4] = {d[1], -d[0], 0.0f, 0.0f};
        NormalOut(out->normal, across, flags);
      }
    }
    if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
    AtRest(flags, startA, out);
    return 1;
  }
  if (!motionA && !motionB) return 0;
  // The sweep is solved with the roles exchanged: the point becomes the mover and both motions are
  // reversed, which leaves the relative motion of the two shapes unchanged.
  float backA[4] = {0, 0, 0, 0}, backB[4] = {0, 0, 0, 0};
  if (motionA) bmVanillaVectorNegate(backA, motionA);
  if (motionB) bmVanillaVectorNegate(backB, motionB);
  // Time is requested whatever the caller's flags are, because the conversion below multiplies by
  // r.time. Position is not requested, since it is rebuilt from A's own start.
  const int n = bcCollidePointLine(b, a, motionA ? backA : nullptr, motionB ? backB : nullptr, startA,
                                   BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL, out, max);
  for (int i = 0; i < n; ++i) {
    _TBCollision& r = out[i];
    if ((flags & BCOLLFLAG_POINT) && motionA) bmVanillaVectorCMulAdd(r.point, motionA, r.time);
    // The normal was reported for the point as the first shape; with the line first it has to face
    // the other way.
    if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorNegate(r.normal);
    if (flags & BCOLLFLAG_POSITION) {
      if (motionA) bmVanillaVectorCMulAdd(r.positionA, motionA, r.time, startA);
      else bmVanillaVectorCopy(r.positionA, startA);
      r.positionA[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_DEPTH) r.depth = 0.0f;
  }
  return n;
}

int bcCollideLineLine(const _TBCollisionLine* a, const _TBCollisionLine* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  // B is checked first, so two degenerate segments end up in bcCollideLinePoint. Getting both out
  // of the way here also keeps zero lengths out of the division below.
  if (Degenerate(b->start, b->end)) {
    _TBCollisionPoint p;
    bmVanillaVectorCopy(p.position, b->start);
    return bcCollideLinePoint(a, &p, motionA, motionB, startA, flags, out, max);
  }
  if (Degenerate(a->start, a->end)) {
    // No direction to build the plane from: A is the point it is.
    _TBCollisionPoint p;
    bmVanillaVectorCopy(p.position, a->start);
    return bcCollidePointLine(&p, b, motionA, motionB, startA ? startA : a->start, flags, out, max);
  }
  if (!startA) startA = a->start;
  float u[4], v[4], n[4];
  bmVanillaVectorSub(u, a->end, a->start);
  bmVanillaVectorSub(v, b->end, b->start);
  bmVanillaVectorCross(n, u, v);
  // The ratio is the squared sine of the angle between the segments, so their lengths don't affect
  // the parallel test. Parallel segments have no cross product to use, and n becomes a
  // perpendicular to A instead.
  if (bmVanillaVectorSquaredLen(n) / (bmVanillaVectorSquaredLen(u) * bmVanillaVectorSquaredLen(v)) <= bcEpsilon) {
    if (u[0] == 0.0f && u[1] == 0.0f) bmVanillaVectorSet(n, 1.0f, 0.0f, 0.0f, 0.0f);
    else bmVanillaVectorCross(n, u, defaultNormal);
  }
  bmVanillaVectorNorm(n, n);
  n[3] = 1.0f;
  float rel[4];
  bmVanillaVectorSub(rel, b->start, a->start);
  // Signed distance from A's plane to B along n: zero when the segments are coplanar, otherwise
  // the gap a sweep has to close.
  const float o = Dot(rel, n);
  // The flag marks the inner call made at the end of this function. It accepts the moved segment
  // as coplanar despite rounding and rules out another sweep, so the recursion stops after one
  // level.
  const bool sweeping = (flags & BCOLLFLAG_LINEOPTION) != 0;
  if (sweeping || std::fabs(o) <= bcEpsilon) {
    const int drop = DominantAxis(n);
    int k0, k1;
    KeptAxes(drop, &k0, &k1);
    const _TBCollisionLine2D a2{a->start[k0], a->start[k1], a->end[k0], a->end[k1]};
    const _TBCollisionLine2D b2{b->start[k0], b->start[k1], b->end[k0], b->end[k1]};
    _TBCollision hit;
    if (bcCollideLineLine2D(&a2, &b2, nullptr, 0.0f, nullptr, BCOLLFLAG_POINT, &hit, 1) > 0) {
      if (Mark(motionA, motionB, flags, out)) return 1;
      if (flags & BCOLLFLAG_POINT) {
        float* x = out->point;
        x[k0] = hit.point[0];
        x[k1] = hit.point[1];
        // Recovers the dropped coordinate from the plane through A's start. With n = (0, 0.6, 0.8)
        // and z dropped, moving 4 along y gives -(0.6 * 4) / 0.8, so z is 3 below the start.
        x[drop] = a->start[drop] - (n[k0] * (x[k0] - a->start[k0]) + n[k1] * (x[k1] - a->start[k1])) / n[drop];
        x[3] = 1.0f;
      }
      if (flags & BCOLLFLAG_NORMAL) NormalOut(out->normal, n, flags);
      if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
      AtRest(flags, startA, out);
      return 1;
    }
  }
  if (sweeping || !motionA || motionB || o == 0.0f) return 0;
  const float w = Dot(motionA, n);
  // The motion must head towards B's plane and reach it. With o = 2, w = 5 gives t = 0.4; w = 1
  // falls short and w = -5 goes away. Past this line w cannot be zero.
  if (o * w <= 0.0f || std::fabs(w) < std::fabs(o)) return 0;
  const float t = o / w;
  _TBCollisionLine moved;
  bmVanillaVectorCMulAdd(moved.start, motionA, t, a->start);
  bmVanillaVectorCMulAdd(moved.end, motionA, t, a->end);
  moved.start[3] = a->start[3];
  moved.end[3] = a->end[3];
  // Reaching the plane is not enough: the segments must also cross in 2D at that moment. The inner
  // call sees a resting segment, so time and position are filled in afterwards from the real
  // motion.
  if (bcCollideLineLine(&moved, b, nullptr, nullptr, nullptr, flags | BCOLLFLAG_LINEOPTION, out, max) <= 0) return 0;
  // The inner call had no motion to orient the normal by, so it is turned against A's motion here.
  if ((flags & BCOLLFLAG_NORMAL) && Dot(out->normal, motionA) > 0.0f) bmVanillaVectorNegate(out->normal);
  if (flags & BCOLLFLAG_TIME) out->time = t;
  if (flags & BCOLLFLAG_POSITION) {
    bmVanillaVectorCMulAdd(out->positionA, motionA, t, startA);
    out->positionA[3] = 1.0f;
  }
  return 1;
}

// A segment that pierces the triangle gives one resting contact. Otherwise, if A alone moves, its
// ends are swept against the triangle and the whole segment against the three edges, and the
// earliest max hits are kept in time order.
int bcCollideLineTriangle(const _TBCollisionLine* a, const _TBCollisionTriangle* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->start;
  out->started = 0;
  const float* N = b->normal;
  const float* v0 = b->vertex[0];
  float rel0[4], rel1[4];
  bmVanillaVectorSub(rel0, a->start, v0);
  bmVanillaVectorSub(rel1, a->end, v0);
  const float d0 = Dot(rel0, N), d1 = Dot(rel1, N);
  // One end on the plane counts as crossing, but both on it does not: a coplanar segment has no
  // single crossing point and would make Crossing divide by zero.
  const bool crosses = ((d0 == 0.0f) != (d1 == 0.0f)) || d0 * d1 < 0.0f;
  if (crosses) {
    float x[4];
    Crossing(x, a->start, a->end, d0, d1);
    const int drop = DominantAxis(N);
    int k0, k1;
    KeptAxes(drop, &k0, &k1);
    float e1[2] = {b->vertex[1][k0] - v0[k0], b->vertex[1][k1] - v0[k1]};
    float e2[2] = {b->vertex[2][k0] - v0[k0], b->vertex[2][k1] - v0[k1]};
    const float p[2] = {x[k0] - v0[k0], x[k1] - v0[k1]};
    bool inside = false;
    bool usable = true;
    // e2[1] is the divisor below, so the edge with the larger second component is moved into e2.
    // The swap also exchanges ka and kb, which is harmless because the inside test treats them
    // alike.
    if (std::fabs(e2[1]) <= std::fabs(e1[1])) {
      if (std::fabs(e1[1]) < bcMinimumSize) usable = false;
      else std::swap(e1, e2);
    }
    if (usable) {
      // Solves p = ka * e1 + kb * e2. With e1 = (4, 0), e2 = (0, 4) and p = (1, 2), ka is 0.25 and
      // kb 0.5; their sum of 0.75 is within 1, so the point is inside.
      const float ka = (p[0] - e2[0] * p[1] / e2[1]) / (e1[0] - e2[0] * e1[1] / e2[1]);
      const float kb = (p[1] - ka * e1[1]) / e2[1];
      const float eps = bcEpsilon;
      inside = ka >= -eps && ka <= 1.0f + eps && kb >= -eps && kb <= 1.0f + eps && ka + kb <= 1.0f + eps;
    }
    if (inside) {
      if (Mark(motionA, motionB, flags, out)) return 1;
      if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, x);
      // The shortest way out along N is to pull the nearer end back through the plane. With d0 = 1
      // and d1 = -5 the depth is 1 and the push is along -N, after which the whole segment is on
      // the negative side.
      const float planeDepth = std::fmin(std::fabs(d0), std::fabs(d1));
      const float nearSide = std::fabs(d0) < std::fabs(d1) ? d0 : d1;
      auto planeNormal = [&](bool whole) {
        if (nearSide > 0.0f) {
          bmVanillaVectorNegate(out->normal, N);
          out->normal[3] = 1.0f;
        } else if (whole) {
          bmVanillaVectorCopy(out->normal, N);
        } else {
          Set3W(out->normal, N);
        }
      };
      if (flags & BCOLLFLAG_ALLCONTACTS) {
        if (flags & BCOLLFLAG_DEPTH) out->depth = planeDepth;
        if (flags & BCOLLFLAG_NORMAL) planeNormal(true);
      } else if (flags & (BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH)) {
        float u[4];
        bmVanillaVectorSub(u, a->end, a->start);
        // Edge lines: (V0, V1) through V0, (V1, V2) through V2, (V2, V0) through V2.
        const int ends[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        const int through[3] = {0, 2, 2};
        float best = 0.0f;
        int bestEdge = -1;
        for (int e = 0; e < 3; ++e) {
          float dir[4], m[4], off[4];
          if (e == 0) bmVanillaVectorSub(dir, b->vertex[1], b->vertex[0]);
          else if (e == 1) bmVanillaVectorSub(dir, b->vertex[1], b->vertex[2]);
          else bmVanillaVectorSub(dir, b->vertex[0], b->vertex[2]);
          bmVanillaVectorCross(m, u, dir);
          bmVanillaVectorNorm(m, m);
          bmVanillaVectorSub(off, b->vertex[through[e]], a->start);
          // m is perpendicular to both the segment and the edge, so this is the gap between their
          // infinite lines: how far the segment must slide to leave over that edge.
          const float dist = std::fabs(Dot(off, m));
          if (bestEdge < 0 || dist < best) {
            best = dist;
            bestEdge = e;
          }
        }
        // An edge wins only when it is strictly nearer; a tie goes to the plane.
        if (best < planeDepth) {
          out->depth = best;
          const float* va = b->vertex[ends[bestEdge][0]];
          const float* vb = b->vertex[ends[bestEdge][1]];
          float ev[4], nv[4], toEdge[4];
          bmVanillaVectorSub(ev, va, vb);
          bmVanillaVectorCross(nv, u, ev);
          NormalOut(out->normal, nv, flags);
          bmVanillaVectorSub(toEdge, va, a->end);
          // The normal must point from the segment towards the edge it leaves over, whichever way
          // the cross product came out.
          if (Dot(out->normal, toEdge) < 0.0f) bmVanillaVectorNegate(out->normal);
        } else {
          out->depth = planeDepth;
          planeNormal(false);
        }
      }
      AtRest(flags, startA, out);
      return 1;
    }
  }
  if (!motionA || motionB) return 0;
  // InsertByTime sorts on time, so it has to be filled in even if the caller did not ask for it.
  const int sub = flags | BCOLLFLAG_TIME;
  int count = 0;
  _TBCollision hit;
  _TBCollisionPoint end;
  bmVanillaVectorCopy(end.position, a->start);
  if (bcCollidePointTriangle(&end, b, motionA, nullptr, startA, sub, &hit, 1) > 0)
    count = InsertByTime(out, count, max, hit);
  bmVanillaVectorCopy(end.position, a->end);
  if (bcCollidePointTriangle(&end, b, motionA, nullptr, startA, sub, &hit, 1) > 0)
    count = InsertByTime(out, count, max, hit);
  // Edges come after the two ends, so at equal times an end contact is listed first. Hits are not
  // merged: a touch at a shared corner can appear once for each edge.
  const int edges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
  for (const auto& e : edges) {
    _TBCollisionLine edge;
    bmVanillaVectorCopy(edge.start, b->vertex[e[0]]);
    bmVanillaVectorCopy(edge.end, b->vertex[e[1]]);
    // hit is reused between tests and bcCollideLineLine does not reset started itself, so an old
    // value would otherwise carry over.
    hit.started = 0;
    if (bcCollideLineLine(a, &edge, motionA, nullptr, startA, sub, &hit, 1) > 0)
      count = InsertByTime(out, count, max, hit);
  }
  return count;
}

// Tests the segment at rest against the six faces; the motions go only to Mark. A segment wholly
// inside the box crosses no face and gives 0.
int bcCollideLineAABox(const _TBCollisionLine* a, const _TBCollisionAABox* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (!startA) startA = a->start;
  _TBCollision found[4];
  int count = 0;
  // A crossing on a box edge or corner counts for each face that shares it, so the total can pass
  // two. The diagonal from (-1, -1, -1) to (2, 2, 2) through a unit box meets all six faces, and
  // the search stops at four.
  for (int axis = 0; axis < 3 && count < 4; ++axis) {
    const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
    for (int side = 0; side < 2 && count < 4; ++side) {
      const float face = side == 0 ? b->min[axis] : b->max[axis];
      const float f0 = face - a->start[axis], f1 = face - a->end[axis];
      // Strict signs mean an end lying exactly on the face is no crossing, and they keep both
      // offsets nonzero for Crossing.
      if (!((f0 < 0.0f && f1 > 0.0f) || (f0 > 0.0f && f1 < 0.0f))) continue;
      float x[4];
      Crossing(x, a->start, a->end, f0, f1);
      if (x[o1] < b->min[o1] || x[o1] > b->max[o1] || x[o2] < b->min[o2] || x[o2] > b->max[o2]) continue;
      if (count == 0 && max > 0 && Mark(motionA, motionB, flags, out)) return 1;
      _TBCollision& r = found[count];
      // Mark works on the caller's first record, so its started is saved here and survives the
      // copy back from found.
      r.started = count == 0 && max > 0 ? out->started : 0;
      bmVanillaVectorSet(r.normal, 0.0f, 0.0f, 0.0f, 1.0f);
      r.normal[axis] = side == 0 ? -1.0f : 1.0f;
      bmVanillaVectorCopy(r.point, x);
      bmVanillaVectorCopy(r.positionA, startA);
      r.time = 0.0f;
      // The endpoint inside the face's half-space, measured from the face.
      const float inside = side == 0 ? std::fmax(a->start[axis], a->end[axis]) : std::fmin(a->start[axis], a->end[axis]);
      // For a min face at 0 and a segment from x = -1 to 3, the inner end is 3 and so is the
      // depth.
      r.depth = std::fabs(inside - face);
      ++count;
    }
  }
  const int n = count < max ? count : max;
  // Only the requested fields are copied; apart from started, the others keep what the caller had
  // in them.
  for (int i = 0; i < n; ++i) {
    _TBCollision& r = out[i];
    r.started = found[i].started;
    if (flags & BCOLLFLAG_TIME) r.time = 0.0f;
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(r.point, found[i].point);
    if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(r.normal, found[i].normal);
    if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(r.positionA, startA);
    if (flags & BCOLLFLAG_DEPTH) r.depth = found[i].depth;
  }
  return n;
}

// Turns the segment into the box's frame about its centre, where the box is axis-aligned, and lets
// bcCollideLineAABox do the work.
int bcCollideLineBox(const _TBCollisionLine* a, const _TBCollisionBox* b, const float* motionA,
                     const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (!startA) startA = a->start;
  const Rotation rot(b->orientation);
  _TBCollisionLine local;
  TurnAbout(local.start, rot.inv, a->start, b->centre);
  TurnAbout(local.end, rot.inv, a->end, b->centre);
  local.start[3] = local.end[3] = 1.0f;
  _TBCollisionAABox box;
  for (int k = 0; k < 3; ++k) {
    box.min[k] = b->centre[k] - b->halfExtents[k];
    box.max[k] = b->centre[k] + b->halfExtents[k];
  }
  box.min[3] = box.max[3] = 1.0f;
  // The motions and startA are in world space and the segment here is not, so they are withheld
  // from this call and given to BackFromFrame instead.
  const int n = bcCollideLineAABox(&local, &box, nullptr, nullptr, nullptr, flags, out, max);
  return BackFromFrame(rot, b->centre, true, n, motionA, motionB, startA, flags, out);
}

void bcLineGetStaticBounds(const _TBCollisionLine* line, _TBCollisionAABox* out) {
  for (int k = 0; k < 3; ++k) {
    const bool startLow = line->start[k] <= line->end[k];
    out->min[k] = startLow ? line->start[k] : line->end[k];
    out->max[k] = startLow ? line->end[k] : line->start[k];
  }
  out->min[3] = out->max[3] = 1.0f;
}

void bcLineGetBounds(const _TBCollisionLine* line, _TBCollisionAABox* out, const float* motion, const float*,
                     const float*) {
  bcLineGetStaticBounds(line, out);
  if (!motion) return;
  for (int k = 0; k < 3; ++k) {
    // Growing only the side the motion heads for covers both the first and last positions: 0 to 2
    // with a motion of -3 becomes -3 to 2.
    if (motion[k] >= 0.0f) out->max[k] += motion[k];
    else out->min[k] += motion[k];
  }
}

namespace {

// The ends are copied before the matrix is applied in place, so the caller's segment stays as it
// was.
void LineThrough(const void* shape, const float m[4][4], void* out) {
  const auto* l = static_cast<const _TBCollisionLine*>(shape);
  auto* o = static_cast<_TBCollisionLine*>(out);
  bmVanillaVectorCopy(o->start, l->start);
  bmVanillaVectorCopy(o->end, l->end);
  bmVanillaMatMultiplyVectorWithW(m, o->start);
  bmVanillaMatMultiplyVectorWithW(m, o->end);
}

// Both mesh entry points below pass this one record, so a change here affects the whole-mesh test
// and the cell callback together.
const TBMeshSpaceProcedure kLineInMesh{BCOLLTYPE_LINE, LineThrough, nullptr, bCollideVoidLineCellBasedMesh,
                                       bcprim::Untyped<bcCollideLineMesh>, BCOLL_MESH_KEEP_ORDER};

}  // namespace

int bcCollideLineMesh(const _TBCollisionLine* a, const _TBCollisionMesh* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMeshInMeshSpace(kLineInMesh, a, b, motionA, motionB, startA, flags, out, max);
}

// parameters must really point to a _TBCollisionParameters, since the cast is unchecked. The node
// instance is ignored.
int bCollideVoidLineCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                  void* parameters) {
  return bCollideShapeSubMesh(kLineInMesh, world, subMesh, static_cast<_TBCollisionParameters*>(parameters));
}

namespace {

// The line is the first shape in each row, matching the argument order of the functions. A new
// line test needs its row here to be part of the family.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_PLANE, bcCollideLinePlane),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_POINT, bcCollideLinePoint),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_LINE, bcCollideLineLine),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_TRIANGLE, bcCollideLineTriangle),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_AABOX, bcCollideLineAABox),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_BOX, bcCollideLineBox),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_MESH, bcCollideLineMesh),
};
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_LINE, bcLineGetBounds, bcLineGetStaticBounds),
};

}  // namespace

// The two tables are local to this file, so this object is what carries them out of it.
const TBCollisionFamily bcLineTests = BC_FAMILY("line", kRows, kBounds);
