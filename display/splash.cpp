#include "display/splash.h"

#include "kernel/debug.h"

_TBSplash* bLoadSplashByCRC(_TBPackageIndex* package, unsigned int crc) {
  bkPrintf("bLoadSplashByCRC -> %d\n", static_cast<int>(crc));
  return bLoadTextureByCRC(package, crc);
}

// The decoded record is a block of its own even from a package image: always freed.
void bDeleteSplash(_TBSplash* splash) {
  if (splash) bDeleteTextureResource(&splash->info);
}

unsigned int bdFixSplashCRC(unsigned int crc) { return crc; }

void bdDrawSplash(_TBSplash*, int, int, int) { bkPrintf("bdDrawSplash: STUB\n"); }
