/*
 * Checks the vector routines against hand-worked values and the double-precision turns in ref.
 * Vectors have four floats, but many routines work on x, y and z only, so the tests put odd values
 * in w, or in y for the XZ routines, to see that these are neither read nor changed. Inputs
 * without a direction, such as zero vectors and points on one line, have defined results that are
 * checked too. A tolerance of 0 marks results that floats hold exactly.
 */
#include "kernel/maths/vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/kernel/maths/reference.h"

namespace {

TEST(MathsVector, ZeroKeepsWOne) {
  float v[4] = {5, 6, 7, 8};
  bmVanillaVectorZero(v);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(v[3], 1.0f);
}

TEST(MathsVector, BasicOperations) {
  // The w values 9 and 7 would show if they leaked into a result: the dot is 3, not 66, and the
  // squared length 14, not 95.
  const float a[4] = {1, 2, 3, 9}, b[4] = {-4, 0.5f, 2, 7};
  float o[4] = {0, 0, 0, 42};
  bmVanillaVectorCMulAdd(o, a, 2.0f, b);
  EXPECT_EQ(o[0], -2.0f);
  EXPECT_EQ(o[1], 4.5f);
  EXPECT_EQ(o[2], 8.0f);
  EXPECT_EQ(o[3], 42.0f);  // w is not written
  // The cross product is formed before storing, so the output may be an input.
  float c[4] = {1, 2, 3, 0};
  bmVanillaVectorCross(c, c, b);
  const ref::V3 want = ref::Cross({1, 2, 3}, {-4, 0.5, 2});
  ref::ExpectNearV(c, want, 0);
  EXPECT_EQ(bmVanillaVectorDot(a, b), -4.0f + 1.0f + 6.0f);
  EXPECT_EQ(bmVanillaVectorSquaredLen(a), 14.0f);
  // The bits are compared because -0.0f == 0.0f is true and would hide a sign left in place.
  EXPECT_EQ(std::bit_cast<uint32_t>(bmVanillaFAbs(-0.0f)), 0u);
  EXPECT_EQ(bmVanillaFAbs(-2.5f), 2.5f);
}

TEST(MathsVector, NormaliseAndDegenerateInputs) {
  float out[4] = {9, 9, 9, 7};
  const float v[4] = {3, 4, 12, 5};
  // The return value is the length before scaling, sqrt(9 + 16 + 144) = 13, and the w of 5 takes
  // no part in it.
  EXPECT_FLOAT_EQ(bmVanillaVectorNorm(out, v), 13.0f);
  ref::ExpectNearV(out, {3 / 13.0, 4 / 13.0, 12 / 13.0}, 1e-7);
  EXPECT_EQ(out[3], 7.0f);

  // A zero vector has no direction: the output is zeroed, not filled with NaN from 0 / 0, and the
  // returned 0 tells the caller.
  const float zero[4] = {0, 0, 0, 3};
  EXPECT_EQ(bmVanillaVectorNorm(out, zero), 0.0f);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(out[3], 7.0f);

  // The four-component form falls back to bIdentityVector instead of zeros.
  const float zero4[4] = {0, 0, 0, 0};
  EXPECT_EQ(bmVanillaVectorNorm4(out, zero4), 0.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], bIdentityVector[i]);
  const float v4[4] = {1, 1, 1, 1};
  EXPECT_FLOAT_EQ(bmVanillaVectorNorm4(out, v4), 2.0f);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], 0.5f);
}

TEST(MathsVector, ScaleToLength) {
  const float v[4] = {0, 3, 4, 1};
  float out[4] = {0, 0, 0, 2};
  // Returns the old length 5; the factor is 10 / 5 = 2, so (0, 3, 4) becomes (0, 6, 8).
  EXPECT_FLOAT_EQ(bmVanillaVectorScaleToLength(out, v, 10.0f), 5.0f);
  ref::ExpectNearV(out, {0, 6, 8}, 1e-6);

  // The square of 1e-39 underflows to 0 in float, so the vector counts as having no length and is
  // copied unscaled.
  const float tiny[4] = {1e-39f, 0, 0, 1};
  float copy[4] = {5, 5, 5, 5};
  EXPECT_EQ(bmVanillaVectorScaleToLength(copy, tiny, 10.0f), 0.0f);
  EXPECT_EQ(copy[0], tiny[0]);
  EXPECT_EQ(copy[1], 0.0f);
  float inPlace[4] = {0, 0, 0, 4};
  EXPECT_EQ(bmVanillaVectorScaleToLength(inPlace, 3.0f), 0.0f);
  EXPECT_EQ(inPlace[0], 0.0f);
  EXPECT_EQ(inPlace[3], 4.0f);
}

TEST(MathsVector, RotationSense) {
  struct Case {
    const char* name;
    void (*rotate)(float*, const float*, float);
    float in[4];
    float want[3];
  };
  const float h = 1.5707964f;
  // X and Y turn in the right-handed sense, Z in the opposite one. The tolerance is needed because
  // h is a rounded pi / 2, whose cosine is about -4e-8 rather than 0.
  const Case cases[] = {
      {"Z turns +X toward -Y", bmVanillaVectorRotateZ, {1, 0, 0, 1}, {0, -1, 0}},
      {"X turns +Y toward +Z", bmVanillaVectorRotateX, {0, 1, 0, 1}, {0, 0, 1}},
      {"Y turns +Z toward +X", bmVanillaVectorRotateY, {0, 0, 1, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float out[4] = {0, 0, 0, 9};
    c.rotate(out, c.in, h);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.want[i], 1e-7);
    EXPECT_EQ(out[3], 9.0f);
  }
}

TEST(MathsVector, RotationsMatchRodrigues) {
  ref::Rng rng;
  for (int n = 0; n < 50; ++n) {
    const float p[4] = {rng.Next(-5, 5), rng.Next(-5, 5), rng.Next(-5, 5), 1};
    // Angles up to 7 go past a full turn in both directions.
    const float a = rng.Next(-7, 7), b = rng.Next(-7, 7);
    const ref::V3 pd = {p[0], p[1], p[2]};
    float o[4];
    bmVanillaVectorRotateX(o, p, a);
    ref::ExpectNearV(o, ref::Turn({1, 0, 0}, a, pd), 1e-5);
    bmVanillaVectorRotateY(o, p, a);
    ref::ExpectNearV(o, ref::Turn({0, 1, 0}, a, pd), 1e-5);
    bmVanillaVectorRotateZ(o, p, a);
    ref::ExpectNearV(o, ref::Turn({0, 0, 1}, -a, pd), 1e-5);  // the opposite sense
    // The letters give the order: the X turn by a comes first, then the Y turn by b. The inner
    // Turn call is therefore the first rotation, and swapping them would change the result.
    bmVanillaVectorRotateXY(o, p, a, b);
    ref::ExpectNearV(o, ref::Turn({0, 1, 0}, b, ref::Turn({1, 0, 0}, a, pd)), 1e-5);
    bmVanillaVectorRotateYZ(o, p, a, b);
    ref::ExpectNearV(o, ref::Turn({0, 0, 1}, -b, ref::Turn({0, 1, 0}, a, pd)), 1e-5);
    float in[4] = {p[0], p[1], p[2], 3};
    bmVanillaVectorRotateXY(in, a, b);
    ref::ExpectNearV(in, ref::Turn({0, 1, 0}, b, ref::Turn({1, 0, 0}, a, pd)), 1e-5);
    EXPECT_EQ(in[3], 3.0f);
  }
}

TEST(MathsVector, AngleBetweenVectors) {
  const float x[4] = {1, 0, 0, 1}, y[4] = {0, 2, 0, 1}, zero[4] = {0, 0, 0, 1};
  EXPECT_FLOAT_EQ(bmVanillaAngleBetweenVectors(x, y), 1.5707964f);
  // A zero vector counts as perpendicular to the other one, since its dot product of 0 gives
  // acos(0).
  EXPECT_FLOAT_EQ(bmVanillaAngleBetweenVectors(zero, y), 1.5707964f);
  const float d[4] = {1, 1, 0, 1};
  EXPECT_NEAR(bmVanillaAngleBetweenVectors(x, d), ref::kPi / 4, 1e-6);

  // Parallel vectors whose rounded unit dot product exceeds 1 give exactly 0, and
  // opposite ones below -1 exactly pi (no NaN from acos).
  int above = 0, below = 0;
  // Whether a rounded dot passes 1 depends on the values, so many vectors are tried and the two
  // counters record how often it happens.
  for (int i = 1; i < 200; ++i) {
    const float v[4] = {0.37f * i, 1.0f + 0.11f * i, 0.05f * i * i, 1};
    const float w[4] = {v[0] * 3, v[1] * 3, v[2] * 3, 1};
    const float mw[4] = {-v[0], -v[1], -v[2], 1};
    float uv[4], uw[4], umw[4];
    bmVanillaVectorNorm(uv, v);
    bmVanillaVectorNorm(uw, w);
    bmVanillaVectorNorm(umw, mw);
    const float r = bmVanillaAngleBetweenVectors(v, w);
    EXPECT_FALSE(std::isnan(r));
    // The bound is loose because acos is steep near 1: a dot one float step short, about 6e-8,
    // already gives an angle of 3.5e-4.
    EXPECT_LT(r, 1e-3f);
    if (bmVanillaVectorDot(uv, uw) > 1.0f) {
      ++above;
      EXPECT_EQ(r, 0.0f);
    }
    if (bmVanillaVectorDot(uv, umw) < -1.0f) {
      ++below;
      EXPECT_EQ(bmVanillaAngleBetweenVectors(v, mw), 3.1415927f);
    }
  }
  // Without these counts the checks inside the two conditions could pass by never running.
  EXPECT_GT(above, 0);
  EXPECT_GT(below, 0);
}

TEST(MathsVector, PlaneContainingPoints) {
  const float a[4] = {1, 0, 0, 1}, b[4] = {0, 1, 0, 1}, c[4] = {0, 0, 1, 1};
  float plane[4];
  // The points lie on x + y + z = 1. The normal is (k, k, k), and plane[3] is its dot product with
  // a point, positive k rather than -k.
  bmVanillaVectorGetPlaneContainingPoints(plane, a, b, c);
  const double k = 1 / std::sqrt(3.0);
  ref::ExpectNearV(plane, {k, k, k}, 1e-7);
  EXPECT_NEAR(plane[3], k, 1e-7);

  // Points on one line define no plane, and the whole result is zero, the fourth component
  // included.
  const float d[4] = {2, 0, 0, 1}, e[4] = {3, 0, 0, 1};
  bmVanillaVectorGetPlaneContainingPoints(plane, a, d, e);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plane[i], 0.0f);
}

TEST(MathsVector, SqrtApprox) {
  EXPECT_EQ(bmVanillaSqrtApprox(4.0f), 2.0f);
  EXPECT_EQ(bmVanillaSqrtApprox(1.0f), 1.0f);
  // 1.4166667 is 17 / 12, about 0.17% above the true root, which is close to the worst case
  // bounded below.
  EXPECT_EQ(bmVanillaSqrtApprox(2.0f), 1.4166667f);
  EXPECT_EQ(bmVanillaSqrtApprox(16.0f), 4.0f);
  double worst = 0;
  // Multiplying by a constant spreads about ten thousand samples evenly over the exponents, where
  // fixed steps would skip the small values.
  for (float x = 1e-30f; x < 1e30f; x *= 1.0137f) {
    const double err = std::fabs(bmVanillaSqrtApprox(x) / std::sqrt(static_cast<double>(x)) - 1.0);
    worst = std::max(worst, err);
  }
  EXPECT_LT(worst, 0.00174);
  // The lower bound makes the test notice a change to a more exact method, whose results would
  // differ from those expected here.
  EXPECT_GT(worst, 0.0016);
}

TEST(MathsVector, Distances) {
  const float a[4] = {1, 2, 3, 1}, b[4] = {4, -2, 15, 1};
  EXPECT_FLOAT_EQ(bmVanillaVectorDistance(a, b), 13.0f);
  EXPECT_FLOAT_EQ(bmVanillaVectorSquaredDistance(a, b), 169.0f);
  // The differences are 3, -4 and 12, so the distance is 13. The allowed error of 0.0018 sits just
  // above the bound found in SqrtApprox.
  EXPECT_NEAR(bmVanillaVectorDistanceApprox(a, b), 13.0f, 13 * 0.0018);
  EXPECT_FLOAT_EQ(bmVectorXZDistance(a, b), std::sqrt(9.0f + 144.0f));
  EXPECT_FLOAT_EQ(bmVectorXZSquaredDistance(a, b), 153.0f);
  EXPECT_NEAR(bmVectorXZDistanceApprox(a, b), std::sqrt(153.0), std::sqrt(153.0) * 0.0018);
}

TEST(MathsVector, XZFunctionsLeaveY) {
  float v[4] = {3, 77, 4, 1};
  // Only x and z count: 3 and 4 give the length 5 whatever y holds. The scaled v, now 6 and 8, is
  // the input of the norm below.
  EXPECT_FLOAT_EQ(bmVectorXZScaleToLength(v, 10.0f), 5.0f);
  EXPECT_FLOAT_EQ(v[0], 6.0f);
  EXPECT_FLOAT_EQ(v[2], 8.0f);
  EXPECT_EQ(v[1], 77.0f);
  float n[4] = {9, 55, 9, 9};
  bmVectorXZNorm(n, v);
  EXPECT_FLOAT_EQ(n[0], 0.6f);
  EXPECT_FLOAT_EQ(n[2], 0.8f);
  EXPECT_EQ(n[1], 55.0f);
  // A vector along Y has no length in the XZ plane, so x and z come out as 0.
  const float z[4] = {0, 5, 0, 1};
  bmVectorXZNorm(n, z);
  EXPECT_EQ(n[0], 0.0f);
  EXPECT_EQ(n[2], 0.0f);
  float s[4] = {0, 5, 0, 1};
  bmVectorXZScaleToLength(s, 3.0f);
  EXPECT_EQ(s[0], 0.0f);
  EXPECT_EQ(s[2], 0.0f);
  const float a[4] = {0, 1, 10, 1}, b[4] = {10, 2, 0, 1};
  float l[4] = {0, 33, 0, 0};
  bmVectorXZLerp(l, a, b, 0.25f);
  EXPECT_FLOAT_EQ(l[0], 2.5f);
  EXPECT_FLOAT_EQ(l[2], 7.5f);
  EXPECT_EQ(l[1], 33.0f);
}

TEST(MathsVector, LerpAndCombine) {
  const float a[4] = {0, 10, -2, 1}, b[4] = {4, 20, 2, 3};
  float o[4] = {0, 0, 0, 8};
  bmVanillaVectorLerp(o, a, b, 0.25f);
  ref::ExpectNearV(o, {1, 12.5, -1}, 0);
  EXPECT_EQ(o[3], 8.0f);
  // The forms ending in 4 also blend w: 1 + 0.5 * (3 - 1) = 2.
  bmVanillaVectorLerp4(o, a, b, 0.5f);
  EXPECT_EQ(o[3], 2.0f);
  bmVanillaVectorCombine(o, a, 2.0f, b, -1.0f);
  ref::ExpectNearV(o, {-4, 0, -6}, 0);
  bmVanillaVectorCombine4(o, a, 1.0f, b, 1.0f);
  EXPECT_EQ(o[3], 4.0f);
  float v[4] = {1, 1, 1, 5};
  // The short form scales v in place and adds the other vector: 3 * 1 + 0.5 * (4, 20, 2) = (5, 13,
  // 4).
  bmVanillaVectorCombine(v, 3.0f, b, 0.5f);
  ref::ExpectNearV(v, {5, 13, 4}, 0);
  EXPECT_EQ(v[3], 5.0f);
}

}  // namespace
