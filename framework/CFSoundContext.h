// Sound context: a mode's player of sound effects. One-shot sounds play
// straight from the sound kernel, found by name CRC as a loaded sound patch or
// else a loaded sample. Managed sounds are sound resources registered for the
// owning mode, started with an optional random delay, updated every frame and
// stopped one by one, by name or by an identifier the caller chose.
// Destroying the context stops every sound it still holds.
#pragma once

#include "framework/CFClassRegistry.h"
#include "framework/CFSoundResource.h"

class CFMode;
class CFTransform;

// Flags of the one-shot plays.
enum : unsigned int {
  FSOUNDCTX_NOSENDS = 0x10000000,  // no reverb or delay sends
  FSOUNDCTX_TRACK = 0x08000000,    // positional: the position is re-read every frame
};

class CFSoundContext : public CFFactoryClass {
 public:
  explicit CFSoundContext(const char* name);
  /// Stops every managed sound.
  virtual ~CFSoundContext();
  /// A one-shot sound at volume 0–255: the patch instance or sample channel, -1 when neither is loaded.
  virtual int PlaySound(unsigned int nameCrc, int volume, unsigned int flags);
  /// A one-shot sound at a position (caller-owned, read once or, with FSOUNDCTX_TRACK, every frame).
  virtual int PlaySoundPositional(unsigned int nameCrc, int volume, float* position, float nearRange, float farRange,
                                  unsigned int flags);
  /// CreateSound, then started.
  virtual CFSoundResource* StartSound(unsigned int packageCrc, unsigned int nameCrc, unsigned int id, int volume,
                                      unsigned int flags);
  /// A managed sound registered for the owner mode, not started; null when it cannot be made.
  virtual CFSoundResource* CreateSound(unsigned int packageCrc, unsigned int nameCrc, unsigned int id, int volume,
                                       unsigned int flags);
  virtual CFSoundResource* StartSoundPositional(unsigned int packageCrc, unsigned int nameCrc, unsigned int id,
                                                CFTransform* transform, int volume, unsigned int flags);
  virtual CFSoundResource* CreateSoundPositional(unsigned int packageCrc, unsigned int nameCrc, unsigned int id,
                                                 CFTransform* transform, int volume, unsigned int flags);
  /// Starts a caller's sound as a managed one (one more reference).
  virtual CFSoundResource* StartSound(CFSoundResource* sound);
  /// Stops (unless it fades out by itself), unlinks and releases the sound; 1.
  virtual int StopSound(CFSoundResource* sound);
  /// The first managed sound of that name; 0 when none.
  virtual int StopSound(unsigned int nameCrc);
  /// Every managed sound with that identifier; how many.
  virtual int StopSoundsByID(unsigned int id);
  /// Updates every managed sound; `dt` in sixtieths of a second.
  void fUpdate(float dt);

  /// The identifier a managed sound was given (kept in the client's holder word).
  static unsigned int SoundID(const CFSoundResource* sound);

  CFMode* ownerMode;        // the mode managed sounds are registered for
  CFSoundResource playing;  // anchor of the ring of managed sounds

 private:
  void append(CFSoundResource* sound);
  void stopOne(CFSoundResource* sound);
};

/// Makes a CFSoundContext named "CFSoundContext"; null when out of memory.
CFFactoryClass* ClassFactory_CFSoundContext();
