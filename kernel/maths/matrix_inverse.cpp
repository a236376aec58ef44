// Matrix inverses, decomposition, Euler factorisations and the 3x3 solver.
#include <cfloat>
#include <cmath>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "kernel/maths/maths_local.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

using namespace bmaths;

namespace {

// Affine inverse by adjugate over determinant. The determinant's six products are
// summed by sign: each product's positive and negative parts go into two sums,
// those of a e i and -a f h, of b f g and -b d i, of c d h and -c e g paired
// first, then added as (first + third) + second; det = positive + negative.
// With `test`, a zero or relatively tiny determinant (|det| below 1e-15 of
// positive - negative) leaves out untouched and gives 0. Everything of m is
// read before out is written. Both forms below give the same bits.
#if defined(__x86_64__)
// The rows as lanes: the adjugate's columns are cross products of the rows,
// each product and difference the same as the element-by-element form's.
__m128 Yzx(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1)); }
__m128 Zxy(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2)); }

int AffineInverse(float out[4][4], const float m[4][4], bool test) {
  const __m128 r0 = _mm_loadu_ps(m[0]), r1 = _mm_loadu_ps(m[1]), r2 = _mm_loadu_ps(m[2]);
  const __m128 t = _mm_loadu_ps(m[3]);
  const __m128 r0yzx = Yzx(r0), r0zxy = Zxy(r0), r1yzx = Yzx(r1), r1zxy = Zxy(r1), r2yzx = Yzx(r2), r2zxy = Zxy(r2);
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)), zero = _mm_setzero_ps();
  const __m128 sign = _mm_set1_ps(-0.0f), one = _mm_set1_ps(1.0f);
  // a e i, b f g, c d h; and -(a f h), -(b d i), -(c e g). Lane 3 is never summed.
  const __m128 up = _mm_mul_ps(_mm_mul_ps(r0, r1yzx), r2zxy);
  const __m128 down = _mm_xor_ps(_mm_mul_ps(_mm_mul_ps(r0, r1zxy), r2yzx), sign);
  const __m128 pos = _mm_add_ps(_mm_max_ps(up, zero), _mm_max_ps(down, zero));
  const __m128 neg = _mm_add_ps(_mm_min_ps(up, zero), _mm_min_ps(down, zero));
  // (p0 + p2) + p1 in lanes 0-1, (n0 + n2) + n1 in lanes 2-3; then det = p + n in every lane.
  const __m128 sums = _mm_add_ps(_mm_add_ps(_mm_shuffle_ps(pos, neg, 0x00), _mm_shuffle_ps(pos, neg, 0xAA)),
                                 _mm_shuffle_ps(pos, neg, 0x55));
  const __m128 det = _mm_add_ps(sums, _mm_shuffle_ps(sums, sums, _MM_SHUFFLE(1, 0, 3, 2)));
  if (test) {
    const float d = _mm_cvtss_f32(det), size = _mm_cvtss_f32(_mm_sub_ss(sums, _mm_movehl_ps(sums, sums)));
    if (d == 0.0f || std::fabs(d) < 1.0e-15f * size) return 0;
  }
  __m128 c0 = _mm_sub_ps(_mm_mul_ps(r1yzx, r2zxy), _mm_mul_ps(r1zxy, r2yzx));
  __m128 c1 = _mm_sub_ps(_mm_mul_ps(r2yzx, r0zxy), _mm_mul_ps(r2zxy, r0yzx));
  __m128 c2 = _mm_sub_ps(_mm_mul_ps(r0yzx, r1zxy), _mm_mul_ps(r0zxy, r1yzx));
  __m128 c3 = zero;
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);  // rows of the adjugate, each ending in 0
  // The last column's 0s are multiplied by 0, which keeps them even when k is not finite.
  const __m128 k = _mm_and_ps(_mm_div_ps(one, det), xyz);
  c0 = _mm_mul_ps(c0, k);
  c1 = _mm_mul_ps(c1, k);
  c2 = _mm_mul_ps(c2, k);
  const __m128 moved = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(t, t, 0x00), c0),
                                             _mm_mul_ps(_mm_shuffle_ps(t, t, 0x55), c1)),
                                  _mm_mul_ps(_mm_shuffle_ps(t, t, 0xAA), c2));
  _mm_storeu_ps(out[0], c0);
  _mm_storeu_ps(out[1], c1);
  _mm_storeu_ps(out[2], c2);
  _mm_storeu_ps(out[3], _mm_or_ps(_mm_and_ps(_mm_xor_ps(moved, sign), xyz), _mm_andnot_ps(xyz, one)));
  return 1;
}
#else
int AffineInverse(float out[4][4], const float m[4][4], bool test) {
  const float a = m[0][0], b = m[0][1], c = m[0][2];
  const float d = m[1][0], e = m[1][1], f = m[1][2];
  const float g = m[2][0], h = m[2][1], i = m[2][2];
  const float tx = m[3][0], ty = m[3][1], tz = m[3][2];
  const float up[3] = {a * e * i, b * f * g, c * d * h};
  const float down[3] = {-(a * f * h), -(b * d * i), -(c * e * g)};
  float p[3], n[3];
  for (int j = 0; j < 3; ++j) {
    p[j] = (up[j] > 0.0f ? up[j] : 0.0f) + (down[j] > 0.0f ? down[j] : 0.0f);
    n[j] = (up[j] < 0.0f ? up[j] : 0.0f) + (down[j] < 0.0f ? down[j] : 0.0f);
  }
  const float pos = (p[0] + p[2]) + p[1], neg = (n[0] + n[2]) + n[1];
  const float det = pos + neg;
  if (test && (det == 0.0f || std::fabs(det) < 1.0e-15f * (pos - neg))) return 0;
  const float k = 1.0f / det;
  const float r00 = (e * i - f * h) * k, r01 = (c * h - b * i) * k, r02 = (b * f - c * e) * k;
  const float r10 = (f * g - d * i) * k, r11 = (a * i - c * g) * k, r12 = (c * d - a * f) * k;
  const float r20 = (d * h - e * g) * k, r21 = (b * g - a * h) * k, r22 = (a * e - b * d) * k;
  out[0][0] = r00, out[0][1] = r01, out[0][2] = r02, out[0][3] = 0.0f;
  out[1][0] = r10, out[1][1] = r11, out[1][2] = r12, out[1][3] = 0.0f;
  out[2][0] = r20, out[2][1] = r21, out[2][2] = r22, out[2][3] = 0.0f;
  out[3][0] = -(tx * r00 + ty * r10 + tz * r20);
  out[3][1] = -(tx * r01 + ty * r11 + tz * r21);
  out[3][2] = -(tx * r02 + ty * r12 + tz * r22);
  out[3][3] = 1.0f;
  return 1;
}
#endif

// The clamped arcsine of the factorisations and their gimbal test.
float ClampedASin(float v) {
  if (v > 1.0f) return kHalfPi;
  if (v < -1.0f) return -kHalfPi;
  return ASin(v);
}
constexpr float kGimbalLimit = kHalfPi - 0.0005f;

void Put(float* p, float v) {
  if (p) *p = v;
}

}  // namespace

int bmVanillaMatInverse(float out[4][4], const float m[4][4]) { return AffineInverse(out, m, true); }

void bmVanillaMatInverseNonSingular(float out[4][4], const float m[4][4]) { AffineInverse(out, m, false); }

void bmVanillaMatDecompose(const float m[4][4], float* t, float* s, float* q) {
  t[0] = m[3][0];
  t[1] = m[3][1];
  t[2] = m[3][2];
  t[3] = 1.0f;

  float r[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  auto normalise = [](float* v) {
    const float len = Sqrt(bmVanillaVectorSquaredLen(v));
    if (len >= FLT_MIN) bmVanillaVectorCMul(v, 1.0f / len);
    return len;
  };
  for (int c = 0; c < 3; ++c) r[0][c] = m[0][c];
  s[0] = normalise(r[0]);
  float k = bmVanillaVectorDot(r[0], m[1]);
  for (int c = 0; c < 3; ++c) r[1][c] = m[1][c] - k * r[0][c];
  s[1] = normalise(r[1]);
  k = bmVanillaVectorDot(r[0], m[2]);
  for (int c = 0; c < 3; ++c) r[2][c] = m[2][c] - k * r[0][c];
  k = bmVanillaVectorDot(r[1], r[2]);
  for (int c = 0; c < 3; ++c) r[2][c] = r[2][c] - k * r[1][c];
  s[2] = normalise(r[2]);

  float cross[4];
  bmVanillaVectorCross(cross, r[1], r[2]);
  if (bmVanillaVectorDot(r[0], cross) < 0.0f) {
    for (int i = 0; i < 3; ++i) {
      bmVanillaVectorNegate(r[i]);
      s[i] = -s[i];
    }
  }
  s[3] = 1.0f;
  bmVanillaMatrixToQuat(q, r);
}

int bmVanillaMatFactorXYZ(const float m[4][4], float* x, float* y, float* z) {
  const float my = ClampedASin(m[2][0]);
  Put(y, my);
  if (my >= kGimbalLimit || my <= -kGimbalLimit) {
    Put(z, 0.0f);
    const float a = ATan2(m[0][1], m[1][1]);
    Put(x, my > 0.0f ? a : -a);
    return 0;
  }
  Put(x, ATan2(-m[2][1], m[2][2]));
  Put(z, ATan2(-m[1][0], m[0][0]));
  return 1;
}

int bmVanillaMatFactorYXZ(const float m[4][4], float* x, float* y, float* z) {
  const float mx = ClampedASin(-m[2][1]);
  Put(x, mx);
  if (mx >= kGimbalLimit || mx <= -kGimbalLimit) {
    Put(z, 0.0f);
    Put(y, mx > 0.0f ? ATan2(m[1][0], m[0][0]) : ATan2(-m[1][0], m[0][0]));
    return 0;
  }
  Put(y, ATan2(m[2][0], m[2][2]));
  Put(z, ATan2(m[0][1], m[1][1]));
  return 1;
}

int bmVanillaMatFactorYZX(const float m[4][4], float* x, float* y, float* z) {
  const float mz = ClampedASin(m[0][1]);
  Put(z, mz);
  if (mz >= kGimbalLimit || mz <= -kGimbalLimit) {
    Put(x, 0.0f);
    const float a = ATan2(m[1][2], m[2][2]);
    Put(y, mz > 0.0f ? a : -a);
    return 0;
  }
  Put(x, ATan2(-m[2][1], m[1][1]));
  Put(y, ATan2(-m[0][2], m[0][0]));
  return 1;
}

int bmVanillaMatFactorZXY(const float m[4][4], float* x, float* y, float* z) {
  const float mx = ClampedASin(m[1][2]);
  Put(x, mx);
  if (mx >= kGimbalLimit || mx <= -kGimbalLimit) {
    Put(y, 0.0f);
    const float a = ATan2(m[2][0], m[0][0]);
    Put(z, mx > 0.0f ? a : -a);
    return 0;
  }
  Put(y, ATan2(-m[0][2], m[2][2]));
  Put(z, ATan2(-m[1][0], m[1][1]));
  return 1;
}

void bmVanillaMatrix33Solve(const float m[4][4], float* x, const float* b) {
  const float i00 = 1.0f / m[0][0], i11 = 1.0f / m[1][1], i22 = 1.0f / m[2][2];
  float x0 = 0.0f, x1 = b[1] * i11, x2 = b[2] * i22;
  for (int sweep = 0; sweep < 2; ++sweep) {
    x0 = (b[0] - m[1][0] * x1 - m[2][0] * x2) * i00;
    x1 = (b[1] - m[0][1] * x0 - m[2][1] * x2) * i11;
    x2 = (b[2] - m[0][2] * x0 - m[1][2] * x1) * i22;
  }
  x[0] = x0;
  x[1] = x1;
  x[2] = x2;
}
