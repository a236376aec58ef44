#include "actor/morphtargets.h"

void baSetMorphTargetList(_TBActorInstance*, _TBActorNodeInstance*, int, const unsigned char*, const float*, int) {}
