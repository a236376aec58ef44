/*
 * Trips the character on contact by playing the contact animation, sending the trip hit and
 * setting HAZARD_DESTROYED.
 */
#include "game/props/CPropTripAnimHazard.h"

#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECHazardClasses.h"

CFWorldNode* NodeFactory_CPropTripAnimHazard() { return GAME_NEW CPropTripAnimHazard(); }

void CPropTripAnimHazard::ResetHazard(int startMoving, int restartSpline) {
  CPropAnimHazard::ResetHazard(startMoving, restartSpline);
  m_nAnimReserved = 0;
}

void CPropTripAnimHazard::HazardContactInit() {
  // Calls CPropHazard's version directly, bypassing CPropAnimHazard, then plays the contact
  // animation itself.
  CPropHazard::HazardContactInit();
  if (m_pAnimClass) playAnim(m_pAnimClass->contactAnim, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0);
  if (CPropBase* character = CharacterProp()) character->Hit(QMVHIT_TRIP, this, nullptr, nullptr, 1.0f);
  ObjectVisibility(1, 1);
  m_uHazardFlags |= HAZARD_DESTROYED;
}
