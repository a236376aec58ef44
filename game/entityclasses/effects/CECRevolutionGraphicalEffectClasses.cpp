/*
 * Creates the four effect classes from their descriptors and supplies the two bump classes'
 * defaults that their shared value table does not give.
 */
#include "game/entityclasses/effects/CECRevolutionGraphicalEffectClasses.h"

void fInitRevolutionBumpEffect(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECRevolutionBumpEffectParameters*>(parameters);
  // The bump table has no row for this inherited byte, and the parent's row defaults it to 0.
  p->base.on = 1;
  p->vector[1] = 1.0f;
}

CFEntityClass* EntityClassFactory_RevolutionGraphicalEffect() {
  return fCreateEntityClass(&fRevolutionGraphicalEffectDescriptor);
}
CFEntityClass* EntityClassFactory_RevolutionRefractionEffect() {
  return fCreateEntityClass(&fRevolutionRefractionEffectDescriptor);
}
CFEntityClass* EntityClassFactory_RevolutionBumpEffect() { return fCreateEntityClass(&fRevolutionBumpEffectDescriptor); }
CFEntityClass* EntityClassFactory_RevolutionBumpEffectNBT() {
  return fCreateEntityClass(&fRevolutionBumpEffectNBTDescriptor);
}
