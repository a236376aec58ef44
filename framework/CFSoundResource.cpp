/*
 * Plays one sample or sound patch of a package through the sound library. Load turns the name CRC
 * into a resource, Start picks a delay, Trigger obtains the play handle, and Update carries the
 * sound through fades, the end of a play and repeats. The phase lives in soundFlags:
 * FSOUND_STARTED means scheduled, FSOUND_SOUNDING means a play was triggered, FSOUND_HEARD means
 * the library has reported that play active. The handle is a patch instance or a channel depending
 * on whether patch is set, so code that uses it branches on patch first.
 */
#include "framework/CFSoundResource.h"

#include "framework/CFTransform.h"
#include "input/inputRandom.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "kernel/timer.h"
#include "sound/sample.h"
#include "sound/sound.h"
#include "sound/sound3d.h"
#include "sound/soundbank.h"
#include "sound/soundpatch.h"

namespace {
constexpr unsigned short kNewTag = BHEAPTAG_NEW_FECORE;  // module "feCore" with the new flag
}  // namespace

namespace {
constexpr float kDefaultNear = 900000.0f, kDefaultFar = 1000000.0f;

float msSince(uint64_t start) { return bkTimerToMilliseconds(bkTimerDelta(start, bkTimerRead())); }
}  // namespace

CFSoundResource::CFSoundResource(unsigned int packageCrc, unsigned int nameCrc) : nextSound(this), prevSound(this) {
  type = FRESCLIENT_SOUNDPATCH;
  nameCRC = nameCrc;
  SetPackageCRC(packageCrc);
}

CFSoundResource::~CFSoundResource() {
  if (transform) transform->Release(FREF_STRONG);
  transform = nullptr;
  fUnlinkSound();
}

// The neighbours are joined before the node links to itself, so a second call, or a call on a
// sound that was never in a list, changes nothing.
void CFSoundResource::fUnlinkSound() {
  prevSound->nextSound = nextSound;
  nextSound->prevSound = prevSound;
  nextSound = prevSound = this;
}

int CFSoundResource::Load(_TBPackageIndex* index) {
  CFResourceClient::Load(index);
  sample = nullptr;
  patch = nullptr;
  if (!index) return 0;
  // A sample wins over a patch of the same name; at most one of the two pointers is set
  // afterwards.
  sample = reinterpret_cast<_TBSample*>(bkFindResourceByCRC(EBRESTYPE_SAMPLE, nameCRC, index->id, BRESGROUP_KEEP, 1));
  if (!sample)
    patch = reinterpret_cast<_TBSoundPatch*>(
        bkFindResourceByCRC(EBRESTYPE_SOUNDPATCH, nameCRC, index->id, BRESGROUP_KEEP, 1));
  // A sound started before its resource was found had nothing to trigger, so it is scheduled
  // afresh with a new delay and a full repeat count.
  if (soundFlags & FSOUND_STARTED) Start();
  return (sample || patch) ? 1 : 0;
}

void CFSoundResource::Unload() {
  sample = nullptr;
  patch = nullptr;
  handle = -1;
  CFResourceClient::Unload();
}

CFResourceClient* CFSoundResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = new ("File", 0, kNewTag) CFSoundResource(0, 0u);
  return CFResourceClient::ReplicateResourceClient(target, mode);
}

// Handle 0 is a valid channel for a sample but means no instance for a patch, hence the two tests.
bool CFSoundResource::fPlaying() const { return patch ? handle != 0 && handle != -1 : (sample && handle >= 0); }

void CFSoundResource::fApplyVolume(int v) {
  if (!fPlaying()) return;
  if (patch) bsSetPatchVolume(unsigned(handle), v);
  else bsSetChannelVolume(handle, v);
}

void CFSoundResource::fStopPlaying() {
  if (patch) {
    if (handle != 0 && handle != -1) bsStopSoundPatch(unsigned(handle));
  } else if (handle >= 0) {
    bsStopChannel(handle);
  }
  // Without FSOUND_STARTED, Update returns at once until the next Start.
  handle = -1;
  soundFlags &= ~FSOUND_STARTED;
}

void CFSoundResource::Start() {
  soundFlags |= FSOUND_STARTED;
  // Clearing this puts Update back into its delay phase.
  soundFlags &= ~FSOUND_SOUNDING;
  // Reversed bounds collapse to minDelay, so the span below cannot be negative.
  if (!(maxDelay > minDelay)) maxDelay = minDelay;
  repeatsLeft = repeatCount;
  delayStart = bkTimerRead();
  if (maxDelay > minDelay) {
    const int r = biRandomDraw();
    // A draw of 0 gives minDelay and 32767 gives maxDelay. With bounds of 1 and 3 seconds, a draw
    // of 16383 gives about 2000 ms.
    currentDelay = 1000.0f * (minDelay + (maxDelay - minDelay) * float(r) / 32767.0f);
  } else {
    currentDelay = 0.0f;
    Trigger();
  }
}

void CFSoundResource::Trigger() {
  // The sound stays started here, so Update asks again once it has something to play and is no
  // longer silent.
  if ((soundFlags & FSOUND_SILENT) || (!sample && !patch)) return;
  soundFlags |= FSOUND_SOUNDING;
  soundFlags &= ~FSOUND_HEARD;
  triggerTime = bkTimerRead();
  const bool positional = (soundFlags & FSOUND_POSITIONAL) != 0;
  unsigned int playFlags = (soundFlags & FSOUND_PLAYFLAG200) ? 0x200u : 0u;
  if (positional && (soundFlags & FSOUND_PLAYFLAG400)) playFlags |= 0x400u;
  const bool ranged = (soundFlags & FSOUND_RANGESET) != 0;
  // The fields count only after SetRange has set FSOUND_RANGESET; until then the defaults are
  // passed.
  const float nearR = ranged ? nearRange : kDefaultNear, farR = ranged ? farRange : kDefaultFar;
  float* where = transform ? transform->position : position;
  if (positional && (soundFlags & FSOUND_TRACKING)) {
    handle = patch ? int32_t(bsPlayTrackingSoundPatch(patch, where, volume, 0, playFlags, nullptr, nullptr, nearR,
                                                      farR, nullptr))
                   : bsPlayTrackingSample(sample, where, volume, 0, playFlags, nullptr, nullptr, nearR, farR);
  } else if (positional) {
    handle = patch ? int32_t(bsPlayPositionalSoundPatch(patch, where, volume, 0, playFlags, nearR, farR, nullptr))
                   : bsPlayPositionalSample(sample, where, volume, 0, playFlags, nearR, farR);
  } else {
    handle = patch ? int32_t(bsPlaySoundPatch(patch, volume, 0, 0, playFlags, nullptr, nullptr))
                   : bsPlaySample(sample, volume, 0, 0, playFlags);
    // Starts the fade-in from silence; Update raises the volume from here.
    if (fadeInTime > 0.0f) fApplyVolume(0);
  }
  if (fPlaying()) {
    if (patch) bsSetPatchPitchShift(unsigned(handle), pitchLow, pitchHigh);
    else bsSetChannelPitchShift(handle, pitchLow, pitchHigh);
  } else {
    soundFlags &= ~FSOUND_SOUNDING;  // tried again on the next update
  }
}

void CFSoundResource::Update(float) {
  if (!(soundFlags & FSOUND_STARTED)) return;
  if (!(soundFlags & FSOUND_SOUNDING)) {
    if ((sample || patch) && msSince(delayStart) >= currentDelay) Trigger();
    return;
  }
  const float e = msSince(triggerTime);
  if (fadeInTime > 0.0f) {
    // The volume rises linearly: with volume 200 and a fade of 1000 ms, 250 ms after the trigger
    // gives 50.
    fApplyVolume(e >= fadeInTime ? volume : int(float(volume) * e / fadeInTime));
    if (e >= fadeInTime) fadeInTime = 0.0f;
  }
  if (fadeOutTime > 0.0f) {
    if (fadeInTime > 0.0f) {
      fApplyVolume(int(float(volume) * e / fadeInTime));
      fadeInTime = 0.0f;
    } else if (fadeOutStart == 0) {
      fadeOutStart = bkTimerRead();
    } else {
      // Falls linearly from the set volume: 500 ms into a 2000 ms fade k is 0.75, so volume 200
      // becomes 150.
      const float k = 1.0f - msSince(fadeOutStart) / fadeOutTime;
      if (k > 0.0f) {
        fApplyVolume(int(float(volume) * k));
      } else {
        fadeOutTime = 0.0f;
        fStopPlaying();
        return;
      }
    }
  }
  const int status = patch ? bsGetSoundPatchIDStatus(unsigned(handle)) : bsGetChannelStatus(handle);
  // A status of 0 before the first nonzero one means the play has not begun yet, not that it has
  // ended. Without FSOUND_HEARD a slow start would be taken for the end and use up a repeat.
  if (!(soundFlags & FSOUND_HEARD)) {
    if (status != 0) soundFlags |= FSOUND_HEARD;
    return;
  }
  if (status == 0) {
    if (repeatsLeft > 0 || repeatsLeft == -1) {
      // Start resets repeatsLeft to repeatCount, so the count is saved first and written back
      // reduced. A repeatCount of 2 gives three plays in all, each with its own delay.
      const int left = repeatsLeft;
      Start();
      repeatsLeft = left == -1 ? -1 : left - 1;
    } else if (fadeOutTime <= 0.0f) {
      Stop();
    }
    return;
  }
  if (patch && pitchLow != pitchHigh) bsSetPatchPitchShift(unsigned(handle), pitchLow, pitchHigh);
}

void CFSoundResource::Stop() {
  if (fadeOutTime > 0.0f) return;
  if (soundFlags & FSOUND_STARTED) fStopPlaying();
}

void CFSoundResource::SetRange(float nearR, float farR) {
  nearRange = nearR;
  farRange = farR;
  soundFlags |= FSOUND_RANGESET;
  if (!(soundFlags & FSOUND_STARTED) || !fPlaying()) return;
  if (patch) bsSetPatchRange(unsigned(handle), nearR, farR);
  else bsSetChannelRange(handle, nearR, farR);
}

void CFSoundResource::SetPitchShift(float low, float high) {
  pitchLow = low;
  pitchHigh = high;
  if (!(soundFlags & FSOUND_STARTED) || !fPlaying()) return;
  if (patch) bsSetPatchPitchShift(unsigned(handle), low, high);
  else bsSetChannelPitchShift(handle, low, high);
}

void CFSoundResource::SetVolume(int v) {
  // Stored even when nothing plays, since Trigger passes it to the next play.
  volume = v;
  if (soundFlags & FSOUND_STARTED) fApplyVolume(v);
}

void CFSoundResource::SetPosition(CFTransform* t) {
  if (t) t->AddRef(FREF_STRONG);  // before the release, which may drop the same transform
  if (transform) transform->Release(FREF_STRONG);
  transform = t;
  if (t) soundFlags |= FSOUND_POSITIONAL;
  else soundFlags &= ~FSOUND_POSITIONAL;
}

void CFSoundResource::SetPosition(const float* p) {
  if (transform) transform->Release(FREF_STRONG);
  transform = nullptr;
  for (int i = 0; i < 4; ++i) position[i] = p[i];
  soundFlags |= FSOUND_POSITIONAL;
}
