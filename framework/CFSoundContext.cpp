#include "framework/CFSoundContext.h"

#include "kernel/heap.h"
#include "kernel/resource.h"
#include "sound/sample.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"

namespace {
unsigned int playFlags(unsigned int flags) { return (flags & FSOUNDCTX_NOSENDS) ? BSPLAY_NOSENDS : 0u; }

_TBSoundPatch* loadedPatch(unsigned int crc) {
  return reinterpret_cast<_TBSoundPatch*>(bLoadResourceByCRC(nullptr, crc, EBRESTYPE_SOUNDPATCH, 0));
}
_TBSample* loadedSample(unsigned int crc) {
  return reinterpret_cast<_TBSample*>(bLoadResourceByCRC(nullptr, crc, EBRESTYPE_SAMPLE, 0));
}
}  // namespace

CFSoundContext::CFSoundContext(const char* name) : CFFactoryClass(name), ownerMode(nullptr) {}
CFSoundContext::~CFSoundContext() {}

int CFSoundContext::PlaySound(unsigned int nameCrc, int volume, unsigned int flags) {
  const unsigned int play = playFlags(flags);
  if (_TBSoundPatch* patch = loadedPatch(nameCrc))
    return int(bsPlaySoundPatch(patch, volume, 0, 0, play, nullptr, nullptr));
  if (_TBSample* sample = loadedSample(nameCrc)) return bsPlaySample(sample, volume, 0, 0, play);
  return -1;
}

int CFSoundContext::PlaySoundPositional(unsigned int nameCrc, int volume, float* position, float nearRange,
                                        float farRange, unsigned int flags) {
  const unsigned int play = playFlags(flags);
  const bool track = (flags & FSOUNDCTX_TRACK) != 0;
  if (_TBSoundPatch* patch = loadedPatch(nameCrc)) {
    if (track)
      return int(bsPlayTrackingSoundPatch(patch, position, volume, 0, play, nullptr, nullptr, nearRange, farRange,
                                          nullptr));
    return int(bsPlayPositionalSoundPatch(patch, position, volume, 0, play, nearRange, farRange, nullptr));
  }
  if (_TBSample* sample = loadedSample(nameCrc)) {
    if (track)
      return bsPlayTrackingSample(sample, position, volume, 0, play, nullptr, nullptr, nearRange, farRange);
    return bsPlayPositionalSample(sample, position, volume, 0, play, nearRange, farRange);
  }
  return -1;
}

// The managed sounds arrive with the sound resource client.
void CFSoundContext::fUpdate(float) {}

CFFactoryClass* ClassFactory_CFSoundContext() { return bkNew(0x100D) CFSoundContext("CFSoundContext"); }
