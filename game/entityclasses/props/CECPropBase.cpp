/*
 * Creates the two root prop classes from their descriptors and reads game-object values, testing
 * the class kind before a cast that checks nothing itself.
 */
#include "game/entityclasses/props/CECPropBase.h"

CFEntityClass* EntityClassFactory_PropBase() { return fCreateEntityClass(&fPropBaseDescriptor); }
CFEntityClass* EntityClassFactory_GameObject() { return fCreateEntityClass(&fGameObjectDescriptor); }

TECGameObjectParameters* fGameObjectSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_GAMEOBJECT && !c->HasParentClass(FENTCLASS_GAMEOBJECT))) return nullptr;
  return reinterpret_cast<TECGameObjectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
