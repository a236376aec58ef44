/*
 * Plays one-shot sounds directly through the sound kernel and keeps managed sounds in a ring
 * anchored at playing. CreateSound registers a sound with the resource handler and appends it; the
 * Start variants build on it, and fUpdate advances whatever is in the ring. Every stop goes
 * through stopOne, which gives up the ring's reference, so a caller that wants to keep a sound
 * beyond that needs a reference of its own.
 */
#include "framework/CFSoundContext.h"

#include <cstdint>

#include "framework/CFResourceHandler.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "sound/sample.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"

namespace {
// FSOUNDCTX_TRACK is not passed on to the kernel; it selects the tracking calls in
// PlaySoundPositional.
unsigned int playFlags(unsigned int flags) { return (flags & FSOUNDCTX_NOSENDS) ? BSPLAY_NOSENDS : 0u; }

_TBSoundPatch* loadedPatch(unsigned int crc) {
  return reinterpret_cast<_TBSoundPatch*>(bLoadResourceByCRC(nullptr, crc, EBRESTYPE_SOUNDPATCH, 0));
}
_TBSample* loadedSample(unsigned int crc) {
  return reinterpret_cast<_TBSample*>(bLoadResourceByCRC(nullptr, crc, EBRESTYPE_SAMPLE, 0));
}

// A name asked for and not loaded is logged the first time only: a menu asks on every press, a loop every
// frame. The first 64 names are remembered; later ones are not logged.
int missing(unsigned int crc) {
  // One table serves all contexts and is not cleared, so a name is logged once per run even if
  // another context asks for it.
  static unsigned int logged[64];
  static int count = 0;
  for (int k = 0; k < count; ++k)
    if (logged[k] == crc) return -1;
  if (count == 64) return -1;
  logged[count++] = crc;
  bkPrintf("CFSoundContext: no sound 0x%08X loaded\n", crc);
  return -1;
}
}  // namespace

// Sounds are registered for the ownerMode held when they are created; while it is null they belong
// to no mode. The anchor itself is not registered.
CFSoundContext::CFSoundContext(const char* name) : CFFactoryClass(name), ownerMode(nullptr), playing(0, 0) {}

// Ends because stopOne unlinks the head each time round.
CFSoundContext::~CFSoundContext() {
  while (playing.nextSound != &playing) StopSound(playing.nextSound);
}

unsigned int CFSoundContext::SoundID(const CFSoundResource* sound) {
  // The pointer field carries a plain number and is not dereferenced: id 7 is stored as address 7
  // and read back as 7. A null sound gives 0, the same as a sound created with id 0.
  return sound ? unsigned(reinterpret_cast<uintptr_t>(sound->ownerNode)) : 0;
}

int CFSoundContext::PlaySound(unsigned int nameCrc, int volume, unsigned int flags) {
  const unsigned int play = playFlags(flags);
  if (_TBSoundPatch* patch = loadedPatch(nameCrc))
    return int(bsPlaySoundPatch(patch, volume, 0, 0, play, nullptr, nullptr));
  if (_TBSample* sample = loadedSample(nameCrc)) return bsPlaySample(sample, volume, 0, 0, play);
  return missing(nameCrc);
}

int CFSoundContext::PlaySoundPositional(unsigned int nameCrc, int volume, float* position, float nearRange,
                                        float farRange, unsigned int flags) {
  const unsigned int play = playFlags(flags);
  const bool track = (flags & FSOUNDCTX_TRACK) != 0;
  // A patch wins over a sample of the same name. When tracking, the position must stay valid for
  // as long as the sound plays.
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
  return missing(nameCrc);
}

void CFSoundContext::append(CFSoundResource* s) {
  s->fUnlinkSound();  // never in two rings
  s->prevSound = playing.prevSound;
  s->nextSound = &playing;
  playing.prevSound->nextSound = s;
  playing.prevSound = s;
}

CFSoundResource* CFSoundContext::CreateSound(unsigned int packageCrc, unsigned int nameCrc, unsigned int id,
                                             int volume, unsigned int flags) {
  CFSoundResource* s = bkNew(BHEAPTAG_NEW_FECORE) CFSoundResource(packageCrc, nameCrc);
  if (!s) return nullptr;
  // With share 0 the handler returns this very client, so the id, volume and flags written below
  // belong to one sound only.
  if (feResourceHandler) s = static_cast<CFSoundResource*>(feResourceHandler->RegisterClient(s, ownerMode, 0));
  if (!s) return nullptr;
  s->ownerNode = reinterpret_cast<void*>(uintptr_t(id));
  append(s);
  s->soundFlags = flags;
  s->volume = volume;
  if (flags & FSOUND_STARTED) {
    // The handle tests differ by kind: a patch instance is valid when nonzero, a sample channel
    // from 0 upwards.
    if (s->patch && s->handle != 0) bsSetPatchVolume(unsigned(s->handle), volume);
    else if (s->sample && s->handle >= 0) bsSetChannelVolume(s->handle, volume);
  }
  return s;
}

CFSoundResource* CFSoundContext::StartSound(unsigned int packageCrc, unsigned int nameCrc, unsigned int id,
                                            int volume, unsigned int flags) {
  CFSoundResource* s = CreateSound(packageCrc, nameCrc, id, volume, flags);
  if (s) s->Start();
  return s;
}

CFSoundResource* CFSoundContext::CreateSoundPositional(unsigned int packageCrc, unsigned int nameCrc, unsigned int id,
                                                       CFTransform* transform, int volume, unsigned int flags) {
  CFSoundResource* s = CreateSound(packageCrc, nameCrc, id, volume, flags);
  if (s) s->SetPosition(transform);
  return s;
}

CFSoundResource* CFSoundContext::StartSoundPositional(unsigned int packageCrc, unsigned int nameCrc, unsigned int id,
                                                      CFTransform* transform, int volume, unsigned int flags) {
  CFSoundResource* s = CreateSoundPositional(packageCrc, nameCrc, id, transform, volume, flags);
  if (s) s->Start();
  return s;
}

CFSoundResource* CFSoundContext::StartSound(CFSoundResource* s) {
  if (!s) return nullptr;
  append(s);
  s->Start();
  // Balances the Release in stopOne, so the caller's own reference survives the stop.
  s->AddRef();
  return s;
}

void CFSoundContext::stopOne(CFSoundResource* s) {
  // A sound with a fade-out ends by itself.
  s->Stop();
  // Unlinked while the sound still exists, because Release may delete it.
  s->fUnlinkSound();
  s->Release();
}

int CFSoundContext::StopSound(CFSoundResource* s) {
  if (!s || s == &playing) return 0;
  stopOne(s);
  return 1;
}

int CFSoundContext::StopSound(unsigned int nameCrc) {
  for (CFSoundResource* s = playing.nextSound; s != &playing; s = s->nextSound) {
    if (s->nameCRC != nameCrc) continue;
    stopOne(s);
    // Returns at once, since s may be gone and its nextSound can no longer be read.
    return 1;
  }
  return 0;
}

int CFSoundContext::StopSoundsByID(unsigned int id) {
  int stopped = 0;
  for (CFSoundResource* s = playing.nextSound; s != &playing;) {
    // Saved before stopOne, which takes s out of the ring and may delete it.
    CFSoundResource* next = s->nextSound;
    if (SoundID(s) == id) {
      stopOne(s);
      ++stopped;
    }
    s = next;
  }
  return stopped;
}

void CFSoundContext::fUpdate(float dt) {
  for (CFSoundResource* s = playing.nextSound; s != &playing;) {
    // Read before Update, so the walk does not depend on the links of s afterwards.
    CFSoundResource* next = s->nextSound;
    s->Update(dt);
    s = next;
  }
}

CFFactoryClass* ClassFactory_CFSoundContext() { return bkNew(BHEAPTAG_NEW_FECORE) CFSoundContext("CFSoundContext"); }
