// Triangle against axis-aligned box: separating axes at rest.
#include <cfloat>
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/primitive_local.h"
#include "collision/triangle_tests.h"

using namespace bcprim;

namespace {

// As a cosine, 0.985 is about 10 degrees of tilt between the two directions.
constexpr float kFaceSnap = 0.985f;  // a best axis this close to the triangle's normal becomes the normal

enum class Kind { BoxAxis, Face, Edge };

// The least-overlap axis found so far. The axis points from the triangle towards the box, so it is
// negated when it is written out as the contact normal. The edge and boxAxis indices have a
// meaning for Kind::Edge alone, where they name the two directions whose cross product gave the
// axis.
struct Best {
  float p = FLT_MAX;  // the least penetration so far
  float axis[4] = {0, 0, 0, 1};
  Kind kind = Kind::BoxAxis;
  int edge = 0, boxAxis = 0;
};

// One candidate axis: false when it separates the two.
bool TryAxis(Best& best, const float* a, float bmin, float bmax, float tmin, float tmax, Kind kind, int edge,
             int boxAxis) {
  // Intervals that just touch do not separate; they go on with a penetration of zero.
  if (tmax < bmin || bmax < tmin) return false;
  // The triangle can leave past the box's low end or its high end, and each way out is a
  // candidate. With the box at 0..2 and the triangle at -1..0.5, this branch gives 0.5 along a and
  // the second branch is skipped. When one interval contains the other, both are tried. The strict
  // comparison keeps the earlier axis on equal penetration, so box axes win over the face and the
  // face over edges.
  if (tmax <= bmax || tmin <= bmin) {
    const float pen = tmax - bmin;
    if (pen < best.p) {
      best.p = pen;
      bmVanillaVectorCopy(best.axis, a);
      best.kind = kind, best.edge = edge, best.boxAxis = boxAxis;
    }
  }
  if (tmax >= bmax || tmin >= bmin) {
    const float pen = bmax - tmin;
    if (pen < best.p) {
      best.p = pen;
      bmVanillaVectorNegate(best.axis, a);
      best.axis[3] = a[3];
      best.kind = kind, best.edge = edge, best.boxAxis = boxAxis;
    }
  }
  return true;
}

// Projects the three vertices on the axis. The result is a distance only if the axis has unit
// length.
void TriangleInterval(const _TBCollisionTriangle* t, const float* a, float* lo, float* hi) {
  *lo = *hi = bmVanillaVectorDot(t->vertex[0], a);
  for (int i = 1; i < 3; ++i) {
    const float d = bmVanillaVectorDot(t->vertex[i], a);
    if (d < *lo) *lo = d;
    if (d > *hi) *hi = d;
  }
}

void ClampIntoBox(float* p, const _TBCollisionAABox* box) {
  for (int k = 0; k < 3; ++k) p[k] = std::fmin(std::fmax(p[k], box->min[k]), box->max[k]);
}

// The box corner furthest along -axis.
void CornerAgainst(float* out, const float* axis, const _TBCollisionAABox* box) {
  // A zero component of the axis picks min. The edge contact relies on this, as its axis has no
  // part along the box edge it needs.
  for (int k = 0; k < 3; ++k) out[k] = -axis[k] > 0.0f ? box->max[k] : box->min[k];
  out[3] = 1.0f;
}

}  // namespace

// Runs in two stages. The axis tests return 0 at the first separating axis and otherwise leave the
// shallowest one in best; the second stage turns that axis into a contact whose form depends on
// best.kind. The triangle's part is written inside the BCOLLFLAG_POINT block alone, so a caller
// that wants the part must ask for the point too.
int bcCollideTriangleAABox(const _TBCollisionTriangle* a, const _TBCollisionAABox* b, const float*, const float*,
                           const float* startA, int flags, _TBCollision* out, int max) {
  if (!startA) startA = a->vertex[0];
  const float* n = a->normal;
  float o[4], h[4];
  for (int k = 0; k < 3; ++k) {
    o[k] = (b->min[k] + b->max[k]) * 0.5f;
    h[k] = (b->max[k] - b->min[k]) * 0.5f;
  }
  // Half the length of the box's shadow on an axis: half extents (1, 2, 3) on axis (0, 0.6, 0.8)
  // give 1.2 + 2.4 = 3.6.
  auto boxRadius = [&](const float* axis) {
    return std::fabs(h[0] * axis[0]) + std::fabs(h[1] * axis[1]) + std::fabs(h[2] * axis[2]);
  };
  Best best;
  float lo, hi;
  for (int k = 0; k < 3; ++k) {
    float axis[4] = {0, 0, 0, 1};
    axis[k] = 1.0f;
    TriangleInterval(a, axis, &lo, &hi);
    if (!TryAxis(best, axis, b->min[k], b->max[k], lo, hi, Kind::BoxAxis, 0, k)) return 0;
  }
  {
    // The triangle is flat along its own normal, so one value serves as both ends of its interval.
    const float centre = bmVanillaVectorDot(o, n), rad = boxRadius(n);
    const float face = bmVanillaVectorDot(a->vertex[0], n);
    if (!TryAxis(best, n, centre - rad, centre + rad, face, face, Kind::Face, 0, 0)) return 0;
  }
  static constexpr int kEdgeOff[3] = {BCOLLFLAG_EDGE01OFF, BCOLLFLAG_EDGE12OFF, BCOLLFLAG_EDGE20OFF};
  static constexpr int kEnds[3][2] = {{0, 1}, {2, 1}, {0, 2}};  // e0 = v0 - v1, e1 = v2 - v1, e2 = v0 - v2
  for (int i = 0; i < 3; ++i) {
    float e[4];
    bmVanillaVectorSub(e, a->vertex[kEnds[i][0]], a->vertex[kEnds[i][1]]);
    // An edge that takes no contacts still separates, but cannot give the normal.
    const bool off = (flags & kEdgeOff[i]) != 0;
    // Penetrations that reach the comparison are zero or more, so a best of 0 cannot be beaten
    // while this edge is tried. The real value goes back after the three axes, or later edges
    // could not compete either.
    const float saved = best.p;
    if (off) best.p = 0.0f;
    for (int j = 0; j < 3; ++j) {
      float axis[4] = {0, 0, 0, 1};
      // The cross product of the edge with box axis j, written out with its zero terms dropped.
      if (j == 0) axis[1] = e[2], axis[2] = -e[1];
      else if (j == 1) axis[0] = -e[2], axis[2] = e[0];
      else axis[0] = e[1], axis[1] = -e[0];
      // An edge parallel to the box axis gives a zero vector, which has no direction to normalise.
      if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f) continue;
      bmVanillaVectorNorm(axis, axis);
      const float centre = bmVanillaVectorDot(o, axis), rad = boxRadius(axis);
      TriangleInterval(a, axis, &lo, &hi);
      if (!TryAxis(best, axis, centre - rad, centre + rad, lo, hi, Kind::Edge, i, j)) return 0;
    }
    if (off) best.p = saved;
  }
  // Snapping replaces the direction and the kind but leaves best.p as it was measured on the
  // winning axis. It has to come before the contact is built, since the kind selects how that is
  // done.
  if (best.kind != Kind::Face) {
    const float c = bmVanillaVectorDot(n, best.axis);
    if (c > kFaceSnap) {
      bmVanillaVectorCopy(best.axis, n);
      best.kind = Kind::Face;
    } else if (c < -kFaceSnap) {
      bmVanillaVectorNegate(best.axis, n);
      best.kind = Kind::Face;
    }
  }
  const float* axis = best.axis;

  if (flags & BCOLLFLAG_POINT) {
    if (best.kind == Kind::BoxAxis) {
      // The vertex index 0..2 plus one is BTRIPART_VERTEX0..BTRIPART_VERTEX2.
      out->a.part = uint16_t(bFurthestTrianglePointAlongVector(out->point, axis, a) + 1);
      ClampIntoBox(out->point, b);
      out->point[3] = 1.0f;
    } else if (best.kind == Kind::Face) {
      if (max >= 4) {
        // Every box corner behind the triangle's plane whose foot on it lies in the triangle.
        const float f = bmVanillaVectorDot(axis, a->vertex[0]);
        int count = 0;
        for (int c = 0; c < 8 && count < max; ++c) {
          static constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
          _TBCollisionPoint corner;
          for (int k = 0; k < 3; ++k) corner.position[k] = kCorner[c][k] ? b->max[k] : b->min[k];
          corner.position[3] = 1.0f;
          const float g = bmVanillaVectorDot(axis, corner.position);
          // The axis points to the box's side, so a corner with a smaller projection has passed
          // through the plane. With the plane at f = 2 and a corner at g = 1.5, the depth is 0.5
          // and the foot lies 0.5 further along the axis.
          if (!(g < f)) continue;
          _TBCollisionPoint foot = corner;
          bmVanillaVectorCMulAdd(foot.position, axis, f - g);
          _TBCollision& r = out[count];
          if (count > 0) r.started = 0;
          // The foot is tested, not the corner, so the fields this call fills describe a point in
          // the plane and are overwritten below. A miss leaves count alone, and the next corner
          // reuses the slot.
          if (!bcCollidePointTriangle(&foot, a, nullptr, nullptr, startA, flags | BCOLLFLAG_LINEOPTION, &r, 1))
            continue;
          if (flags & BCOLLFLAG_POINT) Copy3(r.point, corner.position);
          if (flags & BCOLLFLAG_TIME) r.time = 0.0f;
          if (flags & BCOLLFLAG_NORMAL) {
            bmVanillaVectorNegate(r.normal, axis);
            r.normal[3] = 1.0f;
          }
          if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(r.positionA, startA);
          if (flags & BCOLLFLAG_DEPTH) r.depth = f - g;
          r.a.part = BTRIPART_FACE;
          ++count;
        }
        if (count > 0) return count;
      }
      // Reached when the caller has room for fewer than four records or no corner's foot lies in
      // the triangle: one contact, from the deepest corner pulled onto the triangle.
      CornerAgainst(out->point, axis, b);
      bcClampPointToTriangle(a, out->point);
      out->point[3] = 1.0f;
      out->a.part = BTRIPART_FACE;
    } else {
      // The closest points of the triangle edge and the box edge along the cross product's box axis.
      float s[4];
      CornerAgainst(s, axis, b);
      const int j = best.boxAxis;
      _TBCollisionLine boxEdge;
      bmVanillaVectorCopy(boxEdge.start, s);
      bmVanillaVectorCopy(boxEdge.end, s);
      // Flipping coordinate j of the corner gives the other end of the box edge that runs along
      // axis j.
      boxEdge.end[j] = s[j] < o[j] ? b->max[j] : b->min[j];
      static constexpr EBTrianglePart kPart[3] = {BTRIPART_EDGE01, BTRIPART_EDGE12, BTRIPART_EDGE20};
      // Must list the edges in the same order as kEnds, because best.edge indexes both.
      static constexpr int kSegment[3][2] = {{0, 1}, {2, 1}, {0, 2}};
      _TBCollisionLine triEdge;
      bmVanillaVectorCopy(triEdge.start, a->vertex[kSegment[best.edge][0]]);
      bmVanillaVectorCopy(triEdge.end, a->vertex[kSegment[best.edge][1]]);
      float onTri[4], onBox[4];
      bcSegmentSegmentClosestPoint(onTri, onBox, &triEdge, &boxEdge, 0.0f);
      // The midpoint of the two closest points need not lie in either shape, so it is clamped to
      // the triangle and then to the box; the box clamp comes last and has the final word.
      for (int k = 0; k < 3; ++k) out->point[k] = (onTri[k] + onBox[k]) * 0.5f;
      bcClampPointToTriangle(a, out->point);
      ClampIntoBox(out->point, b);
      out->point[3] = 1.0f;
      out->a.part = uint16_t(kPart[best.edge]);
    }
  }
  if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
  if (flags & BCOLLFLAG_NORMAL) {
    bmVanillaVectorNegate(out->normal, axis);
    out->normal[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(out->positionA, startA);
  if (flags & BCOLLFLAG_DEPTH) out->depth = best.p;
  return 1;
}

namespace {

constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_AABOX, bcCollideTriangleAABox),
};

}  // namespace

const TBCollisionFamily bcTriangleAABoxTests = BC_PAIRS_ONLY("triangle-aabox", kRows);
