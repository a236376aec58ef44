/*
 * Checks the quaternion routines against double-precision results from a Hamilton product, a slerp
 * formula and the Rodrigues turns in ref. Inputs are hand-picked angles or samples from ref::Rng,
 * which starts at the same seed in each test that uses it, so a failure repeats. For row vectors,
 * the matrix of a quaternion with angle a is the right-handed turn by -a, hence the negated angles
 * beside reference matrices. Since q and -q are one rotation, a comparison must either fix the
 * sign or ignore it. Byte comparisons are used where two routes must agree to the bit.
 */
#include "kernel/maths/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "tests/kernel/maths/reference.h"

namespace {

using Q = std::array<double, 4>;

// Hamilton product in vector form: (v1, w1)(v2, w2) = (w1 v2 + w2 v1 + v1 x v2, w1 w2 - v1 . v2).
Q Hamilton(const float* a, const float* b) {
  // Widening to double first keeps float rounding out of the expected value.
  const ref::V3 va = {a[0], a[1], a[2]}, vb = {b[0], b[1], b[2]};
  const ref::V3 c = ref::Cross(va, vb);
  Q o;
  for (int i = 0; i < 3; ++i) o[i] = a[3] * vb[i] + b[3] * va[i] + c[i];
  o[3] = static_cast<double>(a[3]) * b[3] - ref::Dot(va, vb);
  return o;
}

// Fills q with a unit quaternion. The samples may have any length, since the norm divides it out;
// an all-zero sample would come back as the identity, as NormAndDot checks.
void RandomUnit(ref::Rng& rng, float* q) {
  float r[4] = {rng.Next(-1, 1), rng.Next(-1, 1), rng.Next(-1, 1), rng.Next(-1, 1)};
  bmVanillaQuatNorm(q, r);
}

// For unit quaternions the absolute dot product is the cosine of half the angle between the
// rotations, so q and -q both give 1. The cosine is flat near 1: a tol of 1e-6 still admits a
// difference of about 0.0028 radians.
void ExpectSameRotation(const float* a, const float* b, double tol) {
  const double d = std::fabs(static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
                             static_cast<double>(a[2]) * b[2] + static_cast<double>(a[3]) * b[3]);
  EXPECT_NEAR(d, 1.0, tol);
}

TEST(MathsQuat, AxisQuaternionsAndTheirMatrices) {
  struct Axis {
    void (*quat)(float*, float);
    void (*mat)(float[4][4], float);
    ref::V3 n;
  } axes[] = {{bmVanillaQuatXRotation, bmVanillaMatXRotation, {1, 0, 0}},
              {bmVanillaQuatYRotation, bmVanillaMatYRotation, {0, 1, 0}},
              {bmVanillaQuatZRotation, bmVanillaMatZRotation, {0, 0, 1}}};
  ref::Rng rng;
  for (const Axis& axis : axes) {
    for (int i = 0; i < 10; ++i) {
      // Angles reach past pi, where cos(a / 2) is negative and the builder must keep that sign: a
      // = 4 gives a w of about -0.416.
      const float a = rng.Next(-6, 6);
      float q[4], m[4][4], mm[4][4];
      axis.quat(q, a);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], axis.n[k] * std::sin(a / 2.0), 1e-7);
      EXPECT_NEAR(q[3], std::cos(a / 2.0), 1e-7);
      bmVanillaQuatToMatrix(m, q);
      axis.mat(mm, -a);  // the quaternion's matrix turns the other way for row vectors
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[r][c], mm[r][c], 1e-6);
      ref::ExpectNear3(m, ref::TurnMatrix(axis.n, -a), 1e-6);
    }
  }
  float q[4], m[4][4], p[4];
  // A concrete check of the sense: a quarter turn about Z takes +X to -Y, where a right-handed
  // turn would give +Y.
  bmVanillaQuatZRotation(q, 1.5707964f);
  bmVanillaQuatToMatrix(m, q);
  const float x[4] = {1, 0, 0, 1};
  bmVanillaMatMultiplyVector2(p, m, x);
  EXPECT_NEAR(p[0], 0, 1e-7);
  EXPECT_NEAR(p[1], -1, 1e-7);
}

TEST(MathsQuat, ProductOrder) {
  ref::Rng rng;
  for (int i = 0; i < 20; ++i) {
    float a[4], b[4], ab[4];
    RandomUnit(rng, a);
    RandomUnit(rng, b);
    bmVanillaQuatMultiply(ab, a, b);
    const Q want = Hamilton(a, b);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(ab[k], want[k], 1e-6);
    // The matrix of a . b is M(a) . M(b): with row vectors a's turn acts first.
    float ma[4][4], mb[4][4], mab[4][4], prod[4][4];
    bmVanillaQuatToMatrix(ma, a);
    bmVanillaQuatToMatrix(mb, b);
    bmVanillaQuatToMatrix(mab, ab);
    // The arguments run in reverse: passing mb before ma yields ma . mb.
    bmVanillaMatMultiplyUnaligned44(prod, mb, ma);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(mab[r][c], prod[r][c], 1e-5);
    // The output may be the first operand. A result equal to the bit shows that no component is
    // overwritten before its last use.
    float inPlace[4];
    std::memcpy(inPlace, a, sizeof inPlace);
    bmVanillaQuatMultiply(inPlace, inPlace, b);
    EXPECT_EQ(std::memcmp(inPlace, ab, sizeof ab), 0);
  }
  // qX . qY turns a vector by qX's matrix first, then qY's.
  float qx[4], qy[4], q[4];
  bmVanillaQuatXRotation(qx, 0.6f);
  bmVanillaQuatYRotation(qy, -1.2f);
  bmVanillaQuatMultiply(q, qx, qy);
  float v[4] = {0.3f, -0.7f, 1.1f, 5.0f};
  // Both angles change sign: 0.6 about X becomes a turn by -0.6, then -1.2 about Y a turn by 1.2.
  const ref::V3 want = ref::Turn({0, 1, 0}, 1.2, ref::Turn({1, 0, 0}, -0.6, {0.3, -0.7, 1.1}));
  float v2[4];
  // This call must come before the in-place one, which overwrites v. The two also differ in w: a
  // separate output gets 1, the in-place vector keeps its 5.
  bmVanillaQuatRotateVector2(v2, q, v);
  bmVanillaQuatRotateVector(q, v);
  ref::ExpectNearV(v, want, 1e-6);
  EXPECT_EQ(v[3], 5.0f);
  ref::ExpectNearV(v2, want, 1e-6);
  EXPECT_EQ(v2[3], 1.0f);
}

TEST(MathsQuat, MatrixRoundTripsThroughEveryBranch) {
  struct Case {
    const char* name;
    float axis[3];
    float angle;
  };
  // The trace of a turn matrix is 1 + 2 cos(angle): about 2.24 for 0.9 and 2.42 for 5.5, but -0.98
  // for 3.0 and -1 for the half turn. The cases with a negative trace differ in which axis
  // component is largest.
  const Case cases[] = {
      {"trace positive", {0.3f, 0.5f, -0.8f}, 0.9f}, {"X major", {1, 0.1f, -0.2f}, 3.0f},
      {"Y major", {0.1f, 1, 0.2f}, 3.0f},            {"Z major", {-0.2f, 0.1f, 1}, 3.0f},
      {"negative w", {0.3f, 0.5f, -0.8f}, 5.5f},     {"half turn", {0, 0, 1}, 3.1415927f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float axis[4] = {c.axis[0], c.axis[1], c.axis[2], 1};
    bmVanillaVectorNorm(axis, axis);
    // The axis-angle form holds the unit axis in the first three components and the angle in
    // radians in the fourth.
    const float r[4] = {axis[0], axis[1], axis[2], c.angle};
    float q[4], m[4][4], back[4];
    bmVanillaRotationToQuat(q, r);
    bmVanillaQuatToMatrix(m, q);
    ref::ExpectNear3(m, ref::TurnMatrix({axis[0], axis[1], axis[2]}, -c.angle), 1e-6);
    bmVanillaMatrixToQuat(back, m);
    const double trace = m[0][0] + m[1][1] + m[2][2];
    // With a positive trace the extracted w is positive, so a q with negative w comes back as -q.
    // For the angle 5.5, q[3] is cos(2.75), about -0.92, and back[3] about +0.92.
    const double sign = (trace > 0 && q[3] < 0) ? -1.0 : 1.0;
    if (trace > 0) {
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(back[k], sign * q[k], 2e-6);
      EXPECT_GT(back[3], 0.0f);
    } else {
      // Without a positive trace, w is at most 0.5 in size and either sign of the quaternion is
      // accepted.
      ExpectSameRotation(back, q, 1e-6);
    }
  }
}

TEST(MathsQuat, InverseMatricesAndAxes) {
  ref::Rng rng;
  float q[4];
  RandomUnit(rng, q);
  float m[4][4], mi[4][4], both[4][4], bothInv[4][4];
  bmVanillaQuatToMatrix(m, q);
  bmVanillaQuatInvToMatrix(mi, q);
  // The overload with two outputs must give the same bits as the two separate calls.
  bmVanillaQuatToMatrix(both, bothInv, q);
  EXPECT_EQ(std::memcmp(both, m, sizeof m), 0);
  EXPECT_EQ(std::memcmp(bothInv, mi, sizeof mi), 0);
  // The inverse of a rotation matrix is its transpose. Exact equality holds only if both routines
  // form each element with the same rounding.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(mi[r][c], m[c][r]);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(mi[3][k], 0.0f);
    EXPECT_EQ(mi[k][3], 0.0f);
  }
  EXPECT_EQ(mi[3][3], 1.0f);
  float m33[4][4], mi33[4][4];
  // The filler 7 shows which elements the 33 variants leave alone: the corner must still hold it
  // after the call.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m33[r][c] = mi33[r][c] = 7.0f;
  bmVanillaQuatToMatrix33(m33, mi33, q);
  EXPECT_EQ(m33[3][3], 7.0f);
  EXPECT_EQ(m33[1][2], m[1][2]);
  EXPECT_EQ(mi33[1][2], m[2][1]);
  bmVanillaQuatInvToMatrix33(m33, q);
  EXPECT_EQ(m33[0][1], m[1][0]);

  float v[4];
  // The right, up and forward vectors are rows 0, 1 and 2 of the matrix, with w set to 1.
  bmVanillaQuatToRightVector(v, q);
  EXPECT_EQ(v[0], m[0][0]);
  EXPECT_EQ(v[3], 1.0f);
  bmVanillaQuatToUpVector(v, q);
  EXPECT_EQ(v[2], m[1][2]);
  bmVanillaQuatToForwardVector(v, q);
  EXPECT_EQ(v[1], m[2][1]);
  float roll = 0;
  // The direction is row 2 negated, so it points opposite to the forward vector. The roll comes
  // from the height of the right axis, m[0][1].
  bmVanillaQuatToDirection(v, q, &roll);
  EXPECT_EQ(v[0], -m[2][0]);
  EXPECT_EQ(v[2], -m[2][2]);
  EXPECT_FLOAT_EQ(roll, std::asin(m[0][1]));
  // The roll output is optional and may be null.
  bmVanillaQuatToDirection(v, q, nullptr);
}

TEST(MathsQuat, EulerAnglesRoundTrip) {
  struct Case {
    const char* name;
    void (*toQuat)(float*, float, float, float);
    // Returns 1 when the angles are unique and 0 at gimbal lock; null for an order that has no
    // extraction to test.
    int (*toEuler)(const float*, float*, float*, float*);
    void (*mat)(float[4][4], float, float, float);
  };
  const Case cases[] = {
      {"XYZ", bmVanillaEulerToQuatXYZ, bmVanillaQuatToEulerXYZ, bmVanillaMatXYZRotation},
      {"YXZ", bmVanillaEulerToQuatYXZ, bmVanillaQuatToEulerYXZ, bmVanillaMatYXZRotation},
      {"YZX", bmVanillaEulerToQuatYZX, bmVanillaQuatToEulerYZX, bmVanillaMatYZXRotation},
      {"ZXY", bmVanillaEulerToQuatZXY, bmVanillaQuatToEulerZXY, bmVanillaMatZXYRotation},
      {"ZYX", bmVanillaEulerToQuatZYX, nullptr, bmVanillaMatZYXRotation},
  };
  ref::Rng rng;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 20; ++i) {
      // The first pass uses fixed, distinct angles of mixed sign, so swapped axes or a lost sign
      // show at once. The random ones stay within 1.4, short of pi / 2, so the middle angle never
      // reaches gimbal lock and the round trip has one answer.
      const float x = i == 0 ? 0.3f : rng.Next(-1.4f, 1.4f);
      const float y = i == 0 ? -0.7f : rng.Next(-1.4f, 1.4f);
      const float z = i == 0 ? 1.1f : rng.Next(-1.4f, 1.4f);
      float q[4], m[4][4], mm[4][4];
      c.toQuat(q, x, y, z);
      bmVanillaQuatToMatrix(m, q);
      c.mat(mm, -x, -y, -z);
      for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(m[r][col], mm[r][col], 2e-6);
      if (!c.toEuler) continue;
      float bx, by, bz;
      EXPECT_EQ(c.toEuler(q, &bx, &by, &bz), 1);
      EXPECT_NEAR(bx, x, 2e-5);
      EXPECT_NEAR(by, y, 2e-5);
      EXPECT_NEAR(bz, z, 2e-5);
      // Each output pointer may be null on its own; the angle still asked for must not change.
      EXPECT_EQ(c.toEuler(q, nullptr, &by, nullptr), 1);
      EXPECT_NEAR(by, y, 2e-5);
    }
  }
  // At gimbal lock the result is 0 and the angles still rebuild the orientation.
  float q[4], x, y, z, back[4];
  // A Y angle of pi / 2 lines up the X and Z axes, so only a combination of x and z can be
  // recovered. The routine reports z as zero and leaves the rest to x.
  bmVanillaEulerToQuatXYZ(q, 0.4f, 1.5707964f, -0.2f);
  EXPECT_EQ(bmVanillaQuatToEulerXYZ(q, &x, &y, &z), 0);
  // Equality treats 0.0 and -0.0 alike, so this fixes the value but not the sign of the zero.
  EXPECT_EQ(z, -0.0f);
  bmVanillaEulerToQuatXYZ(back, x, y, z);
  ExpectSameRotation(back, q, 1e-6);
}

TEST(MathsQuat, NormAndDot) {
  const float zero[4] = {0, 0, 0, 0};
  float out[4] = {9, 9, 9, 9};
  bmVanillaQuatNorm(out, zero);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], bIdentityQuaternion[k]);
  const float q[4] = {1, 2, 2, 4};
  // The length is sqrt(1 + 4 + 4 + 16) = 5, so w becomes 4 / 5 = 0.8.
  bmVanillaQuatNorm(out, q);
  EXPECT_FLOAT_EQ(out[3], 0.8f);
  float approx[4];
  bmVanillaQuatNormApprox(approx, q);
  EXPECT_EQ(std::memcmp(approx, out, sizeof out), 0);
  const float neg[4] = {-out[0], -out[1], -out[2], -out[3]};
  // The dot of a unit quaternion with its negative is +1 here, not -1: the routine drops the sign,
  // as both are the same rotation.
  EXPECT_NEAR(bmVanillaQuatDot(out, neg), 1.0f, 1e-6);
  EXPECT_NEAR(bmVanillaQuatDot(out, out), 1.0f, 1e-6);
}

// Slerp in double precision along the shorter arc.
Q RefSlerp(const float* a, const float* b, double t) {
  double d = 0;
  for (int k = 0; k < 4; ++k) d += static_cast<double>(a[k]) * b[k];
  // A negative dot means -b lies nearer to a than b does, so b is flipped and the arc never
  // exceeds a quarter circle.
  const double sign = d < 0 ? -1 : 1;
  d *= sign;
  // Rounding can lift the dot just above 1, where acos would return NaN.
  const double om = std::acos(std::min(1.0, d));
  Q o;
  // Near om = 0 the weights become 0 / 0, so a is returned. For a quarter turn from the identity
  // om is pi / 4, and at t = 0.5 both weights are 0.3827 / 0.7071 = 0.541.
  for (int k = 0; k < 4; ++k)
    o[k] = om < 1e-9 ? a[k] : (std::sin((1 - t) * om) * a[k] + std::sin(t * om) * sign * b[k]) / std::sin(om);
  return o;
}

TEST(MathsQuat, Slerp) {
  ref::Rng rng;
  for (int i = 0; i < 20; ++i) {
    float a[4], b[4], o[4], ap[4];
    RandomUnit(rng, a);
    RandomUnit(rng, b);
    for (float t : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
      bmVanillaQuatSlerp(o, a, b, t);
      const Q want = RefSlerp(a, b, t);
      // Comparing by component also fixes the sign: the result stays on a's side, so at t = 1 it
      // is -b when the dot of a and b is negative.
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(o[k], want[k], 2e-6);
      bmVanillaQuatSlerpApprox(ap, a, b, t);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(ap[k], want[k], 2e-4);
      bmVanillaQuatLerp(o, a, b, t);
      // The dot of o with itself is its squared length, so this checks that the lerp returns a
      // unit quaternion.
      ExpectSameRotation(o, o, 1e-6);
      float la[4];
      bmVanillaQuatLerpApprox(la, a, b, t);
      EXPECT_EQ(std::memcmp(la, o, sizeof o), 0);
    }
  }
  // Between q and -q there is nothing to turn: every t gives q.
  float a[4], na[4], o[4];
  RandomUnit(rng, a);
  for (int k = 0; k < 4; ++k) na[k] = -a[k];
  for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
    bmVanillaQuatSlerp(o, a, na, t);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(o[k], a[k], 1e-7);
  }
  // The approximation of a right-angle turn is exact at its bisection points.
  float qa[4], qb[4];
  bmVanillaQuatXRotation(qa, 0.0f);
  bmVanillaQuatYRotation(qb, 1.5707964f);
  for (float t : {0.0f, 0.5f, 1.0f}) {
    bmVanillaQuatSlerpApprox(o, qa, qb, t);
    const Q want = RefSlerp(qa, qb, t);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(o[k], want[k], 1e-6);
  }
}

TEST(MathsQuat, LerpTakesTheShorterArc) {
  float a[4], b[4], nb[4], o[4], o2[4];
  bmVanillaQuatZRotation(a, 0.2f);
  bmVanillaQuatZRotation(b, 0.6f);
  // The negated b is the same rotation but has a negative dot with a, about -0.98. An unflipped
  // blend would land far from the 0.4 turn midway between 0.2 and 0.6.
  for (int k = 0; k < 4; ++k) nb[k] = -b[k];
  bmVanillaQuatLerp(o, a, b, 0.5f);
  bmVanillaQuatLerp(o2, a, nb, 0.5f);
  float want[4];
  bmVanillaQuatZRotation(want, 0.4f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(o[k], want[k], 1e-6);
    EXPECT_NEAR(o2[k], want[k], 1e-6);
  }
}

TEST(MathsQuat, SlerpAtFixedSpeed) {
  float a[4], b[4], nb[4], o[4];
  bmVanillaQuatYRotation(a, 0.0f);
  bmVanillaQuatYRotation(b, 1.0f);
  // The last argument is a step in radians of rotation, not a fraction: 0.25 of the whole 1.0
  // gives a Y turn of 0.25.
  EXPECT_NEAR(bmVanillaQuatSlerpAtFixedSpeed(o, a, b, 0.25f), 1.0f, 1e-6);  // the whole angle
  float want[4];
  bmVanillaQuatYRotation(want, 0.25f);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(o[k], want[k], 1e-6);
  // Within reach: b itself is copied, even when the shorter arc runs to -b.
  for (int k = 0; k < 4; ++k) nb[k] = -b[k];
  EXPECT_NEAR(bmVanillaQuatSlerpAtFixedSpeed(o, a, nb, 2.0f), 1.0f, 1e-6);
  EXPECT_EQ(std::memcmp(o, nb, sizeof o), 0);
}

TEST(MathsQuat, AxisAngle) {
  float r[4];
  // The identity has no axis of its own; +Y with angle 0 is the fixed answer.
  bmVanillaQuatToRotation(r, bIdentityQuaternion);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(r[1], 1.0f);
  EXPECT_EQ(r[2], 0.0f);
  EXPECT_EQ(r[3], 0.0f);
  float axis[4] = {1, -2, 2, 1};
  bmVanillaVectorNorm(axis, axis);
  const float rot[4] = {axis[0], axis[1], axis[2], 2.2f};
  float q[4], back[4];
  bmVanillaRotationToQuat(q, rot);
  bmVanillaQuatToRotation(back, q);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], axis[k], 1e-6);
  EXPECT_NEAR(back[3], 2.2f, 1e-6);
  // Scaled rotation: identity . (half of a Z turn of 1.0) is a Z turn of 0.5.
  float zq[4], acc[4] = {0, 0, 0, 1}, want[4];
  bmVanillaQuatZRotation(zq, 1.0f);
  bmVanillaQuatCMulAdd(acc, zq, 0.5f);
  bmVanillaQuatZRotation(want, 0.5f);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(acc[k], want[k], 1e-6);
  // The second half step completes the turn: 0.5 + 0.5 gives the full 1.0 of zq.
  bmVanillaQuatCMulAdd(acc, zq, 0.5f);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(acc[k], zq[k], 1e-6);
}

TEST(MathsQuat, DirectionToQuat) {
  float q[4], dir[4];
  // Facing -Z with no roll is the rest pose, so the result is the identity.
  const float back[4] = {0, 0, -1, 1};
  bmVanillaDirectionToQuat(q, back, 0.0f);
  EXPECT_NEAR(q[3], 1.0f, 1e-7);
  const float x[4] = {1, 0, 0, 1};
  bmVanillaDirectionToQuat(q, x, 0.0f);
  bmVanillaQuatToDirection(dir, q, nullptr);
  ref::ExpectNearV(dir, {1, 0, 0}, 1e-6);

  ref::Rng rng;
  for (int i = 0; i < 20; ++i) {
    // d is not normalised; the routine has to accept any nonzero length, and results are compared
    // with unit.
    float d[4] = {rng.Next(-1, 1), rng.Next(-0.9f, 0.9f), rng.Next(-1, 1), 1};
    const float roll = rng.Next(-3, 3);
    float unit[4];
    bmVanillaVectorNorm(unit, d);
    bmVanillaDirectionToQuat(q, d, roll);
    bmVanillaQuatToDirection(dir, q, nullptr);
    ref::ExpectNearV(dir, {unit[0], unit[1], unit[2]}, 2e-6);
    // With no roll the right axis stays level; the roll turns it about the facing.
    float flat[4], up[4], right[4], flatRight[4];
    bmVanillaDirectionToQuat(flat, d, 0.0f);
    bmVanillaQuatToRightVector(flatRight, flat);
    EXPECT_NEAR(flatRight[1], 0.0f, 1e-6);
    bmVanillaQuatToRightVector(right, q);
    // Rolling about the facing turns the right axis by the same angle, so a roll of 1.0 gives a
    // dot of about 0.540.
    EXPECT_NEAR(bmVanillaVectorDot(right, flatRight), std::cos(roll), 2e-6);
    // Up-vector form: faces d, up axis on the side of +Y, right axis level.
    bmVanillaDirectionToQuat(q, d, static_cast<const float*>(nullptr));
    bmVanillaQuatToDirection(dir, q, nullptr);
    ref::ExpectNearV(dir, {unit[0], unit[1], unit[2]}, 2e-6);
    bmVanillaQuatToUpVector(up, q);
    bmVanillaQuatToRightVector(right, q);
    EXPECT_GT(up[1], 0.0f);
    EXPECT_NEAR(right[1], 0.0f, 1e-6);
    // This up vector is neither unit length nor square to d. The facing must still win, and the
    // right axis must be perpendicular to both.
    const float tilt[4] = {1, 1, 0, 1};
    bmVanillaDirectionToQuat(q, d, tilt);
    bmVanillaQuatToDirection(dir, q, nullptr);
    ref::ExpectNearV(dir, {unit[0], unit[1], unit[2]}, 2e-6);
    bmVanillaQuatToRightVector(right, q);
    EXPECT_NEAR(bmVanillaVectorDot(right, tilt), 0.0f, 2e-6);
    // Y direction: the up axis points along d.
    bmVanillaYDirectionToQuat(q, d, roll);
    bmVanillaQuatToUpVector(up, q);
    ref::ExpectNearV(up, {unit[0], unit[1], unit[2]}, 2e-6);
  }
  // Straight up and down are parallel to the default up vector, so no right axis follows from the
  // two. Fixed constants are returned instead, bit for bit.
  const float upDir[4] = {0, 1, 0, 1}, downDir[4] = {0, -1, 0, 1};
  bmVanillaDirectionToQuat(q, upDir, static_cast<const float*>(nullptr));
  EXPECT_EQ(std::memcmp(q, bUpQuaternion, sizeof q), 0);
  bmVanillaDirectionToQuat(q, downDir, static_cast<const float*>(nullptr));
  EXPECT_EQ(std::memcmp(q, bDownQuaternion, sizeof q), 0);
  bmVanillaQuatToDirection(dir, bUpQuaternion, nullptr);
  EXPECT_NEAR(dir[1], 2 * 0.71 * 0.71, 1e-6);  // not unit: the constant's components are 0.71
}

}  // namespace
