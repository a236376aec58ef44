/*
 * Builds turret classes from their descriptor and gives typed access to their parameter block.
 */
#include "game/entityclasses/props/CECTurretClasses.h"

CFEntityClass* EntityClassFactory_Turret() { return fCreateEntityClass(&fTurretDescriptor); }

TECTurretParameters* fTurretSettings(CFEntityClass* c) {
  // The id test guards the unchecked casts below, which would read another class's block as turret
  // values.
  if (!c || (c->classId != FENTCLASS_TURRET && !c->HasParentClass(FENTCLASS_TURRET))) return nullptr;
  return reinterpret_cast<TECTurretParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
