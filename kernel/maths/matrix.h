// Matrices of the maths library: float[4][4] row by row, row vectors (p' = p . M),
// translation in row 3. A product called with (out, a, b) writes out = b . a, so a
// point is transformed by b first and then by a. Angles are radians.
#pragma once

/// The 4x4 identity.
extern const float bIdentityMatrix[4][4];

/// Rotation about X: +Y turns toward +Z.
void bmVanillaMatXRotation(float m[4][4], float a);
/// Rotation about Y: +Z turns toward +X.
void bmVanillaMatYRotation(float m[4][4], float a);
/// Rotation about Z: +X turns toward +Y.
void bmVanillaMatZRotation(float m[4][4], float a);
/// Ry(y) . Rx(x): a point turns about Y first, then about X.
void bmVanillaMatXYRotation(float m[4][4], float x, float y);
/// Rx(x) . Ry(y): about X first, then Y.
void bmVanillaMatYXRotation(float m[4][4], float x, float y);
/// Rz . Ry . Rx (a point turns about Z first).
void bmVanillaMatXYZRotation(float m[4][4], float x, float y, float z);
/// Ry . Rz . Rx.
void bmVanillaMatXZYRotation(float m[4][4], float x, float y, float z);
/// Rz . Rx . Ry.
void bmVanillaMatYXZRotation(float m[4][4], float x, float y, float z);
/// Rx . Rz . Ry.
void bmVanillaMatYZXRotation(float m[4][4], float x, float y, float z);
/// Ry . Rx . Rz.
void bmVanillaMatZXYRotation(float m[4][4], float x, float y, float z);
/// Rx . Ry . Rz.
void bmVanillaMatZYXRotation(float m[4][4], float x, float y, float z);
/// Identity with row 3 = (x, y, z, 1).
void bmVanillaMatTranslate(float m[4][4], float x, float y, float z);
/// Diagonal (sx, sy, sz, 1).
void bmVanillaMatScale(float m[4][4], float sx, float sy, float sz);
/// Diagonal (s.x, s.y, s.z, 1) with row 3 = (t.x, t.y, t.z, 1).
void bmVanillaMatTransScale(float out[4][4], const float* t, const float* s);
/// The 3x3 part of m with column 3 zero, row 3 = (x, y, z, 1).
void bmVanillaMatTransOr(float out[4][4], float x, float y, float z, const float m[4][4]);
/// As bmVanillaMatTransOr with rows 0, 1, 2 of the 3x3 part scaled by sx, sy, sz.
void bmVanillaMatTransOrScale(float out[4][4], float x, float y, float z, const float m[4][4], float sx, float sy,
                              float sz);
/// out = S . m: rows 0-2 (all four columns) scaled by s.x, s.y, s.z; row 3 copied.
void bmVanillaMatPreApplyScale(float out[4][4], const float m[4][4], const float* s);
/// out = m . S: columns 0-2 (all four rows) scaled by s.x, s.y, s.z; column 3 copied.
void bmVanillaMatPostApplyScale(float out[4][4], const float m[4][4], const float* s);
/// out = m . T (columns 0-2 of every row); column 3 of out not written.
void bmVanillaMatPostApplyTrans(float out[4][4], const float m[4][4], const float* t);
/// m = Ry(a) . m: turns m's axes about its own Y axis.
void bmVanillaMatCombineYRotation(float m[4][4], float a);
/// m = Rz(a) . m: turns m's axes about its own Z axis.
void bmVanillaMatCombineZRotation(float m[4][4], float a);

/// out = b . a over all sixteen elements, single-float access; out may be a or b.
void bmVanillaMatMultiplyUnaligned44(float out[4][4], const float a[4][4], const float b[4][4]);
/// 3x3 part of out = 3x3 of b times 3x3 of a; row 3 and column 3 of out not written.
void bmVanillaMatMultiply33(float out[4][4], const float a[4][4], const float b[4][4]);
/// v = v . m with v's own w (all four components).
void bmVanillaMatMultiplyVectorWithW(const float m[4][4], float* v);
/// out = (v.x, v.y, v.z, 1) . m: v's w is taken as 1; all four components written.
void bmVanillaMatMultiplyVector2(float* out, const float m[4][4], const float* v);
/// out.xyz = v.xyz . (3x3 of m); out.w not written.
void bmVanillaMatMultiply33Vector2(float* out, const float m[4][4], const float* v);

/// Affine inverse; returns 1, or 0 with out untouched when singular. out may be m.
int bmVanillaMatInverse(float out[4][4], const float m[4][4]);
/// Affine inverse without the singularity test (a singular m gives non-finite elements).
void bmVanillaMatInverseNonSingular(float out[4][4], const float m[4][4]);
/// Splits m into translation t, per-row scale s (negative on all axes when mirrored) and rotation q.
void bmVanillaMatDecompose(const float m[4][4], float* t, float* s, float* q);
/// Angles of a bmVanillaMatXYZRotation matrix; 0 at gimbal lock (z = 0), else 1. Null pointers skipped.
int bmVanillaMatFactorXYZ(const float m[4][4], float* x, float* y, float* z);
/// Angles of a bmVanillaMatYXZRotation matrix; 0 at gimbal lock (z = 0), else 1.
int bmVanillaMatFactorYXZ(const float m[4][4], float* x, float* y, float* z);
/// Angles of a bmVanillaMatYZXRotation matrix; 0 at gimbal lock (x = 0), else 1.
int bmVanillaMatFactorYZX(const float m[4][4], float* x, float* y, float* z);
/// Angles of a bmVanillaMatZXYRotation matrix; 0 at gimbal lock (y = 0), else 1.
int bmVanillaMatFactorZXY(const float m[4][4], float* x, float* y, float* z);
/// Approximate x with x . M = b over the 3x3 part (two Gauss-Seidel sweeps; diagonally dominant M).
void bmVanillaMatrix33Solve(const float m[4][4], float* x, const float* b);
