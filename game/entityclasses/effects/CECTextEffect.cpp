/*
 * Creates text effect classes and hands out their values either writable, with null for other
 * classes, or read-only, with defaults instead.
 */
#include "game/entityclasses/effects/CECTextEffect.h"

CFEntityClass* EntityClassFactory_TextEffect() { return fCreateEntityClass(&fTextEffectDescriptor); }

TECTextEffectParameters* fTextEffectBlock(CFEntityClass* c) {
  if (!c || c->classId != FENTCLASS_TEXTEFFECT) return nullptr;
  return reinterpret_cast<TECTextEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

const TECTextEffectParameters& fTextEffectParameters(CFEntityClass* c) {
  // Built once, on the first call, from the descriptor's own rows, so these defaults cannot drift
  // from the table.
  static const TECTextEffectParameters defaults = [] {
    TECTextEffectParameters d{};
    fInitValues(reinterpret_cast<uint8_t*>(&d), fTextEffectDescriptor.values);
    return d;
  }();
  if (const TECTextEffectParameters* block = fTextEffectBlock(c)) return *block;
  return defaults;
}
