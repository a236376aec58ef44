// Vectors of the maths library: float[4] = (x, y, z, w). Most functions read and
// write x, y and z only; names ending in 4 use all four components. The output
// comes first and may be the same array as an input.
#pragma once
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

/// (0, 0, 0, 1).
extern const float bIdentityVector[4];
/// (0, 1, 0, 1).
extern const float bYAxisVector[4];
/// (0, -1, 0, 1).
extern const float bNegYAxisVector[4];
/// (0, 0, 1, 1).
extern const float bZAxisVector[4];
/// (0, 0, -1, 1).
extern const float bNegZAxisVector[4];

/// Copies all four components.
inline void bmVanillaVectorCopy(float* dst, const float* src) {
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
  dst[3] = src[3];
}
/// Sets (0, 0, 0, 1): w becomes 1.
inline void bmVanillaVectorZero(float* v) {
  v[0] = 0.0f;
  v[1] = 0.0f;
  v[2] = 0.0f;
  v[3] = 1.0f;
}
/// Sets all four components.
inline void bmVanillaVectorSet(float* v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}
/// out = a + b.
inline void bmVanillaVectorAdd(float* out, const float* a, const float* b) {
  out[0] = a[0] + b[0];
  out[1] = a[1] + b[1];
  out[2] = a[2] + b[2];
}
/// v += a.
inline void bmVanillaVectorAdd(float* v, const float* a) { bmVanillaVectorAdd(v, v, a); }
/// out = a - b.
inline void bmVanillaVectorSub(float* out, const float* a, const float* b) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}
/// out = -a.
inline void bmVanillaVectorNegate(float* out, const float* a) {
  out[0] = -a[0];
  out[1] = -a[1];
  out[2] = -a[2];
}
/// v = -v.
inline void bmVanillaVectorNegate(float* v) { bmVanillaVectorNegate(v, v); }
/// out = a * s.
inline void bmVanillaVectorCMul(float* out, const float* a, float s) {
  out[0] = a[0] * s;
  out[1] = a[1] * s;
  out[2] = a[2] * s;
}
/// v = v * s.
inline void bmVanillaVectorCMul(float* v, float s) { bmVanillaVectorCMul(v, v, s); }
/// out = a / s (three divisions).
inline void bmVanillaVectorCDiv(float* out, const float* a, float s) {
  out[0] = a[0] / s;
  out[1] = a[1] / s;
  out[2] = a[2] / s;
}
/// out = b + a * s.
inline void bmVanillaVectorCMulAdd(float* out, const float* a, float s, const float* b) {
  out[0] = b[0] + a[0] * s;
  out[1] = b[1] + a[1] * s;
  out[2] = b[2] + a[2] * s;
}
/// v += a * s.
inline void bmVanillaVectorCMulAdd(float* v, const float* a, float s) { bmVanillaVectorCMulAdd(v, a, s, v); }
/// Three-component dot product.
inline float bmVanillaVectorDot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
/// out = a x b; out may be a or b.
inline void bmVanillaVectorCross(float* out, const float* a, const float* b) {
  const float x = a[1] * b[2] - a[2] * b[1];
  const float y = a[2] * b[0] - a[0] * b[2];
  const float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}
/// x^2 + y^2 + z^2.
inline float bmVanillaVectorSquaredLen(const float* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }
/// x with the sign bit cleared.
inline float bmVanillaFAbs(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu); }
/// cos in double precision, as a float.
inline float bmVanillaCos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
/// acos in double precision, as a float.
inline float bmVanillaACos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
/// Square root from a halved-exponent guess and one Newton step (about 0.17% at worst).
/// Meant for positive normal input; zero, negative or denormal input is not handled.
inline float bmVanillaSqrtApprox(float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const int32_t halved = static_cast<int32_t>(bits - 0x3F800000u) >> 1;
  const float g = std::bit_cast<float>(static_cast<uint32_t>(halved) + 0x3F800000u);
  return 0.5f * (g + x / g);
}

/// Normalises x, y, z into out and returns the length; below FLT_MIN writes zero and returns 0.
float bmVanillaVectorNorm(float* out, const float* v);
/// Normalises all four components; below FLT_MIN writes bIdentityVector and returns 0.
float bmVanillaVectorNorm4(float* out, const float* v);
/// |a - b| over x, y, z.
float bmVanillaVectorDistance(const float* a, const float* b);
/// |a - b| with the approximate square root.
float bmVanillaVectorDistanceApprox(const float* a, const float* b);
/// |a - b|^2.
float bmVanillaVectorSquaredDistance(const float* a, const float* b);
/// out = v scaled to length len; returns |v|. Below FLT_MIN out = v and returns 0.
float bmVanillaVectorScaleToLength(float* out, const float* v, float len);
/// Scales v to length len in place; returns the old length (0 and v unchanged below FLT_MIN).
float bmVanillaVectorScaleToLength(float* v, float len);
/// out = (1 - t) a + t b over x, y, z.
void bmVanillaVectorLerp(float* out, const float* a, const float* b, float t);
/// out = (1 - t) a + t b over four components.
void bmVanillaVectorLerp4(float* out, const float* a, const float* b, float t);
/// out = a s + b t over x, y, z.
void bmVanillaVectorCombine(float* out, const float* a, float s, const float* b, float t);
/// v = v s + b t over x, y, z.
void bmVanillaVectorCombine(float* v, float s, const float* b, float t);
/// out = a s + b t over four components.
void bmVanillaVectorCombine4(float* out, const float* a, float s, const float* b, float t);
/// Turns about X by a radians (+Y toward +Z); w not written.
void bmVanillaVectorRotateX(float* out, const float* v, float a);
void bmVanillaVectorRotateX(float* v, float a);
/// Turns about Y by a radians (+Z toward +X); w not written.
void bmVanillaVectorRotateY(float* out, const float* v, float a);
void bmVanillaVectorRotateY(float* v, float a);
/// Turns about Z by a radians (+X toward -Y, the opposite of bmVanillaMatZRotation); w not written.
void bmVanillaVectorRotateZ(float* out, const float* v, float a);
void bmVanillaVectorRotateZ(float* v, float a);
/// Turns about X by ax, then about Y by ay.
void bmVanillaVectorRotateXY(float* out, const float* v, float ax, float ay);
void bmVanillaVectorRotateXY(float* v, float ax, float ay);
/// Turns about Y by ay, then about Z by az (the bmVanillaVectorRotateZ sense).
void bmVanillaVectorRotateYZ(float* out, const float* v, float ay, float az);
/// Angle between a and b in radians, 0 to pi.
float bmVanillaAngleBetweenVectors(const float* a, const float* b);
/// plane.xyz = unit normal of (b - a) x (c - a) (zero if degenerate); plane.w = normal . a.
void bmVanillaVectorGetPlaneContainingPoints(float* plane, const float* a, const float* b, const float* c);

// XZ-plane functions: Y is ignored and never written.
/// Distance in the XZ plane.
float bmVectorXZDistance(const float* a, const float* b);
/// Squared distance in the XZ plane.
float bmVectorXZSquaredDistance(const float* a, const float* b);
/// XZ distance with the approximate square root.
float bmVectorXZDistanceApprox(const float* a, const float* b);
/// Scales x and z to length len; returns the XZ length found (v unchanged below FLT_MIN).
float bmVectorXZScaleToLength(float* v, float len);
/// out.x, out.z = v.x, v.z over their XZ length; both 0 below FLT_MIN.
void bmVectorXZNorm(float* out, const float* v);
/// out.x, out.z = (1 - t) a + t b.
void bmVectorXZLerp(float* out, const float* a, const float* b, float t);
