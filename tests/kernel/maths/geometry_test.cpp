/*
 * Checks distances and closest points for segments and infinite lines, the 2D crossing test, the
 * closest approach of two lines, and the moments of inertia of body shapes. Expected values are
 * small hand-worked cases or double-precision formulas evaluated next to the call. Outputs are
 * often filled with a marker such as 77 or 3 first, which shows what a function writes and what it
 * leaves alone. Related routines are run on the same inputs so that they have to agree.
 */
#include "kernel/maths/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/maths/inertia.h"
#include "tests/kernel/maths/reference.h"

namespace {

TEST(MathsGeometry, SegmentDistance) {
  struct Case {
    const char* name;
    float p[4];
    float closest[3];
    float dist;
  };
  const _TBCollisionLine line = {{1, 0, 0, 1}, {5, 0, 0, 1}};
  // The segment covers x = 1 to 5 on the X axis. From (8, 4, 0) the nearest point is the end (5,
  // 0, 0), a 3-4-5 triangle, hence 5. From (-2, 0, 4) it is the start, again 3 and 4 apart.
  const Case cases[] = {
      {"beside", {3, 4, 0, 1}, {3, 0, 0}, 4},
      {"beyond the end", {8, 4, 0, 1}, {5, 0, 0}, 5},
      {"behind the start", {-2, 0, 4, 1}, {1, 0, 0}, 5},
      {"on it", {2, 0, 0, 1}, {2, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 77 in w is a marker: it must become 1 when the start point is the answer.
    float closest[4] = {0, 0, 0, 77};
    EXPECT_FLOAT_EQ(bmGeomDistanceFromLine(&line, c.p, closest), c.dist);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(closest[k], c.closest[k]);
    if (c.p[0] < 1) {
      EXPECT_EQ(closest[3], 1.0f);  // the start point is written whole
    }
    float a[4] = {0, 0, 0, 77};
    EXPECT_FLOAT_EQ(bmVanillaVectorDistanceFromLineSection(line.start, line.end, c.p, a), c.dist);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(a[k], c.closest[k]);
    // The closest point is optional here; the distance has to be the same without it.
    EXPECT_FLOAT_EQ(bmVanillaVectorDistanceFromLineSection(line.start, line.end, c.p, nullptr), c.dist);
  }
  // A segment of no length is its start point.
  const _TBCollisionLine dot = {{1, 2, 3, 1}, {1, 2, 3, 1}};
  const float p[4] = {1, 2, 7, 1};
  float closest[4];
  // Start and end coincide, so the squared length is 0 and a plain projection would divide by it.
  // The distance is simply 7 - 3 = 4.
  EXPECT_FLOAT_EQ(bmGeomDistanceFromLine(&dot, p, closest), 4.0f);
  EXPECT_EQ(closest[2], 3.0f);
  float a[4];
  EXPECT_FLOAT_EQ(bmVanillaVectorDistanceFromLineSection(dot.start, dot.start, p, a), 4.0f);
  // The start point is copied with its w, so all four components are compared.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(a[k], dot.start[k]);
}

TEST(MathsGeometry, InfiniteLineDistance) {
  ref::Rng rng;
  for (int i = 0; i < 20; ++i) {
    const float a[4] = {rng.Next(-3, 3), rng.Next(-3, 3), rng.Next(-3, 3), 1};
    const float b[4] = {rng.Next(-3, 3), rng.Next(-3, 3), rng.Next(-3, 3), 1};
    const float p[4] = {rng.Next(-3, 3), rng.Next(-3, 3), rng.Next(-3, 3), 1};
    // Distance from the cross product: |(p - a) x (b - a)| / |b - a|.
    const ref::V3 d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const ref::V3 ap = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const ref::V3 c = ref::Cross(ap, d);
    const double want = std::sqrt(ref::Dot(c, c) / ref::Dot(d, d));
    // s is the projection of p on the line in units of |b - a|. It is not clamped, so the foot may
    // lie outside the two points.
    const double s = ref::Dot(ap, d) / ref::Dot(d, d);
    const ref::V3 foot = {a[0] + d[0] * s, a[1] + d[1] * s, a[2] + d[2] * s};
    const _TBCollisionLine line = {{a[0], a[1], a[2], 1}, {b[0], b[1], b[2], 1}};
    float f[4];
    EXPECT_NEAR(bmGeomDistanceFromInfiniteLine(&line, p, f), want, 1e-4);
    ref::ExpectNearV(f, foot, 1e-4);
    // This distance is held to a wider tolerance than the one above, while its foot point has to
    // meet the same 1e-4.
    EXPECT_NEAR(bmVanillaVectorDistanceFromInfiniteLine(a, b, p, f), want, 2e-3);
    ref::ExpectNearV(f, foot, 1e-4);
    // The direction is passed at its full length, so the function has to allow for a vector that
    // is not normalised.
    const float dir[4] = {b[0] - a[0], b[1] - a[1], b[2] - a[2], 0};
    bmGeomGetClosestPointOnInfiniteLine(a, dir, p, f);
    ref::ExpectNearV(f, foot, 1e-4);
  }
  const float o[4] = {1, 2, 3, 1}, zero[4] = {0, 0, 0, 0}, p[4] = {5, 5, 5, 1};
  float f[4];
  // With a zero direction the line shrinks to its origin, which must come back exactly.
  bmGeomGetClosestPointOnInfiniteLine(o, zero, p, f);
  ref::ExpectNearV(f, {1, 2, 3}, 0);
}

TEST(MathsGeometry, OriginSegmentClamps) {
  const float end[4] = {2, 0, 0, 1};
  struct Case {
    float p[4];
    float param;
    float out[4];
  };
  // The segment runs from the origin to (2, 0, 0). For x = 0.5 the parameter is 0.5 * 2 / 4 =
  // 0.25. At either clamp the whole point is written with w = 1, but between the ends w keeps its
  // marker 55.
  const Case cases[] = {
      {{-1, 3, 0, 1}, 0.0f, {0, 0, 0, 1}},
      {{9, 3, 0, 1}, 1.0f, {2, 0, 0, 1}},
      {{0.5f, 3, 0, 1}, 0.25f, {0.5f, 0, 0, 55}},
  };
  for (const Case& c : cases) {
    float out[4] = {0, 0, 0, 55};
    EXPECT_EQ(bmGeomGetClosestPointOnOriginLineSegment(end, c.p, out), c.param);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.out[k]);
  }
}

TEST(MathsGeometry, Crossing2D) {
  struct Case {
    const char* name;
    _TBCollisionLine2D a, b;
    int want;
  };
  // The lines are given as x0, y0, x1, y1. Touching at an end point counts as a crossing, whereas
  // parallel lines give 0 even when they overlap on the same line.
  const Case cases[] = {
      {"cross", {0, 0, 2, 2}, {0, 2, 2, 0}, 1},
      {"cross reversed", {2, 2, 0, 0}, {0, 2, 2, 0}, 1},
      {"miss", {0, 0, 1, 1}, {3, 0, 4, -1}, 0},
      {"lines cross beyond the ends", {0, 0, 1, 0}, {2, -1, 2, 1}, 0},
      {"touch at an end", {0, 0, 1, 0}, {1, 0, 1, 5}, 1},
      {"parallel", {0, 0, 1, 0}, {0, 1, 1, 1}, 0},
      {"collinear overlap", {0, 0, 2, 0}, {1, 0, 3, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bmGeomLineLine2D(&c.a, &c.b), c.want);
    // Swapping the two lines must not change the answer.
    EXPECT_EQ(bmGeomLineLine2D(&c.b, &c.a), c.want);
  }
}

TEST(MathsGeometry, ClosestApproachOfLines) {
  float dist = -1, s = -1, t = -1;
  // Crossing at (1, 1, 0): a quarter of the way along p, half of the way along q.
  const float p0[4] = {0, 0, 0, 1}, p1[4] = {4, 4, 0, 1}, q0[4] = {0, 2, 0, 1}, q1[4] = {2, 0, 0, 1};
  EXPECT_EQ(bmVanillaVectorIntersectInfiniteLines(p0, p1, q0, q1, &dist, &s, &t), 1);
  EXPECT_FLOAT_EQ(dist, 0.0f);
  EXPECT_FLOAT_EQ(s, 0.25f);
  EXPECT_FLOAT_EQ(t, 0.5f);
  // Skew: the X axis and a line parallel to Y at z = 3 through x = 2.
  const float a0[4] = {0, 0, 0, 1}, a1[4] = {1, 0, 0, 1}, b0[4] = {2, -1, 3, 1}, b1[4] = {2, 1, 3, 1};
  // The nearest point on the X axis is (2, 0, 3 - 3), so s = 2 lies beyond a1: the parameters are
  // not clamped to the segments. On the other line y = 0 is halfway between -1 and 1, so t = 0.5.
  EXPECT_EQ(bmVanillaVectorIntersectInfiniteLines(a0, a1, b0, b1, &dist, &s, &t), 1);
  EXPECT_FLOAT_EQ(dist, 3.0f);
  EXPECT_FLOAT_EQ(s, 2.0f);
  EXPECT_FLOAT_EQ(t, 0.5f);
  // All three outputs are optional.
  EXPECT_EQ(bmVanillaVectorIntersectInfiniteLines(a0, a1, b0, b1, nullptr, nullptr, nullptr), 1);
  // Parallel: only the distance is written.
  const float c0[4] = {5, 0, 4, 1}, c1[4] = {7, 0, 4, 1};
  // The marker -7 shows that s and t stay untouched when the lines are parallel and the result is
  // 0.
  s = t = -7;
  EXPECT_EQ(bmVanillaVectorIntersectInfiniteLines(a0, a1, c0, c1, &dist, &s, &t), 0);
  EXPECT_FLOAT_EQ(dist, 4.0f);
  EXPECT_EQ(s, -7.0f);
  EXPECT_EQ(t, -7.0f);
}

TEST(MathsInertia, Boxes) {
  struct Case {
    EBBodyType type;
    int flags;
    float want[3];
  };
  // A box gives m / 12 times the sum of the two other squared sizes. With m = 12 and sizes 1, 2, 3
  // that is 4 + 9 = 13, 1 + 9 = 10 and 1 + 4 = 5. Flag 1 exchanges the Y and Z sizes, giving 13,
  // 5, 10. Hollow boxes use the same numbers.
  const Case cases[] = {
      {BBODYTYPE_AABOX, 0, {13, 10, 5}}, {BBODYTYPE_BOX, 0, {13, 10, 5}},       {BBODYTYPE_BOX_HOLLOW, 0, {13, 10, 5}},
      {BBODYTYPE_AABOX, 1, {13, 5, 10}}, {BBODYTYPE_AABOX_HOLLOW, 1, {13, 5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Starting from 3 in each cell proves that the function writes the zeros and the final 1 as
    // well as the diagonal.
    float I[4][4];
    for (auto& row : I)
      for (float& e : row) e = 3.0f;
    bmSetMomentOfInertia(I, c.type, 12.0f, 1, 2, 3, c.flags);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) {
        const float want = r == col ? (r < 3 ? c.want[r] : 1.0f) : 0.0f;
        EXPECT_FLOAT_EQ(I[r][col], want) << r << col;
      }
  }
}

TEST(MathsInertia, OtherShapes) {
  struct Case {
    const char* name;
    EBBodyType type;
    int flags;
    float a, b;
    double want[3];
  };
  const double m = 6, r = 0.5, l = 2;
  const double solidAxis = m * r * r / 2, solidAcross = m * r * r / 4 + m * l * l / 12;
  const double shellAxis = m * r * r, shellAcross = m * r * r / 2 + m * l * l / 12;
  // The capsule's mass is divided by volume between the cylinder (mc) and the two caps together
  // (ms). For r = 0.5, l = 2 and m = 6 this gives 4.5 and 1.5.
  const double mc = m * l / (l + 4 * r / 3), ms = m - mc;
  const double capAxis = mc * r * r / 2 + 0.4 * ms * r * r;
  // The caps enter as mass at l / 2 + 3 r / 8 = 1.1875 from the centre, the centroid of a half
  // ball on the cylinder's end.
  const double capAcross = mc * (r * r / 4 + l * l / 12) + ms * (l / 2 + 3 * r / 8) * (l / 2 + 3 * r / 8);
  // Flag 1 makes Y the long axis in place of Z, or in place of X for a line. The cone is expected
  // to match the solid cylinder. A point, and a line about its own axis, give 1e-4 instead of 0,
  // which would make the tensor singular.
  const Case cases[] = {
      {"point", BBODYTYPE_POINT, 0, 0, 0, {1e-4, 1e-4, 1e-4}},
      {"line along X", BBODYTYPE_LINE, 0, 2, 0, {1e-4, m * 4 / 12, m * 4 / 12}},
      {"line along Y", BBODYTYPE_LINE, 1, 2, 0, {m * 4 / 12, 1e-4, m * 4 / 12}},
      {"cylinder along Z", BBODYTYPE_CYLINDER, 0, 0.5f, 2, {solidAcross, solidAcross, solidAxis}},
      {"cone along Y", BBODYTYPE_AACONE, 1, 0.5f, 2, {solidAcross, solidAxis, solidAcross}},
      {"shell along Y", BBODYTYPE_CYLINDER_HOLLOW, 1, 0.5f, 2, {shellAcross, shellAxis, shellAcross}},
      {"sphere", BBODYTYPE_SPHERE, 0, 0.5f, 0, {0.4 * m * r * r, 0.4 * m * r * r, 0.4 * m * r * r}},
      {"hollow sphere", BBODYTYPE_SPHERE_HOLLOW, 1, 0.5f, 0, {2.0 / 3 * m * r * r, 2.0 / 3 * m * r * r, 2.0 / 3 * m * r * r}},
      {"capsule along Z", BBODYTYPE_CAPSULE, 0, 0.5f, 2, {capAcross, capAcross, capAxis}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float I[4][4];
    bmSetMomentOfInertia(I, c.type, static_cast<float>(m), c.a, c.b, 0, c.flags);
    // The tolerance grows with the expected value, so large and small moments are held to a
    // similar relative error.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(I[k][k], c.want[k], 1e-5 * (1 + c.want[k]));
    EXPECT_EQ(I[0][1], 0.0f);
    EXPECT_EQ(I[3][3], 1.0f);
  }
  // For these types the matrix is left as it was, so the caller's old contents remain.
  for (EBBodyType t : {BBODYTYPE_PLANE, BBODYTYPE_MESH, BBODYTYPE_COMPOUND, BBODYTYPE_TRIANGLELIST2,
                       BBODYTYPE_SPHERELIST}) {
    float I[4][4];
    for (auto& row : I)
      for (float& e : row) e = 3.0f;
    bmSetMomentOfInertia(I, t, 1, 1, 1, 1, 0);
    for (auto& row : I)
      for (float e : row) EXPECT_EQ(e, 3.0f);
  }
}

TEST(MathsInertia, ParallelAxisSum) {
  float I[4][4], total[4][4];
  bmSetMomentOfInertia(I, BBODYTYPE_BOX, 12.0f, 1, 2, 3, 0);
  for (auto& row : total)
    for (float& e : row) e = 0.0f;
  // The sum covers the upper 3x3 part; this marker must survive both additions.
  total[3][3] = 9.0f;
  const float zero[4] = {0, 0, 0, 1};
  bmAddMomentOfInertia(total, zero, I, 12.0f);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(total[r][c], r == c ? I[r][c] : 0.0f);
  // Moved by r: I + m (|r|^2 E - r r^T).
  const float off[4] = {1, -2, 0.5f, 1};
  bmAddMomentOfInertia(total, off, I, 2.0f);
  const double rr = 1 + 4 + 0.25;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const double want = (r == c ? 2.0 * I[r][c] : 0.0) + 2.0 * ((r == c ? rr : 0.0) - off[r] * off[c]);
      EXPECT_NEAR(total[r][c], want, 1e-5);
    }
  EXPECT_EQ(total[3][3], 9.0f);
  EXPECT_EQ(total[3][0], 0.0f);
}

}  // namespace
