#include "game/entityclasses/sectors/CECSpecialWorldSectors.h"

CFEntityClass* EntityClassFactory_TransitionSector() { return fCreateEntityClass(&fTransitionSectorDescriptor); }
CFEntityClass* EntityClassFactory_ShowcaseTransitionSector() {
  return fCreateEntityClass(&fShowcaseTransitionSectorDescriptor);
}
CFEntityClass* EntityClassFactory_CreditsWorldSector() { return fCreateEntityClass(&fCreditsWorldSectorDescriptor); }
