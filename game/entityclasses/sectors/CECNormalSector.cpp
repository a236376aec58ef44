/*
 * Creates the two sector classes from their descriptors and turns wind on by default for the world
 * sector.
 */
#include "game/entityclasses/sectors/CECNormalSector.h"

CFEntityClass* EntityClassFactory_NormalSector() { return fCreateEntityClass(&fNormalSectorDescriptor); }
CFEntityClass* EntityClassFactory_WorldSector() { return fCreateEntityClass(&fWorldSectorDescriptor); }

void fInitWorldSectorClass(CFEntityClass*, uint8_t* parameters) {
  // The parent's record is the member "normal"; its row sets windEnabled to 0, so this write must
  // come after that default.
  reinterpret_cast<TECWorldSectorParameters*>(parameters)->normal.windEnabled = 1;
}
