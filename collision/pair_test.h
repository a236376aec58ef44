// Declares a typed pair test: (A, B, A's motion, B's motion, A's reference point or null, flags, out, max)
// -> the number of records written.
#pragma once
#include "collision/collision.h"

#define BC_PAIR_TEST(name, A, B)                                                                                 \
  int name(const A* a, const B* b, const float* motionA, const float* motionB, const float* startA, int flags, \
           _TBCollision* out, int max)
