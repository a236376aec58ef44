// Quaternions of the maths library: float[4] = (x, y, z, w), vector part first.
// The quaternion of a turn a about an axis is (axis sin(a/2), cos(a/2)); the matrix
// made from it, used with row vectors, turns points by the inverse of the quaternion
// (QuatToMatrix(QuatXRotation(a)) == MatXRotation(-a)). Products are Hamilton products.
#pragma once

/// (0, 0, 0, 1).
extern const float bIdentityQuaternion[4];
/// (-0.71, 0, 0, 0.71): the orientation whose -Z axis points up.
extern const float bUpQuaternion[4];
/// (0.71, 0, 0, 0.71): the orientation whose -Z axis points down.
extern const float bDownQuaternion[4];

/// (sin(a/2), 0, 0, cos(a/2)).
void bmVanillaQuatXRotation(float* q, float a);
/// (0, sin(a/2), 0, cos(a/2)).
void bmVanillaQuatYRotation(float* q, float a);
/// (0, 0, sin(a/2), cos(a/2)).
void bmVanillaQuatZRotation(float* q, float a);
/// out = a . b (Hamilton); out may be a or b.
void bmVanillaQuatMultiply(float* out, const float* a, const float* b);
/// q = q . p where p is r's rotation with its angle multiplied by s.
void bmVanillaQuatCMulAdd(float* q, const float* r, float s);
/// q from an axis-angle record r = (axis, angle); the axis is not normalised.
void bmVanillaRotationToQuat(float* q, const float* r);
/// qZ . qY . qX; its matrix is bmVanillaMatXYZRotation(-x, -y, -z).
void bmVanillaEulerToQuatXYZ(float* q, float x, float y, float z);
/// qZ . qX . qY.
void bmVanillaEulerToQuatYXZ(float* q, float x, float y, float z);
/// qX . qZ . qY.
void bmVanillaEulerToQuatYZX(float* q, float x, float y, float z);
/// qY . qX . qZ.
void bmVanillaEulerToQuatZXY(float* q, float x, float y, float z);
/// qX . qY . qZ.
void bmVanillaEulerToQuatZYX(float* q, float x, float y, float z);

/// m = R(q) with zero translation.
void bmVanillaQuatToMatrix(float m[4][4], const float* q);
/// Only the 3x3 part of m = R(q).
void bmVanillaQuatToMatrix33(float m[4][4], const float* q);
/// m = transpose of R(q) (the inverse rotation) with zero translation.
void bmVanillaQuatInvToMatrix(float m[4][4], const float* q);
/// Only the 3x3 part of m = transpose of R(q).
void bmVanillaQuatInvToMatrix33(float m[4][4], const float* q);
/// Both full matrices: m = R(q), mInv = its transpose.
void bmVanillaQuatToMatrix(float m[4][4], float mInv[4][4], const float* q);
/// Both 3x3 parts only.
void bmVanillaQuatToMatrix33(float m[4][4], float mInv[4][4], const float* q);
/// v = row 0 of R(q) (the right axis), w = 1.
void bmVanillaQuatToRightVector(float* v, const float* q);
/// v = row 1 of R(q) (the up axis), w = 1.
void bmVanillaQuatToUpVector(float* v, const float* q);
/// v = row 2 of R(q) (the +Z axis), w = 1.
void bmVanillaQuatToForwardVector(float* v, const float* q);
/// dir = -(row 2), the facing direction, w = 1; *roll (if not null) = asin(2(xy - wz)).
void bmVanillaQuatToDirection(float* dir, const float* q, float* roll);
/// v.xyz = v.xyz . R(q) in place; w untouched.
void bmVanillaQuatRotateVector(const float* q, float* v);
/// out.xyz = v.xyz . R(q); out.w = 1.
void bmVanillaQuatRotateVector2(float* out, const float* q, const float* v);

/// The unit quaternion of the rotation in m's 3x3 part (inverse of bmVanillaQuatToMatrix).
void bmVanillaMatrixToQuat(float* q, const float m[4][4]);
/// r = (axis, angle 0 to 2 pi); the identity gives axis (0, 1, 0), angle 0.
void bmVanillaQuatToRotation(float* r, const float* q);
/// An orientation facing dir (its -Z axis), turned by roll radians about it.
void bmVanillaDirectionToQuat(float* q, const float* dir, float roll);
/// An orientation facing dir whose up axis leans toward up (null: +Y).
void bmVanillaDirectionToQuat(float* q, const float* dir, const float* up);
/// An orientation whose +Y axis is dir, turned by roll.
void bmVanillaYDirectionToQuat(float* q, const float* dir, float roll);
/// Angles that bmVanillaEulerToQuatXYZ turns back into q; 0 at gimbal lock, else 1. Null pointers skipped.
int bmVanillaQuatToEulerXYZ(const float* q, float* x, float* y, float* z);
/// As bmVanillaQuatToEulerXYZ for the YXZ order.
int bmVanillaQuatToEulerYXZ(const float* q, float* x, float* y, float* z);
/// As bmVanillaQuatToEulerXYZ for the YZX order.
int bmVanillaQuatToEulerYZX(const float* q, float* x, float* y, float* z);
/// As bmVanillaQuatToEulerXYZ for the ZXY order.
int bmVanillaQuatToEulerZXY(const float* q, float* x, float* y, float* z);

/// out = q / |q|, or the identity when |q|^2 is not positive.
void bmVanillaQuatNorm(float* out, const float* q);
/// The same as bmVanillaQuatNorm.
void bmVanillaQuatNormApprox(float* out, const float* q);
/// Four-component dot product along the shorter arc (never negative for the nearer sign).
float bmVanillaQuatDot(const float* a, const float* b);
/// Spherical interpolation along the shorter arc; t usually 0 to 1.
void bmVanillaQuatSlerp(float* out, const float* a, const float* b, float t);
/// Approximate slerp by three bisections and a normalised blend.
void bmVanillaQuatSlerpApprox(float* out, const float* a, const float* b, float t);
/// Normalised linear interpolation along the shorter arc.
void bmVanillaQuatLerp(float* out, const float* a, const float* b, float t);
/// The same as bmVanillaQuatLerp.
void bmVanillaQuatLerpApprox(float* out, const float* a, const float* b, float t);
/// Turns from a toward b by at most maxAngle radians; returns the whole angle between a and b.
float bmVanillaQuatSlerpAtFixedSpeed(float* out, const float* a, const float* b, float maxAngle);
