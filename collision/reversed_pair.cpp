// Tests that answer a pair through the test of the pair the other way round.
#include "collision/primitive_local.h"

namespace bcprim {

int ReversedPair(TBCollisionTest reverse, const void* a, const void* b, const float* motionA, const float* motionB,
                 const float* startA, int flags, _TBCollision* out, int max, bool positionW) {
  // Only x, y and z of a motion are read: callers may pass three floats.
  float backA[4] = {0, 0, 0, 0}, backB[4] = {0, 0, 0, 0};
  if (motionA) bmVanillaVectorNegate(backA, motionA);
  if (motionB) bmVanillaVectorNegate(backB, motionB);
  // Carrying a record along A's motion reads its time, so the reverse test must write it.
  const bool carry = motionA && (flags & (BCOLLFLAG_POINT | BCOLLFLAG_POSITION));
  const int n = reverse(b, a, motionA ? backA : nullptr, motionB ? backB : nullptr, startA,
                        carry ? flags | BCOLLFLAG_TIME : flags, out, max);
  for (int i = 0; i < n; ++i) {
    _TBCollision& r = out[i];
    if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorNegate(r.normal);
    if (!motionA) continue;
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCMulAdd(r.point, motionA, r.time);
    if (flags & BCOLLFLAG_POSITION) {
      bmVanillaVectorCMulAdd(r.positionA, motionA, r.time, startA);
      if (positionW) r.positionA[3] = 1.0f;
    }
  }
  return n;
}

}  // namespace bcprim
