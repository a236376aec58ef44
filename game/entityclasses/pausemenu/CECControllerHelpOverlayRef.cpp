/*
 * Creates the controller help class and finds its parameters by class id, a lookup the level query
 * shares.
 */
#include "game/entityclasses/pausemenu/CECControllerHelpOverlayRef.h"

#include "world/CFWorldNode.h"

CFEntityClass* EntityClassFactory_ControllerHelpOverlayRef() {
  return fCreateEntityClass(&fControllerHelpOverlayRefDescriptor);
}

TECControllerHelpOverlayRefParameters* fControllerHelpSettings(CFEntityClass* instance) {
  if (!instance || instance->classId != FENTCLASS_CONTROLLERHELPOVERLAYREF) return nullptr;
  return reinterpret_cast<TECControllerHelpOverlayRefParameters*>(
      static_cast<CECDescribedEntityClass*>(instance)->Parameters());
}

int fControllerHelpShownByLevel(CFWorldNode* helpNode) {
  // A null node or one of another class leaves help null, so the result is 0, just as when either
  // flag is zero.
  const TECControllerHelpOverlayRefParameters* help = helpNode ? fControllerHelpSettings(helpNode->entityClass) : nullptr;
  return help && help->enabled && help->shownByLevel ? 1 : 0;
}
