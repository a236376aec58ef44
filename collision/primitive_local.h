// Helpers the point, sphere and triangle tests share; not for other modules.
#pragma once
#include "collision/collision.h"
#include "collision/pair_table.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace bcprim {

constexpr int kFlagsWanted = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;

inline void Copy3(float* d, const float* s) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}
inline void Set3W(float* d, const float* s) {
  Copy3(d, s);
  d[3] = 1.0f;
}

/// Marks a contact found at the start of a move; true when the caller asked to stop there.
inline bool MarkStarted(bool moving, int flags, _TBCollision* out) {
  if (!moving) return false;
  out->started |= BCOLL_STARTED;
  return (flags & BCOLLFLAG_STOPATSTART) != 0;
}

/// (q - p) / m on the first axis, x then y then z, on which m is not exactly 0; 0 when m has none.
inline float TimeAlong(const float* q, const float* p, const float* m) {
  for (int k = 0; k < 3; ++k)
    if (m[k] != 0.0f) return (q[k] - p[k]) / m[k];
  return 0.0f;
}

/// out = v turned by the 3x3 part of m (row vector times matrix).
inline void Turn(float* out, const float m[4][4], const float* v) { bmVanillaMatMultiply33Vector2(out, m, v); }
/// out = m (p - centre) + centre.
inline void TurnAbout(float* out, const float m[4][4], const float* p, const float* centre) {
  float d[4];
  bmVanillaVectorSub(d, p, centre);
  Turn(d, m, d);
  bmVanillaVectorAdd(out, d, centre);
}

/// Answers X-against-Y through the test Y-against-X: both motions negated, B and A exchanged, then each
/// record's normal turned round and its point and A position carried along A's motion. startA must be given.
int ReversedPair(TBCollisionTest reverse, const void* a, const void* b, const float* motionA, const float* motionB,
                 const float* startA, int flags, _TBCollision* out, int max, bool positionW);

/// Where a point of a triangle's plane lies against the triangle, worked out in the two axes that the
/// normal's largest component leaves (the later axis on a tie): x = v0 + a (v1 - v0) + b (v2 - v0).
struct Barycentric {
  float a, b;
  bool exchanged;  // the edges were taken the other way round for the division
  bool inside;     // within bcEpsilon
  int r1, r2, r3;  // along edges v0-v1, v0-v2, v1-v2: 0 before the first vertex, 1 within, 2 beyond the second
};
/// False when the triangle's projection is degenerate.
bool ProjectOntoTriangle(const _TBCollisionTriangle* t, const float* x, Barycentric* out);

template <auto test>
constexpr TBCollisionTest Untyped = &bPairAdaptor<test>::call;

}  // namespace bcprim
