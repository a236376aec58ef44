// Segment tests against spheres, cylinders, cones and capsules. Not built yet:
// the family has no rows, so its cells of the dispatch table hold the pending
// placeholder (collision/pair_table.h), and the capsule's surface test, which
// the point's sweep calls directly, logs once and finds nothing.
#include <atomic>

#include "collision/line_tests.h"
#include "collision/pair_table.h"
#include "kernel/debug.h"

int bcCollideLineAACapsuleFull(const _TBCollisionLine*, const _TBCollisionAACapsule*, const float*, const float*,
                               const float*, int, _TBCollision*, int) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) bkPrintf("bcCollideLineAACapsuleFull: ERROR - not built yet\n");
  return 0;
}

const TBCollisionFamily bcLineRoundTests = BC_EMPTY_FAMILY("line-round");
