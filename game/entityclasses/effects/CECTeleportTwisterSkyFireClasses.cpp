/*
 * Creates the four effect classes from their descriptors and holds the one guide cylinder that all
 * fires share, filled through the fire class's hook.
 */
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"

TFireGuideCylinder g_fireGuideCylinder = {0.0f, 0.0f};

namespace {
bool fireGuideCylinderSet = false;
}

void fInitFireGuideCylinder(CFEntityClass*, uint8_t*) {
  // Later fire blocks stop here, so a cylinder changed since the first is not reset.
  if (fireGuideCylinderSet) return;
  g_fireGuideCylinder = {100.0f, 200.0f};
  fireGuideCylinderSet = true;
}

CFEntityClass* EntityClassFactory_TeleportEffect() { return fCreateEntityClass(&fTeleportEffectDescriptor); }
CFEntityClass* EntityClassFactory_TwisterEffect() { return fCreateEntityClass(&fTwisterEffectDescriptor); }
CFEntityClass* EntityClassFactory_LightningSkyEffect() { return fCreateEntityClass(&fLightningSkyEffectDescriptor); }
CFEntityClass* EntityClassFactory_FireEffect() { return fCreateEntityClass(&fFireEffectDescriptor); }
