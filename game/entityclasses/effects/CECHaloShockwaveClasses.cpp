/*
 * Creates the two halo classes and the shockwave class, and gives typed, writable access to their
 * parameter blocks.
 */
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"

CFEntityClass* EntityClassFactory_HaloEffect() { return fCreateEntityClass(&fHaloEffectDescriptor); }
CFEntityClass* EntityClassFactory_PlayerProjectileHaloEffect() {
  return fCreateEntityClass(&fPlayerProjectileHaloEffectDescriptor);
}
CFEntityClass* EntityClassFactory_ShockwaveEffect() { return fCreateEntityClass(&fShockwaveEffectDescriptor); }

TECHaloEffectParameters* fHaloEffectParameters(CFEntityClass* c) {
  if (!c) return nullptr;
  // The player-projectile halo has id 251, not 113, so it passes by its parent link; both
  // descriptors use the same struct, so one cast fits both.
  if (c->classId != FENTCLASS_HALOEFFECT && !c->HasParentClass(FENTCLASS_HALOEFFECT)) return nullptr;
  return reinterpret_cast<TECHaloEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

TECShockwaveEffectParameters* fShockwaveEffectParameters(CFEntityClass* c) {
  // Unlike the halo, only the exact id is accepted.
  if (!c || c->classId != FENTCLASS_SHOCKWAVEEFFECT) return nullptr;
  return reinterpret_cast<TECShockwaveEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
