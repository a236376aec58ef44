/*
 * Creates the falling-leaves class and exposes its parameter block for writing.
 */
#include "game/entityclasses/effects/CECFallingLeavesEffect.h"

CFEntityClass* EntityClassFactory_FallingLeavesEffect() {
  return fCreateEntityClass(&fFallingLeavesEffectDescriptor);
}

TECFallingLeavesEffectParameters* fFallingLeavesEffectParameters(CFEntityClass* c) {
  // Exact id only: a class that merely inherits from this one also gets null.
  if (!c || c->classId != FENTCLASS_FALLINGLEAVESEFFECT) return nullptr;
  return reinterpret_cast<TECFallingLeavesEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
