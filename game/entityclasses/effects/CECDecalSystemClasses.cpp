/*
 * Creates the two decal system classes and the scorch class from their descriptors and exposes
 * their parameter blocks. The decal accessors return null on a mismatch, while the scorch one
 * falls back to shared defaults.
 */
#include "game/entityclasses/effects/CECDecalSystemClasses.h"

namespace decal_rows {
const TFEntityClassHooks advancedHooks = {
    nullptr, nullptr, nullptr, [](CFEntityClass*, uint8_t* parameters) {
      auto* p = reinterpret_cast<TECDecalSystemAdvancedParameters*>(parameters);
      // Only x and z are set; y and the fourth component keep what the block already holds.
      p->shadowOffset[0] = 2.0f;
      p->shadowOffset[2] = 2.0f;
    }};
}  // namespace decal_rows

CFEntityClass* EntityClassFactory_DecalSystemAdvanced() { return fCreateEntityClass(&fDecalSystemAdvancedDescriptor); }
CFEntityClass* EntityClassFactory_DecalSystemVeryAdvanced() {
  return fCreateEntityClass(&fDecalSystemVeryAdvancedDescriptor);
}
CFEntityClass* EntityClassFactory_ScorchEffect() { return fCreateEntityClass(&fScorchEffectDescriptor); }

TECDecalSystemAdvancedParameters* fDecalSystemAdvancedParameters(CFEntityClass* c) {
  // Id 100 passes through its parent 172, and its block starts with base, so one cast serves both.
  if (!c || (c->classId != FENTCLASS_DECALSYSTEMADVANCED && !c->HasParentClass(FENTCLASS_DECALSYSTEMADVANCED)))
    return nullptr;
  return reinterpret_cast<TECDecalSystemAdvancedParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

TECDecalSystemVeryAdvancedParameters* fDecalSystemVeryAdvancedParameters(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_DECALSYSTEMVERYADVANCED && !c->HasParentClass(FENTCLASS_DECALSYSTEMVERYADVANCED)))
    return nullptr;
  return reinterpret_cast<TECDecalSystemVeryAdvancedParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

const TECScorchEffectParameters& fScorchEffectParameters(CFEntityClass* c) {
  static const TECScorchEffectParameters defaults = [] {
    // Zeroed first, so fields no value row covers are still defined; the static is built once, on
    // the first call.
    TECScorchEffectParameters d{};
    fInitValues(reinterpret_cast<uint8_t*>(&d), fScorchEffectDescriptor.values);
    return d;
  }();
  if (c && c->classId == FENTCLASS_SCORCHEFFECT)
    return *reinterpret_cast<const TECScorchEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}
