/*
 * Creates the entity classes for arcs, ladders, chains, light shafts and target points from their
 * constexpr descriptors, and gives typed access to their parameter blocks. Each factory hands its
 * descriptor to fCreateEntityClass, and that descriptor in turn names the factory. The accessors
 * check the class id before casting the raw block, so callers must handle null for a missing or
 * different class.
 */
#include "game/entityclasses/effects/CECArcPointerClasses.h"

CFEntityClass* EntityClassFactory_ElectricEffect() { return fCreateEntityClass(&fElectricEffectDescriptor); }
CFEntityClass* EntityClassFactory_JacobsLadderEffect() { return fCreateEntityClass(&fJacobsLadderEffectDescriptor); }
CFEntityClass* EntityClassFactory_ChainEffect() { return fCreateEntityClass(&fChainEffectDescriptor); }
CFEntityClass* EntityClassFactory_LightShaftEffect() { return fCreateEntityClass(&fLightShaftEffectDescriptor); }
CFEntityClass* EntityClassFactory_TargetPointEffect() { return fCreateEntityClass(&fTargetPointEffectDescriptor); }
CFEntityClass* EntityClassFactory_TargetPointListEffect() {
  return fCreateEntityClass(&fTargetPointListEffectDescriptor);
}

// The ladder's arc sits on its rails: no depth bias of its own and no search for conductors.
void fInitJacobsLadderEffectClass(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECJacobsLadderEffectParameters*>(parameters);
  p->electric.glowDepthBias = -0.5f;
  // The arc's own row defaults to 250, and any radius above 0 lets the nearest conductor end the
  // arcs.
  p->electric.conductorSearchRadius = 0.0f;
  p->railsOff = 0;
  p->startRail1.crc = p->endRail1.crc = p->startRail2.crc = p->endRail2.crc = 0;
  p->paused = 0;
  p->climbTime = 0.0f;
  p->endMode = JACOBSLADDER_RESTART;
}

namespace {
// Matches the exact id only, so a class derived from the wanted one gets null; the downcast itself
// checks nothing and relies on that test.
template <class T>
T* ofClass(CFEntityClass* c, EFEntityClassId id) {
  if (!c || c->classId != id) return nullptr;
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
}  // namespace

TECElectricEffectParameters* fElectricEffectParameters(CFEntityClass* c) {
  if (!c) return nullptr;
  // A ladder has id 331, not 339, and passes through its parent; the cast still holds because its
  // block begins with the electric member.
  if (c->classId != FENTCLASS_ELECTRICEFFECT && !c->HasParentClass(FENTCLASS_ELECTRICEFFECT)) return nullptr;
  return reinterpret_cast<TECElectricEffectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
TECJacobsLadderEffectParameters* fJacobsLadderEffectParameters(CFEntityClass* c) {
  return ofClass<TECJacobsLadderEffectParameters>(c, FENTCLASS_JACOBSLADDEREFFECT);
}
TECChainEffectParameters* fChainEffectParameters(CFEntityClass* c) {
  return ofClass<TECChainEffectParameters>(c, FENTCLASS_CHAINEFFECT);
}
TECLightShaftEffectParameters* fLightShaftEffectParameters(CFEntityClass* c) {
  return ofClass<TECLightShaftEffectParameters>(c, FENTCLASS_LIGHTSHAFTEFFECT);
}
TECTargetPointEffectParameters* fTargetPointEffectParameters(CFEntityClass* c) {
  return ofClass<TECTargetPointEffectParameters>(c, FENTCLASS_TARGETPOINTEFFECT);
}
TECTargetPointListEffectParameters* fTargetPointListEffectParameters(CFEntityClass* c) {
  return ofClass<TECTargetPointListEffectParameters>(c, FENTCLASS_TARGETPOINTLISTEFFECT);
}
