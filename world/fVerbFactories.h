// The factories of the engine verbs: each makes one parameter block of its class.
#pragma once
#include "kernel/heap.h"

#define FVERB_FACTORY(Name) \
  CFFunctionActionParms* Pbf##Name() { return bkNew(0x100D) CF##Name(); }
