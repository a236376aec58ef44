/*
 * Registers a band member with the mode in the first fix-up pass and stands it on its home spline,
 * both from its class settings. m_pxStageSpline is its claim on a stage spline: the band game sets
 * it when the stage is taken, and GoHome clears it.
 */
#include "game/minigames/band/CPropBandCharacter.h"

#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECFennBandClasses.h"
#include "game/minigames/band/BandNodes.h"

CPropBandCharacter::CPropBandCharacter() : CFWorldNodeProp(FNODETYPE_PROP) {}

CPropBandCharacter::~CPropBandCharacter() {
  if (CGameMode_FennBand* band = band::mode()) band->Forget(this);
}

const TECFennBandCharacterParameters* CPropBandCharacter::Settings() const {
  return band::settingsOf<TECFennBandCharacterParameters>(entityClass, FENTCLASS_FENNBANDCHARACTER);
}

void CPropBandCharacter::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeProp::PostLoadFixup(world, pass);
  const TECFennBandCharacterParameters* s = Settings();
  CGameMode_FennBand* band = band::mode();
  if (pass != fFirstFixupPassNumber || !s || !band) return;
  // A node whose registration is refused is not moved to its home spline.
  if (band->RegisterCharacter(s->characterIndex, this)) GoHome();
}

void CPropBandCharacter::GoHome() {
  m_pxStageSpline = nullptr;
  if (const TECFennBandCharacterParameters* s = Settings()) band::placeOnKnot(this, s->homeSpline.node, 0);
}

int CPropBandCharacter::Leads(int index) const {
  const TECFennBandCharacterParameters* s = Settings();
  // Instruments count down from the top bit: instrument 0 is 1 << 31, instrument 7 is 1 << 24. The
  // limit of 32 keeps the shift in range.
  return s && index >= 0 && index < 32 && (s->leaderInstruments & (1u << (31 - index))) ? 1 : 0;
}

CFWorldNode* NodeFactory_CPropBandCharacter() { return gNodeFactory<CPropBandCharacter>(); }
