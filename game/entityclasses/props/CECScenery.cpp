/*
 * Gives typed access to the landscape, foliage and sky dome values held in an entity class's
 * parameter block. Each accessor checks the id or an ancestor's before it casts.
 */
#include "game/entityclasses/props/CECScenery.h"

TECLandscapeParameters* fLandscapeSettings(CFEntityClass* c) {
  // Null is tested before classId is read; the casts below rely on this exit.
  if (!c || (c->classId != FENTCLASS_LANDSCAPE && !c->HasParentClass(FENTCLASS_LANDSCAPE))) return nullptr;
  return reinterpret_cast<TECLandscapeParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

TECFoliageParameters* fFoliageSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_FOLIAGE && !c->HasParentClass(FENTCLASS_FOLIAGE))) return nullptr;
  return reinterpret_cast<TECFoliageParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

TECSkyDomeParameters* fSkyDomeSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_SKYDOME && !c->HasParentClass(FENTCLASS_SKYDOME))) return nullptr;
  return reinterpret_cast<TECSkyDomeParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
