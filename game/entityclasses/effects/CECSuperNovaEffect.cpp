/*
 * Creates super nova classes from their descriptor and gives typed access to their values,
 * checking the class id before the cast.
 */
#include "game/entityclasses/effects/CECSuperNovaEffect.h"

CFEntityClass* EntityClassFactory_SuperNovaEffect() { return fCreateEntityClass(&fSuperNovaEffectDescriptor); }

TECSuperNovaEffectParameters* fSuperNovaEffectParameters(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_SUPERNOVAEFFECT) return nullptr;
  return reinterpret_cast<TECSuperNovaEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
