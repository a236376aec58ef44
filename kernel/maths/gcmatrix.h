// The fast matrix set: products, point transforms and transposes the engine calls
// everywhere. Same conventions and the same single-precision results as the
// portable functions. The console's paired-single code becomes plain code here,
// inline so that callers' loops keep matrix rows in vector registers.
#pragma once
#include <cstring>

namespace bmgc {

// One matrix row in one vector register (a register pair on the console). The
// compiler's vector extension keeps element-wise multiplies and adds separate, so
// the sums below round exactly like the portable code's.
typedef float Row __attribute__((vector_size(16)));

inline Row Load(const float* p) {
  Row r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
inline void Store(float* p, Row r) { std::memcpy(p, &r, sizeof r); }

// x*r0 + y*r1 + z*r2 + w*r3, summed left to right like the portable product.
inline Row Combine4(float x, float y, float z, float w, Row r0, Row r1, Row r2, Row r3) {
  return r0 * x + r1 * y + r2 * z + r3 * w;
}

// The same with (x, y, z, w) = v, spreading each lane of v across a register.
inline Row Combine4(Row v, Row r0, Row r1, Row r2, Row r3) {
  const Row x = {v[0], v[0], v[0], v[0]}, y = {v[1], v[1], v[1], v[1]};
  const Row z = {v[2], v[2], v[2], v[2]}, w = {v[3], v[3], v[3], v[3]};
  return r0 * x + r1 * y + r2 * z + r3 * w;
}

}  // namespace bmgc

/// out = b . a (a point is transformed by b, then by a); out may be a or b.
inline void bmGCMatMultiply44(float out[4][4], const float a[4][4], const float b[4][4]) {
  using namespace bmgc;
  const Row a0 = Load(a[0]), a1 = Load(a[1]), a2 = Load(a[2]), a3 = Load(a[3]);
  // Each row of b is read before the same row of out is written.
  Store(out[0], Combine4(Load(b[0]), a0, a1, a2, a3));
  Store(out[1], Combine4(Load(b[1]), a0, a1, a2, a3));
  Store(out[2], Combine4(Load(b[2]), a0, a1, a2, a3));
  Store(out[3], Combine4(Load(b[3]), a0, a1, a2, a3));
}

/// a = b . a.
inline void bmGCMatMultiply44(float a[4][4], const float b[4][4]) { bmGCMatMultiply44(a, a, b); }

/// out = v . m with v's own w; all four components written.
inline void bmGCMatMultiplyVector2(float* out, const float m[4][4], const float* v) {
  using namespace bmgc;
  Store(out, Combine4(v[0], v[1], v[2], v[3], Load(m[0]), Load(m[1]), Load(m[2]), Load(m[3])));
}

/// v = v . m with v's own w (all four components).
inline void bmGCMatMultiplyVector(const float m[4][4], float* v) { bmGCMatMultiplyVector2(v, m, v); }

/// out.xyz = v.xyz . (3x3 of m); out.w not written.
inline void bmGCMatMultiply33Vector2(float* out, const float m[4][4], const float* v) {
  const float x = v[0], y = v[1], z = v[2];
  for (int c = 0; c < 3; ++c) out[c] = x * m[0][c] + y * m[1][c] + z * m[2][c];
}

/// v.xyz = v.xyz . (3x3 of m) in place; w untouched.
inline void bmGCMatMultiply33Vector(const float m[4][4], float* v) { bmGCMatMultiply33Vector2(v, m, v); }

/// out = transpose of m; out may be m.
inline void bmGCMatTranspose(float out[4][4], const float m[4][4]) {
  float t[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[c][r] = m[r][c];
  std::memcpy(out, t, sizeof t);
}
