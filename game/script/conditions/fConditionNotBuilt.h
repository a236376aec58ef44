// The answer of a condition whose object is not built yet: its name logged
// once, then false. Its values are read all the same, so that world scripts
// naming it read on.
#pragma once
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fVerbFactories.h"

template <class Verb>
int fConditionNotBuilt(CFFunctionActionParms* parms) {
  static bool logged = false;
  if (!logged) {
    logged = true;
    bkPrintf("%s: not built yet, answers false\n", static_cast<Verb*>(parms)->GetObjectName());
  }
  return 0;
}

/// The implementation and factory of such a condition.
#define FCONDITION_NOT_BUILT(Name)                                                         \
  int Name(CFFunctionActionParms* parms) { return fConditionNotBuilt<CF##Name>(parms); } \
  FVERB_FACTORY(Name)
