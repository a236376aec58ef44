#include "game/entityclasses/props/CECCharacter.h"

CFEntityClass* EntityClassFactory_Character() { return fCreateEntityClass(&fCharacterDescriptor); }
CFEntityClass* EntityClassFactory_MainCharacter() { return fCreateEntityClass(&fMainCharacterDescriptor); }

TECCharacterParameters* fCharacterSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_CHARACTER && !c->HasParentClass(FENTCLASS_CHARACTER))) return nullptr;
  return reinterpret_cast<TECCharacterParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
