/*
 * Creates the glow class and reads its parameters, falling back to one shared default block.
 */
#include "game/entityclasses/effects/CECGlowEffect.h"

CFEntityClass* EntityClassFactory_GlowEffect() { return fCreateEntityClass(&fGlowEffectDescriptor); }

const TECGlowEffectParameters& fGlowEffectParameters(CFEntityClass* c) {
  static const TECGlowEffectParameters defaults = [] {
    TECGlowEffectParameters d{};
    // The descriptor's rows supply the defaults over the zeroed block, for instance radius 100 and
    // smoothing 1.
    fInitValues(reinterpret_cast<uint8_t*>(&d), fGlowEffectDescriptor.values);
    return d;
  }();
  if (c && c->classId == FENTCLASS_GLOWEFFECT)
    return *reinterpret_cast<const TECGlowEffectParameters*>(
        static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}
