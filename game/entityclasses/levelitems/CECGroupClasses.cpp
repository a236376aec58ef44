#include "game/entityclasses/levelitems/CECGroupClasses.h"

#include "game/entityclasses/props/CECPickupValues.h"

int TECTurretGroupParameters::RouletteHops(int r) const {
  // A bound not above the least number leaves no range to draw from: the least number it is.
  if (hopBound <= leastHops) return leastHops;
  return leastHops + r % (hopBound - leastHops);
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
