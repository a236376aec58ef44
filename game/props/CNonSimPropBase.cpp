/*
 * Finishes a prop without a body at the last load pass, putting it in the props' draw layers and
 * giving its actor resource the class's opacity.
 */
#include "game/props/CNonSimPropBase.h"

#include "framework/CFActorResource.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropBase.h"

void CNonSimPropBase::PostLoadFixup(CFMode_World* w, int pass) {
  CFWorldNodeProp::PostLoadFixup(w, pass);
  if (pass != fLastFixupPassNumber) return;
  drawLayers[FRENDERPASS_MIDGROUND] = PROP_BASE_LAYER_MIDGROUND;
  drawLayers[FRENDERPASS_FOREGROUND] = PROP_BASE_LAYER_FOREGROUND;
  const TECPropBaseParameters* s = fPropBaseSettings(entityClass);
  // Without class settings or an actor resource the alpha stays as it was.
  if (s && actorResource) {
    actorResource->alpha = s->opacity;
    actorResource->RefreshRenderPassFlags();
  }
}

CFWorldNode* NodeFactory_CNonSimPropBase() { return gNodeFactory<CNonSimPropBase>(); }
