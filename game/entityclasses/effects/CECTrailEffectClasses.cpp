/*
 * Creates instances of the four trail effect classes and hands out their parameter blocks as typed
 * references. The four accessors share one template, which returns the block inside the instance
 * when its class id matches and a shared block of defaults otherwise, so callers need no null
 * test.
 */
#include "game/entityclasses/effects/CECTrailEffectClasses.h"

namespace {
template <class Block>
const Block& valuesOf(CFEntityClass* c, const TFEntityClassDescriptor& descriptor) {
  // Built on the first call for each Block type, from the descriptor passed then, so a Block type
  // must stay paired with one descriptor.
  static const Block defaults = [&] {
    Block d{};
    fInitValues(reinterpret_cast<uint8_t*>(&d), descriptor.values);
    return d;
  }();
  // The match is exact and makes the casts valid; another id gets the defaults.
  if (c && c->classId == descriptor.id)
    return *reinterpret_cast<const Block*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
  return defaults;
}
}  // namespace

CFEntityClass* EntityClassFactory_ProjectileTrailEffect() {
  return fCreateEntityClass(&fProjectileTrailEffectDescriptor);
}
CFEntityClass* EntityClassFactory_HotRodSmokeEffect() { return fCreateEntityClass(&fHotRodSmokeEffectDescriptor); }
CFEntityClass* EntityClassFactory_SplineTubeEffect() { return fCreateEntityClass(&fSplineTubeEffectDescriptor); }
CFEntityClass* EntityClassFactory_SkidmarkEffect() { return fCreateEntityClass(&fSkidmarkEffectDescriptor); }

const TECProjectileTrailEffectParameters& fProjectileTrailEffectParameters(CFEntityClass* c) {
  return valuesOf<TECProjectileTrailEffectParameters>(c, fProjectileTrailEffectDescriptor);
}
const TECHotRodSmokeEffectParameters& fHotRodSmokeEffectParameters(CFEntityClass* c) {
  return valuesOf<TECHotRodSmokeEffectParameters>(c, fHotRodSmokeEffectDescriptor);
}
const TECSplineTubeEffectParameters& fSplineTubeEffectParameters(CFEntityClass* c) {
  return valuesOf<TECSplineTubeEffectParameters>(c, fSplineTubeEffectDescriptor);
}
const TECSkidmarkEffectParameters& fSkidmarkEffectParameters(CFEntityClass* c) {
  return valuesOf<TECSkidmarkEffectParameters>(c, fSkidmarkEffectDescriptor);
}
