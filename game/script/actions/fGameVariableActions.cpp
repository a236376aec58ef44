// The action that adds to a game variable the progress record counts.
#include "game/hud/overlays/CVariablePointer.h"
#include "game/script/actions/fActionVerbs.h"
#include "kernel/debug.h"
#include "world/fVerbFactories.h"

int AddToGameVariable(CFFunctionActionParms* parms) {
  const TFVerbAddToGameVariable& p = static_cast<CFAddToGameVariable*>(parms)->parameters;
  CVariablePointer v;
  v.m_eVariable = p.variable;
  v.Reset();
  if (p.variable < 0 || p.variable >= NOOF_GAMEVARIABLES || v.m_eKind != VARKIND_INT ||
      v.m_eSource != VARSOURCE_PROGRESS) {
    bkPrintf("AddToGameVariable: ERROR - variable %d refused: no counter of the progress record\n", int(p.variable));
    return 1;
  }
  int32_t now = 0;
  // A world run outside a game (the engine's demo) has no progress record: nothing to count into.
  if (!v.AddToProgressCounter(p.amount, &now)) {
    bkPrintf("AddToGameVariable: no progress record, variable %d left\n", int(p.variable));
    return 1;
  }
  bkPrintf("AddToGameVariable: variable %d now %d\n", int(p.variable), int(now));
  return 1;
}
FVERB_FACTORY(AddToGameVariable)
