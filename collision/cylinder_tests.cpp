// Oriented cylinder tests. Not built yet: the family has no rows, so its cells of the
// dispatch table hold the pending placeholder (collision/pair_table.h).
#include "collision/pair_table.h"

const TBCollisionFamily bcCylinderTests = BC_EMPTY_FAMILY("cylinder");
