/*
 * Looks up the action's node as an interactive object and reactivates it, returning 1 even when
 * there is none.
 */
#include "game/script/fInteractiveVerbs.h"

#include "game/props/CPropInteractiveObject.h"
#include "world/fVerbFactories.h"

int ReactivateInteractiveObject(CFFunctionActionParms* parms) {
  if (CPropInteractiveObject* o =
          gInteractiveObjectOf(static_cast<CFReactivateInteractiveObject*>(parms)->parameters.node.node))
    o->Reactivate();
  return 1;
}
FVERB_FACTORY(ReactivateInteractiveObject)
