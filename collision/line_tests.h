// Segment helpers and tests that other shapes' tests call outside the
// dispatch table.
#pragma once
#include "collision/pair_test.h"

/// Closest points of two segments into onA and onB (x, y, z; w copied where a point is an end). Returns their
/// distance, or -1 when limit is not 0 and the distance exceeds it (the points are written either way).
float bcSegmentSegmentClosestPoint(float* onA, float* onB, const _TBCollisionLine* a, const _TBCollisionLine* b,
                                   float limit);
/// The points where the segment crosses the capsule's surface, at rest.
BC_PAIR_TEST(bcCollideLineAACapsuleFull, _TBCollisionLine, _TBCollisionAACapsule);
