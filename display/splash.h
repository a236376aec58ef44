// Splash screens ("SPLA", resource type 5): stored exactly like textures and
// decoded into the same record.
#pragma once

#include "display/texture.h"

typedef _TBTexture _TBSplash;

/// The "SPLA" loader: logs the CRC, then loads as a texture; null (logging "failed") on failure.
_TBSplash* bLoadSplashByCRC(_TBPackageIndex* package, unsigned int crc);
/// Waits for the graphics processor when needed, unbinds the splash from every stage and frees it.
void bDeleteSplash(_TBSplash* splash);
/// The CRC a splash is looked up under: the name CRC unchanged.
unsigned int bdFixSplashCRC(unsigned int crc);
/// Draws nothing here: splash screens are shown by the framework's splash node as textures.
void bdDrawSplash(_TBSplash* splash, int, int, int);
