#include "game/entityclasses/levelitems/CECGroupClasses.h"

#include "game/entityclasses/props/CECPickupValues.h"

int TECTurretGroupParameters::RouletteHops(int r) const {
  // A bound not above the least number hops modulo the least number; with that 0 too there is nothing to
  // divide by, and the wave makes no hops.
  const int divisor = hopBound > leastHops ? hopBound - leastHops : leastHops;
  if (divisor <= 0) return 0;
  return leastHops + r % divisor;
}

CFEntityClass* EntityClassFactory_FennBandFlower() { return fCreateEntityClass(&fFennBandFlowerDescriptor); }
CFEntityClass* EntityClassFactory_AdvancedGroup() { return fCreateEntityClass(&fAdvancedGroupDescriptor); }
CFEntityClass* EntityClassFactory_TurretGroup() { return fCreateEntityClass(&fTurretGroupDescriptor); }

TECFennBandFlowerParameters* fFennBandFlowerSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECFennBandFlowerParameters>(c, FENTCLASS_FENNBANDFLOWER);
}
TECTurretGroupParameters* fTurretGroupSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECTurretGroupParameters>(c, FENTCLASS_TURRETGROUP);
}
