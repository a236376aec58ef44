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

template <auto test>
constexpr TBCollisionTest Untyped = &bPairAdaptor<test>::call;

}  // namespace bcprim
