/*
 * Creates the laser beam's entity class and its three variants, and gives readers typed access to
 * their values. Each factory hands its descriptor to fCreateEntityClass. The variants have no
 * value rows of their own, so an init hook writes their different defaults straight into the
 * shared record, and a field the hook leaves alone keeps the base default.
 */
#include "game/entityclasses/effects/CECLazerEffectClasses.h"

CFEntityClass* EntityClassFactory_LazerEffect() { return fCreateEntityClass(&fLazerEffectDescriptor); }
CFEntityClass* EntityClassFactory_GiantSnivvetLazerEffect() {
  return fCreateEntityClass(&fGiantSnivvetLazerEffectDescriptor);
}
CFEntityClass* EntityClassFactory_SpaceSatelliteLazerEffect() {
  return fCreateEntityClass(&fSpaceSatelliteLazerEffectDescriptor);
}
CFEntityClass* EntityClassFactory_AsteroidsTurretLazerEffect() {
  return fCreateEntityClass(&fAsteroidsTurretLazerEffectDescriptor);
}

namespace {
TECLazerEffectParameters* values(uint8_t* parameters) {
  return reinterpret_cast<TECLazerEffectParameters*>(parameters);
}
}  // namespace

// Width now varies from 180 to 420 (300 +- 120) against the base's 20 to 80. The non-zero sprite
// spacing turns on the beam sprites, which the base leaves off.
void fInitGiantSnivvetLazerEffectClass(CFEntityClass*, uint8_t* parameters) {
  TECLazerEffectParameters* p = values(parameters);
  p->width = 300.0f;
  p->widthVariation = 120.0f;
  p->alpha = 0.9f;
  p->alphaVariation = 0.25f;
  p->muzzleTexture.nameCrc = 0xB8EDD5A7u;
  p->muzzleTexture.location = FDEPLOY_ANY;
  p->muzzleSize = 700.0f;
  p->impactSize = 1000.0f;
  p->spriteTexture.nameCrc = 0xB8EDD5A7u;
  p->spriteTexture.location = FDEPLOY_ANY;
  p->spriteSpacing = 1000.0f;
}

// The base's width variation of 30 still applies, so the beam is 70 to 130 wide.
void fInitSpaceSatelliteLazerEffectClass(CFEntityClass*, uint8_t* parameters) {
  TECLazerEffectParameters* p = values(parameters);
  p->beamTexture.nameCrc = 0x35ABCF65u;
  p->beamTexture.location = FDEPLOY_ANY;
  p->width = 100.0f;
  p->muzzleTexture.nameCrc = 0x6F1CDE20u;
  p->muzzleTexture.location = FDEPLOY_ANY;
  p->impactTexture.nameCrc = 0xDBEA031Cu;
  p->impactTexture.location = FDEPLOY_ANY;
}

// A non-zero core scale adds the core, and the blend mode set here covers both beam and core.
void fInitAsteroidsTurretLazerEffectClass(CFEntityClass*, uint8_t* parameters) {
  TECLazerEffectParameters* p = values(parameters);
  p->beamTexture.nameCrc = 0x9F1469C2u;
  p->beamTexture.location = FDEPLOY_ANY;
  p->beamLength = 10000.0f;
  p->coreScale = 0.25f;
  p->blendMode = 1;
  p->muzzleTexture.nameCrc = 0x4A8232F2u;
  p->muzzleTexture.location = FDEPLOY_ANY;
  p->muzzleSize = 200.0f;
  p->impactTexture.nameCrc = 0xEFECA5FCu;
  p->impactTexture.location = FDEPLOY_ANY;
}

const TECLazerEffectParameters* fLazerEffectParameters(CFEntityClass* c) {
  if (!c) return nullptr;
  // The parent test lets the variants through; the cast holds for them because they use the base's
  // record unchanged.
  if (c->classId != FENTCLASS_LAZEREFFECT && !c->HasParentClass(FENTCLASS_LAZEREFFECT)) return nullptr;
  return reinterpret_cast<const TECLazerEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
