// Helpers the point, sphere and triangle tests share; not for other modules.
#pragma once
#include <cmath>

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

/// A swept shape's first touch of a plane of normal n at time t along motionA: the fields under the flags, the
/// point carried from lead and the A position from startA, depth 0.
inline int SweptPlaneTouch(int flags, const float* n, float t, const float* motionA, const float* lead,
                           const float* startA, _TBCollision* out) {
  if (flags & (BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_POSITION)) out->time = t;
  if (flags & BCOLLFLAG_NORMAL) Set3W(out->normal, n);
  if (flags & BCOLLFLAG_POINT) {
    bmVanillaVectorCMulAdd(out->point, motionA, t, lead);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_POSITION) {
    bmVanillaVectorCMulAdd(out->positionA, motionA, t, startA);
    out->positionA[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  return 1;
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
/// Where s lies along an edge of squared length length2: 0 before its start, 1 within, 2 beyond its end.
inline int EdgeRegion(float s, float length2) { return s <= 0.0f ? 0 : s >= length2 ? 2 : 1; }

/// False when the triangle's projection is degenerate.
inline bool ProjectOntoTriangle(const _TBCollisionTriangle* t, const float* x, Barycentric* out) {
  const float* n = t->normal;
  int k = 0;
  if (std::fabs(n[1]) >= std::fabs(n[0])) k = 1;
  if (std::fabs(n[2]) >= std::fabs(n[k])) k = 2;
  const int i = k == 0 ? 1 : 0, j = k == 2 ? 1 : 2;
  const float* v0 = t->vertex[0];
  const float e1[2] = {t->vertex[1][i] - v0[i], t->vertex[1][j] - v0[j]};
  const float e2[2] = {t->vertex[2][i] - v0[i], t->vertex[2][j] - v0[j]};
  const float p[2] = {x[i] - v0[i], x[j] - v0[j]};
  const float* d1 = e1;
  const float* d2 = e2;
  out->exchanged = std::fabs(e2[1]) <= std::fabs(e1[1]);
  if (out->exchanged) {
    if (std::fabs(e1[1]) < bcMinimumSize) return false;
    d1 = e2;
    d2 = e1;
  }
  const float f = (p[0] - d2[0] * p[1] / d2[1]) / (d1[0] - d2[0] * d1[1] / d2[1]);
  const float g = (p[1] - f * d1[1]) / d2[1];
  out->a = out->exchanged ? g : f;
  out->b = out->exchanged ? f : g;
  const float eps = bcEpsilon;
  out->inside = out->a >= -eps && out->a <= 1.0f + eps && out->b >= -eps && out->b <= 1.0f + eps &&
                out->a + out->b <= 1.0f + eps;
  const float e3[2] = {e2[0] - e1[0], e2[1] - e1[1]};
  out->r1 = EdgeRegion(p[0] * e1[0] + p[1] * e1[1], e1[0] * e1[0] + e1[1] * e1[1]);
  out->r2 = EdgeRegion(p[0] * e2[0] + p[1] * e2[1], e2[0] * e2[0] + e2[1] * e2[1]);
  out->r3 = EdgeRegion((p[0] - e1[0]) * e3[0] + (p[1] - e1[1]) * e3[1], e3[0] * e3[0] + e3[1] * e3[1]);
  return true;
}

template <auto test>
constexpr TBCollisionTest Untyped = &bPairAdaptor<test>::call;

}  // namespace bcprim
