/*
 * Creates the entity classes of the special worlds. Each factory passes its own descriptor to
 * fCreateEntityClass and returns the result as it is, so what sets these classes apart here is the
 * descriptor alone: its id, parent, value rows and record size.
 */
#include "game/entityclasses/sectors/CECSpecialWorldSectors.h"

CFEntityClass* EntityClassFactory_TransitionSector() { return fCreateEntityClass(&fTransitionSectorDescriptor); }
CFEntityClass* EntityClassFactory_ShowcaseTransitionSector() {
  return fCreateEntityClass(&fShowcaseTransitionSectorDescriptor);
}
CFEntityClass* EntityClassFactory_CreditsWorldSector() { return fCreateEntityClass(&fCreditsWorldSectorDescriptor); }
CFEntityClass* EntityClassFactory_L7TransitionSector() { return fCreateEntityClass(&fL7TransitionSectorDescriptor); }
CFEntityClass* EntityClassFactory_L4TransitionSector() { return fCreateEntityClass(&fL4TransitionSectorDescriptor); }
CFEntityClass* EntityClassFactory_L3TransitionSector() { return fCreateEntityClass(&fL3TransitionSectorDescriptor); }
CFEntityClass* EntityClassFactory_L8TransitionSector() { return fCreateEntityClass(&fL8TransitionSectorDescriptor); }
