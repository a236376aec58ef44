/*
 * Creates the explosion class and hands out its parameter block, or shared defaults.
 */
#include "game/entityclasses/effects/CECExplosionEffect.h"

CFEntityClass* EntityClassFactory_ExplosionEffect() { return fCreateEntityClass(&fExplosionEffectDescriptor); }

const TECExplosionEffectParameters& fExplosionEffectParameters(CFEntityClass* c) {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const TECExplosionEffectParameters defaults = [] {
    TECExplosionEffectParameters d{};
    fInitValues(reinterpret_cast<uint8_t*>(&d), fExplosionEffectDescriptor.values);
    return d;
  }();
  if (c && c->classId == FENTCLASS_EXPLOSIONEFFECT)
    return *reinterpret_cast<const TECExplosionEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}
