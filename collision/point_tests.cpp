// The point's pair tests and bounds.
#include "collision/point_tests.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "collision/line_tests.h"
#include "collision/list_tests.h"
#include "collision/primitive_local.h"
#include "collision/primitive_mesh.h"

using namespace bcprim;

namespace {

// The record of an overlap where the point stands; normal has its w.
int StartRecord(const float* p, const float* start, bool moving, int flags, _TBCollision* out, const float* normal,
                float depth) {
  // When MarkStarted returns true the record is complete, and none of the fields below are
  // written.
  if (MarkStarted(moving, flags, out)) return 1;
  if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
  if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, p);
  // positionA is the caller's reference point, not the point p. The two are equal only when the
  // caller gave no reference of its own.
  if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(out->positionA, start);
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = depth;
  return 1;
}

// Where the reference point start stands at time t of the motion m, w = 1.
void AlongMotion(float* out, const float* start, const float* m, float t) {
  bmVanillaVectorCMulAdd(out, m, t, start);
  out[3] = 1.0f;
}

void PathOf(_TBCollisionLine* path, const float* p, const float* m) {
  bmVanillaVectorCopy(path->start, p);
  bmVanillaVectorAdd(path->end, p, m);
  // The end's w comes from p, so the w of the motion has no say in the path.
  path->end[3] = p[3];
}

// The point swept along m: the segment from p to p + m against B's segment test, at rest.
int Sweep(TBCollisionTest segmentTest, const float* p, const void* b, const float* m, const float* start,
          int segmentFlags, int flags, _TBCollision* out, int max) {
  // Callers come here only after the test at rest found no collision, with m non-null and room in
  // out for at least one record.
  _TBCollisionLine path;
  PathOf(&path, p, m);
  _TBCollision hits[2];
  // Cleared first, so a field that the segment test leaves alone reads as zero below.
  std::memset(hits, 0, sizeof hits);
  // The path already holds the whole motion, so the segment test gets no motion of its own.
  // segmentFlags must make it fill point and normal whatever the caller wants, because the loop
  // below reads both.
  int n = segmentTest(&path, b, nullptr, nullptr, nullptr, segmentFlags, hits, 2);
  if (n <= 0) return 0;
  if (n > 2) n = 2;
  for (int i = 0; i < n; ++i) {
    _TBCollision& h = hits[i];
    // The time is worked out from the contact point along p to p + m, not taken from the segment
    // test.
    h.time = TimeAlong(h.point, p, m);
    // Normals are turned to face against the motion, on the way out of the shape as well as on the
    // way in. With m = (1, 0, 0), a normal of (1, 0, 0) becomes (-1, 0, 0).
    if (bmVanillaVectorDot(h.normal, m) > 0.0f) bmVanillaVectorNegate(h.normal);
    // The reference point makes the same move as the point. With p = (3, 0, 0), start = (1, 0, 0)
    // and a hit at (5, 0, 0), the move is (2, 0, 0) and positionA is (3, 0, 0).
    bmVanillaVectorSub(h.positionA, h.point, p);
    bmVanillaVectorAdd(h.positionA, start);
  }
  // The hits are put in order of time only when the caller asks for times. Without BCOLLFLAG_TIME
  // they stay in the order the segment test gave them.
  if (n == 2 && (flags & BCOLLFLAG_TIME) && hits[0].time > hits[1].time) std::swap(hits[0], hits[1]);
  // With max below 2 only hits[0] is reported, which after the swap above is the earlier one.
  const int count = n == 2 && max >= 2 ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    _TBCollision& r = out[i];
    if (i > 0) r.started = 0;
    if (flags & BCOLLFLAG_TIME) r.time = hits[i].time;
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(r.point, hits[i].point);
    if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(r.normal, hits[i].normal);
    if (flags & BCOLLFLAG_POSITION) Copy3(r.positionA, hits[i].positionA);
    // A swept point stops on the surface, so it has no depth.
    if (flags & BCOLLFLAG_DEPTH) r.depth = 0.0f;
  }
  return count;
}

// The flags a sweep hands to the segment tests of the solid shapes.
int RoundFlags(int flags, bool wallOption) {
  // The caller's time, depth and position flags are not passed on, as Sweep derives those fields
  // itself. Neither is BCOLLFLAG_INVERTED, so the segment test is not told that the shape is
  // hollow. Wall-only gets through just for callers that set wallOption.
  return BCOLLFLAG_ALLCONTACTS | 0x6 | (flags & BCOLLFLAG_UNNORMALISED) | (wallOption ? flags & BCOLLFLAG_WALLONLY : 0);
}

// An inverted shape is a container: the point collides with it when it is outside.
bool Hollow(int flags) { return (flags & BCOLLFLAG_INVERTED) != 0; }

// Normalises unless the caller wants the raw vector; w = 1.
void NormalOut(float* out, const float* v, int flags) {
  // out and v may be the same array, as in bcCollidePointLine.
  if (flags & BCOLLFLAG_UNNORMALISED) Copy3(out, v);
  else bmVanillaVectorNorm(out, v);
  out[3] = 1.0f;
}

// The upright cylinder at rest; the cone uses it too. Returns false when the point does not collide.
bool UprightCylinderAtRest(const float* p, const float* c, float r, float h, int flags, float* normal,
                           float* depth) {
  // The axis runs along y from c, the centre of the base, up to c[1] + h. Distance from the axis
  // is therefore measured in x and z alone.
  const float dx = p[0] - c[0], dz = p[2] - c[2];
  const float d2 = dx * dx + dz * dz;
  const float dist = std::sqrt(d2);
  const bool inside = p[1] >= c[1] && p[1] <= c[1] + h && d2 <= r * r;
  const bool hollow = Hollow(flags);
  // A solid collides when the point is inside and a container when it is outside, so equal values
  // mean no collision.
  if (inside == hollow) return false;
  // normal and depth are left as the caller set them when neither is wanted.
  if (!(flags & (BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH))) return true;
  auto radial = [&](float sign) {
    // On the axis there is no direction to the side, and dividing by dist would blow up.
    if (dist <= bcEpsilon) {
      bmVanillaVectorCopy(normal, defaultNormal);
      return;
    }
    // For a raw normal the vector keeps its length dist; otherwise dividing by dist makes it a
    // unit vector.
    const float k = (flags & BCOLLFLAG_UNNORMALISED) ? sign : sign / dist;
    bmVanillaVectorSet(normal, dx * k, 0.0f, dz * k, 1.0f);
  };
  if (!hollow) {
    const float radialDepth = r - dist, bottom = p[1] - c[1], top = c[1] + h - p[1];
    const float cap = bottom < top ? bottom : top;
    // The nearest surface wins, and a tie goes to the side. With r = 2, h = 10 and a point 1 from
    // the axis and 0.5 above the base, radialDepth is 1 and cap is 0.5, so the normal is (0, -1,
    // 0) and the depth 0.5.
    if (cap < radialDepth) {
      bmVanillaVectorSet(normal, 0.0f, bottom < top ? -1.0f : 1.0f, 0.0f, 1.0f);
      *depth = cap;
    } else {
      radial(1.0f);
      *depth = radialDepth;
    }
    return true;
  }
  // Positive values say how far the point is over the top, under the base and beyond the side.
  const float above = p[1] - (c[1] + h), below = c[1] - p[1], excess = dist - r;
  const float axial = above < 0.0f ? below : above;
  if (axial > 0.0f && excess > 0.0f) {
    // Beyond a rim: back towards the nearest point of that rim.
    *depth = std::sqrt(axial * axial + excess * excess);
    // Worked case: base at the origin, r = 2, h = 10, point (5, 14, 0). above is 4 and excess is
    // 3, so the depth is 5. The rim point is (2, 10, 0) and the unit normal (-0.6, -0.8, 0). dist
    // is greater than r here, so the division does not meet a zero.
    const float rim[3] = {c[0] + dx * r / dist, above > 0.0f ? c[1] + h : c[1], c[2] + dz * r / dist};
    float v[4];
    bmVanillaVectorSub(v, rim, p);
    NormalOut(normal, v, flags);
  } else if (axial > 0.0f) {
    *depth = axial;
    // A container's normal points back inside: up from under the base, down from over the top.
    bmVanillaVectorSet(normal, 0.0f, below > 0.0f ? 1.0f : -1.0f, 0.0f, 1.0f);
  } else {
    *depth = excess;
    radial(-1.0f);
  }
  return true;
}

template <class Upright>
int UprightAtRestOrSweep(const _TBCollisionPoint* a, const Upright* b, const float* motionA, const float* motionB,
                         const float* startA, int flags, _TBCollision* out, int max, TBCollisionTest segmentTest) {
  const float* p = a->position;
  if (!startA) startA = p;
  // These values go into the record when UprightCylinderAtRest returns early without filling them.
  float normal[4] = {0, 0, 0, 1}, depth = 0.0f;
  if (UprightCylinderAtRest(p, b->position, b->radius, b->height, flags, normal, &depth))
    return StartRecord(p, startA, motionA || motionB, flags, out, normal, depth);
  // Only a moving point against a B without motion is swept. With motionB set, a pair that does
  // not collide at the start returns 0.
  if (!motionA || motionB) return 0;
  return Sweep(segmentTest, p, b, motionA, startA, RoundFlags(flags, false), flags, out, max);
}

// The oriented shapes: the point turned into the shape's frame and tested against its upright twin at rest.
template <class Twin, class Oriented>
int OrientedAtRestOrSweep(const _TBCollisionPoint* a, const Oriented* b, const float* centre,
                          const float* orientation, const Twin& twin,
                          int (*atRest)(const _TBCollisionPoint*, const Twin*, const float*, const float*,
                                        const float*, int, _TBCollision*, int),
                          const float* motionA, const float* motionB, const float* startA, int flags,
                          _TBCollision* out, int max, TBCollisionTest segmentTest, int segmentFlags) {
  const float* p = a->position;
  if (!startA) startA = p;
  float m[4][4];
  // The inverse rotation takes the point into the shape's frame. The twin keeps the same centre,
  // so turning about that centre is enough. For a half turn about y at centre (10, 0, 0), the
  // point (12, 0, 0) becomes (8, 0, 0).
  bmVanillaQuatInvToMatrix33(m, orientation);
  _TBCollisionPoint local;
  TurnAbout(local.position, m, p, centre);
  local.position[3] = p[3];
  // The null motions keep atRest from sweeping, so a nonzero result means an overlap at the start.
  // Whether the pair is moving is dealt with by MarkStarted just below.
  if (atRest(&local, &twin, nullptr, nullptr, nullptr, flags, out, max)) {
    if (MarkStarted(motionA || motionB, flags, out)) return 1;
    // atRest wrote point and normal in the shape's frame, so both are turned back with the forward
    // rotation. The depth is a length and needs no turning.
    bmVanillaQuatToMatrix33(m, orientation);
    if (flags & BCOLLFLAG_POINT) {
      TurnAbout(out->point, m, out->point, centre);
      out->point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
    // A normal is a direction, so it is turned without the centre.
    if (flags & BCOLLFLAG_NORMAL) Turn(out->normal, m, out->normal);
    // This replaces the position that atRest wrote, which was the local point.
    if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(out->positionA, startA);
    return 1;
  }
  if (!motionA || motionB) return 0;
  // The sweep runs in world space with the unturned point and B itself, since this segment test
  // takes the oriented shape.
  return Sweep(segmentTest, p, b, motionA, startA, segmentFlags, flags, out, max);
}

// The table is read at each call because it is filled at run time, before main. A cell without a
// row gives the placeholder, which finds nothing.
TBCollisionTest SegmentTest(int typeB) { return bColFuncList[BCOLLTYPE_LINE][typeB]; }

}  // namespace

int bcCollidePointPlane(const _TBCollisionPoint* a, const _TBCollisionPlane* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int) {
  const float* p = a->position;
  if (!startA) startA = p;
  // The plane is a solid half-space: every point whose dot product with the normal is at most d
  // collides.
  const float c = bmVanillaVectorDot(b->normal, p);
  float normal[4];
  Set3W(normal, b->normal);
  if (c <= b->d) return StartRecord(p, startA, motionA || motionB, flags, out, normal, b->d - c);
  if (!motionA || motionB) return 0;
  const float w = bmVanillaVectorDot(motionA, b->normal);
  // The point is in front here, so d - c is negative and w must be at least as negative to reach
  // the plane. This also rules out w = 0 before the division. With d = 2 and c = 5, a w of -6
  // gives t = 0.5, while a w of -2 stops short.
  if (w > b->d - c) return 0;
  const float t = (b->d - c) / w;
  // The time is written for a point or position request too.
  if (flags & (BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_POSITION)) out->time = t;
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, normal);
  if (flags & BCOLLFLAG_POINT) {
    bmVanillaVectorCMulAdd(out->point, motionA, t, p);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCMulAdd(out->positionA, motionA, t, startA);
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  return 1;
}

int bcCollidePointPoint(const _TBCollisionPoint* a, const _TBCollisionPoint* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int) {
  const float* p = a->position;
  const float* q = b->position;
  if (!startA) startA = p;
  // All four components must match exactly, w included; there is no tolerance.
  if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && p[3] == q[3])
    return StartRecord(p, startA, motionA || motionB, flags, out, defaultNormal, 0.0f);
  if (!motionA || motionB) return 0;
  _TBCollisionLine path;
  PathOf(&path, p, motionA);
  _TBCollision scratch;
  // The roles are swapped: the still point b is tested at rest against the path of a. If the path
  // is too short to be a line, bcCollidePointLine calls back here, but with null motions, so the
  // recursion ends at the comparison above.
  if (!bcCollidePointLine(b, &path, nullptr, nullptr, nullptr, 0, &scratch, 1)) return 0;
  if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, q);
  if (flags & BCOLLFLAG_TIME) out->time = TimeAlong(q, p, motionA);
  if (flags & BCOLLFLAG_NORMAL) {
    // Two points have no surface to give a normal, so it is the reverse of the motion.
    float back[4];
    bmVanillaVectorNegate(back, motionA);
    NormalOut(out->normal, back, flags);
  }
  if (flags & BCOLLFLAG_POSITION) {
    bmVanillaVectorSub(out->positionA, q, p);
    bmVanillaVectorAdd(out->positionA, startA);
  }
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  return 1;
}

int bcCollidePointLine(const _TBCollisionPoint* a, const _TBCollisionLine* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  float e[4];
  bmVanillaVectorSub(e, b->end, b->start);
  // A segment this short has no usable direction and is handled as the point at its start.
  if (std::fabs(e[0]) < bcMinimumSize && std::fabs(e[1]) < bcMinimumSize && std::fabs(e[2]) < bcMinimumSize) {
    _TBCollisionPoint start;
    bmVanillaVectorCopy(start.position, b->start);
    return bcCollidePointPoint(a, &start, motionA, motionB, startA, flags & 0xFFFF, out, max);
  }
  const float* p = a->position;
  if (!startA) startA = p;
  // The box around the segment cuts the line off at its two ends, so the test below only has to
  // check direction. For a segment along an axis the box is flat, and the point must match it
  // exactly in the other two axes.
  _TBCollisionAABox box;
  for (int k = 0; k < 3; ++k) {
    box.min[k] = std::fmin(b->start[k], b->end[k]);
    box.max[k] = std::fmax(b->start[k], b->end[k]);
  }
  box.min[3] = box.max[3] = 1.0f;
  float rel[4];
  bmVanillaVectorSub(rel, p, b->start);
  const float ae = bmVanillaVectorDot(rel, e);
  // The square of a dot product equals the product of the squared lengths only when the vectors
  // are parallel. For e = (10, 0, 0) and rel = (5, 0, 0) both are 2500. The 0.1% margin below lets
  // rel stray about 1.8 degrees from e.
  const float aa_ee = bmVanillaVectorSquaredLen(rel) * bmVanillaVectorSquaredLen(e);
  if (bcCollidePointAABox(a, &box, nullptr, nullptr, nullptr, 0, bLastCollision, 2) && ae * ae > 0.999f * aa_ee &&
      ae * ae < 1.001f * aa_ee) {
    float normal[4];
    // Any direction across the segment would do for a point lying on it; this one is also at right
    // angles to defaultNormal.
    bmVanillaVectorCross(normal, e, defaultNormal);
    // A segment along defaultNormal has no cross product with it.
    if (bmVanillaVectorSquaredLen(normal) < FLT_MIN) bmVanillaVectorSet(normal, 1.0f, 0.0f, 0.0f, 1.0f);
    else NormalOut(normal, normal, flags);
    return StartRecord(p, startA, motionA || motionB, flags, out, normal, 0.0f);
  }
  if (!motionA || motionB) return 0;
  _TBCollisionLine path;
  PathOf(&path, p, motionA);
  _TBCollision hit;
  if (SegmentTest(BCOLLTYPE_LINE)(&path, b, nullptr, nullptr, nullptr, BCOLLFLAG_POINT, &hit, 1) <= 0) return 0;
  if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, hit.point);
  if (flags & BCOLLFLAG_TIME) out->time = TimeAlong(hit.point, p, motionA);
  if (flags & BCOLLFLAG_NORMAL) {
    float across[4];
    // The double product lies in the plane of the motion and the segment, across the segment and
    // against the motion. For a motion of (0, -1, 0) and e = (1, 0, 0) the first product is (0, 0,
    // 1) and the second (0, 1, 0).
    bmVanillaVectorCross(across, motionA, e);
    bmVanillaVectorCross(across, across, e);
    NormalOut(out->normal, across, flags);
  }
  if (flags & BCOLLFLAG_POSITION) {
    bmVanillaVectorSub(out->positionA, hit.point, p);
    bmVanillaVectorAdd(out->positionA, startA);
  }
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  return 1;
}

int bcCollidePointTriangle(const _TBCollisionPoint* a, const _TBCollisionTriangle* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const float* p = a->position;
  if (!startA) startA = p;
  // A moving point goes straight to the sweep, without a test at rest first, and only the low
  // eight flag bits go with it.
  if (motionA) return bCollideFastPointTriangleMoving2(a, b, motionA, nullptr, startA, flags & 0xFF, out, max);
  const float* n = b->normal;
  const float* v0 = b->vertex[0];
  float rel[4];
  bmVanillaVectorSub(rel, p, v0);
  // With BCOLLFLAG_LINEOPTION the distance from the plane is ignored, and a point counts when its
  // projection falls in the triangle.
  const float dist = (flags & BCOLLFLAG_LINEOPTION) ? 0.0f : bmVanillaVectorDot(n, rel);
  if (std::fabs(dist) > bcEpsilon) return 0;
  // Work in the two axes that the normal's largest component leaves.
  const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
  int u, w;
  if (ax > ay && ax > az) u = 1, w = 2;
  else if (ay >= ax && ay > az) u = 0, w = 2;
  else u = 0, w = 1;
  float e1[4], e2[4];
  bmVanillaVectorSub(e1, b->vertex[1], v0);
  bmVanillaVectorSub(e2, b->vertex[2], v0);
  const float* d = e2;
  const float* o = e1;
  // d is the edge with the larger w component because it is the divisor below. If even that one is
  // tiny, the triangle has no extent along w and cannot be solved.
  if (std::fabs(e2[w]) <= std::fabs(e1[w])) {
    if (std::fabs(e1[w]) < bcMinimumSize) return 0;
    d = e1;
    o = e2;
  }
  // Solves rel = s * o + t * d in the two kept axes. For e1 = (4, 0, 0), e2 = (0, 0, 4) and n =
  // (0, 1, 0), u is x, w is z and d is e2. A rel of (1, 0, 2) gives s = 0.25 and t = 0.5, and
  // their sum 0.75 is inside.
  const float s = (rel[u] - d[u] * rel[w] / d[w]) / (o[u] - d[u] * o[w] / d[w]);
  const float t = (rel[w] - s * o[w]) / d[w];
  const float eps = bcEpsilon;
  // Written as a negated condition so that a NaN from a zero divisor is rejected as well.
  if (!(s >= -eps && s <= 1.0f + eps && t >= -eps && t <= 1.0f + eps && s + t <= 1.0f + eps)) return 0;
  float normal[4];
  Set3W(normal, n);
  return StartRecord(p, startA, motionB != nullptr, flags, out, normal, 0.0f);
}

int bCollideFastPointTriangleMoving2(const _TBCollisionPoint* a, const _TBCollisionTriangle* b,
                                     const float* motionA, const float*, const float* startA, int flags,
                                     _TBCollision* out, int) {
  const float* p = a->position;
  const float* m = motionA;
  const float* n = b->normal;
  float toV0[4];
  bmVanillaVectorSub(toV0, b->vertex[0], p);
  // h is the way to the plane along the normal and g the motion along it. h is negative when the
  // point is on the side the normal faces.
  const float h = bmVanillaVectorDot(n, toV0), g = bmVanillaVectorDot(n, m);
  // The motion must go the same way as h and further, so g is not zero and t lies from 0 up to but
  // not including 1. With h = -3, a g of -6 hits at t = 0.5, while a g of -3 ends on the plane and
  // misses.
  if (h < 0.0f ? !(g < h) : !(g > h)) return 0;
  // The path must pass inside the three edges (an edge or vertex itself counts).
  float c[4], e[4], toV1[4];
  // Each dot product of c with an edge tells on which side of that edge the path passes. The
  // product for v0 serves both edges that meet there.
  bmVanillaVectorCross(c, toV0, m);
  bmVanillaVectorSub(e, b->vertex[1], b->vertex[0]);
  const float s1 = bmVanillaVectorDot(c, e);
  bmVanillaVectorSub(e, b->vertex[0], b->vertex[2]);
  const float s3 = bmVanillaVectorDot(c, e);
  bmVanillaVectorSub(toV1, b->vertex[1], p);
  bmVanillaVectorCross(c, toV1, m);
  bmVanillaVectorSub(e, b->vertex[2], b->vertex[1]);
  const float s2 = bmVanillaVectorDot(c, e);
  const bool positive = s1 > 0.0f || s2 > 0.0f || s3 > 0.0f;
  const bool negative = s1 < 0.0f || s2 < 0.0f || s3 < 0.0f;
  // Mixed signs mean the path passes outside at least one edge. Zeros are allowed, and the winding
  // does not matter.
  if (positive && negative) return 0;
  const float t = h / g;
  if (flags & (BCOLLFLAG_TIME | BCOLLFLAG_POINT)) out->time = t;
  if (flags & BCOLLFLAG_POSITION) AlongMotion(out->positionA, startA ? startA : p, m, t);
  if (flags & BCOLLFLAG_POINT) {
    bmVanillaVectorCMulAdd(out->point, m, t, p);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  if (flags & BCOLLFLAG_NORMAL) {
    // The normal faces the side the point came from.
    if (h < 0.0f) bmVanillaVectorCopy(out->normal, n);
    else {
      bmVanillaVectorNegate(out->normal, n);
      out->normal[3] = 1.0f;
    }
  }
  return 1;
}

int bCollideFastPointTriangleMovingVertical(const _TBCollisionPoint* a, const _TBCollisionTriangle* b,
                                            const float* motionA, const float*, const float* startA, int flags,
                                            _TBCollision* out, int) {
  const float* p = a->position;
  // The motion is taken to be purely vertical: the hit test reads only its y, while positionA
  // below uses the whole vector.
  const float dy = motionA[1];
  const float* n = b->normal;
  const float* v0 = b->vertex[0];
  const float* v1 = b->vertex[1];
  const float* v2 = b->vertex[2];
  float toV0[4];
  bmVanillaVectorSub(toV0, v0, p);
  const float u = bmVanillaVectorDot(n, toV0), v = n[1] * dy;
  if (u < 0.0f ? !(v < u) : !(v > u)) return 0;
  // Inside the triangle's shadow on the x-z plane.
  const float s1 = toV0[2] * (v1[0] - v0[0]) - toV0[0] * (v1[2] - v0[2]);
  const float s3 = toV0[2] * (v0[0] - v2[0]) - toV0[0] * (v0[2] - v2[2]);
  // Both are zero when the point is directly over or under v0, which needs no further check.
  if (s1 != 0.0f || s3 != 0.0f) {
    // The first nonzero value sets the sign that the others must share; a zero puts the point on
    // that edge's line.
    const bool positive = s1 != 0.0f ? s1 > 0.0f : s3 > 0.0f;
    if (s3 != 0.0f && (s3 > 0.0f) != positive) return 0;
    const float bx = v1[0] - p[0], bz = v1[2] - p[2];
    const float s2 = bx * (v1[2] - v2[2]) - bz * (v1[0] - v2[0]);
    if (s2 != 0.0f && (s2 > 0.0f) != positive) return 0;
  }
  const float t = u / v;
  if (flags & (BCOLLFLAG_TIME | BCOLLFLAG_POINT)) out->time = t;
  if (flags & BCOLLFLAG_POSITION) AlongMotion(out->positionA, startA ? startA : p, motionA, t);
  if (flags & BCOLLFLAG_POINT) bmVanillaVectorSet(out->point, p[0], p[1] + dy * t, p[2], 1.0f);
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  if (flags & BCOLLFLAG_NORMAL) {
    if (u < 0.0f) bmVanillaVectorCopy(out->normal, n);
    else {
      bmVanillaVectorNegate(out->normal, n);
      out->normal[3] = 1.0f;
    }
  }
  return 1;
}

int bcCollidePointAABox(const _TBCollisionPoint* a, const _TBCollisionAABox* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const float* p = a->position;
  if (!startA) startA = p;
  // The limits are inclusive, so a box of no thickness still holds the points on it.
  // bcCollidePointLine relies on this.
  const bool inside = p[0] >= b->min[0] && p[0] <= b->max[0] && p[1] >= b->min[1] && p[1] <= b->max[1] &&
                      p[2] >= b->min[2] && p[2] <= b->max[2];
  const bool hollow = Hollow(flags);
  if (inside != hollow) {
    float normal[4] = {-1.0f, 0.0f, 0.0f, 1.0f};
    float depth = p[0] - b->min[0];
    if (flags & (BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH)) {
      // The nearest face; ties keep the earlier one (a container takes +x on a tie with -x).
      const float px = b->max[0] - p[0];
      if (hollow ? !(px < depth) : px < depth) {
        depth = px;
        normal[0] = 1.0f;
      }
      // The order is -y, +y, -z, +z, so f / 2 picks the axis and f % 2 the sign. For a solid box
      // from 0 to 10 and p = (4, 1, 5), the -y face is nearest, with depth 1.
      const float faces[4] = {p[1] - b->min[1], b->max[1] - p[1], p[2] - b->min[2], b->max[2] - p[2]};
      for (int f = 0; f < 4; ++f)
        if (faces[f] < depth) {
          depth = faces[f];
          bmVanillaVectorSet(normal, 0.0f, 0.0f, 0.0f, 1.0f);
          normal[1 + f / 2] = f % 2 ? 1.0f : -1.0f;
        }
    }
    return StartRecord(p, startA, motionA || motionB, flags, out, normal, depth);
  }
  if (!motionA || motionB) return 0;
  return Sweep(SegmentTest(BCOLLTYPE_AABOX), p, b, motionA, startA, RoundFlags(flags, false), flags, out, max);
}

int bcCollidePointBox(const _TBCollisionPoint* a, const _TBCollisionBox* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // The twin is the box without its rotation, around the same centre.
  _TBCollisionAABox twin;
  for (int k = 0; k < 3; ++k) {
    twin.min[k] = b->centre[k] - b->halfExtents[k];
    twin.max[k] = b->centre[k] + b->halfExtents[k];
  }
  twin.min[3] = twin.max[3] = 1.0f;
  return OrientedAtRestOrSweep(a, b, b->centre, b->orientation, twin, bcCollidePointAABox, motionA, motionB, startA,
                               flags, out, max, SegmentTest(BCOLLTYPE_BOX), RoundFlags(flags, false));
}

int bcCollidePointSphere(const _TBCollisionPoint* a, const _TBCollisionSphere* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // A sphere this small is tested as the point at its centre.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollidePointPoint(a, &centre, motionA, motionB, startA, flags & 0xFFFF, out, max);
  }
  const float* p = a->position;
  if (!startA) startA = p;
  float v[4];
  bmVanillaVectorSub(v, p, b->centre);
  const float d2 = bmVanillaVectorSquaredLen(v);
  const float r = b->radius;
  const bool hollow = Hollow(flags);
  // A point exactly on the surface is not an overlap for a solid sphere, but it is for a
  // container, with depth 0.
  if ((d2 < r * r) != hollow) {
    float normal[4];
    // The centre itself has no direction from the centre.
    if (d2 < FLT_MIN) bmVanillaVectorCopy(normal, defaultNormal);
    else {
      NormalOut(normal, v, flags);
      if (hollow) bmVanillaVectorNegate(normal);
    }
    const float len = std::sqrt(d2);
    // Either way the depth is the distance to the surface. With r = 5, a point 3 from the centre
    // has depth 2 in a solid, and one 7 away has depth 2 outside a container.
    return StartRecord(p, startA, motionA || motionB, flags, out, normal, hollow ? len - r : r - len);
  }
  if (!motionA || motionB) return 0;
  return Sweep(SegmentTest(BCOLLTYPE_SPHERE), p, b, motionA, startA, RoundFlags(flags, false), flags, out, max);
}

int bcCollidePointAACylinder(const _TBCollisionPoint* a, const _TBCollisionAACylinder* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return UprightAtRestOrSweep(a, b, motionA, motionB, startA, flags, out, max, SegmentTest(BCOLLTYPE_AACYLINDER));
}

int bcCollidePointAACone(const _TBCollisionPoint* a, const _TBCollisionAACone* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return UprightAtRestOrSweep(a, b, motionA, motionB, startA, flags, out, max, SegmentTest(BCOLLTYPE_AACONE));
}

int bcCollidePointCylinder(const _TBCollisionPoint* a, const _TBCollisionCylinder* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // The position is the centre of the base and also the pivot of the rotation, so the twin keeps
  // it unchanged.
  _TBCollisionAACylinder twin;
  bmVanillaVectorCopy(twin.position, b->position);
  twin.radius = b->radius;
  twin.height = b->height;
  // Unlike the upright cylinder, the oriented one passes the wall-only flag on to its segment
  // test.
  return OrientedAtRestOrSweep(a, b, b->position, b->orientation, twin, bcCollidePointAACylinder, motionA, motionB,
                               startA, flags, out, max, SegmentTest(BCOLLTYPE_CYLINDER), RoundFlags(flags, true));
}

int bcCollidePointCone(const _TBCollisionPoint* a, const _TBCollisionCone* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  _TBCollisionAACone twin;
  bmVanillaVectorCopy(twin.position, b->position);
  twin.radius = b->radius;
  twin.height = b->height;
  return OrientedAtRestOrSweep(a, b, b->position, b->orientation, twin, bcCollidePointAACone, motionA, motionB,
                               startA, flags, out, max, SegmentTest(BCOLLTYPE_CONE), RoundFlags(flags, true));
}

int bcCollidePointAACapsule(const _TBCollisionPoint* a, const _TBCollisionAACapsule* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const float* p = a->position;
  if (!startA) startA = p;
  const float* c = b->position;
  const float r = b->radius, h = b->height;
  // position and top are the centres of the two end spheres, so the capsule is h + 2r tall. With
  // c[1] = 0, h = 4 and r = 1 it runs from y = -1 to y = 5.
  const float top[4] = {c[0], c[1] + h, c[2], c[3]};
  const float dx = p[0] - c[0], dz = p[2] - c[2];
  const float d2 = dx * dx + dz * dz;
  // First a cylinder around the whole capsule; the next two lines cut its corners down to the
  // round ends.
  bool inside = p[1] >= c[1] - r && p[1] <= c[1] + h + r && d2 <= r * r;
  if (inside && p[1] < c[1]) inside = bmVanillaVectorDistance(p, c) <= r;
  if (inside && p[1] > c[1] + h) inside = bmVanillaVectorDistance(p, top) <= r;
  const bool hollow = Hollow(flags);
  if (inside != hollow) {
    float normal[4] = {0, 0, 0, 1}, depth = 0.0f;
    // From an end's centre: normalised when the depth needs the length or the caller wants a unit normal.
    auto fromEnd = [&](const float* from, const float* to, float sign) {
      float v[4];
      bmVanillaVectorSub(v, to, from);
      const float len = std::sqrt(bmVanillaVectorSquaredLen(v));
      // A depth request gives a unit normal even when the caller asked for a raw one.
      if ((flags & BCOLLFLAG_DEPTH) || !(flags & BCOLLFLAG_UNNORMALISED)) bmVanillaVectorNorm(normal, v);
      else Copy3(normal, v);
      depth = sign * (r - len);
    };
    auto sideways = [&](float sign) {
      const float dist = std::sqrt(d2);
      if (dist < FLT_MIN) bmVanillaVectorCopy(normal, defaultNormal);
      else {
        const float k = (flags & BCOLLFLAG_UNNORMALISED) ? sign : sign / dist;
        bmVanillaVectorSet(normal, dx * k, 0.0f, dz * k, 1.0f);
      }
      depth = sign * (r - dist);
    };
    if (!hollow) {
      if (p[1] < c[1]) fromEnd(c, p, 1.0f);
      else if (p[1] > c[1] + h) fromEnd(top, p, 1.0f);
      else if (d2 == 0.0f) {
        bmVanillaVectorCopy(normal, defaultNormal);
        depth = r;
      } else sideways(1.0f);
    } else {
      // The arguments are the other way round from the solid case, so that the normal points from
      // the outside point back to the end's centre. The sign -1 makes the depth len - r.
      if (c[1] - p[1] > 0.0f) fromEnd(p, c, -1.0f);
      else if (p[1] - (c[1] + h) > 0.0f) fromEnd(p, top, -1.0f);
      else sideways(-1.0f);
    }
    // Not every path above sets w, and StartRecord copies it into the record.
    normal[3] = 1.0f;
    return StartRecord(p, startA, motionA || motionB, flags, out, normal, depth);
  }
  if (!motionA || motionB) return 0;
  // This sweep names its segment test directly instead of looking it up in the table, and does not
  // ask for all contacts.
  return Sweep(Untyped<bcCollideLineAACapsuleFull>, p, b, motionA, startA,
               0x6 | (flags & BCOLLFLAG_UNNORMALISED), flags, out, max);
}

int bcCollidePointCapsule(const _TBCollisionPoint* a, const _TBCollisionCapsule* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  _TBCollisionAACapsule twin;
  bmVanillaVectorCopy(twin.position, b->position);
  twin.radius = b->radius;
  twin.height = b->height;
  return OrientedAtRestOrSweep(a, b, b->position, b->orientation, twin, bcCollidePointAACapsule, motionA, motionB,
                               startA, flags, out, max, SegmentTest(BCOLLTYPE_CAPSULE), RoundFlags(flags, false));
}

void bcPointGetStaticBounds(const _TBCollisionPoint* point, _TBCollisionAABox* out) {
  bmVanillaVectorCopy(out->min, point->position);
  bmVanillaVectorCopy(out->max, point->position);
}

void bcPointGetBounds(const _TBCollisionPoint* point, _TBCollisionAABox* out, const float* motion, const float*,
                      const float*) {
  // The box at rest has to be written first, because the next call extends what is already in out.
  bcPointGetStaticBounds(point, out);
  bcExtendBoundsByMotion(out, motion);
}

namespace {

// The rows are compile-time constants, so they are ready before the code that builds the tables
// ahead of main reads them.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_PLANE, bcCollidePointPlane),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_POINT, bcCollidePointPoint),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_LINE, bcCollidePointLine),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_TRIANGLE, bcCollidePointTriangle),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_AABOX, bcCollidePointAABox),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_BOX, bcCollidePointBox),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_SPHERE, bcCollidePointSphere),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_AACYLINDER, bcCollidePointAACylinder),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_CYLINDER, bcCollidePointCylinder),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_AACONE, bcCollidePointAACone),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_CONE, bcCollidePointCone),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_AACAPSULE, bcCollidePointAACapsule),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_CAPSULE, bcCollidePointCapsule),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_MESH, bcCollidePointMesh),
};
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_POINT, bcPointGetBounds, bcPointGetStaticBounds),
};

}  // namespace

// BC_FAMILY takes the counts from the arrays, so a new row needs no other change here. A const at
// namespace scope is private to its file unless it was declared extern first, so the declaration
// in pair_table.h must be visible at this point.
const TBCollisionFamily bcPointTests = BC_FAMILY("point", kRows, kBounds);
