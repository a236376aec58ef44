/*
 * Pins the polynomial sine and cosine, the wrapping of an angle into one turn, and the
 * shortest-turn and interpolation helpers to known values. The polynomials are also swept against
 * the double-precision library functions, which gives the worst error over a range. Results that
 * must come out exactly use EXPECT_EQ, and the rest carry a tolerance. The tests share nothing but
 * the two constants.
 */
#include "kernel/maths/angle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

TEST(MathsAngle, PolynomialValues) {
  const float s = bmVanillaSinApproxMinusPiToPi(kHalfPi);  // not folded: the fold starts above pi/2
  EXPECT_NEAR(s, 1.0000035f, 3e-7);
  EXPECT_GT(s, 1.0f);
  const float sPi = bmVanillaSinApproxMinusPiToPi(kPi);
  EXPECT_EQ(sPi, 0.0f);
  // EXPECT_EQ treats -0 and +0 as equal, so the sign of the zero at pi needs a check of its own.
  EXPECT_TRUE(std::signbit(sPi));
  EXPECT_EQ(bmVanillaCosApproxMinusPiToPi(kPi), -1.0f);
  EXPECT_EQ(bmVanillaCosApproxMinusPiToPi(0.0f), 1.0f);
  EXPECT_EQ(bmVanillaSinApproxMinusPiToPi(0.0f), 0.0f);
  EXPECT_NEAR(bmVanillaSinApprox(2 * kPi + 0.5f), bmVanillaSinApproxMinusPiToPi(0.5f), 1e-6);
  EXPECT_NEAR(bmVanillaSinApprox(-2 * kPi + 0.5f), bmVanillaSinApproxMinusPiToPi(0.5f), 1e-6);
  EXPECT_NEAR(bmVanillaCosApprox(-4 * kPi - 1.0f), bmVanillaCosApproxMinusPiToPi(-1.0f), 2e-6);
}

TEST(MathsAngle, ApproximationErrorOverSevenRadians) {
  double worstSin = 0, worstCos = 0;
  for (int i = -70000; i <= 70000; ++i) {
    const float x = static_cast<float>(i) * 0.0001f;
    // The reference is taken at the float x widened to double, so the rounding in i * 0.0001f does
    // not count as approximation error.
    worstSin = std::max(worstSin, std::fabs(bmVanillaSinApprox(x) - std::sin(static_cast<double>(x))));
    worstCos = std::max(worstCos, std::fabs(bmVanillaCosApprox(x) - std::cos(static_cast<double>(x))));
  }
  // The sine polynomial alone is 3.5e-6 off at pi/2; the reduction adds up to
  // about 5e-7 at |x| near 7.
  EXPECT_LT(worstSin, 3.8e-6);
  EXPECT_LT(worstCos, 1.2e-6);
  double worstSinMinus = 0, worstCosMinus = 0;
  // 31415 steps end at 3.1415, just inside the -pi to pi range of these variants.
  for (int i = -31415; i <= 31415; ++i) {
    const float x = static_cast<float>(i) * 0.0001f;
    const double sx = std::sin(static_cast<double>(x)), cx = std::cos(static_cast<double>(x));
    worstSinMinus = std::max(worstSinMinus, std::fabs(bmVanillaSinApproxMinusPiToPi(x) - sx));
    worstCosMinus = std::max(worstCosMinus, std::fabs(bmVanillaCosApproxMinusPiToPi(x) - cx));
  }
  EXPECT_LT(worstSinMinus, 3.6e-6);
  EXPECT_LT(worstCosMinus, 7e-7);
}

TEST(MathsAngle, AngularLimit) {
  struct Case {
    float in, want;
  };
  // Three half turns come back with the opposite sign, 3 pi as -pi, while pi and -pi themselves
  // stay as they are.
  const Case cases[] = {{3 * kPi, -kPi}, {-3 * kPi, kPi}, {kPi, kPi}, {-kPi, -kPi}, {0.5f, 0.5f},
                        {7.0f, 7.0f - 2 * kPi}, {-7.0f, -7.0f + 2 * kPi}, {20.0f, 20.0f - 6 * kPi}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const float r = bmVanillaAngularLimit(c.in);
    EXPECT_NEAR(r, c.want, 2e-6);
    EXPECT_LE(std::fabs(r), kPi + 1e-6f);
  }
}

TEST(MathsAngle, ShortestAngles) {
  struct Case {
    float a, b, unsignedWant, signedWant;
  };
  // From 3 to -3 the short way runs up through pi: 2 pi - 6 = 0.2831853, positive. From 0.1 to 6
  // it runs down through zero: 5.9 - 2 pi = -0.3831853.
  const Case cases[] = {
      {3.0f, -3.0f, 0.2831853f, 0.2831853f}, {-3.0f, 3.0f, 0.2831853f, -0.2831853f},
      {0.0f, kPi, kPi, kPi},                 {kPi, 0.0f, kPi, kPi},
      {1.0f, 2.0f, 1.0f, 1.0f},              {2.0f, 1.0f, 1.0f, -1.0f},
      {0.1f, 6.0f, 0.3831853f, -0.3831853f}, {6.0f, 0.1f, 0.3831853f, 0.3831853f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
    EXPECT_NEAR(bmVanillaFindShortestAngle(c.a, c.b), c.unsignedWant, 1e-6);
    EXPECT_NEAR(bmVanillaFindShortestAngleSigned(c.a, c.b), c.signedWant, 1e-6);
  }
  EXPECT_EQ(bmVanillaFindShortestAngleSigned(kPi, 0.0f), kPi);  // -pi is mapped to +pi
  EXPECT_EQ(bmVanillaFindShortestAngleSigned(0.0f, kPi), kPi);
}

TEST(MathsAngle, AngleSlerp) {
  EXPECT_FLOAT_EQ(bmVanillaAngleSlerp(3.0f, -3.0f, 0.5f), 3.1415927f);
  EXPECT_EQ(bmVanillaAngleSlerp(0.0f, 0.0f, 0.3f), 0.0f);
  EXPECT_FALSE(std::signbit(bmVanillaAngleSlerp(0.0f, -0.0f, 0.5f)));
  EXPECT_NEAR(bmVanillaAngleSlerp(1.0f, 2.0f, 0.25f), 1.25f, 1e-6);
  // The short way from -3 to 3 is -0.2831853, and the end point stays at -3.2831853 instead of
  // being wrapped into -pi to pi.
  EXPECT_NEAR(bmVanillaAngleSlerp(-3.0f, 3.0f, 1.0f), -3.0f - 0.2831853f, 1e-6);
  // Results keep their sign and are reduced below a whole turn.
  EXPECT_NEAR(bmVanillaAngleSlerp(6.0f, 7.0f, 1.0f), 7.0f - 2 * kPi, 1e-6);
  EXPECT_NEAR(bmVanillaAngleSlerp(-6.0f, -7.0f, 1.0f), -7.0f + 2 * kPi, 1e-6);
}

}  // namespace
