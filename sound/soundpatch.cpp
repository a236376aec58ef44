/*
 * Queues, stops, pauses and adjusts the entries of two fixed tables, one of single parts and one
 * of sequences. A play claims free slots, marks them BSPATCH_NEW and returns an ID shared by all
 * the parts it queued; no channel is taken until bUpdateSoundPatches reaches those slots. The
 * control calls then scan the tables for that ID. A slot's state, the table counters and the
 * patch's play count belong together, so a change to one way of freeing a slot has to keep all
 * three in step.
 */
#include "sound/soundpatch.h"

#include <cstring>

#include "sound/sound3d.h"

_TBSoundPartInstance bPlayingParts[BSOUND_MAX_PARTS];
_TBSoundSequenceInstance bPlayingSequences[BSOUND_MAX_SEQUENCES];
int bNumPlayingParts = 0, bNumPlayingSequences = 0;
uint32_t bSoundPartHandle = 1;
int bSoundPatchesInitialised = 0;

namespace {
bool matches(uint32_t id, uint32_t want) { return want == 0 || id == want; }
bool busy(int32_t state) { return state >= BSPATCH_NEW && state <= BSPATCH_FINISHING; }
// A part still BSPATCH_NEW is left out: its base levels and channel are not set until its first
// update.
bool active(int32_t state) { return state == BSPATCH_PLAYING || state == BSPATCH_PAUSED; }

// Skips 0 when the counter wraps, because 0 means every ID to matches and failure to those who
// start a patch.
void advanceHandle() {
  if (++bSoundPartHandle == 0) bSoundPartHandle = 1;
}

void lowerPlayCount(_TBSoundPatch* patch) {
  if (patch && patch->playCount) --patch->playCount;
}

// Frees a part's channel: stopped when busy, no longer patch-owned.
void releaseChannel(_TBSoundPartInstance& p) {
  if (p.channel < 0) return;
  bUpdateSoundChannelStatus(p.channel);
  TBSoundChannel& c = bSoundChannel[p.channel];
  if (c.state != 0) {
    bStopChannel(p.channel);
    c.state = 0;
    c.sample = nullptr;
  }
  c.statusFlags &= ~BSCHANNEL_PATCH;
  p.channel = -1;
}

void freeSequence(_TBSoundSequenceInstance& s) {
  s.state = BSPATCH_FREE;
  lowerPlayCount(s.patch);
  s.patch = nullptr;
  --bNumPlayingSequences;
}
}  // namespace

void bReleasePartInstance(_TBSoundPartInstance* p, bool countPlay) {
  releaseChannel(*p);
  // Tells the waiting sequence track that one of its parts is over; the track goes on when its
  // count is down to 0.
  if (p->trackCounter) --*p->trackCounter;
  p->trackCounter = nullptr;
  if (countPlay) lowerPlayCount(p->patch);
  p->state = BSPATCH_FREE;
  p->part = nullptr;
  --bNumPlayingParts;
}

void bInitSoundPatches() {
  // Must come before the tables are cleared, since the channel numbers needed to stop the samples
  // are stored in them.
  if (bSoundPatchesInitialised) bsStopSoundPatch(0);
  bSoundPatchesInitialised = 1;
  std::memset(static_cast<void*>(bPlayingParts), 0, sizeof bPlayingParts);
  std::memset(static_cast<void*>(bPlayingSequences), 0, sizeof bPlayingSequences);
  bNumPlayingParts = bNumPlayingSequences = 0;
  for (_TBSoundPartInstance& p : bPlayingParts) p.channel = -1;
}

unsigned int bsPlaySoundPatch(_TBSoundPatch* patch, int volume, int pan, int frequency, unsigned int flags,
                              _TBSoundPatch3dInfo* info, int* trackCounter) {
  if (!patch) return 0;
  // Read once before anything is queued, so fireEvent can set the counter and have the patch play
  // under a sequence's ID.
  const uint32_t id = bSoundPartHandle;
  if (patch->kind != 0) {
    for (_TBSoundSequenceInstance& s : bPlayingSequences) {
      if (s.state != BSPATCH_FREE) continue;
      s.patch = patch;
      s.state = BSPATCH_NEW;
      s.id = id;
      if (info) s.info = *info;
      else std::memset(&s.info, 0, sizeof s.info);
      s.flags = flags;
      s.frequency = frequency;
      s.pan = pan;
      s.volume = volume;
      s.pitchShift = 0.0f;
      advanceHandle();
      ++bNumPlayingSequences;
      ++patch->playCount;
      return id;
    }
    return 0;
  }
  int taken = 0;
  for (uint32_t k = 0; k < patch->count; ++k) {
    _TBSoundPartInstance* p = nullptr;
    for (_TBSoundPartInstance& candidate : bPlayingParts) {
      if (candidate.state == BSPATCH_FREE) {
        p = &candidate;
        break;
      }
    }
    // With the table full the rest is dropped, but parts already queued still play: five parts and
    // three free slots give three.
    if (!p) break;
    _TBSoundPart* part = &patch->parts[k];
    p->part = part;
    p->state = BSPATCH_NEW;
    p->user.flags = 0;
    p->patch = patch;
    p->id = id;
    p->trackCounter = trackCounter;
    if (info) p->info = *info;
    else std::memset(&p->info, 0, sizeof p->info);
    p->playFlags = flags;
    p->playFrequency = frequency;
    p->playPan = pan;
    p->playVolume = volume;
    p->pitchShift = 0.0f;
    // Set in both places because bStartPatchPart passes playFlags for a plain part and info.flags
    // for a positional or tracking one.
    if (patch->flags & 0x100) {
      p->playFlags |= BSPLAY_NOSENDS;
      p->info.flags |= BSPLAY_NOSENDS;
    }
    p->channel = -1;
    p->sample = part->sample;
    ++bNumPlayingParts;
    // The track counter needs no decrement here: it is raised only at a part's first update, which
    // this one never gets.
    if (!p->sample) {
      // A part whose sample is missing is silent: released at once.
      p->trackCounter = nullptr;
      p->state = BSPATCH_FREE;
      p->part = nullptr;
      --bNumPlayingParts;
      continue;
    }
    ++taken;
  }
  if (taken) ++patch->playCount;
  advanceHandle();
  return taken ? id : 0;
}

unsigned int bsPlayPositionalSoundPatch(_TBSoundPatch* patch, float* position, int volume, int frequency,
                                        unsigned int flags, float nearRange, float farRange, int*) {
  if (!patch || !position) return 0;
  float dx = position[0] - bSoundListenerPosition[0], dy = position[1] - bSoundListenerPosition[1],
        dz = position[2] - bSoundListenerPosition[2];
  // Squares are compared to avoid a root: an offset of 6, 8, 0 with a far range of 10 gives 100 <=
  // 100 and plays. The negated form also turns away a NaN distance.
  if (!(dx * dx + dy * dy + dz * dz <= farRange * farRange)) return 0;
  _TBSoundPatch3dInfo info{};
  std::memcpy(info.position, position, sizeof info.position);
  info.nearRange = nearRange;
  info.farRange = farRange;
  info.flags = flags;
  info.volume = volume;
  info.frequency = frequency;
  info.kind = 1;
  return bsPlaySoundPatch(patch, volume, 0, frequency, flags, &info, nullptr);
}

unsigned int bsPlayTrackingSoundPatch(_TBSoundPatch* patch, float* position, int volume, int frequency,
                                      unsigned int flags, TBSoundPositionCallback callback, void* context,
                                      float nearRange, float farRange, int*) {
  if (!patch || !position) return 0;
  _TBSoundPatch3dInfo info{};
  std::memcpy(info.position, position, sizeof info.position);
  // The pointer itself is kept and, without a callback, handed to the channel at the start, so the
  // vector must stay valid while the sound plays.
  info.trackedPosition = position;
  info.nearRange = nearRange;
  info.farRange = farRange;
  info.flags = flags;
  info.volume = volume;
  info.frequency = frequency;
  info.kind = 2;
  info.callback = callback;
  info.context = context;
  return bsPlaySoundPatch(patch, volume, 0, frequency, flags, &info, nullptr);
}

int bsStopSoundPatch(unsigned int id) {
  int stopped = 0;
  for (_TBSoundSequenceInstance& s : bPlayingSequences) {
    if (!busy(s.state) || !matches(s.id, id)) continue;
    freeSequence(s);
    ++stopped;
  }
  for (_TBSoundPartInstance& p : bPlayingParts) {
    if (!busy(p.state) || !matches(p.id, id)) continue;
    releaseChannel(p);
    p.state = BSPATCH_FREE;
    p.part = nullptr;
    // A counter set by fireEvent belongs to a sequence with the same ID, already freed by the loop
    // above, so nothing waits for it.
    p.trackCounter = nullptr;
    lowerPlayCount(p.patch);
    --bNumPlayingParts;
    ++stopped;
  }
  return stopped;
}

int bsStopAllSoundPatches() { return bsStopSoundPatch(0); }

void bsStopPatchInstances(_TBSoundPatch* patch) {
  for (_TBSoundSequenceInstance& s : bPlayingSequences) {
    // Stops by ID, not by slot, so a sequence that launched the patch ends with all its other
    // parts. Slots freed this way fail the busy test when the loop reaches them.
    if (busy(s.state) && s.patch == patch) bsStopSoundPatch(s.id);
  }
  for (_TBSoundPartInstance& p : bPlayingParts) {
    if (busy(p.state) && p.patch == patch) bsStopSoundPatch(p.id);
  }
}

int bsPauseSoundPatch(unsigned int id, int pause) {
  int changed = 0;
  for (_TBSoundSequenceInstance& s : bPlayingSequences) {
    if (!matches(s.id, id)) continue;
    if (pause && (s.state == BSPATCH_NEW || s.state == BSPATCH_PLAYING)) {
      // A sequence paused before its first update goes back to BSPATCH_NEW and so is still
      // initialised on resuming.
      s.savedState = s.state;
      s.state = BSPATCH_PAUSED;
      ++changed;
    } else if (!pause && s.state == BSPATCH_PAUSED) {
      s.state = s.savedState;
      ++changed;
    }
  }
  for (_TBSoundPartInstance& p : bPlayingParts) {
    if (!matches(p.id, id)) continue;
    if (pause && (p.state == BSPATCH_NEW || p.state == BSPATCH_PLAYING)) {
      p.savedState = p.state;
      p.state = BSPATCH_PAUSED;
      if (p.channel >= 0 && bsGetChannelStatus(p.channel) == 1) {
        bPauseChannel(p.channel, 1);
        bSoundChannel[p.channel].state = 2;
      }
      ++changed;
    } else if (!pause && p.state == BSPATCH_PAUSED) {
      p.state = p.savedState;
      if (p.channel >= 0 && bSoundChannel[p.channel].state == 2) {
        bPauseChannel(p.channel, 0);
        bSoundChannel[p.channel].state = 1;
      }
      ++changed;
    }
  }
  return changed;
}

int bsPauseAllSoundPatches(int pause) { return bsPauseSoundPatch(0, pause); }

int bsGetSoundPatchIDStatus(unsigned int id) {
  for (const _TBSoundSequenceInstance& s : bPlayingSequences) {
    if (s.id != id) continue;
    // Freed slots keep their ID, so a finished sequence is still found here until the slot is
    // reused.
    if (s.state == BSPATCH_FREE) return 0;
    return s.state == BSPATCH_PAUSED ? 3 : 2;
  }
  int holding = 0, paused = 0, free = 0;
  for (const _TBSoundPartInstance& p : bPlayingParts) {
    if (p.id != id) continue;
    ++holding;
    paused += p.state == BSPATCH_PAUSED;
    free += p.state == BSPATCH_FREE;
  }
  if (!holding || free == holding) return 0;
  // Paused needs every slot with the ID to be paused; any other mix that is not wholly free counts
  // as playing.
  if (paused == holding) return 3;
  return 2;
}

void bsSetPatchVolume(unsigned int id, int volume) {
  int status = bsGetSoundPatchIDStatus(id);
  if (status != 2 && status != 3) return;
  for (_TBSoundPartInstance& p : bPlayingParts) {
    if (p.id != id || !active(p.state)) continue;
    p.playVolume = volume;
    // Recomputed without the random variation drawn at the start. With volume 200 and a part
    // volume of 128 this gives 100.
    p.baseVolume = (volume * p.part->volume) >> 8;
    if (p.info.kind == 2 && p.channel >= 0) {
      bSoundChannel[p.channel].requestedVolume = static_cast<uint16_t>(volume < 0 ? 0 : volume > 255 ? 255 : volume);
    }
  }
}

void bsSetPatchRange(unsigned int id, float nearRange, float farRange) {
  int status = bsGetSoundPatchIDStatus(id);
  if (status != 2 && status != 3) return;
  for (_TBSoundPartInstance& p : bPlayingParts) {
    if (p.id != id || !active(p.state) || p.channel < 0) continue;
    bsSetChannelRange(p.channel, nearRange, farRange);
    // bUpdatePatchPart adds the envelope's pan to this value, so it has to follow the pan the new
    // range gave the channel.
    p.positionalPan = bSoundChannel[p.channel].pan;
  }
}

void bsSetPatchPitchShift(unsigned int id, float pitchShift) {
  int status = bsGetSoundPatchIDStatus(id);
  if (status != 2 && status != 3) return;
  for (_TBSoundPartInstance& p : bPlayingParts) {
    // BSPATCH_NEW is included because fireEvent calls this straight after queuing, before the
    // parts have started.
    if (p.id == id && p.state >= BSPATCH_NEW && p.state <= BSPATCH_PAUSED) p.pitchShift = pitchShift;
  }
  for (_TBSoundSequenceInstance& s : bPlayingSequences) {
    if (s.id == id && s.state >= BSPATCH_NEW && s.state <= BSPATCH_PAUSED) s.pitchShift = pitchShift;
  }
}

void bsSetPatchPitchShift(unsigned int id, float pitchShift, float distancePitchShift) {
  int status = bsGetSoundPatchIDStatus(id);
  if (status != 2 && status != 3) return;
  for (_TBSoundPartInstance& p : bPlayingParts) {
    if (p.id == id && active(p.state) && p.channel >= 0) bsSetChannelPitchShift(p.channel, pitchShift, distancePitchShift);
  }
}

int bsSetSoundPatchUserParams(unsigned int id, _TBSoundPatchUserParams* params) {
  if (!params) return 0;
  int count = 0;
  for (_TBSoundPartInstance& p : bPlayingParts) {
    if (!busy(p.state) || !matches(p.id, id)) continue;
    // Replaces the whole set, flags included: an override missing from the new flags is no longer
    // applied.
    p.user = *params;
    ++count;
  }
  return count;
}
