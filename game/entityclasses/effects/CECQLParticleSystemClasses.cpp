/*
 * Creates the particle-system classes from their descriptors and finds the game's added values
 * inside a class's parameter block. Each descriptor names its factory, which in turn passes that
 * descriptor to fCreateEntityClass.
 */
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"

CFEntityClass* EntityClassFactory_QLDefaultParticleSystem() {
  return fCreateEntityClass(&fQLDefaultParticleSystemDescriptor);
}
CFEntityClass* EntityClassFactory_QLDefaultActorParticleSystem() {
  return fCreateEntityClass(&fQLDefaultActorParticleSystemDescriptor);
}
CFEntityClass* EntityClassFactory_BubbleParticleSystem() { return fCreateEntityClass(&fBubbleParticleSystemDescriptor); }

TECQLParticleValues* fQLParticleValues(CFEntityClass* c) {
  if (!c) return nullptr;
  // Classes built on either one keep its values where it has them.
  uint8_t* block = static_cast<CECDescribedEntityClass*>(c)->Parameters();
  // The actor struct has its own base and a lockBlendMode byte ahead of ql, so lineage must choose
  // the struct before the cast.
  if (c->classId == FENTCLASS_QLDEFAULTPARTICLESYSTEM || c->HasParentClass(FENTCLASS_QLDEFAULTPARTICLESYSTEM))
    return &reinterpret_cast<TECQLDefaultParticleSystemParameters*>(block)->ql;
  if (c->classId == FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM || c->HasParentClass(FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM))
    return &reinterpret_cast<TECQLDefaultActorParticleSystemParameters*>(block)->ql;
  // A BubbleParticleSystem ends here, since its parent is the engine's class and its block has no
  // ql part.
  return nullptr;
}
