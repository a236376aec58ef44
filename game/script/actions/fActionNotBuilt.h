// An action whose object is not built yet: its name logged once, then
// nothing. Its values are read all the same, so that world scripts naming it
// read on.
#pragma once
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fVerbFactories.h"

template <class Verb>
int fActionNotBuilt(CFFunctionActionParms* parms) {
  static bool logged = false;
  if (!logged) {
    logged = true;
    bkPrintf("%s: not built yet, does nothing\n", static_cast<Verb*>(parms)->GetObjectName());
  }
  return 1;
}

/// The implementation and factory of such an action.
#define FACTION_NOT_BUILT(Name)                                                         \
  int Name(CFFunctionActionParms* parms) { return fActionNotBuilt<CF##Name>(parms); } \
  FVERB_FACTORY(Name)
