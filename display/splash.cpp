#include "display/splash.h"

#include "kernel/debug.h"

_TBSplash* bLoadSplashByCRC(_TBPackageIndex* package, unsigned int crc) {
  bkPrintf("bLoadSplashByCRC -> %d\n", static_cast<int>(crc));
  return bLoadTextureByCRC(package, crc);
}

void bDeleteSplash(_TBSplash* splash) { bDeleteTexture(splash); }

unsigned int bdFixSplashCRC(unsigned int crc) { return crc; }

void bdDrawSplash(_TBSplash*, int, int, int) { bkPrintf("bdDrawSplash: STUB\n"); }
