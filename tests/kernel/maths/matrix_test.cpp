/*
 * Checks the matrix builders, products, transforms, inverse, angle factorisations, decomposition
 * and the small solver, largely against double-precision references in ref. Vectors are rows and
 * translation sits in row 3, so a product call (out, a, b) yields b . a and applies b first.
 * Outputs are often filled with markers beforehand to show which cells a function leaves alone,
 * and memcmp is used where two routines must agree bit for bit. Factorisations and decompositions
 * are judged mainly by rebuilding the matrix, since different angles or signs can describe the
 * same one.
 */
#include "kernel/maths/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "tests/kernel/maths/reference.h"

namespace {

using ref::M3;

// Fills rows 0-2 with an arbitrary linear part and row 3 with a translation, and fixes the last
// column to 0, 0, 0, 1. The linear part is in general neither orthogonal nor free of scale.
void RandomAffine(ref::Rng& rng, float m[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = rng.Next(-2, 2);
  m[0][3] = m[1][3] = m[2][3] = 0;
  m[3][3] = 1;
}

// Makes the last column arbitrary too, so a routine that assumes an affine matrix gives a visibly
// different result.
void RandomFull(ref::Rng& rng, float m[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = rng.Next(-3, 3);
}

// Sends a point through m as a row vector, so row 3 is added as translation.
void Transform(float* out, const float m[4][4], float x, float y, float z) {
  const float v[4] = {x, y, z, 1};
  bmVanillaMatMultiplyVector2(out, m, v);
}

TEST(MathsMatrix, SingleAxisRotationsTurnRightHanded) {
  ref::Rng rng;
  struct Axis {
    void (*build)(float[4][4], float);
    ref::V3 n;
  } axes[] = {{bmVanillaMatXRotation, {1, 0, 0}}, {bmVanillaMatYRotation, {0, 1, 0}}, {bmVanillaMatZRotation, {0, 0, 1}}};
  for (const Axis& axis : axes) {
    for (int i = 0; i < 10; ++i) {
      // Angles up to 7 go past a whole turn in both directions, so the builders also have to cope
      // with input outside -pi to pi.
      const float a = rng.Next(-7, 7);
      float m[4][4];
      axis.build(m, a);
      ref::ExpectNear3(m, ref::TurnMatrix(axis.n, a), 1e-6);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(m[3][k], 0.0f);
      EXPECT_EQ(m[3][3], 1.0f);
    }
  }
  // A Z rotation of a quarter turn takes (1, 0, 0) to (0, 1, 0) with a row vector.
  float m[4][4], p[4];
  bmVanillaMatZRotation(m, 1.5707964f);
  Transform(p, m, 1, 0, 0);
  EXPECT_NEAR(p[0], 0, 1e-7);
  EXPECT_NEAR(p[1], 1, 1e-7);
  EXPECT_NEAR(p[2], 0, 1e-7);
}

TEST(MathsMatrix, CombinedRotationsTurnAboutTheLastLetterFirst) {
  struct Case {
    const char* name;
    void (*build3)(float[4][4], float, float, float);
    void (*build2)(float[4][4], float, float);
    const char* order;  // axes in the order a point is turned
  };
  // Each row sets either build3 or build2 and leaves the other null. The order string is the name
  // reversed: XYZ turns a point about z, then y, then x.
  const Case cases[] = {
      {"XY", nullptr, bmVanillaMatXYRotation, "yx"},     {"YX", nullptr, bmVanillaMatYXRotation, "xy"},
      {"XYZ", bmVanillaMatXYZRotation, nullptr, "zyx"}, {"XZY", bmVanillaMatXZYRotation, nullptr, "yzx"},
      {"YXZ", bmVanillaMatYXZRotation, nullptr, "zxy"}, {"YZX", bmVanillaMatYZXRotation, nullptr, "xzy"},
      {"ZXY", bmVanillaMatZXYRotation, nullptr, "yxz"}, {"ZYX", bmVanillaMatZYXRotation, nullptr, "xyz"},
  };
  ref::Rng rng;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 8; ++i) {
      const float ang[3] = {rng.Next(-4, 4), rng.Next(-4, 4), rng.Next(-4, 4)};
      float m[4][4];
      // The angles are passed as x, y, z whatever the name says: YXZ still takes the x angle
      // first. The name decides the order of the turns alone.
      if (c.build3)
        c.build3(m, ang[0], ang[1], ang[2]);
      else
        c.build2(m, ang[0], ang[1]);
      const ref::V3 p = {rng.Next(-2, 2), rng.Next(-2, 2), rng.Next(-2, 2)};
      ref::V3 want = p;
      for (const char* a = c.order; *a; ++a) {
        // Maps the letters x, y, z to 0, 1, 2, which selects both the axis and its angle.
        const int k = *a - 'x';
        ref::V3 n = {0, 0, 0};
        n[k] = 1;
        want = ref::Turn(n, ang[k], want);
      }
      float got[4];
      Transform(got, m, static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
      ref::ExpectNearV(got, want, 2e-5);
      EXPECT_NEAR(got[3], 1.0, 0);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(m[3][k], 0.0f);
        EXPECT_EQ(m[k][3], 0.0f);
      }
    }
  }
}

TEST(MathsMatrix, ProductOrder) {
  float t[4][4], r[4][4], out[4][4], p[4];
  bmVanillaMatTranslate(t, 1, 0, 0);
  bmVanillaMatZRotation(r, 1.5707964f);
  using Mul = void (*)(float[4][4], const float[4][4], const float[4][4]);
  const Mul muls[] = {bmVanillaMatMultiplyUnaligned44, bmGCMatMultiply44};
  for (Mul mul : muls) {
    // The point (1, 0, 0) turns to (0, 1, 0) and then moves to (1, 1, 0). With the inputs
    // exchanged below it moves to (2, 0, 0) first and then turns to (0, 2, 0).
    mul(out, t, r);  // rotated first, then translated
    Transform(p, out, 1, 0, 0);
    EXPECT_NEAR(p[0], 1, 1e-6);
    EXPECT_NEAR(p[1], 1, 1e-6);
    mul(out, r, t);  // translated first, then rotated
    Transform(p, out, 1, 0, 0);
    EXPECT_NEAR(p[0], 0, 1e-6);
    EXPECT_NEAR(p[1], 2, 1e-6);
  }
}

TEST(MathsMatrix, ProductsMatchDoublePrecisionAndEachOther) {
  ref::Rng rng;
  for (int i = 0; i < 30; ++i) {
    float a[4][4], b[4][4], v[4][4], g[4][4];
    RandomFull(rng, a);
    RandomFull(rng, b);
    bmVanillaMatMultiplyUnaligned44(v, a, b);
    bmGCMatMultiply44(g, a, b);
    // The reference multiplies left to right, so the inputs are given in reverse to match the b .
    // a convention.
    const ref::M4 want = ref::Mul4(ref::From(b), ref::From(a));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(v[r][c], want[r][c], 1e-5);
        EXPECT_EQ(g[r][c], v[r][c]);  // the fast set gives the portable result exactly
      }
    // Either input may be the output.
    float a2[4][4], b2[4][4];
    std::memcpy(a2, a, sizeof a);
    std::memcpy(b2, b, sizeof b);
    // Writing over an input works only if a result does not overwrite cells that are still to be
    // read. Both routines are tried with the output on the first and on the second input.
    bmGCMatMultiply44(a2, a2, b);
    bmGCMatMultiply44(b2, a, b2);
    float a3[4][4], b3[4][4];
    std::memcpy(a3, a, sizeof a);
    std::memcpy(b3, b, sizeof b);
    bmVanillaMatMultiplyUnaligned44(a3, a3, b);
    bmVanillaMatMultiplyUnaligned44(b3, a, b3);
    float a4[4][4];
    std::memcpy(a4, a, sizeof a);
    // The two-argument form multiplies in place and must equal (a4, a4, b).
    bmGCMatMultiply44(a4, b);
    // Comparing bytes is stricter than comparing floats: a zero of the other sign would fail here.
    EXPECT_EQ(std::memcmp(a2, v, sizeof v), 0);
    EXPECT_EQ(std::memcmp(b2, v, sizeof v), 0);
    EXPECT_EQ(std::memcmp(a3, v, sizeof v), 0);
    EXPECT_EQ(std::memcmp(b3, v, sizeof v), 0);
    EXPECT_EQ(std::memcmp(a4, v, sizeof v), 0);
  }
}

TEST(MathsMatrix, Multiply33LeavesRowAndColumnThree) {
  ref::Rng rng;
  float a[4][4], b[4][4], out[4][4];
  RandomFull(rng, a);
  RandomFull(rng, b);
  // The marker 99 shows that row 3 and column 3 of the output are not written.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = 99.0f;
  bmVanillaMatMultiply33(out, a, b);
  M3 a3, b3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a3[r][c] = a[r][c], b3[r][c] = b[r][c];
  ref::ExpectNear3(out, ref::Mul(b3, a3), 1e-5);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(out[3][k], 99.0f);
    EXPECT_EQ(out[k][3], 99.0f);
  }
}

TEST(MathsMatrix, VectorTransforms) {
  ref::Rng rng;
  float m[4][4];
  RandomFull(rng, m);
  // With w = 0 the two conventions part: a routine that uses w leaves out row 3, while one that
  // takes w as 1 adds it. want and wantW1 differ by exactly that row.
  const float v[4] = {0.5f, -1.5f, 2.0f, 0.0f};  // a direction
  double want[4] = {0, 0, 0, 0}, wantW1[4] = {0, 0, 0, 0};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) want[c] += static_cast<double>(v[k]) * m[k][c];
    for (int k = 0; k < 3; ++k) wantW1[c] += static_cast<double>(v[k]) * m[k][c];
    wantW1[c] += m[3][c];
  }
  float o[4];
  bmVanillaMatMultiplyVector2(o, m, v);  // takes w as 1: the direction is translated
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(o[c], wantW1[c], 1e-5);
  bmGCMatMultiplyVector2(o, m, v);  // uses w: not translated
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(o[c], want[c], 1e-5);
  float w[4] = {v[0], v[1], v[2], v[3]};
  bmVanillaMatMultiplyVectorWithW(m, w);
  // The in-place forms take the matrix first and the vector second, and must reproduce the bits of
  // the three-argument call.
  EXPECT_EQ(std::memcmp(w, o, sizeof o), 0);
  float g[4] = {v[0], v[1], v[2], v[3]};
  bmGCMatMultiplyVector(m, g);
  EXPECT_EQ(std::memcmp(g, o, sizeof o), 0);

  // The 3x3 transforms write three components, so the markers 5 and 6 in w have to survive.
  float t3[4] = {0, 0, 0, 5};
  bmVanillaMatMultiply33Vector2(t3, m, v);
  float g3[4] = {0, 0, 0, 5};
  bmGCMatMultiply33Vector2(g3, m, v);
  float gi[4] = {v[0], v[1], v[2], 6};
  bmGCMatMultiply33Vector(m, gi);
  for (int c = 0; c < 3; ++c) {
    double e = 0;
    for (int k = 0; k < 3; ++k) e += static_cast<double>(v[k]) * m[k][c];
    EXPECT_NEAR(t3[c], e, 1e-5);
    EXPECT_EQ(g3[c], t3[c]);
    EXPECT_EQ(gi[c], t3[c]);
  }
  EXPECT_EQ(t3[3], 5.0f);
  EXPECT_EQ(g3[3], 5.0f);
  EXPECT_EQ(gi[3], 6.0f);
}

TEST(MathsMatrix, TransposeInPlace) {
  ref::Rng rng;
  float m[4][4], t[4][4];
  RandomFull(rng, m);
  std::memcpy(t, m, sizeof m);
  // Source and destination are the same, so each pair of mirrored cells has to be read before
  // either is overwritten. m keeps the original for the comparison.
  bmGCMatTranspose(t, t);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t[r][c], m[c][r]);
}

TEST(MathsMatrix, InverseOfAffineMatrices) {
  ref::Rng rng;
  for (int i = 0; i < 20; ++i) {
    float m[4][4], inv[4][4];
    RandomAffine(rng, m);
    ASSERT_EQ(bmVanillaMatInverse(inv, m), 1);
    // Multiplying back is checked against the identity with a loose 2e-4, because a random matrix
    // can be poorly conditioned and magnify rounding.
    const ref::M4 p = ref::Mul4(ref::From(m), ref::From(inv));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[r][c], r == c ? 1.0 : 0.0, 2e-4);
    float same[4][4], ns[4][4];
    std::memcpy(same, m, sizeof m);
    // Inverting in place and the variant without a result code must both give the same bits as the
    // normal call.
    bmVanillaMatInverse(same, same);
    bmVanillaMatInverseNonSingular(ns, m);
    EXPECT_EQ(std::memcmp(same, inv, sizeof inv), 0);
    EXPECT_EQ(std::memcmp(ns, inv, sizeof inv), 0);
  }
  // The singularity test is relative: a uniformly tiny matrix still inverts.
  float tiny[4][4], inv[4][4];
  // The determinant here is 1e-30, which a fixed threshold of ordinary size would take for zero.
  bmVanillaMatScale(tiny, 1e-10f, 1e-10f, 1e-10f);
  ASSERT_EQ(bmVanillaMatInverse(inv, tiny), 1);
  EXPECT_FLOAT_EQ(inv[0][0], 1e10f);
}

TEST(MathsMatrix, InverseFailures) {
  // One matrix has a row of zeros; in the other, row 1 is twice row 0. Both have a 3x3 part of
  // determinant zero.
  const float zeroRow[4][4] = {{1, 2, 3, 0}, {0, 0, 0, 0}, {4, 5, 7, 0}, {1, 1, 1, 1}};
  const float dependent[4][4] = {{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}};
  const float(*cases[])[4] = {zeroRow, dependent};
  for (const auto* m : cases) {
    float out[4][4];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) out[r][c] = 42.0f;
    // On failure the result is 0 and the output keeps its old contents, so a caller that ignores
    // the result goes on with whatever was there before.
    EXPECT_EQ(bmVanillaMatInverse(out, m), 0);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(out[r][c], 42.0f);
  }
  float ns[4][4];
  // This variant does not report a singular matrix: infinities or NaNs reach the output, so the
  // caller has to know beforehand that m can be inverted.
  bmVanillaMatInverseNonSingular(ns, zeroRow);
  bool nonFinite = false;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) nonFinite |= !std::isfinite(ns[r][c]);
  EXPECT_TRUE(nonFinite);
}

TEST(MathsMatrix, FactorisationGimbalCases) {
  struct Case {
    const char* name;
    void (*build)(float[4][4], float, float, float);
    int (*factor)(const float[4][4], float*, float*, float*);
    float in[3];
    int result;
    float want[3];
  };
  const float h = 1.5707964f;
  // At the lock the outer two angles turn about the same line, so only their sum or difference is
  // defined; z is set to 0 and the other angle takes it all. XYZ + gives 0.5 + 0.8 = 1.3 and XYZ -
  // gives 0.5 - 0.8 = -0.3. In the wide case x = 2.5 is outside the arcsine's range, so the
  // equivalent triple returns: pi - 2.5, 0.4 - pi, -2.9 + pi.
  const Case cases[] = {
      {"XYZ +", bmVanillaMatXYZRotation, bmVanillaMatFactorXYZ, {0.5f, h, 0.8f}, 0, {1.3f, h, 0}},
      {"XYZ -", bmVanillaMatXYZRotation, bmVanillaMatFactorXYZ, {0.5f, -h, 0.8f}, 0, {-0.3f, -h, 0}},
      {"YXZ -", bmVanillaMatYXZRotation, bmVanillaMatFactorYXZ, {-h, 0.7f, 0.8f}, 0, {-h, 1.5f, 0}},
      {"YXZ wide", bmVanillaMatYXZRotation, bmVanillaMatFactorYXZ, {2.5f, 0.4f, -2.9f}, 1,
       {0.6415927f, -2.7415927f, 0.2415927f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 9s are outside any expected result, so an angle that was not written would fail the
    // comparison.
    float m[4][4], x = 9, y = 9, z = 9;
    c.build(m, c.in[0], c.in[1], c.in[2]);
    EXPECT_EQ(c.factor(m, &x, &y, &z), c.result);
    // The tolerance is wide because the arcsine is very steep near 1, where a tiny rounding of the
    // sine shifts the angle by far more.
    EXPECT_NEAR(x, c.want[0], 2e-3);
    EXPECT_NEAR(y, c.want[1], 2e-3);
    EXPECT_NEAR(z, c.want[2], 2e-3);
  }
}

TEST(MathsMatrix, FactorisationsRebuildTheirBuilder) {
  struct Case {
    const char* name;
    void (*build)(float[4][4], float, float, float);
    int (*factor)(const float[4][4], float*, float*, float*);
    int middle;  // index of the angle that comes from the arcsine
  };
  // The middle index follows the middle letter of the name: X is 0, Y is 1 and Z is 2, so YZX has
  // 2.
  const Case cases[] = {
      {"XYZ", bmVanillaMatXYZRotation, bmVanillaMatFactorXYZ, 1},
      {"YXZ", bmVanillaMatYXZRotation, bmVanillaMatFactorYXZ, 0},
      {"YZX", bmVanillaMatYZXRotation, bmVanillaMatFactorYZX, 2},
      {"ZXY", bmVanillaMatZXYRotation, bmVanillaMatFactorZXY, 0},
  };
  ref::Rng rng;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 40; ++i) {
      float in[3] = {rng.Next(-3.1f, 3.1f), rng.Next(-3.1f, 3.1f), rng.Next(-3.1f, 3.1f)};
      // The first four rounds use plus and minus pi/2, then plus and minus 1.5705, which is about
      // 0.0003 short of the lock and still inside its 0.0005 margin.
      if (i < 4) in[c.middle] = (i & 1 ? -1.0f : 1.0f) * (i < 2 ? 1.5707964f : 1.5705f);  // at and near the lock
      float m[4][4], back[4][4], a[3];
      c.build(m, in[0], in[1], in[2]);
      const int r = c.factor(m, &a[0], &a[1], &a[2]);
      // The expected result follows from the recovered middle angle: 0 within 0.0005 of a quarter
      // turn, otherwise 1.
      EXPECT_EQ(r, std::fabs(a[c.middle]) >= 1.5707964f - 0.0005f ? 0 : 1);
      EXPECT_LE(std::fabs(a[c.middle]), 1.5707964f);
      // Matrices are compared instead of angles, because the factorisation may return a different
      // triple for the same rotation.
      c.build(back, a[0], a[1], a[2]);
      const double tol = i < 4 ? 1e-3 : 2e-4;  // near the lock the gimbal formula is approximate
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(back[row][col], m[row][col], tol);
      // Null pointers are skipped.
      EXPECT_EQ(c.factor(m, nullptr, nullptr, nullptr), r);
    }
  }
}

TEST(MathsMatrix, DecomposeAndMirror) {
  struct Case {
    const char* name;
    float scale[3];
  };
  // The sign of the product of the scales is what counts. With {2, -3, 0.5} it is negative, and
  // the decomposition returns {-2, -3, -0.5}.
  const Case cases[] = {{"plain", {2, 3, 0.5f}}, {"mirrored", {2, -3, 0.5f}}, {"all negative", {-1, -1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float rot[4][4], sc[4][4], tr[4][4], sr[4][4], m[4][4];
    bmVanillaMatXYZRotation(rot, 0.3f, -1.1f, 2.0f);
    bmVanillaMatScale(sc, c.scale[0], c.scale[1], c.scale[2]);
    bmVanillaMatTranslate(tr, 5, -6, 7);
    bmVanillaMatMultiplyUnaligned44(sr, rot, sc);  // S . R
    bmVanillaMatMultiplyUnaligned44(m, tr, sr);    // S . R . T
    float t[4], s[4], q[4];
    bmVanillaMatDecompose(m, t, s, q);
    EXPECT_EQ(t[0], 5.0f);
    EXPECT_EQ(t[1], -6.0f);
    EXPECT_EQ(t[2], 7.0f);
    EXPECT_EQ(t[3], 1.0f);
    EXPECT_EQ(s[3], 1.0f);
    const double det = static_cast<double>(c.scale[0]) * c.scale[1] * c.scale[2];
    for (int k = 0; k < 3; ++k) {
      // A mirrored matrix does not tell which axis was flipped, so the sign goes to all three
      // scales and the rotation takes up the difference. That is why magnitudes alone are compared
      // with the input.
      if (det < 0)
        EXPECT_LT(s[k], 0.0f);
      else
        EXPECT_GT(s[k], 0.0f);
      EXPECT_NEAR(std::fabs(s[k]), std::fabs(c.scale[k]), 1e-5);
    }
    // q is a proper rotation and S(s) . R(q) . T(t) rebuilds m.
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-5);
    float rq[4][4], s2[4][4], back[4][4];
    bmVanillaQuatToMatrix(rq, q);
    bmVanillaMatScale(s2, s[0], s[1], s[2]);
    bmVanillaMatMultiplyUnaligned44(back, rq, s2);
    // Neither the rotation nor the scale contains a translation, so row 3 can be filled in
    // directly, which equals a final product with T.
    back[3][0] = t[0], back[3][1] = t[1], back[3][2] = t[2];
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) EXPECT_NEAR(back[r][col], m[r][col], 1e-5);
  }
}

TEST(MathsMatrix, ScaleAndTranslateHelpers) {
  ref::Rng rng;
  float m[4][4], out[4][4];
  RandomFull(rng, m);
  // The 9s in w must have no influence on any of the helpers.
  const float s[4] = {2, 3, 4, 9}, t[4] = {1, -2, 3, 9};
  bmVanillaMatPreApplyScale(out, m, s);
  for (int c = 0; c < 4; ++c) {
    // Scaling before m multiplies whole rows, including the fourth column, and leaves row 3 alone.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(out[r][c], m[r][c] * s[r]);
    EXPECT_EQ(out[3][c], m[3][c]);
  }
  bmVanillaMatPostApplyScale(out, m, s);
  for (int r = 0; r < 4; ++r) {
    // Scaling after m multiplies columns 0-2 in all four rows, so the translation is scaled as
    // well.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[r][c], m[r][c] * s[c]);
    EXPECT_EQ(out[r][3], m[r][3]);
  }
  // m . T on a non-affine matrix changes all four rows of columns 0-2.
  for (int r = 0; r < 4; ++r) out[r][3] = 77.0f;
  float tm[4][4];
  bmVanillaMatTranslate(tm, t[0], t[1], t[2]);
  const ref::M4 want = ref::Mul4(ref::From(m), ref::From(tm));
  bmVanillaMatPostApplyTrans(out, m, t);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(out[r][c], want[r][c], 1e-5);
      // Each cell gains m[r][3] * t[c]. This check makes sure the fourth column was not taken as
      // 0, 0, 0, 1, in which case rows 0-2 would not change.
      EXPECT_NE(out[r][c], m[r][c]);
    }
    // The fourth column of the output is not written, so a caller with a separate output has to
    // fill it.
    EXPECT_EQ(out[r][3], 77.0f);
  }
  // Takes the 3x3 part of m with its rows scaled and builds an affine matrix around it: the
  // translation and last column of m are dropped.
  bmVanillaMatTransOrScale(out, 7, 8, 9, m, 2, 3, 4);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[r][c], m[r][c] * s[r]);
    EXPECT_EQ(out[r][3], 0.0f);
  }
  EXPECT_EQ(out[3][0], 7.0f);
  EXPECT_EQ(out[3][2], 9.0f);
  EXPECT_EQ(out[3][3], 1.0f);
  bmVanillaMatTransOr(out, 1, 2, 3, m);
  EXPECT_EQ(out[1][2], m[1][2]);
  EXPECT_EQ(out[3][1], 2.0f);
  bmVanillaMatTransScale(out, t, s);
  const float ts[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, -2, 3, 1}};
  // A byte comparison also requires the zeros to be positive.
  EXPECT_EQ(std::memcmp(out, ts, sizeof ts), 0);
}

TEST(MathsMatrix, CombineRotationTurnsTheAxes) {
  ref::Rng rng;
  float m[4][4];
  RandomFull(rng, m);
  const float a = 0.7f;
  float y[4][4], z[4][4];
  std::memcpy(y, m, sizeof m);
  std::memcpy(z, m, sizeof m);
  bmVanillaMatCombineYRotation(y, a);
  bmVanillaMatCombineZRotation(z, a);
  float ry[4][4], rz[4][4];
  bmVanillaMatYRotation(ry, a);
  bmVanillaMatZRotation(rz, a);
  // The rotation stands on the left, so a point is turned first and then goes through the old
  // matrix. A Y turn therefore mixes rows 0 and 2 of m, and a Z turn rows 0 and 1.
  const ref::M4 wy = ref::Mul4(ref::From(ry), ref::From(m)), wz = ref::Mul4(ref::From(rz), ref::From(m));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(y[r][c], wy[r][c], 1e-5);
      EXPECT_NEAR(z[r][c], wz[r][c], 1e-5);
    }
}

TEST(MathsMatrix, Solve33) {
  // Strongly diagonally dominant: two sweeps come close to the exact solution.
  const float m[4][4] = {{100, 1, -1, 0}, {2, 120, 1, 0}, {1, -2, 90, 0}, {0, 0, 0, 1}};
  const double want[3] = {1.5, -2.0, 0.25};
  float b[3];
  // b is built as the row vector x times m, so the solver works on columns of m, not rows. Here b
  // is (146.25, -239, 19).
  for (int c = 0; c < 3; ++c) b[c] = static_cast<float>(want[0] * m[0][c] + want[1] * m[1][c] + want[2] * m[2][c]);
  float x[3];
  bmVanillaMatrix33Solve(m, x, b);
  // The sweeps only approach the solution, so the match is close but not exact; with weaker
  // diagonals the remaining error would be larger.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], want[k], 5e-5);
  const float d[4][4] = {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 1}};
  const float db[3] = {1, 1, 1};
  // Without off-diagonal terms each unknown is simply b[k] / d[k][k], so the results 1/2, 1/4 and
  // 1/8 must be exact.
  bmVanillaMatrix33Solve(d, x, db);
  EXPECT_EQ(x[0], 0.5f);
  EXPECT_EQ(x[1], 0.25f);
  EXPECT_EQ(x[2], 0.125f);
}

}  // namespace
