// Segment tests against spheres, cylinders, cones and capsules. Not built yet: the family has no rows, so its cells of the
// dispatch table hold the pending placeholder (collision/pair_table.h).
#include "collision/pair_table.h"

const TBCollisionFamily bcLineRoundTests = BC_EMPTY_FAMILY("line-round");
