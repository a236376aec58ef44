/*
 * Creates the character classes and gives typed access to their parameter blocks. Each factory
 * passes its own descriptor to fCreateEntityClass, and that descriptor names the factory in turn.
 * The settings functions share one id check and differ only in the id they ask for and the struct
 * they cast to.
 */
#include "game/entityclasses/props/CECNPCClasses.h"

namespace {
// Accepts the exact id or a descendant, and gives null otherwise. A class of id 376 passes for
// 292, its parent, but not for 310, its sibling.
uint8_t* parametersOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  // This cast is not checked at run time, so the id test has to come first.
  return static_cast<CECDescribedEntityClass*>(c)->Parameters();
}
}  // namespace

CFEntityClass* EntityClassFactory_DumrelSplineNPC() { return fCreateEntityClass(&fDumrelSplineNPCDescriptor); }
CFEntityClass* EntityClassFactory_NPCExtra() { return fCreateEntityClass(&fNPCExtraDescriptor); }
CFEntityClass* EntityClassFactory_DrivingOpponent() { return fCreateEntityClass(&fDrivingOpponentDescriptor); }
CFEntityClass* EntityClassFactory_AsteroidCharacter() { return fCreateEntityClass(&fAsteroidCharacterDescriptor); }
CFEntityClass* EntityClassFactory_SneakyDumrelCharacter() {
  return fCreateEntityClass(&fSneakyDumrelCharacterDescriptor);
}
CFEntityClass* EntityClassFactory_TrainStopersCharacter() {
  return fCreateEntityClass(&fTrainStopersCharacterDescriptor);
}
CFEntityClass* EntityClassFactory_DreadedBurlowCharacter() {
  return fCreateEntityClass(&fDreadedBurlowCharacterDescriptor);
}
CFEntityClass* EntityClassFactory_VelderBurlowCharacter() {
  return fCreateEntityClass(&fVelderBurlowCharacterDescriptor);
}

// An asteroid character wears the facial expression of kind 3.
void fInitAsteroidCharacterClass(CFEntityClass*, uint8_t* parameters) {
  // Reached through kAsteroidHooks. The class adds no rows, so its block is exactly a
  // TECCharacterParameters.
  reinterpret_cast<TECCharacterParameters*>(parameters)->expressionKind = 3;
}

TECDrivingOpponentParameters* fDrivingOpponentSettings(CFEntityClass* c) {
  return reinterpret_cast<TECDrivingOpponentParameters*>(parametersOf(c, FENTCLASS_DRIVINGOPPONENT));
}
// Also serves ids 376 and 310, whose blocks begin with this struct.
TECTrainStopersCharacterParameters* fTrainStopersCharacterSettings(CFEntityClass* c) {
  return reinterpret_cast<TECTrainStopersCharacterParameters*>(parametersOf(c, FENTCLASS_TRAINSTOPERSCHARACTER));
}
// Not interchangeable with the Velder getter: highEmotionAnim is the fourth added value here but
// the second there.
TECDreadedBurlowCharacterParameters* fDreadedBurlowCharacterSettings(CFEntityClass* c) {
  return reinterpret_cast<TECDreadedBurlowCharacterParameters*>(parametersOf(c, FENTCLASS_DREADEDBURLOWCHARACTER));
}
TECVelderBurlowCharacterParameters* fVelderBurlowCharacterSettings(CFEntityClass* c) {
  return reinterpret_cast<TECVelderBurlowCharacterParameters*>(parametersOf(c, FENTCLASS_VELDERBURLOWCHARACTER));
}

TECDumrelSplineNPCParameters* fDumrelSplineNPCSettings(CFEntityClass* c) {
  return reinterpret_cast<TECDumrelSplineNPCParameters*>(parametersOf(c, FENTCLASS_DUMRELSPLINENPC));
}

TECNPCExtraParameters* fNPCExtraSettings(CFEntityClass* c) {
  return reinterpret_cast<TECNPCExtraParameters*>(parametersOf(c, FENTCLASS_NPCEXTRA));
}
