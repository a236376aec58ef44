/*
 * Creates wind cone instances and reads their parameters, falling back to one static block of
 * defaults for null or another class id.
 */
#include "game/entityclasses/effects/CECWindConeEffect.h"

CFEntityClass* EntityClassFactory_WindConeEffect() { return fCreateEntityClass(&fWindConeEffectDescriptor); }

const TECWindConeEffectParameters& fWindConeEffectParameters(CFEntityClass* c) {
  static const TECWindConeEffectParameters defaults = [] {
    TECWindConeEffectParameters d{};
    fInitValues(reinterpret_cast<uint8_t*>(&d), fWindConeEffectDescriptor.values);
    return d;
  }();
  // The returned reference points into the instance and must not outlive it.
  if (c && c->classId == FENTCLASS_WINDCONEEFFECT)
    return *reinterpret_cast<const TECWindConeEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}
