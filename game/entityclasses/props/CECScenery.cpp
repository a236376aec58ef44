#include "game/entityclasses/props/CECScenery.h"

TECLandscapeParameters* fLandscapeSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_LANDSCAPE && !c->HasParentClass(FENTCLASS_LANDSCAPE))) return nullptr;
  return reinterpret_cast<TECLandscapeParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
