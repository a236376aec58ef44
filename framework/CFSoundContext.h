// Sound context: a mode's player of sound effects. One-shot sounds play
// straight from the sound kernel, found by name CRC as a loaded sound patch or
// else a loaded sample. The managed sounds (sound resources registered for
// the owning mode, with delays, repeats and fades) come with the sound
// resource client; until then the per-frame update has nothing to update.
#pragma once

#include "framework/CFClassRegistry.h"

class CFMode;

// Flags of the one-shot plays.
enum : unsigned int {
  FSOUNDCTX_NOSENDS = 0x10000000,  // no reverb or delay sends
  FSOUNDCTX_TRACK = 0x08000000,    // positional: the position is re-read every frame
};

class CFSoundContext : public CFFactoryClass {
 public:
  explicit CFSoundContext(const char* name);
  virtual ~CFSoundContext();
  /// A one-shot sound at volume 0–255: the patch instance or sample channel, -1 when neither is loaded.
  virtual int PlaySound(unsigned int nameCrc, int volume, unsigned int flags);
  /// A one-shot sound at a position (caller-owned, read once or, with FSOUNDCTX_TRACK, every frame).
  virtual int PlaySoundPositional(unsigned int nameCrc, int volume, float* position, float nearRange, float farRange,
                                  unsigned int flags);
  /// Updates every managed sound; `dt` in sixtieths of a second.
  void fUpdate(float dt);

  CFMode* ownerMode;  // the mode managed sounds are registered for
};

/// Makes a CFSoundContext named "CFSoundContext"; null when out of memory.
CFFactoryClass* ClassFactory_CFSoundContext();
