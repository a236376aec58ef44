// Sound context: a mode's player of sound effects. This is the least the modes
// need, the owner mode and the per-frame update; the one-shot plays and the
// managed sounds come with the sound context's own work.
#pragma once

#include "framework/CFClassRegistry.h"

class CFMode;

class CFSoundContext : public CFFactoryClass {
 public:
  explicit CFSoundContext(const char* name);
  virtual ~CFSoundContext();
  /// Updates every managed sound; `dt` in sixtieths of a second.
  void fUpdate(float dt);

  CFMode* ownerMode;  // the mode managed sounds are registered for
};

/// Makes a CFSoundContext named "CFSoundContext"; null when out of memory.
CFFactoryClass* ClassFactory_CFSoundContext();
