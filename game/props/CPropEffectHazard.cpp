/*
 * Adds a typed pointer to the hazard's own settings and leaves all behaviour to CPropHazard.
 */
#include "game/props/CPropEffectHazard.h"

#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECHazardClasses.h"

CFWorldNode* NodeFactory_CPropEffectHazard() { return GAME_NEW CPropEffectHazard(); }

void CPropEffectHazard::PostLoadFixup(CFMode_World* w, int pass) {
  CPropHazard::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    CFEntityClass* c = CFWorldNode::entityClass;
    // A node of another class keeps null here, so users of m_pEffectClass must test it first.
    const bool effect = c && (c->classId == FENTCLASS_EFFECTHAZARD || c->HasParentClass(FENTCLASS_EFFECTHAZARD));
    m_pEffectClass = effect ? reinterpret_cast<TECEffectHazardParameters*>(fHazardSettings(c)) : nullptr;
  }
}
