/*
 * Gives typed views of a class's parameter block, returning null unless its id or ancestry
 * matches.
 */
#include "game/entityclasses/props/CECDoorClasses.h"

namespace {
bool isKind(CFEntityClass* c, EFEntityClassId id) { return c && (c->classId == id || c->HasParentClass(id)); }
// Casts unchecked, so isKind must pass first; that also excludes null.
uint8_t* parametersOf(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
}  // namespace

TECSmartDoorParameters* fSmartDoorSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_SMARTDOOR) ? reinterpret_cast<TECSmartDoorParameters*>(parametersOf(c)) : nullptr;
}

TECLeafPileParameters* fLeafPileSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_LEAFPILE) ? reinterpret_cast<TECLeafPileParameters*>(parametersOf(c)) : nullptr;
}
