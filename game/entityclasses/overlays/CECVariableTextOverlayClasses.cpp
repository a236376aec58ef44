/*
 * Creates the text overlay classes from their descriptors, and supplies the hook by which the info
 * overlay changes a default it inherits.
 */
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"

CFEntityClass* EntityClassFactory_VariableStringOverlay() {
  return fCreateEntityClass(&fVariableStringOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableDualStringOverlay() {
  return fCreateEntityClass(&fVariableDualStringOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableStringHUDOverlay() {
  return fCreateEntityClass(&fVariableStringHUDOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableZPickupHUDOverlay() {
  return fCreateEntityClass(&fVariableZPickupHUDOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_VariableInfoOverlay() { return fCreateEntityClass(&fVariableInfoOverlayDescriptor); }
CFEntityClass* EntityClassFactory_VariableColonAlignedTimer() {
  return fCreateEntityClass(&fVariableColonAlignedTimerDescriptor);
}

// The base row defaults `variable` to 0 and the info class's own rows cover only `text` and
// `unused`, so this hook writes 70 into the inherited field.
void fInitVariableInfoOverlayClass(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECVariableInfoOverlayParameters*>(parameters)->set.variable = FVARIABLEINFO_VARIABLE;
}
