/*
 * Creates six particle-system variants and finds the added values of the cover-area, dangerous and
 * cloud classes. Each record starts with its parent's record, so a lookup first checks the class
 * or its ancestry, then casts the block to the matching type.
 */
#include "game/entityclasses/effects/CECParticleVariantClasses.h"

CFEntityClass* EntityClassFactory_CoverAreaSpriteEffect() { return fCreateEntityClass(&fCoverAreaSpriteEffectDescriptor); }
CFEntityClass* EntityClassFactory_CoverAreaActorEffect() { return fCreateEntityClass(&fCoverAreaActorEffectDescriptor); }
CFEntityClass* EntityClassFactory_DangerousParticleSystem() {
  return fCreateEntityClass(&fDangerousParticleSystemDescriptor);
}
CFEntityClass* EntityClassFactory_CloudParticleEffect() { return fCreateEntityClass(&fCloudParticleEffectDescriptor); }
CFEntityClass* EntityClassFactory_SplineParticleEffect() { return fCreateEntityClass(&fSplineParticleEffectDescriptor); }
CFEntityClass* EntityClassFactory_AsteroidsShieldEffect() {
  return fCreateEntityClass(&fAsteroidsShieldEffectDescriptor);
}

// The vector row gives all three axes the same default, 0, so Y is raised here. With the default
// radius of 100 the sphere spans Y 0 to 200 and rests on the emitter.
void fInitCoverAreaSpriteEffect(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECCoverAreaSpriteEffectParameters*>(parameters)->area.sphereCentre[1] = 100.0f;
}
void fInitCoverAreaActorEffect(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECCoverAreaActorEffectParameters*>(parameters)->area.sphereCentre[1] = 100.0f;
}

// The two cover-area records have different parent types in front of the shared values, so the
// kind must be known before the address of the area can be taken.
TECCoverAreaValues* fCoverAreaValues(CFEntityClass* c) {
  if (!c) return nullptr;
  uint8_t* block = static_cast<CECDescribedEntityClass*>(c)->Parameters();
  if (c->classId == FENTCLASS_COVERAREASPRITEEFFECT || c->HasParentClass(FENTCLASS_COVERAREASPRITEEFFECT))
    return &reinterpret_cast<TECCoverAreaSpriteEffectParameters*>(block)->area;
  if (c->classId == FENTCLASS_COVERAREAACTOREFFECT || c->HasParentClass(FENTCLASS_COVERAREAACTOREFFECT))
    return &reinterpret_cast<TECCoverAreaActorEffectParameters*>(block)->area;
  return nullptr;
}

// A cloud class passes through its parent link, and its record begins with the dangerous one, so
// the same pointer serves both.
TECDangerousParticleSystemParameters* fDangerousParticleValues(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_DANGEROUSPARTICLESYSTEM && !c->HasParentClass(FENTCLASS_DANGEROUSPARTICLESYSTEM)))
    return nullptr;
  return reinterpret_cast<TECDangerousParticleSystemParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

// A plain dangerous class gives null here, since its record ends before the cloud values.
TECCloudParticleEffectParameters* fCloudParticleValues(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_CLOUDPARTICLEEFFECT && !c->HasParentClass(FENTCLASS_CLOUDPARTICLEEFFECT)))
    return nullptr;
  return reinterpret_cast<TECCloudParticleEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
