// Matrix builders and the portable products.
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"

#include "kernel/maths/maths_local.h"

using namespace bmaths;

const float bIdentityMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

namespace {

void SetIdentity(float m[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = bIdentityMatrix[r][c];
}

// p = R . p for a single-axis rotation R (cosine c, sine s), over `cols` columns.
// The zeros and ones of R are left out, so each element is its closed form.
void PreRotX(float p[4][4], float c, float s, int cols) {
  // Both old values are saved first because each new row needs the pair. cols is 3 for matrices
  // built from the identity and 4 where column 3 of p may hold something.
  for (int k = 0; k < cols; ++k) {
    const float a = p[1][k], b = p[2][k];
    p[1][k] = c * a + s * b;
    p[2][k] = c * b - s * a;
  }
}
void PreRotY(float p[4][4], float c, float s, int cols) {
  for (int k = 0; k < cols; ++k) {
    const float a = p[0][k], b = p[2][k];
    // A quarter turn (c = 0, s = 1) puts minus row 2 into row 0 and the old row 0 into row 2.
    p[0][k] = c * a - s * b;
    p[2][k] = s * a + c * b;
  }
}
void PreRotZ(float p[4][4], float c, float s, int cols) {
  for (int k = 0; k < cols; ++k) {
    const float a = p[0][k], b = p[1][k];
    p[0][k] = c * a + s * b;
    p[1][k] = c * b - s * a;
  }
}

using PreRot = void (*)(float[4][4], float, float, int);

// Identity, then each factor from the rightmost of the product to the leftmost.
void BuildRotation(float m[4][4], PreRot f0, float a0, PreRot f1, float a1, PreRot f2 = nullptr, float a2 = 0) {
  SetIdentity(m);
  // Each call multiplies on the left, so with row vectors the last factor applied here is the
  // first turn a point receives. Three columns suffice, as column 3 of the identity is zero in the
  // rows being mixed.
  f0(m, Cos(a0), Sin(a0), 3);
  f1(m, Cos(a1), Sin(a1), 3);
  if (f2) f2(m, Cos(a2), Sin(a2), 3);
}

}  // namespace

void bmVanillaMatXRotation(float m[4][4], float a) {
  SetIdentity(m);
  const float c = Cos(a), s = Sin(a);
  // Row 1 is where +Y lands: a quarter turn makes it (0, 0, 1), which is +Z.
  m[1][1] = c;
  m[1][2] = s;
  m[2][1] = -s;
  m[2][2] = c;
}

void bmVanillaMatYRotation(float m[4][4], float a) {
  SetIdentity(m);
  const float c = Cos(a), s = Sin(a);
  m[0][0] = c;
  // The minus sits in row 0, unlike in the X and Z turns, because a quarter turn sends +X to -Z.
  m[0][2] = -s;
  m[2][0] = s;
  m[2][2] = c;
}

void bmVanillaMatZRotation(float m[4][4], float a) {
  SetIdentity(m);
  const float c = Cos(a), s = Sin(a);
  m[0][0] = c;
  m[0][1] = s;
  m[1][0] = -s;
  m[1][1] = c;
}

void bmVanillaMatXYRotation(float m[4][4], float x, float y) { BuildRotation(m, PreRotX, x, PreRotY, y); }
void bmVanillaMatYXRotation(float m[4][4], float x, float y) { BuildRotation(m, PreRotY, y, PreRotX, x); }
void bmVanillaMatXYZRotation(float m[4][4], float x, float y, float z) {
  BuildRotation(m, PreRotX, x, PreRotY, y, PreRotZ, z);
}
void bmVanillaMatXZYRotation(float m[4][4], float x, float y, float z) {
  BuildRotation(m, PreRotX, x, PreRotZ, z, PreRotY, y);
}
void bmVanillaMatYXZRotation(float m[4][4], float x, float y, float z) {
  BuildRotation(m, PreRotY, y, PreRotX, x, PreRotZ, z);
}
void bmVanillaMatYZXRotation(float m[4][4], float x, float y, float z) {
  BuildRotation(m, PreRotY, y, PreRotZ, z, PreRotX, x);
}
void bmVanillaMatZXYRotation(float m[4][4], float x, float y, float z) {
  BuildRotation(m, PreRotZ, z, PreRotX, x, PreRotY, y);
}
void bmVanillaMatZYXRotation(float m[4][4], float x, float y, float z) {
  BuildRotation(m, PreRotZ, z, PreRotY, y, PreRotX, x);
}

void bmVanillaMatTranslate(float m[4][4], float x, float y, float z) {
  SetIdentity(m);
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
}

void bmVanillaMatScale(float m[4][4], float sx, float sy, float sz) {
  SetIdentity(m);
  m[0][0] = sx;
  m[1][1] = sy;
  m[2][2] = sz;
}

void bmVanillaMatTransScale(float out[4][4], const float* t, const float* s) {
  // This call overwrites the whole of out before t is read, so t must not point into out.
  bmVanillaMatScale(out, s[0], s[1], s[2]);
  out[3][0] = t[0];
  out[3][1] = t[1];
  out[3][2] = t[2];
}

void bmVanillaMatTransOr(float out[4][4], float x, float y, float z, const float m[4][4]) {
  bmVanillaMatTransOrScale(out, x, y, z, m, 1.0f, 1.0f, 1.0f);
}

void bmVanillaMatTransOrScale(float out[4][4], float x, float y, float z, const float m[4][4], float sx, float sy,
                              float sz) {
  const float s[3] = {sx, sy, sz};
  for (int r = 0; r < 3; ++r) {
    // Scaling rows applies the scale before the rotation: with sx = 2 the point (1, 0, 0) lands at
    // twice row 0 of m plus (x, y, z). The translation and column 3 of m are not read.
    for (int c = 0; c < 3; ++c) out[r][c] = m[r][c] * s[r];
    out[r][3] = 0.0f;
  }
  out[3][0] = x;
  out[3][1] = y;
  out[3][2] = z;
  out[3][3] = 1.0f;
}

void bmVanillaMatPreApplyScale(float out[4][4], const float m[4][4], const float* s) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = m[r][c] * s[r];
  for (int c = 0; c < 4; ++c) out[3][c] = m[3][c];
}

// Scaling columns acts after m, so the translation scales too: 5 in m[3][0] with s[0] = 2 becomes
// 10, where the pre-applied scale keeps 5.
void bmVanillaMatPostApplyScale(float out[4][4], const float m[4][4], const float* s) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out[r][c] = m[r][c] * s[c];
    out[r][3] = m[r][3];
  }
}

void bmVanillaMatPostApplyTrans(float out[4][4], const float m[4][4], const float* t) {
  // With an affine m, column 3 is 0, 0, 0, 1, so t reaches row 3 alone; otherwise each row takes t
  // in proportion to its own w.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = m[r][c] + m[r][3] * t[c];
}

// Rows 1 and 3 stay as they are, so the translation is kept.
void bmVanillaMatCombineYRotation(float m[4][4], float a) { PreRotY(m, Cos(a), Sin(a), 4); }
void bmVanillaMatCombineZRotation(float m[4][4], float a) { PreRotZ(m, Cos(a), Sin(a), 4); }

// The fast set's product: the same products summed in the same order, four columns at a time.
void bmVanillaMatMultiplyUnaligned44(float out[4][4], const float a[4][4], const float b[4][4]) {
  bmGCMatMultiply44(out, a, b);
}

void bmVanillaMatMultiply33(float out[4][4], const float a[4][4], const float b[4][4]) {
  // Collected in r first, so out may be the same matrix as a or b.
  float r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) r[i][c] = b[i][0] * a[0][c] + b[i][1] * a[1][c] + b[i][2] * a[2][c];
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) out[i][c] = r[i][c];
}

void bmVanillaMatMultiplyVectorWithW(const float m[4][4], float* v) {
  const float x = v[0], y = v[1], z = v[2], w = v[3];
  for (int c = 0; c < 4; ++c) v[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + w * m[3][c];
}

void bmVanillaMatMultiplyVector2(float* out, const float m[4][4], const float* v) {
  const float x = v[0], y = v[1], z = v[2];
  // Row 3 is added unscaled because w counts as 1; the result is not divided by its own w.
  for (int c = 0; c < 4; ++c) out[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
}

void bmVanillaMatMultiply33Vector2(float* out, const float m[4][4], const float* v) {
  const float x = v[0], y = v[1], z = v[2];
  // Row 3 is left out, so translation does not affect the result.
  for (int c = 0; c < 3; ++c) out[c] = x * m[0][c] + y * m[1][c] + z * m[2][c];
}
