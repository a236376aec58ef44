// Quaternions from and to Euler angles and facing directions.
#include <cfloat>
#include <cmath>

#include "kernel/maths/maths_local.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

using namespace bmaths;

namespace {

// The turn about X by a quarter, taking the -Z facing axis onto +Y.
const float qZtoY[4] = {0.707107f, 0.0f, 0.0f, 0.707107f};

void Product3(float* q, const float* a, const float* b, const float* c) {
  float ab[4];
  bmVanillaQuatMultiply(ab, a, b);
  bmVanillaQuatMultiply(q, ab, c);
}

struct AxisQuats {
  float x[4], y[4], z[4];
  AxisQuats(float ax, float ay, float az) {
    bmVanillaQuatXRotation(x, ax);
    bmVanillaQuatYRotation(y, ay);
    bmVanillaQuatZRotation(z, az);
  }
};

using Factor = int (*)(const float[4][4], float*, float*, float*);

int QuatToEuler(Factor factor, const float* q, float* x, float* y, float* z) {
  float m[4][4];
  bmVanillaQuatToMatrix33(m, q);
  const int result = factor(m, x, y, z);
  // The angles come back with the opposite sign to those the matrix factorisers find. Null outputs
  // are skipped, and the 0 for gimbal lock passes through unchanged.
  if (x) *x = -*x;
  if (y) *y = -*y;
  if (z) *z = -*z;
  return result;
}

}  // namespace

void bmVanillaEulerToQuatXYZ(float* q, float x, float y, float z) {
  const AxisQuats a(x, y, z);
  // The factors run in the reverse of the name, the same left-to-right order as Rz . Ry . Rx in
  // the matching matrix builder.
  Product3(q, a.z, a.y, a.x);
}
void bmVanillaEulerToQuatYXZ(float* q, float x, float y, float z) {
  const AxisQuats a(x, y, z);
  Product3(q, a.z, a.x, a.y);
}
void bmVanillaEulerToQuatYZX(float* q, float x, float y, float z) {
  const AxisQuats a(x, y, z);
  Product3(q, a.x, a.z, a.y);
}
void bmVanillaEulerToQuatZXY(float* q, float x, float y, float z) {
  const AxisQuats a(x, y, z);
  Product3(q, a.y, a.x, a.z);
}
void bmVanillaEulerToQuatZYX(float* q, float x, float y, float z) {
  const AxisQuats a(x, y, z);
  Product3(q, a.x, a.y, a.z);
}

int bmVanillaQuatToEulerXYZ(const float* q, float* x, float* y, float* z) {
  return QuatToEuler(bmVanillaMatFactorXYZ, q, x, y, z);
}
int bmVanillaQuatToEulerYXZ(const float* q, float* x, float* y, float* z) {
  return QuatToEuler(bmVanillaMatFactorYXZ, q, x, y, z);
}
int bmVanillaQuatToEulerYZX(const float* q, float* x, float* y, float* z) {
  return QuatToEuler(bmVanillaMatFactorYZX, q, x, y, z);
}
int bmVanillaQuatToEulerZXY(const float* q, float* x, float* y, float* z) {
  return QuatToEuler(bmVanillaMatFactorZXY, q, x, y, z);
}

void bmVanillaDirectionToQuat(float* q, const float* dir, float roll) {
  // A yaw of 0 faces -Z: dir (0, 0, -1) gives -pi/2 + pi/2 = 0. For +X the sum is pi/2, negated
  // below because a positive Y turn takes -Z toward -X.
  float yaw = ATan2(dir[2], dir[0]) + kHalfPi;
  while (yaw > kPi) yaw -= kTwoPi;
  yaw = -yaw;
  // Measured against the horizontal length, so dir need not be a unit vector.
  float pitch = ATan2(dir[1], Sqrt(dir[0] * dir[0] + dir[2] * dir[2]));
  while (pitch > kPi) pitch -= kTwoPi;
  float m[4][4];
  bmVanillaMatYXZRotation(m, pitch, yaw, roll);
  bmVanillaMatrixToQuat(q, m);
}

void bmVanillaDirectionToQuat(float* q, const float* dir, const float* up) {
  // Near-vertical directions leave hardly any heading without up, so fixed quaternions serve. The
  // test assumes a unit dir.
  if (!up && dir[1] > 0.9999f) {
    bmVanillaVectorCopy(q, bUpQuaternion);
    return;
  }
  if (!up && dir[1] < -0.9999f) {
    bmVanillaVectorCopy(q, bDownQuaternion);
    return;
  }
  float m[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  float* xAxis = m[0];
  float* yAxis = m[1];
  float* zAxis = m[2];
  bmVanillaVectorNorm(zAxis, dir);
  bmVanillaVectorNegate(zAxis);
  if (up) {
    // up must not be parallel to dir, or this product has no direction.
    bmVanillaVectorCross(xAxis, up, zAxis);
  } else if (std::fabs(dir[1]) > 0.999f) {
    static const float kXAxis[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    bmVanillaVectorCross(xAxis, zAxis, kXAxis);
  } else {
    // This is (0, 1, 0) crossed with zAxis, written out, which keeps the X axis level; dir (0, 0,
    // -1) gives (1, 0, 0).
    xAxis[0] = zAxis[2];
    xAxis[1] = 0.0f;
    xAxis[2] = -zAxis[0];
  }
  bmVanillaVectorNorm(xAxis, xAxis);
  // Needs no normalising, as both inputs are unit length and perpendicular.
  bmVanillaVectorCross(yAxis, zAxis, xAxis);
  bmVanillaMatrixToQuat(q, m);
}

void bmVanillaYDirectionToQuat(float* q, const float* dir, float roll) {
  float p[4];
  bmVanillaDirectionToQuat(p, dir, roll);
  // The quarter turn about X swaps the facing axis between -Z and Y, so the -Z facing steps are
  // reused.
  bmVanillaQuatMultiply(q, qZtoY, p);
}
