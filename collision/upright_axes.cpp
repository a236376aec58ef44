// The separating-axis searches the upright cone and cylinder share: against a
// triangle, and against an oriented shape with an axis (cylinder, cone or
// capsule).
#include <cmath>

#include "collision/line_tests.h"
#include "collision/solid_local.h"
#include "collision/triangle_tests.h"

namespace bcsolid {

namespace {

// The switch has no default, so any other kind leaves lo and hi as the caller set them, and
// callers zero them first. The capsule is the one kind that needs its axis passed in, which here
// is world up.
void ProjectUpright(const UprightShape& s, const float* n, float* lo, float* hi) {
  static const float up[4] = {0, 1, 0, 0};
  switch (s.kind) {
    case kUprightCylinder: ProjectAACylinder(s.p, s.r, s.h, n, lo, hi); break;
    case kUprightCone: ProjectAACone(s.p, s.r, s.h, n, lo, hi); break;
    case kUprightCapsule: ProjectCapsule(s.p, up, s.r, s.h, n, lo, hi); break;
  }
}

// Starts from vertex 0 and widens over the other two, so dots of 2, -1 and 5 give the interval -1
// to 5.
void TriangleInterval(const _TBCollisionTriangle* t, const float* n, float* lo, float* hi) {
  *lo = *hi = Dot(t->vertex[0], n);
  for (int i = 1; i < 3; ++i) {
    const float v = Dot(t->vertex[i], n);
    *lo = std::fmin(*lo, v);
    *hi = std::fmax(*hi, v);
  }
}

_TBCollisionLine AxisSegment(const UprightShape& s) {
  _TBCollisionLine l;
  bmVanillaVectorCopy(l.start, s.p);
  bmVanillaVectorSet(l.end, s.p[0], s.p[1] + s.h, s.p[2], 1.0f);
  return l;
}

}  // namespace

// Returns 0 at the first axis that separates the two, before anything is written to out. On a hit
// out->b.part is set whatever the flags, while point, normal and depth are filled only on request.
int UprightTriangle(const UprightShape& s, const _TBCollisionTriangle* t, const float* startA, int flags,
                    _TBCollision* out) {
  const float* v[3] = {t->vertex[0], t->vertex[1], t->vertex[2]};
  Sat sat;
  int part = 0;
  bool fromEdge = false;
  float edgePoint[4] = {0, 0, 0, 1};
  bool apart;
  float lo = 0.0f, hi = 0.0f;
  // Step by step, each axis that becomes the best names its triangle feature.
  auto test = [&](const float* n, float b0, float b1, int feature) {
    float a0 = 0.0f, a1 = 0.0f;
    ProjectUpright(s, n, &a0, &a1);
    const int took = sat.Axis(n, a0, a1, b0, b1, &apart);
    if (took) {
      part = feature;
      // Cleared for each new best axis, so an edge point from an earlier one is dropped. The last
      // loop sets it again only after this call returns.
      fromEdge = false;
    }
    return took;
  };

  // The vertical axis: the highest and lowest vertices by the tie rules.
  int highest = v[0][1] > v[1][1] ? 0 : 1, lowest = v[0][1] > v[1][1] ? 1 : 0;
  // Vertex 2 must be strictly beyond the others to replace them, so a level triangle keeps vertex
  // 1 as highest and vertex 0 as lowest.
  if (v[2][1] > v[highest][1]) highest = 2;
  if (v[2][1] < v[lowest][1]) lowest = 2;
  {
    const float up[4] = {0, 1, 0, 0};
    float a0 = 0.0f, a1 = 0.0f;
    ProjectUpright(s, up, &a0, &a1);
    const float b0 = v[lowest][1], b1 = v[highest][1];
    // A shape spanning 0 to 2 against a triangle spanning 1 to 5 reaches beyond neither end
    // upward, so the lowest vertex is named; against -1 to 1 its top is higher, so the highest is.
    if (sat.Axis(up, a0, a1, b0, b1, &apart)) part = (a1 >= b1 || a0 >= b0) ? highest + 1 : lowest + 1;
    if (apart) return 0;
  }
  {
    // The triangle is flat along its own normal, so one vertex gives both ends of its interval.
    const float d = Dot(v[0], t->normal);
    test(t->normal, d, d, BTRIPART_FACE);
    if (apart) return 0;
  }
  const int edges[3][3] = {{0, 1, BTRIPART_EDGE01}, {0, 2, BTRIPART_EDGE20}, {2, 1, BTRIPART_EDGE12}};
  for (const auto& e : edges) {
    float d[4], n[4];
    bmVanillaVectorSub(d, v[e[0]], v[e[1]]);
    // The level axis is the edge crossed with up: an edge of (3, 5, 4) gives (-4, 0, 3). A
    // vertical edge would give a zero vector, which cannot be normalised.
    if (d[0] != 0.0f || d[2] != 0.0f) {
      const float flat[4] = {-d[2], 0.0f, d[0], 0.0f};
      bmVanillaVectorNorm(n, flat);
      TriangleInterval(t, n, &lo, &hi);
      test(n, lo, hi, e[2]);
      if (apart) return 0;
    }
    // This axis lies in the triangle's plane, square to the edge, so it tests the triangle's side
    // there.
    bmVanillaVectorCross(n, d, t->normal);
    bmVanillaVectorNorm(n, n);
    TriangleInterval(t, n, &lo, &hi);
    test(n, lo, hi, e[2]);
    if (apart) return 0;
  }
  for (int i = 0; i < 3; ++i) {
    float w[4], n[4];
    bmVanillaVectorSub(w, v[i], s.p);
    // Makes w run from the nearest point of the core segment to the vertex. With a height of 2, a
    // y of 5 becomes 3, a y of 1 becomes 0 and a y of -1 stays.
    if (w[1] > s.h) w[1] -= s.h;
    else if (w[1] > 0.0f) w[1] = 0.0f;
    if (!Unit(n, w)) continue;
    TriangleInterval(t, n, &lo, &hi);
    test(n, lo, hi, BTRIPART_VERTEX0 + i);
    if (apart) return 0;
  }
  const _TBCollisionLine core = AxisSegment(s);
  const int sides[3][3] = {{0, 1, BTRIPART_EDGE01}, {1, 2, BTRIPART_EDGE12}, {2, 0, BTRIPART_EDGE20}};
  for (const auto& e : sides) {
    _TBCollisionLine edge;
    bmVanillaVectorCopy(edge.start, v[e[0]]);
    bmVanillaVectorCopy(edge.end, v[e[1]]);
    float q[4], on[4], d[4], n[4];
    bcSegmentSegmentClosestPoint(q, on, &core, &edge, 0.0f);
    bmVanillaVectorSub(d, on, q);
    if (!Unit(n, d)) continue;
    TriangleInterval(t, n, &lo, &hi);
    // The contact point is kept only when this edge's axis takes the lead: it lies one radius from
    // the core's closest point, toward the edge.
    if (test(n, lo, hi, e[2])) {
      fromEdge = true;
      bmVanillaVectorCMulAdd(edgePoint, n, s.r, q);
      edgePoint[3] = 1.0f;
    }
    if (apart) return 0;
  }
  // A capsule whose best axis is within about 10 degrees of the triangle's normal counts as a face
  // contact. The normal snaps to the triangle's, keeping its side, while the depth stays as the
  // search found it.
  if (s.kind == kUprightCapsule && part != BTRIPART_FACE) {
    const float along = Dot(sat.normal, t->normal);
    if (along > 0.985f || along < -0.985f) {
      if (along > 0.0f) {
        bmVanillaVectorCopy(sat.normal, t->normal);
      } else {
        bmVanillaVectorNegate(sat.normal, t->normal);
        sat.normal[3] = 1.0f;
      }
      part = BTRIPART_FACE;
    }
  }
  if (flags & BCOLLFLAG_POINT) {
    float away[4];
    bmVanillaVectorNegate(away, sat.normal);
    if (fromEdge) {
      bmVanillaVectorCopy(out->point, edgePoint);
    } else if (s.kind == kUprightCapsule) {
      // The capsule's surface against the normal: its top end, its middle or its lower end.
      bmVanillaVectorCMulAdd(out->point, away, s.r, s.p);
      // A nearly level normal meets the capsule's straight side, so the point goes halfway up: 2
      // above s.p for a height of 4.
      if (away[1] > 0.01f) out->point[1] += s.h;
      else if (away[1] > -0.01f) out->point[1] += 0.5f * s.h;
      out->point[3] = 1.0f;
    } else if (s.kind == kUprightCone) {
      AAConeSupport(out->point, s.p, s.r, s.h, away);
    } else {
      AACylinderSupport(out->point, s.p, s.r, s.h, away);
    }
  }
  out->b.part = static_cast<uint16_t>(part);
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, sat.normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = sat.depth;
  AtRest(flags, startA, out);
  return 1;
}

// Tries up to four axes: world up, the other shape's axis, the perpendicular to both, and the line
// between the core segments' closest points. Any one that separates them ends the search with out
// untouched.
int UprightAgainstAxis(const UprightShape& s, const AxisShape& b, const float* startA, int flags, _TBCollision* out) {
  Sat sat;
  bool apart;
  float a0 = 0.0f, a1 = 0.0f, b0 = 0.0f, b1 = 0.0f;
  const Rotation rot(b.orientation);
  float u[4];
  AxisOf(u, b.orientation);
  auto projectB = [&](const float* n, float* lo, float* hi) {
    switch (b.kind) {
      case AxisShape::kCylinder: ProjectCylinder(b.p, rot, b.r, b.h, n, lo, hi); break;
      case AxisShape::kCone: ProjectCone(b.p, rot, b.r, b.h, n, lo, hi); break;
      case AxisShape::kCapsule: ProjectCapsule(b.p, u, b.r, b.h, n, lo, hi); break;
    }
  };
  const float up[4] = {0, 1, 0, 0};
  ProjectUpright(s, up, &a0, &a1);
  projectB(up, &b0, &b1);
  sat.Axis(up, a0, a1, b0, b1, &apart);
  if (apart) return 0;

  ProjectUpright(s, u, &a0, &a1);
  const float pu = Dot(u, b.p);
  // Only the capsule reaches a radius past each end of its segment. With pu 3, radius 1 and height
  // 4 it spans 2 to 8, where a cylinder or cone spans 3 to 7.
  b0 = b.kind == AxisShape::kCapsule ? pu - b.r : pu;
  b1 = b.kind == AxisShape::kCapsule ? pu + b.h + b.r : pu + b.h;
  sat.Axis(u, a0, a1, b0, b1, &apart);
  if (apart) return 0;

  // With both axes vertical their cross product is zero, and the first test has already covered
  // that direction.
  if (u[0] != 0.0f || u[2] != 0.0f) {
    float n[4];
    const float flat[4] = {-u[2], 0.0f, u[0], 0.0f};
    bmVanillaVectorNorm(n, flat);
    ProjectUpright(s, n, &a0, &a1);
    projectB(n, &b0, &b1);
    sat.Axis(n, a0, a1, b0, b1, &apart);
    if (apart) return 0;
  }

  const _TBCollisionLine core = AxisSegment(s);
  _TBCollisionLine other;
  bmVanillaVectorCopy(other.start, b.p);
  bmVanillaVectorCMulAdd(other.end, u, b.h, b.p);
  other.end[3] = 1.0f;
  float qa[4], qb[4];
  const float delta = bcSegmentSegmentClosestPoint(qa, qb, &core, &other, 0.0f);
  // Core segments that meet have no direction between them, and dividing by delta would fail, so
  // the earlier axes decide.
  if (delta > 0.0f) {
    float n[4];
    bmVanillaVectorSub(n, qb, qa);
    bmVanillaVectorCMul(n, n, 1.0f / delta);
    ProjectUpright(s, n, &a0, &a1);
    projectB(n, &b0, &b1);
    sat.Axis(n, a0, a1, b0, b1, &apart);
    if (apart) return 0;
  }
  if (flags & BCOLLFLAG_POINT) {
    // The point is midway between the two cores' closest points, whichever axis won.
    for (int k = 0; k < 3; ++k) out->point[k] = 0.5f * (qa[k] + qb[k]);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, sat.normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = sat.depth;
  AtRest(flags, startA, out);
  return 1;
}

int UprightPair(const float* pA, float rA, float hA, const float* pB, float rB, float hB, const float* startA,
                int flags, _TBCollision* out) {
  // Cleared before any test, so it is 0 even when the pair turns out to be apart.
  out->started = 0;
  Sat sat;
  bool apart;
  const float up[4] = {0, 1, 0, 0};
  sat.Axis(up, pA[1], pA[1] + hA, pB[1], pB[1] + hB, &apart);
  if (apart) return 0;
  float D[4] = {pA[0] - pB[0], 0.0f, pA[2] - pB[2], 0.0f};
  const float dd = D[0] * D[0] + D[2] * D[2];
  // Compares squares to put off the root until it is needed. Circles that just touch go on: radii
  // 1 and 2 at distance 3 give 9 against 9.
  if (dd > (rA + rB) * (rA + rB)) return 0;
  // Centres in line vertically give no direction to normalise, so x stands in for any level axis.
  // Both intervals are centred on 0 and overlap, so apart is not checked.
  if (dd == 0.0f) {
    const float x[4] = {1, 0, 0, 0};
    sat.Axis(x, -rA, rA, -rB, rB, &apart);
  } else {
    float n[4];
    bmVanillaVectorCMul(n, D, 1.0f / std::sqrt(dd));
    // The axis points from B to A, so ca - cb is the level distance: at 2.5, radii 1 and 2 overlap
    // by 0.5.
    const float ca = Dot(pA, n), cb = Dot(pB, n);
    sat.Axis(n, ca - rA, ca + rA, cb - rB, cb + rB, &apart);
    if (apart) return 0;
  }
  if (flags & BCOLLFLAG_POINT) {
    // Averages the two base points, so hA and hB have no effect on the contact's height.
    for (int k = 0; k < 3; ++k) out->point[k] = 0.5f * (pA[k] + pB[k]);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, sat.normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = sat.depth;
  AtRest(flags, startA, out);
  return 1;
}

}  // namespace bcsolid
