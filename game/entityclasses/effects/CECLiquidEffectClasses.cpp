/*
 * Creates the four liquid effect classes and returns their values by reference, falling back to a
 * set of defaults so that callers need no null check.
 */
#include "game/entityclasses/effects/CECLiquidEffectClasses.h"

namespace {
// Each Block type gets its own static defaults, filled on the first call from that call's
// descriptor, so a Block must always be paired with the same descriptor.
template <class Block>
const Block& valuesOf(CFEntityClass* c, const TFEntityClassDescriptor& d) {
  static const Block defaults = [&] {
    Block b{};
    fInitValues(reinterpret_cast<uint8_t*>(&b), d.values);
    return b;
  }();
  // Only an exact id match reads the class's own block. A plume class passed to
  // fDripEffectParameters therefore yields the drip defaults, such as a drop size of 20.
  if (c && c->classId == d.id)
    return *reinterpret_cast<const Block*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}
}  // namespace

CFEntityClass* EntityClassFactory_DripEffect() { return fCreateEntityClass(&fDripEffectDescriptor); }
CFEntityClass* EntityClassFactory_PlumeEffect() { return fCreateEntityClass(&fPlumeEffectDescriptor); }
CFEntityClass* EntityClassFactory_GloopStreamEffect() { return fCreateEntityClass(&fGloopStreamEffectDescriptor); }
CFEntityClass* EntityClassFactory_GooSurfaceEffect() { return fCreateEntityClass(&fGooSurfaceEffectDescriptor); }

const TECDripEffectParameters& fDripEffectParameters(CFEntityClass* c) {
  return valuesOf<TECDripEffectParameters>(c, fDripEffectDescriptor);
}
const TECPlumeEffectParameters& fPlumeEffectParameters(CFEntityClass* c) {
  return valuesOf<TECPlumeEffectParameters>(c, fPlumeEffectDescriptor);
}
const TECGloopStreamEffectParameters& fGloopStreamEffectParameters(CFEntityClass* c) {
  return valuesOf<TECGloopStreamEffectParameters>(c, fGloopStreamEffectDescriptor);
}
const TECGooSurfaceEffectParameters& fGooSurfaceEffectParameters(CFEntityClass* c) {
  return valuesOf<TECGooSurfaceEffectParameters>(c, fGooSurfaceEffectDescriptor);
}
