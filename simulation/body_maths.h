// The 3x3 products the bodies' inertia and pose need, in the plain
// matrix-times-matrix order (row vectors: out = a then b applied to a point).
#pragma once

/// The 3x3 part of out = a x b; row 3 and column 3 of out are left as they are. out may be a or b.
void bmSimMatProduct33(float out[4][4], const float a[4][4], const float b[4][4]);
/// out = v x m over the 3x3 part (row vector); out may be v; out's w is not written. Inline: the solver's
/// row loops call it for every row and body.
inline void bmSimMatVector33(float* out, const float m[4][4], const float* v) {
  const float x = v[0], y = v[1], z = v[2];
  for (int c = 0; c < 3; ++c) out[c] = x * m[0][c] + y * m[1][c] + z * m[2][c];
}
