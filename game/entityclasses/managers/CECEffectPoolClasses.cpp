/*
 * Creates the two effect pool classes from their descriptors and gives typed access to a pool
 * row's values, once the instance's class id has shown that it is such a row.
 */
#include "game/entityclasses/managers/CECEffectPoolClasses.h"

CFEntityClass* EntityClassFactory_EffectPoolManager() { return fCreateEntityClass(&fEffectPoolManagerDescriptor); }
CFEntityClass* EntityClassFactory_EffectPoolManagerHeader() {
  return fCreateEntityClass(&fEffectPoolManagerHeaderDescriptor);
}

TECEffectPoolManagerHeaderParameters* fEffectPoolRowSettings(CFEntityClass* instance) {
  if (!instance || instance->classId != FENTCLASS_EFFECTPOOLMANAGERHEADER) return nullptr;
  return reinterpret_cast<TECEffectPoolManagerHeaderParameters*>(
      static_cast<CECDescribedEntityClass*>(instance)->Parameters());
}
