/*
 * Creates each variable overlay class from its own descriptor, and lets code that knows only the
 * base read the shared settings of whichever kind it holds.
 */
#include "game/entityclasses/overlays/CECVariableOverlayClasses.h"

CFEntityClass* EntityClassFactory_VariableOverlaySet() { return fCreateEntityClass(&fVariableOverlaySetDescriptor); }
CFEntityClass* EntityClassFactory_VariableGaugeOverlay() {
  return fCreateEntityClass(&fVariableGaugeOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableSliderOverlay() {
  return fCreateEntityClass(&fVariableSliderOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableSwitchOverlay() {
  return fCreateEntityClass(&fVariableSwitchOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableTextureOverlay() {
  return fCreateEntityClass(&fVariableTextureOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableCounterOverlay() {
  return fCreateEntityClass(&fVariableCounterOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableGiantProgress() {
  return fCreateEntityClass(&fVariableGiantProgressDescriptor);
}

// The cast holds because the base record sits at offset 0 in each kind: directly as `set`, or for
// the counter through `texture`, whose own first member is `set`. A new kind must keep that order,
// or its own fields would be read as base settings.
TECVariableOverlaySetParameters* fVariableOverlaySettings(CFEntityClass* instance) {
  if (!instance) return nullptr;
  if (instance->classId != FENTCLASS_VARIABLEOVERLAYSET && !instance->HasParentClass(FENTCLASS_VARIABLEOVERLAYSET))
    return nullptr;
  // Every class of the family begins with the base's parameters.
  return reinterpret_cast<TECVariableOverlaySetParameters*>(static_cast<CECDescribedEntityClass*>(instance)->Parameters());
}
