/*
 * Creates the particle area class and returns its values, or defaults built once from the
 * descriptor's rows.
 */
#include "game/entityclasses/effects/CECParticleAreaEffect.h"

CFEntityClass* EntityClassFactory_ParticleAreaEffect() { return fCreateEntityClass(&fParticleAreaEffectDescriptor); }

const TECParticleAreaEffectParameters& fParticleAreaEffectParameters(CFEntityClass* c) {
  static const TECParticleAreaEffectParameters defaults = [] {
    TECParticleAreaEffectParameters d{};
    fInitValues(reinterpret_cast<uint8_t*>(&d), fParticleAreaEffectDescriptor.values);
    return d;
  }();
  // The id must match exactly; a class that merely has this one as parent gets the defaults.
  if (c && c->classId == FENTCLASS_PARTICLEAREAEFFECT)
    return *reinterpret_cast<const TECParticleAreaEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}
