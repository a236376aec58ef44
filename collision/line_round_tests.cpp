// Segment tests against spheres, cylinders, cones and capsules.
#include <cmath>
#include <cstring>
#include <utility>

#include "collision/collision2d.h"
#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "kernel/maths/quaternion.h"

using namespace bcsolid;

namespace {

// Tests a segment, as shape A, against spheres, cylinders, cones and capsules. Oriented shapes are
// handled by InShapeFrame, which turns the segment into the shape's frame and runs the upright
// test there. Upright cylinders and cones share UprightCylinder, which looks at the caps first and
// then calls WallCrossings for the side; the latter works on the segment's (x, z) shadow and so
// leaves out segments that count as vertical here. Capsules use either the closest point to their
// core or the crossings of their full surface. Only the sphere test goes on to sweep A's motion
// when the shapes do not touch at rest.
bool Vertical(const _TBCollisionLine* a) {
  return std::fabs(a->start[0] - a->end[0]) <= bcEpsilon && std::fabs(a->start[2] - a->end[2]) <= bcEpsilon;
}

// The sphere's static part; -1 when it found nothing and the sweep should run.
int SphereAtRest(const _TBCollisionLine* a, const _TBCollisionSphere* b, const float* motionA, const float* motionB,
                 const float* startA, int flags, _TBCollision* out, int max) {
  // The segment must have length, since uh divides by L. p becomes the unit direction from the
  // segment's line towards K, delta the distance between them, and s the position of K's foot
  // along the segment. For a segment from (0, 0, 0) to (10, 0, 0) and K at (4, 3, 0), p is (0, 1,
  // 0), delta 3 and s 4. With r 5 the solid branch gives the point (4, 0, 0), the normal (0, -1,
  // 0) and depth 2.
  const float* K = b->centre;
  const float r = b->radius;
  const bool surface = (flags & BCOLLFLAG_ALLCONTACTS) != 0;
  const bool hollow = (flags & BCOLLFLAG_INVERTED) != 0;
  float u[4], w[4], e[4], uh[4];
  bmVanillaVectorSub(u, a->end, a->start);
  bmVanillaVectorSub(w, K, a->start);
  bmVanillaVectorSub(e, K, a->end);
  const float L = std::sqrt(bmVanillaVectorSquaredLen(u));
  bmVanillaVectorCMul(uh, u, 1.0f / L);
  float c[4], p[4];
  bmVanillaVectorCross(c, uh, w);
  float delta = 0.0f;
  if (c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f) {
    if (surface) {
      float side[4];
      bmVanillaVectorCross(side, uh, defaultNormal);
      bmVanillaVectorNorm(side, side);
      bmVanillaVectorCross(p, side, uh);
    } else {
      bmVanillaVectorCopy(p, defaultNormal);
    }
  } else {
    if (surface) {
      bmVanillaVectorNorm(c, c);
      bmVanillaVectorCross(p, c, uh);
    } else {
      bmVanillaVectorCross(p, c, uh);
      bmVanillaVectorNorm(p, p);
    }
    delta = Dot(w, p);
  }
  const float s = Dot(w, uh);
  const float ww = bmVanillaVectorSquaredLen(w), ee = bmVanillaVectorSquaredLen(e), rr = r * r;

  if (!surface) {
    if (delta > r || s < -r || s > L + r) return -1;
    float normal[4], point[4];
    float depth;
    // The foot falls before the start, so the start point is nearest. len cannot be 0 here, as a
    // negative s needs a w with some length; the branch for the far end works the same way.
    if (s < 0.0f) {
      if (ww > rr) return -1;
      const float len = std::sqrt(ww);
      bmVanillaVectorCMul(normal, w, -1.0f / len);
      bmVanillaVectorCopy(point, a->start);
      depth = r - len;
    } else if (s > L) {
      if (ee > rr) return -1;
      const float len = std::sqrt(ee);
      bmVanillaVectorCMul(normal, e, -1.0f / len);
      bmVanillaVectorCopy(point, a->end);
      depth = r - len;
    } else {
      bmVanillaVectorNegate(normal, p);
      bmVanillaVectorCMulAdd(point, p, -delta, K);
      point[3] = 1.0f;
      depth = r - delta;
    }
    // A true from Mark ends the test with one record, before the other fields are written.
    if (Mark(motionA, motionB, flags, out)) return 1;
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, point);
    if (flags & BCOLLFLAG_NORMAL) Set3W(out->normal, normal);
    if (flags & BCOLLFLAG_DEPTH) out->depth = depth;
    AtRest(flags, startA, out);
    return 1;
  }

  // Surface: where the segment's distance to K, seen from the nearer end, differs from the radius.
  auto depthOf = [&] {
    // Normally D is the segment's least distance to K: the line's distance if the foot lies beyond
    // the nearer end on the segment's side, else that end's own distance. In hollow mode the
    // farther end counts, so an end at distance 7 with r 5 gives depth 2.
    float D;
    if (hollow) D = std::sqrt(std::fmax(ww, ee));
    else if (ww < ee) D = Dot(u, w) > 0.0f ? std::fabs(delta) : std::sqrt(ww);
    else D = Dot(u, e) < 0.0f ? std::fabs(delta) : std::sqrt(ee);
    return std::fabs(D - r);
  };
  // The line must reach the sphere, the segment must not point away from it or stop short of it
  // while outside, and its ends must not both be inside.
  const bool crossing = std::fabs(delta) <= r && !(Dot(u, w) < 0.0f && rr < ww) && !(Dot(u, e) > 0.0f && rr < ee) &&
                        !(rr > ww && rr > ee);
  if (crossing) {
    if (Mark(motionA, motionB, flags, out)) return 1;
    float F[4], cand[2][4];
    bmVanillaVectorCMulAdd(F, p, -delta, K);
    // Half the chord's length, measured from the foot F. With delta 3 and r 5 it is 4, so a foot
    // at x 4 gives crossings at x 8 and x 0. The fmax keeps rounding from producing a negative
    // root.
    const float k = std::sqrt(std::fmax(0.0f, rr - delta * delta));
    bmVanillaVectorCMulAdd(cand[0], uh, k, F);
    bmVanillaVectorCMulAdd(cand[1], uh, -k, F);
    // A line that only touches the sphere gives the same point twice and must count once.
    const int nc = cand[0][0] == cand[1][0] && cand[0][1] == cand[1][1] && cand[0][2] == cand[1][2] ? 1 : 2;
    int count = 0;
    for (int i = 0; i < nc && count < max; ++i) {
      const float* X = cand[i];
      // Both candidates lie on the line, so being inside the segment's bounds, widened by
      // bcEpsilon, is enough to be on the segment.
      bool within = true;
      for (int j = 0; j < 3; ++j) {
        const float lo = std::fmin(a->start[j], a->end[j]) - bcEpsilon, hi = std::fmax(a->start[j], a->end[j]) + bcEpsilon;
        within = within && X[j] >= lo && X[j] <= hi;
      }
      if (!within) continue;
      _TBCollision& res = out[count];
      if (count > 0) res.started = 0;
      if (flags & BCOLLFLAG_POINT) Set3W(res.point, X);
      if (flags & BCOLLFLAG_NORMAL) {
        float n[4];
        bmVanillaVectorSub(n, X, K);
        if (!(flags & BCOLLFLAG_UNNORMALISED)) bmVanillaVectorCMul(n, n, 1.0f / r);
        if (hollow) bmVanillaVectorNegate(n);
        Set3W(res.normal, n);
      }
      if (flags & BCOLLFLAG_DEPTH) res.depth = depthOf();
      AtRest(flags, startA, &res);
      ++count;
    }
    // With no crossing on the segment itself the answer is -1, not 0, so that the caller still
    // tries the sweep.
    return count > 0 ? count : -1;
  }
  // The surface is not crossed, but the segment's start is on the solid side: inside a normal
  // sphere, or not inside a hollow one. The segment's midpoint then stands for the contact.
  if ((flags & BCOLLFLAG_SOLID) && hollow != (rr > ww)) {
    if (Mark(motionA, motionB, flags, out)) return 1;
    float M[4], n[4];
    bmVanillaVectorAdd(M, a->start, a->end);
    bmVanillaVectorCMul(M, M, 0.5f);
    M[3] = 1.0f;
    bmVanillaVectorSub(n, M, K);
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, M);
    if (flags & BCOLLFLAG_NORMAL) {
      if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f) bmVanillaVectorCopy(out->normal, defaultNormal);
      else {
        NormalOut(out->normal, n, flags);
        if (hollow) bmVanillaVectorNegate(out->normal);
      }
    }
    if (flags & BCOLLFLAG_DEPTH) out->depth = depthOf();
    AtRest(flags, startA, out);
    return 1;
  }
  return -1;
}

// The crossings of the segment's (x, z) shadow with the circle of radius r about p, lifted to the segment and
// kept between the heights p.y and p.y + h, appended while count is below max.
int WallCrossings(const _TBCollisionLine* a, const float* p, float r, float h, const float* motionA,
                  const float* motionB, const float* startA, int flags, _TBCollision* out, int count, int max) {
  if (count >= max || Vertical(a)) return count;
  const _TBCollisionLine2D shadow{a->start[0], a->start[2], a->end[0], a->end[2]};
  const _TBCollisionCircle2D circle{p[0], p[2], r};
  _TBCollision hits[2];
  std::memset(hits, 0, sizeof hits);
  // Point and normal are always requested, since the point is needed to find the height even when
  // the caller wants neither.
  const int n = bcCollideLineCircle2D(&shadow, &circle, nullptr, 0.0f, nullptr,
                                      (flags & (BCOLLFLAG_DEPTH | BCOLLFLAG_UNNORMALISED)) | BCOLLFLAG_POINT |
                                          BCOLLFLAG_NORMAL,
                                      hits, 2);
  const float ux = a->end[0] - a->start[0], uz = a->end[2] - a->start[2];
  for (int i = 0; i < n && count < max; ++i) {
    const float qx = hits[i].point[0], qz = hits[i].point[1];
    float y;
    // The hit's height follows from its distances to the two ends, measured along x, or along z if
    // x does not change. For a start at x 0, y 0 and an end at x 10, y 5, a hit at x 4 gives d0 4,
    // d1 6 and y 2.
    if (ux != 0.0f) {
      const float d0 = std::fabs(a->start[0] - qx), d1 = std::fabs(a->end[0] - qx);
      y = (a->start[1] * d1 + a->end[1] * d0) / (d0 + d1);
    } else if (uz != 0.0f) {
      const float d0 = std::fabs(a->start[2] - qz), d1 = std::fabs(a->end[2] - qz);
      y = (a->start[1] * d1 + a->end[1] * d0) / (d0 + d1);
    } else {
      continue;
    }
    if (y < p[1] || y > p[1] + h) continue;
    if (Mark(motionA, motionB, flags, out)) return 1;
    _TBCollision& res = out[count];
    // The first record also keeps the value it already holds; later ones take only their own
    // hit's.
    res.started = count == 0 ? res.started | hits[i].started : hits[i].started;
    // The second component of the 2D normal is z in space.
    if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorSet(res.normal, hits[i].normal[0], 0.0f, hits[i].normal[1], 1.0f);
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorSet(res.point, qx, y, qz, 1.0f);
    if (flags & BCOLLFLAG_DEPTH) res.depth = hits[i].depth;
    AtRest(flags, startA, &res);
    ++count;
  }
  return count;
}

// The segment against the upright cylinder (p, r, h): caps, wall and, in solid mode, the through-contact.
int UprightCylinder(const _TBCollisionLine* a, const float* p, float r, float h, const float* motionA,
                    const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->start;
  int count = 0;
  if (!(flags & BCOLLFLAG_WALLONLY)) {
    const float caps[2] = {p[1] + h, p[1]};
    for (int c = 0; c < 2; ++c) {
      const float g0 = a->start[1] - caps[c], g1 = a->end[1] - caps[c];
      // The ends must lie strictly on opposite sides, so a segment that merely touches the cap's
      // plane, or lies in it, is no cap hit. It also keeps k0 + k1 above zero.
      if (!((g0 < 0.0f && g1 > 0.0f) || (g0 > 0.0f && g1 < 0.0f))) continue;
      const float k0 = std::fabs(g0), k1 = std::fabs(g1);
      float X[4];
      for (int k = 0; k < 3; ++k) X[k] = (a->start[k] * k1 + a->end[k] * k0) / (k0 + k1);
      X[3] = 1.0f;
      const float dx = X[0] - p[0], dz = X[2] - p[2];
      // A point exactly on the rim is left to the wall, whose height range includes both caps, so
      // it is not counted twice.
      if (dx * dx + dz * dz >= r * r) continue;
      if (Mark(motionA, motionB, flags, out)) return 1;
      _TBCollision& res = out[count];
      if (count > 0) res.started = 0;
      if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorSet(res.normal, 0.0f, c == 0 ? 1.0f : -1.0f, 0.0f, 1.0f);
      if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(res.point, X);
      // How far the end within the cylinder's height lies past the cap's plane.
      if (flags & BCOLLFLAG_DEPTH) res.depth = c == 0 ? -std::fmin(g0, g1) : std::fmax(g0, g1);
      AtRest(flags, startA, &res);
      if (++count >= max) return count;
    }
  }
  // A line meets a cylinder's surface in at most two places, so after two cap hits the wall has
  // nothing to add.
  if (count < 2) count = WallCrossings(a, p, r, h, motionA, motionB, startA, flags, out, count, max);
  // Anything but two contacts is already the final answer. With max 1 the count never reaches 2,
  // so the merge below does not run.
  if ((flags & BCOLLFLAG_ALLCONTACTS) || count != 2) return count;

  // Solid: the entry and the exit become one contact at the chord's deepest point.
  const float* P0 = out[0].point;
  const float* P1 = out[1].point;
  if (P0[0] == P1[0] && P0[2] == P1[2]) {
    // A vertical chord through both caps: the cap facing the segment's start.
    const float dx = P0[0] - p[0], dz = P0[2] - p[2];
    if (flags & BCOLLFLAG_NORMAL)
      bmVanillaVectorSet(out->normal, 0.0f, a->start[1] >= p[1] + 0.5f * h ? 1.0f : -1.0f, 0.0f, 1.0f);
    // The depth is measured from the wall: a chord 1 away from the axis of a cylinder of radius 3
    // gives 2.
    if (flags & BCOLLFLAG_DEPTH) out->depth = r - std::sqrt(dx * dx + dz * dz);
    out->point[1] = p[1] + 0.5f * h;
    return 1;
  }
  const _TBCollisionCircle2D circle{p[0], p[2], r};
  const _TBCollisionLine2D chord{P0[0], P0[2], P1[0], P1[2]};
  _TBCollision hit;
  std::memset(&hit, 0, sizeof hit);
  const int inner = flags & (BCOLLFLAG_SOLID | BCOLLFLAG_DEPTH | BCOLLFLAG_NORMAL | BCOLLFLAG_POINT);
  // If the 2D test finds nothing, the entry and exit records are returned as they are.
  if (bcCollideCircleLine2D(&circle, &chord, nullptr, 0.0f, nullptr, inner | BCOLLFLAG_POINT, &hit, 1) <= 0) return 2;
  const float qx = hit.point[0], qz = hit.point[1];
  float lifted[4];
  // The 2D hit is placed back on the chord by its distances to the two ends, along x, or along z
  // where x is constant.
  if (P0[0] != P1[0]) {
    const float d0 = std::fabs(P0[0] - qx), d1 = std::fabs(P1[0] - qx);
    for (int k = 0; k < 3; ++k) lifted[k] = (P0[k] * d1 + P1[k] * d0) / (d0 + d1);
  } else {
    const float d0 = std::fabs(P0[2] - qz), d1 = std::fabs(P1[2] - qz);
    for (int k = 0; k < 3; ++k) lifted[k] = (P0[k] * d1 + P1[k] * d0) / (d0 + d1);
  }
  lifted[3] = 1.0f;
  // The circle was shape A in the 2D test while the segment is A here, so the normal is reversed.
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorSet(out->normal, -hit.normal[0], 0.0f, -hit.normal[1], 1.0f);
  if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, lifted);
  if (flags & BCOLLFLAG_DEPTH) out->depth = hit.depth;
  return 1;
}

// A segment test of an upright shape run in an oriented shape's frame about its position.
template <typename Upright, typename Oriented>
int InShapeFrame(int (*test)(const _TBCollisionLine*, const Upright*, const float*, const float*, const float*, int,
                             _TBCollision*, int),
                 const _TBCollisionLine* a, const Oriented* b, const float* motionA, const float* motionB,
                 const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->start;
  // Cleared here as well, since a direct caller has not been through bcCollide.
  out->started = 0;
  const Rotation rot(b->orientation);
  _TBCollisionLine local;
  // Turning about b->position leaves that position unchanged, so the upright copy can reuse it as
  // it is.
  TurnAbout(local.start, rot.inv, a->start, b->position);
  TurnAbout(local.end, rot.inv, a->end, b->position);
  local.start[3] = local.end[3] = 1.0f;
  Upright upright;
  bmVanillaVectorCopy(upright.position, b->position);
  upright.radius = b->radius;
  upright.height = b->height;
  // The inner test gets no motions and no start, because the caller's are in world space. They go
  // to BackFromFrame, together with the rotation and the count.
  const int n = test(&local, &upright, nullptr, nullptr, nullptr, flags, out, max);
  return BackFromFrame(rot, b->position, true, n, motionA, motionB, startA, flags, out);
}

// A radius of 0 would switch the closest-point limit off.
float CoreLimit(float r) { return r > 0.0f ? r : bcEpsilon; }

}  // namespace

// Very small spheres and segments without length are passed to the point tests first, because
// SphereAtRest divides by the segment's length. After that the shapes are tested at rest, and
// swept only if that finds nothing.
int bcCollideLineSphere(const _TBCollisionLine* a, const _TBCollisionSphere* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideLinePoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  if (!startA) startA = a->start;
  float u[4];
  bmVanillaVectorSub(u, a->end, a->start);
  if (bmVanillaVectorSquaredLen(u) == 0.0f) {
    // No direction to measure from: the segment is its start point.
    _TBCollisionPoint start;
    bmVanillaVectorCopy(start.position, a->start);
    return bcCollidePointSphere(&start, b, motionA, motionB, startA, flags, out, max);
  }
  const int atRest = SphereAtRest(a, b, motionA, motionB, startA, flags, out, max);
  if (atRest >= 0) return atRest;
  // The sweep covers only a moving A against a B without motion. In the other cases the result at
  // rest, which is no contact, stands.
  if (!motionA || motionB) return 0;

  // Three slots suffice: the start, the end and the side each add at most one record.
  _TBCollision found[3];
  std::memset(found, 0, sizeof found);
  int n = 0;
  _TBCollisionPoint end;
  bmVanillaVectorCopy(end.position, a->start);
  n += bcCollidePointSphere(&end, b, motionA, nullptr, startA, flags, &found[n], 1);
  bmVanillaVectorCopy(end.position, a->end);
  n += bcCollidePointSphere(&end, b, motionA, nullptr, startA, flags, &found[n], 1);
  // The segment's side: the cylinder of radius r about it against the sphere's centre.
  _TBCollisionCylinder side;
  bmVanillaVectorCopy(side.position, a->start);
  float uh[4];
  bmVanillaVectorNorm(uh, u);
  bmVanillaYDirectionToQuat(side.orientation, uh, 0.0f);
  side.radius = b->radius;
  side.height = std::sqrt(bmVanillaVectorSquaredLen(u));
  _TBCollisionPoint centre;
  bmVanillaVectorCopy(centre.position, b->centre);
  // WALLONLY leaves out the flat caps, as the two end points have been swept already. Time and
  // normal are requested in any case because the point's correction below uses them.
  const int sideFlags = flags | BCOLLFLAG_TIME | BCOLLFLAG_NORMAL | BCOLLFLAG_WALLONLY;
  if (bcCollideCylinderPoint(&side, &centre, motionA, nullptr, startA, sideFlags, &found[n], 1) > 0) {
    _TBCollision& s = found[n];
    if (flags & BCOLLFLAG_POINT) {
      float there[4], toward[4];
      // The hit lies on the wall, r away from the segment. The start is moved to the time of the
      // hit, and the side of the normal on which it lies decides the sign of the shift that brings
      // the point onto the segment.
      bmVanillaVectorCMulAdd(there, motionA, s.time, a->start);
      bmVanillaVectorSub(toward, there, s.point);
      const float k = Dot(toward, s.normal) > 0.0f ? b->radius : -b->radius;
      bmVanillaVectorCMulAdd(s.point, s.normal, k, s.point);
      s.point[3] = 1.0f;
    }
    ++n;
  }
  // Brings the earliest hits to the front before the list is cut to max. Times 0.6, 0.2 and 0.4
  // with max 1 leave 0.2. Without the time flag the order stays start, end, side.
  if (n > 1 && (flags & BCOLLFLAG_TIME))
    for (int i = 0; i < n && i < max; ++i)
      for (int j = i + 1; j < n; ++j)
        if (found[j].time < found[i].time) std::swap(found[i], found[j]);
  const int count = n < max ? n : max;
  for (int i = 0; i < count; ++i) out[i] = found[i];
  return count;
}

int bcCollideLineAACylinder(const _TBCollisionLine* a, const _TBCollisionAACylinder* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return UprightCylinder(a, b->position, b->radius, b->height, motionA, motionB, startA, flags, out, max);
}

// The cone takes the same path as an upright cylinder with its position, radius and height, so a
// change to UprightCylinder affects both.
int bcCollideLineAACone(const _TBCollisionLine* a, const _TBCollisionAACone* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return UprightCylinder(a, b->position, b->radius, b->height, motionA, motionB, startA, flags, out, max);
}

int bcCollideLineCylinder(const _TBCollisionLine* a, const _TBCollisionCylinder* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return InShapeFrame(bcCollideLineAACylinder, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideLineCone(const _TBCollisionLine* a, const _TBCollisionCone* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return InShapeFrame(bcCollideLineAACone, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideLineAACapsule(const _TBCollisionLine* a, const _TBCollisionAACapsule* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->start;
  out->started = 0;
  // The core is the capsule's inner segment, from position up to position + height. The capsule is
  // every point within its radius, so one closest-point query settles the test, and a negative
  // delta means the limit was exceeded.
  _TBCollisionLine core;
  bmVanillaVectorCopy(core.start, b->position);
  bmVanillaVectorSet(core.end, b->position[0], b->position[1] + b->height, b->position[2], 1.0f);
  float onLine[4], onCore[4];
  const float delta = bcSegmentSegmentClosestPoint(onLine, onCore, a, &core, CoreLimit(b->radius));
  if (delta < 0.0f) return 0;
  if (Mark(motionA, motionB, flags, out)) return 1;
  if (flags & BCOLLFLAG_POINT) {
    // Halfway between the nearest points on the segment and on the core.
    for (int k = 0; k < 3; ++k) out->point[k] = 0.5f * (onLine[k] + onCore[k]);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_NORMAL) {
    float n[4];
    bmVanillaVectorSub(n, onLine, onCore);
    // The segment through the core gives no direction.
    if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f) bmVanillaVectorCopy(out->normal, defaultNormal);
    else NormalOut(out->normal, n, flags);
  }
  // For a radius of 2 and a nearest distance of 0.5 this gives 1.5; a segment through the core
  // gives the full radius.
  if (flags & BCOLLFLAG_DEPTH) out->depth = b->radius - delta;
  AtRest(flags, startA, out);
  return 1;
}

int bcCollideLineAACapsuleFull(const _TBCollisionLine* a, const _TBCollisionAACapsule* b, const float* motionA,
                               const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->start;
  // ALLCONTACTS makes the sphere test report surface crossings, and the point is needed to sort
  // them by height. The caller's other flags are held back and applied after the caps are done.
  const int sphereFlags =
      (flags & (BCOLLFLAG_DEPTH | BCOLLFLAG_UNNORMALISED)) | BCOLLFLAG_ALLCONTACTS | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL;
  const float* p = b->position;
  const float top = p[1] + b->height;
  int count = 0;
  for (int end = 0; end < 2 && count < max; ++end) {
    _TBCollisionSphere cap;
    bmVanillaVectorCopy(cap.centre, p);
    if (end == 1) cap.centre[1] = top;
    cap.radius = b->radius;
    const int n = bcCollideLineSphere(a, &cap, nullptr, nullptr, nullptr, sphereFlags, out + count, max - count);
    int kept = count;
    for (int i = 0; i < n; ++i) {
      const float y = out[count + i].point[1];
      // Only the outer half of each cap sphere belongs to the capsule, so other hits are dropped
      // and the kept ones moved down over them. A hit exactly at the join is dropped too, because
      // WallCrossings includes both end heights and would count it again.
      if (end == 0 ? y < p[1] : y > top) {
        if (kept != count + i) out[kept] = out[count + i];
        ++kept;
      }
    }
    count = kept;
  }
  for (int i = 0; i < count; ++i) {
    // The cap hits were found without motions or start, so that part is filled in here, with Mark
    // called once for the first record.
    if (i == 0 && Mark(motionA, motionB, flags, out)) return 1;
    if (i > 0) out[i].started = 0;
    AtRest(flags, startA, &out[i]);
  }
  return WallCrossings(a, p, b->radius, b->height, motionA, motionB, startA, flags | BCOLLFLAG_POINT, out, count, max);
}

int bcCollideLineCapsule(const _TBCollisionLine* a, const _TBCollisionCapsule* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // All contacts need the real surface; otherwise the single closest-point contact is enough.
  if (flags & BCOLLFLAG_ALLCONTACTS)
    return InShapeFrame(bcCollideLineAACapsuleFull, a, b, motionA, motionB, startA, flags, out, max);
  return InShapeFrame(bcCollideLineAACapsule, a, b, motionA, motionB, startA, flags, out, max);
}

namespace {

// The segment is typeA in every row. The family brings pairs only, so bounds for segments have to
// come from another family.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_SPHERE, bcCollideLineSphere),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_AACYLINDER, bcCollideLineAACylinder),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_AACONE, bcCollideLineAACone),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_CYLINDER, bcCollideLineCylinder),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_CONE, bcCollideLineCone),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_AACAPSULE, bcCollideLineAACapsule),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_CAPSULE, bcCollideLineCapsule),
};

}  // namespace

const TBCollisionFamily bcLineRoundTests = BC_PAIRS_ONLY("line-round", kRows);
