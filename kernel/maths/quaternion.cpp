// Quaternion construction, products and conversions to and from matrices.
#include "kernel/maths/quaternion.h"

#include <cfloat>

#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/maths_local.h"
#include "kernel/maths/vector.h"

using namespace bmaths;

const float bIdentityQuaternion[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// 0.71 rounds sin and cos of 45 degrees, so the squared length is 1.0082 rather than 1.
const float bUpQuaternion[4] = {-0.71f, 0.0f, 0.0f, 0.71f};
const float bDownQuaternion[4] = {0.71f, 0.0f, 0.0f, 0.71f};

namespace {

// axis is 0, 1 or 2 and picks the slot that gets sin(a/2); a half turn about Y gives about (0, 1,
// 0, 0).
void AxisQuat(float* q, int axis, float a) {
  const float h = a * 0.5f;
  q[0] = q[1] = q[2] = 0.0f;
  q[axis] = Sin(h);
  q[3] = Cos(h);
}

// R(q) into r.
inline void Rotation(float r[3][3], const float* q) {
  // Assumes unit q, since nothing here divides by its length. A quarter turn about Z has z = w =
  // 0.7071, which gives r[0][1] = -1 and r[1][0] = 1.
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const float x2 = x + x, y2 = y + y, z2 = z + z;
  r[0][0] = 1.0f - (y * y2 + z * z2);
  r[0][1] = x * y2 - w * z2;
  r[0][2] = x * z2 + w * y2;
  r[1][0] = x * y2 + w * z2;
  r[1][1] = 1.0f - (x * x2 + z * z2);
  r[1][2] = y * z2 - w * x2;
  r[2][0] = x * z2 - w * y2;
  r[2][1] = y * z2 + w * x2;
  r[2][2] = 1.0f - (x * x2 + y * y2);
}

// R(q) into the 3x3 part of m (transposed when `inverse`).
void WriteRotation33(float m[4][4], const float* q, bool inverse) {
  // Row 3 and column 3 of m keep what they held, so a caller that needs a full matrix must fill
  // them or use WriteRotation44.
  float r[3][3];
  Rotation(r, q);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = inverse ? r[j][i] : r[i][j];
}

// R(q) (transposed for the inverse) with the translation cleared, one store a row: callers read the rows back
// whole, and a row written a float at a time cannot be forwarded to that read.
template <bool kInverse>
void WriteRotation44(float m[4][4], const float* q) {
  float r[3][3];
  Rotation(r, q);
  for (int i = 0; i < 3; ++i) {
    // Row i of the inverse is column i of R(q), because a rotation's inverse is its transpose.
    if constexpr (kInverse)
      bmgc::Store(m[i], bmgc::Row{r[0][i], r[1][i], r[2][i], 0.0f});
    else
      bmgc::Store(m[i], bmgc::Row{r[i][0], r[i][1], r[i][2], 0.0f});
  }
  bmgc::Store(m[3], bmgc::Row{0.0f, 0.0f, 0.0f, 1.0f});
}

// Row `row` of R(q), with w = 1.
void RotationRow(float* v, const float* q, int row) {
  // Only the 3x3 part of m gets filled, so row must be 0 to 2.
  float m[4][4];
  WriteRotation33(m, q, false);
  v[0] = m[row][0];
  v[1] = m[row][1];
  v[2] = m[row][2];
  v[3] = 1.0f;
}

}  // namespace

void bmVanillaQuatXRotation(float* q, float a) { AxisQuat(q, 0, a); }
void bmVanillaQuatYRotation(float* q, float a) { AxisQuat(q, 1, a); }
void bmVanillaQuatZRotation(float* q, float a) { AxisQuat(q, 2, a); }

void bmVanillaQuatMultiply(float* out, const float* a, const float* b) {
  // All four results are computed before any store; bmVanillaQuatCMulAdd depends on this when it
  // passes q as both out and a.
  const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
  const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
  const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
  const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

void bmVanillaQuatCMulAdd(float* q, const float* r, float s) {
  float rot[4];
  // Scaling happens in axis-angle form: a 90 degree turn with s = 0.5 becomes 45 degrees about the
  // same axis. The angle runs from 0 to 2 pi, so an r with negative w counts as a turn of more
  // than pi and is scaled the long way round.
  bmVanillaQuatToRotation(rot, r);
  rot[3] *= s;
  float p[4];
  bmVanillaRotationToQuat(p, rot);
  bmVanillaQuatMultiply(q, q, p);
}

void bmVanillaRotationToQuat(float* q, const float* r) {
  // The axis must have length 1 for q to be a unit quaternion, as sin(h) multiplies it directly.
  const float h = r[3] * 0.5f;
  const float s = Sin(h);
  q[0] = r[0] * s;
  q[1] = r[1] * s;
  q[2] = r[2] * s;
  q[3] = Cos(h);
}

void bmVanillaQuatToMatrix(float m[4][4], const float* q) { WriteRotation44<false>(m, q); }
void bmVanillaQuatToMatrix33(float m[4][4], const float* q) { WriteRotation33(m, q, false); }
void bmVanillaQuatInvToMatrix(float m[4][4], const float* q) { WriteRotation44<true>(m, q); }
void bmVanillaQuatInvToMatrix33(float m[4][4], const float* q) { WriteRotation33(m, q, true); }
void bmVanillaQuatToMatrix(float m[4][4], float mInv[4][4], const float* q) {
  // q is read again after m has been written, so it must not point into m.
  bmVanillaQuatToMatrix(m, q);
  bmVanillaQuatInvToMatrix(mInv, q);
}
void bmVanillaQuatToMatrix33(float m[4][4], float mInv[4][4], const float* q) {
  WriteRotation33(m, q, false);
  WriteRotation33(mInv, q, true);
}

void bmVanillaQuatToRightVector(float* v, const float* q) { RotationRow(v, q, 0); }
void bmVanillaQuatToUpVector(float* v, const float* q) { RotationRow(v, q, 1); }
void bmVanillaQuatToForwardVector(float* v, const float* q) { RotationRow(v, q, 2); }

void bmVanillaQuatToDirection(float* dir, const float* q, float* roll) {
  float m[4][4];
  WriteRotation33(m, q, false);
  // Row 2 is the +Z axis and the facing direction is -Z, hence the negation.
  dir[0] = -m[2][0];
  dir[1] = -m[2][1];
  dir[2] = -m[2][2];
  dir[3] = 1.0f;
  // m[0][1] is the Y component of the right axis, so roll measures how far that axis tilts out of
  // the horizontal, from -pi/2 to pi/2.
  if (roll) *roll = ASin(m[0][1]);
}

void bmVanillaQuatRotateVector2(float* out, const float* q, const float* v) {
  float m[4][4];
  WriteRotation33(m, q, false);
  // Copied first because bmVanillaQuatRotateVector passes the same array as v and out. With a
  // quarter turn about Z, (1, 0, 0) picks up row 0 of the matrix and becomes (0, -1, 0).
  const float x = v[0], y = v[1], z = v[2];
  for (int c = 0; c < 3; ++c) out[c] = x * m[0][c] + y * m[1][c] + z * m[2][c];
  out[3] = 1.0f;
}

void bmVanillaQuatRotateVector(const float* q, float* v) {
  // bmVanillaQuatRotateVector2 sets w to 1, so the old value is kept here and put back.
  const float w = v[3];
  bmVanillaQuatRotateVector2(v, q, v);
  v[3] = w;
}

void bmVanillaMatrixToQuat(float* q, const float m[4][4]) {
  // For a unit quaternion the trace is 4w^2 - 1, so s below is 2|w| and each difference of
  // mirrored elements is 4w times one component. The identity has trace 3, s = 2, k = 0.25 and w =
  // 1.
  const float trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0.0f) {
    const float s = Sqrt(trace + 1.0f);
    const float k = 0.5f / s;
    q[3] = s * 0.5f;
    q[0] = k * (m[2][1] - m[1][2]);
    q[1] = k * (m[0][2] - m[2][0]);
    q[2] = k * (m[1][0] - m[0][1]);
    return;
  }
  // A trace of 0 or less means w^2 is at most 1/4, so dividing by w could lose precision. The
  // largest diagonal element marks the largest of x, y and z, whose square is then at least 1/4,
  // which keeps s at 1 or more for a true rotation. Equal elements go to the lower index.
  int major;
  if (m[1][1] > m[0][0])
    major = m[2][2] > m[1][1] ? 2 : 1;
  else
    major = m[2][2] > m[0][0] ? 2 : 0;
  if (major == 0) {
    // Here s is 2|x|. A half turn about X has diagonal (1, -1, -1), so s = sqrt(4) = 2, x = 1 and
    // w = 0. The other two branches do the same for y and z.
    const float s = Sqrt(m[0][0] - (m[1][1] + m[2][2]) + 1.0f);
    const float k = 0.5f / s;
    q[0] = s * 0.5f;
    q[3] = k * (m[2][1] - m[1][2]);
    q[1] = k * (m[1][0] + m[0][1]);
    q[2] = k * (m[2][0] + m[0][2]);
  } else if (major == 1) {
    const float s = Sqrt(m[1][1] - (m[2][2] + m[0][0]) + 1.0f);
    const float k = 0.5f / s;
    q[1] = s * 0.5f;
    q[3] = k * (m[0][2] - m[2][0]);
    q[2] = k * (m[2][1] + m[1][2]);
    q[0] = k * (m[0][1] + m[1][0]);
  } else {
    const float s = Sqrt(m[2][2] - (m[0][0] + m[1][1]) + 1.0f);
    const float k = 0.5f / s;
    q[2] = s * 0.5f;
    q[3] = k * (m[1][0] - m[0][1]);
    q[0] = k * (m[0][2] + m[2][0]);
    q[1] = k * (m[1][2] + m[2][1]);
  }
}

void bmVanillaQuatToRotation(float* r, const float* q) {
  // Keeps a w that rounding has pushed past 1 inside the domain of ACos.
  const float w = q[3] > 1.0f ? 1.0f : (q[3] < -1.0f ? -1.0f : q[3]);
  const float h = ACos(w);
  const float s = Sin(h);
  r[3] = 2.0f * h;
  // No turn means no axis, and dividing by s would fail, so +Y is chosen.
  if (s == 0.0f) {
    r[0] = 0.0f;
    r[1] = 1.0f;
    r[2] = 0.0f;
    return;
  }
  r[0] = q[0] / s;
  r[1] = q[1] / s;
  r[2] = q[2] / s;
  // Dividing by s gives a unit axis only when q is a unit quaternion, so the length is corrected
  // here. The scaling touches three components and leaves the angle in r[3] alone.
  const float len = Sqrt(bmVanillaVectorSquaredLen(r));
  if (len != 0.0f) bmVanillaVectorCMul(r, 1.0f / len);
}
