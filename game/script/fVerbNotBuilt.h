// A verb whose object is not built yet: its name logged once with what it
// does instead (a condition answers false, an action does nothing). Its
// values are read all the same, so that world scripts naming it read on.
#pragma once
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fVerbFactories.h"

template <class Verb>
int fVerbNotBuilt(CFFunctionActionParms* parms, const char* instead, int answer) {
  static bool logged = false;
  if (!logged) {
    logged = true;
    bkPrintf("%s: not built yet, %s\n", static_cast<Verb*>(parms)->GetObjectName(), instead);
  }
  return answer;
}

/// The implementation and factory of such a condition.
#define FCONDITION_NOT_BUILT(Name)                                                                       \
  int Name(CFFunctionActionParms* parms) { return fVerbNotBuilt<CF##Name>(parms, "answers false", 0); } \
  FVERB_FACTORY(Name)
/// The implementation and factory of such an action.
#define FACTION_NOT_BUILT(Name)                                                                         \
  int Name(CFFunctionActionParms* parms) { return fVerbNotBuilt<CF##Name>(parms, "does nothing", 1); } \
  FVERB_FACTORY(Name)
