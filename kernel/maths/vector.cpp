/*
 * Normalises, scales, blends and rotates float[4] vectors, and measures distances, angles and
 * planes, without shared state. Functions that divide by a length compare it with FLT_MIN first
 * and take a fallback of their own below it: zero, the identity vector or the input unchanged. The
 * in-place overloads pass one array as both input and output, so the full versions must read every
 * component they still need before overwriting it. The angle and plane functions build on
 * bmVanillaVectorNorm and take over its zero result for a vector without length.
 */
#include "kernel/maths/vector.h"

#include "kernel/maths/maths_local.h"

using namespace bmaths;

const float bIdentityVector[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float bYAxisVector[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float bNegYAxisVector[4] = {0.0f, -1.0f, 0.0f, 1.0f};
const float bZAxisVector[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const float bNegZAxisVector[4] = {0.0f, 0.0f, -1.0f, 1.0f};

float bmVanillaVectorNorm(float* out, const float* v) {
  // Read before any write: out may be v.
  const float x = v[0], y = v[1], z = v[2];
  const float len = Sqrt(bmVanillaVectorSquaredLen(v));
  // The length comes from squares, so components of about 1e-23 already underflow to 0 and end up
  // here. w is left alone on both paths.
  if (len < FLT_MIN) {
    out[0] = out[1] = out[2] = 0.0f;
    return 0.0f;
  }
  const float k = 1.0f / len;
  out[0] = x * k;
  out[1] = y * k;
  out[2] = z * k;
  return len;
}

float bmVanillaVectorNorm4(float* out, const float* v) {
  const float len = Sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
  if (len < FLT_MIN) {
    // The fallback is (0, 0, 0, 1), so unlike the three-component version it still yields a unit
    // vector.
    bmVanillaVectorCopy(out, bIdentityVector);
    return 0.0f;
  }
  const float k = 1.0f / len;
  for (int i = 0; i < 4; ++i) out[i] = v[i] * k;
  return len;
}

float bmVanillaVectorSquaredDistance(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

float bmVanillaVectorDistance(const float* a, const float* b) { return Sqrt(bmVanillaVectorSquaredDistance(a, b)); }

float bmVanillaVectorDistanceApprox(const float* a, const float* b) {
  return bmVanillaSqrtApprox(bmVanillaVectorSquaredDistance(a, b));
}

float bmVanillaVectorScaleToLength(float* out, const float* v, float len) {
  const float old = Sqrt(bmVanillaVectorSquaredLen(v));
  if (old < FLT_MIN) {
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
    return 0.0f;
  }
  // For v = (3, 4, 0) and len = 10 the factor is 10 / 5 = 2, giving (6, 8, 0) and a return of 5. A
  // negative len reverses the direction.
  bmVanillaVectorCMul(out, v, len / old);
  return old;
}

float bmVanillaVectorScaleToLength(float* v, float len) { return bmVanillaVectorScaleToLength(v, v, len); }

void bmVanillaVectorLerp(float* out, const float* a, const float* b, float t) {
  // Weighting both ends gives a at t = 0 and b at t = 1 for finite input. t is not clamped, so
  // values outside 0..1 extrapolate.
  const float u = 1.0f - t;
  for (int i = 0; i < 3; ++i) out[i] = u * a[i] + t * b[i];
}

void bmVanillaVectorLerp4(float* out, const float* a, const float* b, float t) {
  const float u = 1.0f - t;
  for (int i = 0; i < 4; ++i) out[i] = u * a[i] + t * b[i];
}

void bmVanillaVectorCombine(float* out, const float* a, float s, const float* b, float t) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] * s + b[i] * t;
}

void bmVanillaVectorCombine(float* v, float s, const float* b, float t) { bmVanillaVectorCombine(v, v, s, b, t); }

void bmVanillaVectorCombine4(float* out, const float* a, float s, const float* b, float t) {
  for (int i = 0; i < 4; ++i) out[i] = a[i] * s + b[i] * t;
}

void bmVanillaVectorRotateX(float* out, const float* v, float a) {
  const float c = Cos(a), s = Sin(a);
  // Both are needed for both outputs, so they are saved before out, which may be v, changes.
  const float y = v[1], z = v[2];
  out[0] = v[0];
  out[1] = y * c - z * s;
  out[2] = y * s + z * c;
}
void bmVanillaVectorRotateX(float* v, float a) { bmVanillaVectorRotateX(v, v, a); }

void bmVanillaVectorRotateY(float* out, const float* v, float a) {
  const float c = Cos(a), s = Sin(a);
  const float x = v[0], z = v[2];
  // A quarter turn takes (0, 0, 1) to (1, 0, 0).
  out[0] = x * c + z * s;
  out[1] = v[1];
  out[2] = z * c - x * s;
}
void bmVanillaVectorRotateY(float* v, float a) { bmVanillaVectorRotateY(v, v, a); }

void bmVanillaVectorRotateZ(float* out, const float* v, float a) {
  const float c = Cos(a), s = Sin(a);
  const float x = v[0], y = v[1];
  // A quarter turn takes (1, 0, 0) to (0, -1, 0).
  out[0] = x * c + y * s;
  out[1] = y * c - x * s;
  out[2] = v[2];
}
void bmVanillaVectorRotateZ(float* v, float a) { bmVanillaVectorRotateZ(v, v, a); }

void bmVanillaVectorRotateXY(float* out, const float* v, float ax, float ay) {
  // The second turn works in place on the result of the first, and the order matters: with two
  // quarter turns (0, 1, 0) goes to (0, 0, 1) and then (1, 0, 0), while Y first would end at (0,
  // 0, 1).
  bmVanillaVectorRotateX(out, v, ax);
  bmVanillaVectorRotateY(out, ay);
}
void bmVanillaVectorRotateXY(float* v, float ax, float ay) { bmVanillaVectorRotateXY(v, v, ax, ay); }

void bmVanillaVectorRotateYZ(float* out, const float* v, float ay, float az) {
  bmVanillaVectorRotateY(out, v, ay);
  bmVanillaVectorRotateZ(out, az);
}

float bmVanillaAngleBetweenVectors(const float* a, const float* b) {
  float ua[4], ub[4];
  bmVanillaVectorNorm(ua, a);
  bmVanillaVectorNorm(ub, b);
  const float d = bmVanillaVectorDot(ua, ub);
  // Rounding can carry the dot product of two unit vectors past 1 or -1, where ACos has no answer.
  // A vector with no length normalises to zero, so d is 0 and the angle comes out as pi/2.
  if (d > 1.0f) return 0.0f;
  if (d < -1.0f) return kPi;
  return ACos(d);
}

void bmVanillaVectorGetPlaneContainingPoints(float* plane, const float* a, const float* b, const float* c) {
  float ab[4], ac[4], n[4];
  bmVanillaVectorSub(ab, b, a);
  bmVanillaVectorSub(ac, c, a);
  bmVanillaVectorCross(n, ab, ac);
  bmVanillaVectorNorm(plane, n);
  // A point p lies on the plane when normal . p equals this value. For a = (0, 2, 0), b = (0, 2,
  // 1) and c = (1, 2, 0) the normal is (0, 1, 0) and w is 2. Swapping b and c reverses both.
  plane[3] = bmVanillaVectorDot(plane, a);
}

float bmVectorXZSquaredDistance(const float* a, const float* b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return dx * dx + dz * dz;
}

float bmVectorXZDistance(const float* a, const float* b) { return Sqrt(bmVectorXZSquaredDistance(a, b)); }

float bmVectorXZDistanceApprox(const float* a, const float* b) {
  return bmVanillaSqrtApprox(bmVectorXZSquaredDistance(a, b));
}

float bmVectorXZScaleToLength(float* v, float len) {
  const float old = Sqrt(v[0] * v[0] + v[2] * v[2]);
  // Returns the tiny length itself here, not 0 as bmVanillaVectorScaleToLength does.
  if (old < FLT_MIN) return old;
  // With v = (3, 7, 4) and len = 10, k is 2 and v becomes (6, 7, 8).
  const float k = len / old;
  v[0] *= k;
  v[2] *= k;
  return old;
}

void bmVectorXZNorm(float* out, const float* v) {
  const float len = Sqrt(v[0] * v[0] + v[2] * v[2]);
  if (len < FLT_MIN) {
    // out[1] is not set on either path, so a caller with a fresh array must fill it.
    out[0] = out[2] = 0.0f;
    return;
  }
  const float k = 1.0f / len;
  out[0] = v[0] * k;
  out[2] = v[2] * k;
}

void bmVectorXZLerp(float* out, const float* a, const float* b, float t) {
  const float u = 1.0f - t;
  out[0] = u * a[0] + t * b[0];
  out[2] = u * a[2] + t * b[2];
}
