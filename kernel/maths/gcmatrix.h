// The fast matrix set: products, point transforms and transposes the engine calls
// everywhere. Same conventions and the same single-precision results as the
// portable functions (the console's paired-single code becomes plain code here,
// laid out so that the compiler can keep a matrix row in one vector register).
#pragma once

/// out = b . a (a point is transformed by b, then by a); out may be a or b.
void bmGCMatMultiply44(float out[4][4], const float a[4][4], const float b[4][4]);
/// a = b . a.
void bmGCMatMultiply44(float a[4][4], const float b[4][4]);
/// v = v . m with v's own w (all four components).
void bmGCMatMultiplyVector(const float m[4][4], float* v);
/// out = v . m with v's own w; all four components written.
void bmGCMatMultiplyVector2(float* out, const float m[4][4], const float* v);
/// out.xyz = v.xyz . (3x3 of m); out.w not written.
void bmGCMatMultiply33Vector2(float* out, const float m[4][4], const float* v);
/// v.xyz = v.xyz . (3x3 of m) in place; w untouched.
void bmGCMatMultiply33Vector(const float m[4][4], float* v);
/// out = transpose of m; out may be m.
void bmGCMatTranspose(float out[4][4], const float m[4][4]);
