/*
 * Creates the screen-effect classes from their descriptors, sets the defaults of the two halftone
 * levels and gives typed read-only access to parameter blocks. The level descriptors have no rows
 * of their own, so the init hooks here are what set them apart from their parent. Each accessor
 * checks the class id before casting, because the block itself is untyped bytes.
 */
#include "game/entityclasses/effects/CECScreenPatternClasses.h"

CFEntityClass* EntityClassFactory_HalftoneEffect() { return fCreateEntityClass(&fHalftoneEffectDescriptor); }
CFEntityClass* EntityClassFactory_HalftoneEffectLevel1() {
  return fCreateEntityClass(&fHalftoneEffectLevel1Descriptor);
}
CFEntityClass* EntityClassFactory_HalftoneEffectLevel2() {
  return fCreateEntityClass(&fHalftoneEffectLevel2Descriptor);
}
CFEntityClass* EntityClassFactory_OldFilmEffect() { return fCreateEntityClass(&fOldFilmEffectDescriptor); }
CFEntityClass* EntityClassFactory_StarFieldEffect() { return fCreateEntityClass(&fStarFieldEffectDescriptor); }
CFEntityClass* EntityClassFactory_HeatHazeParticleEffect() {
  return fCreateEntityClass(&fHeatHazeParticleEffectDescriptor);
}

void fInitHalftoneEffectLevel1Class(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECHalftoneEffectParameters*>(parameters);
  p->texture.nameCrc = 0x6EEA9A0Eu;
  // Same as the parent row's default, so only the texture differs from the plain halftone; level 2
  // changes both.
  p->style = 0;
}

void fInitHalftoneEffectLevel2Class(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECHalftoneEffectParameters*>(parameters);
  p->texture.nameCrc = 0x948E434Eu;
  p->style = 1;
}

namespace {
uint8_t* blockOf(CFEntityClass* c, EFEntityClassId id) {
  // Only the exact id passes: unlike the halftone lookup, a class derived from one of these gets
  // null.
  if (!c || c->classId != id) return nullptr;
  return static_cast<CECDescribedEntityClass*>(c)->Parameters();
}
}  // namespace

const TECHalftoneEffectParameters* fHalftoneEffectParameters(CFEntityClass* c) {
  if (!c) return nullptr;
  // Levels 199 and 197 fail the id test and pass through their parent 313; all three use the same
  // struct, so one cast serves them.
  if (c->classId != FENTCLASS_HALFTONEEFFECT && !c->HasParentClass(FENTCLASS_HALFTONEEFFECT)) return nullptr;
  return reinterpret_cast<const TECHalftoneEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
const TECOldFilmEffectParameters* fOldFilmEffectParameters(CFEntityClass* c) {
  // A null from blockOf stays null through the cast, so callers must test the result.
  return reinterpret_cast<const TECOldFilmEffectParameters*>(blockOf(c, FENTCLASS_OLDFILMEFFECT));
}
const TECStarFieldEffectParameters* fStarFieldEffectParameters(CFEntityClass* c) {
  return reinterpret_cast<const TECStarFieldEffectParameters*>(blockOf(c, FENTCLASS_STARFIELDEFFECT));
}
const TECHeatHazeParticleEffectParameters* fHeatHazeParticleEffectParameters(CFEntityClass* c) {
  return reinterpret_cast<const TECHeatHazeParticleEffectParameters*>(blockOf(c, FENTCLASS_HEATHAZEPARTICLEEFFECT));
}
