#include "game/entityclasses/props/CECPropBase.h"

CFEntityClass* EntityClassFactory_PropBase() { return fCreateEntityClass(&fPropBaseDescriptor); }
CFEntityClass* EntityClassFactory_GameObject() { return fCreateEntityClass(&fGameObjectDescriptor); }

TECPropBaseParameters* fPropBaseSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_PROPBASE && !c->HasParentClass(FENTCLASS_PROPBASE))) return nullptr;
  return reinterpret_cast<TECPropBaseParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

TECGameObjectParameters* fGameObjectSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_GAMEOBJECT && !c->HasParentClass(FENTCLASS_GAMEOBJECT))) return nullptr;
  return reinterpret_cast<TECGameObjectParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
