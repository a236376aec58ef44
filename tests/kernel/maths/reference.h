// Double-precision reference maths for the maths tests, written from first
// principles (Rodrigues' formula, ordinary matrix products) rather than from the
// library's own formulas.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace ref {

constexpr double kPi = 3.14159265358979323846;

using V3 = std::array<double, 3>;
using M3 = std::array<std::array<double, 3>, 3>;

inline V3 Cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Right-handed turn of p about the unit axis n by angle a (Rodrigues).
inline V3 Turn(const V3& n, double a, const V3& p) {
  const V3 c = Cross(n, p);
  const double d = Dot(n, p), co = std::cos(a), si = std::sin(a);
  V3 r;
  for (int i = 0; i < 3; ++i) r[i] = p[i] * co + c[i] * si + n[i] * d * (1.0 - co);
  return r;
}

// The row-vector matrix of a right-handed turn: its rows are the turned axes.
inline M3 TurnMatrix(const V3& n, double a) {
  M3 m;
  for (int r = 0; r < 3; ++r) {
    V3 e = {0, 0, 0};
    e[r] = 1;
    const V3 t = Turn(n, a, e);
    for (int c = 0; c < 3; ++c) m[r][c] = t[c];
  }
  return m;
}
inline M3 Rx(double a) { return TurnMatrix({1, 0, 0}, a); }
inline M3 Ry(double a) { return TurnMatrix({0, 1, 0}, a); }
inline M3 Rz(double a) { return TurnMatrix({0, 0, 1}, a); }

inline M3 Mul(const M3& a, const M3& b) {
  M3 o{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) o[r][c] += a[r][k] * b[k][c];
  return o;
}

// Row vector times matrix.
inline V3 Apply(const V3& p, const M3& m) {
  V3 o{};
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) o[c] += p[k] * m[k][c];
  return o;
}

using M4 = std::array<std::array<double, 4>, 4>;
inline M4 Mul4(const M4& a, const M4& b) {
  M4 o{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) o[r][c] += a[r][k] * b[k][c];
  return o;
}
inline M4 From(const float m[4][4]) {
  M4 o;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) o[r][c] = m[r][c];
  return o;
}

inline void ExpectNear3(const float m[4][4], const M3& want, double tol) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[r][c], want[r][c], tol) << "element " << r << c;
}
inline void ExpectNearV(const float* v, const V3& want, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], want[i], tol) << "component " << i;
}

// A small deterministic generator for sample inputs.
struct Rng {
  unsigned s = 12345;
  float Next(float lo, float hi) {
    s = s * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
  }
};

}  // namespace ref
