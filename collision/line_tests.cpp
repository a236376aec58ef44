// Segment tests against points, planes, segments, triangles and boxes. Not built yet: the family has no rows, so its cells of the
// dispatch table hold the pending placeholder (collision/pair_table.h).
#include "collision/pair_table.h"

const TBCollisionFamily bcLineTests = BC_EMPTY_FAMILY("line");
