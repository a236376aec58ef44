#include "game/entityclasses/pausemenu/CECControllerHelpOverlayRef.h"

CFEntityClass* EntityClassFactory_ControllerHelpOverlayRef() {
  return fCreateEntityClass(&fControllerHelpOverlayRefDescriptor);
}

TECControllerHelpOverlayRefParameters* fControllerHelpSettings(CFEntityClass* instance) {
  if (!instance || instance->classId != FENTCLASS_CONTROLLERHELPOVERLAYREF) return nullptr;
  return reinterpret_cast<TECControllerHelpOverlayRefParameters*>(
      static_cast<CECDescribedEntityClass*>(instance)->Parameters());
}
