/*
 * Wraps angles in radians and evaluates sine and cosine as short power series. The general sine
 * and cosine first reduce their input to one turn, then call the MinusPiToPi forms, which fold it
 * once more to a quarter turn either side of zero. The heading functions correct a difference by a
 * single turn, and the blend builds on the signed one.
 */
#include "kernel/maths/angle.h"

#include <cmath>

#include "kernel/maths/maths_local.h"

using namespace bmaths;

namespace {

constexpr float kInvTwoPi = 0.15915494f;

// Folds x from beyond +-pi/2 back by pi; the caller negates its result when it did.
bool FoldHalfTurn(float* x) {
  if (*x > kHalfPi) {
    *x -= kPi;
    return true;
  }
  if (*x < -kHalfPi) {
    *x += kPi;
    return true;
  }
  return false;
}

float ReduceToMinusPiToPi(float x) {
  // Counting in turns lets Floor drop the whole ones, negatives included: -4 is -0.637 turns,
  // leaving 0.363, or 2.283 radians.
  float u = x * kInvTwoPi;
  u = u - Floor(u);
  x = u * kTwoPi;
  if (x > kPi) x -= kTwoPi;
  return x;
}

}  // namespace

float bmVanillaSinApproxMinusPiToPi(float x) {
  // Half a turn flips the sign: 3 folds to -0.1416, whose sine -0.1411 is negated to 0.1411.
  const bool negate = FoldHalfTurn(&x);
  const float x2 = x * x;
  float p = x * x2;
  float s = x - 0.16666667f * p;
  p *= x2;
  s += 0.0083333338f * p;
  p *= x2;
  s -= 0.00019841270f * p;
  p *= x2;
  s += 0.0000027557319f * p;
  return negate ? -s : s;
}

float bmVanillaCosApproxMinusPiToPi(float x) {
  const bool negate = FoldHalfTurn(&x);
  const float x2 = x * x;
  float p = x2;
  float c = 1.0f - 0.5f * p;
  p *= x2;
  c += 0.041666668f * p;
  p *= x2;
  c -= 0.0013888889f * p;
  p *= x2;
  c += 0.000024801588f * p;
  p *= x2;
  c -= 0.00000027557320f * p;
  return negate ? -c : c;
}

float bmVanillaSinApprox(float x) { return bmVanillaSinApproxMinusPiToPi(ReduceToMinusPiToPi(x)); }
float bmVanillaCosApprox(float x) { return bmVanillaCosApproxMinusPiToPi(ReduceToMinusPiToPi(x)); }

float bmVanillaAngularLimit(float a) {
  if (a > kPi) return a - kTwoPi * std::trunc((a + kPi) / kTwoPi);
  if (a < -kPi) return a - kTwoPi * std::trunc((a - kPi) / kTwoPi);
  return a;
}

float bmVanillaFindShortestAngle(float a, float b) {
  const float d = a - b;
  if (std::fabs(d) <= kPi) return std::fabs(d);
  return a > b ? kTwoPi - d : kTwoPi + d;
}

float bmVanillaFindShortestAngleSigned(float a, float b) {
  const float d = b - a;
  // A difference of exactly -pi fails this test and comes back as +pi.
  if (d > -kPi && d <= kPi) return d;
  return d > kPi ? d - kTwoPi : d + kTwoPi;
}

float bmVanillaAngleSlerp(float a, float b, float t) {
  float r = a + bmVanillaFindShortestAngleSigned(a, b) * t;
  if (r == 0.0f) return 0.0f;
  const float turns = std::trunc(std::fabs(r) / kTwoPi);
  return r > 0.0f ? r - kTwoPi * turns : r + kTwoPi * turns;
}
