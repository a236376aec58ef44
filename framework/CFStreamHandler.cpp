/*
 * Plays audio streams in named groups. PlayStream queues a handle from a fixed pool at the end of
 * a ring, and startStreams later hands it to the kernel as its group's current or next stream.
 * fUpdate, the per-frame step, advances fades, then emitters, then starts what is queued. Stops go
 * through fStopStream, which also promotes the next stream, re-queues kept handles and frees pool
 * slots. Groups have levels: a push sets the playing streams aside and a pop brings them back. The
 * kernel reports back through TessaryStreamCallback.
 */
#include "framework/CFStreamHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/CFEnvVars.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "sound/sound3d.h"

// The static TessaryStreamCallback reaches the handler through this pointer, so it has to be set
// for a stream that ends by itself to be released.
CFStreamHandler* feStreamHandler = nullptr;

namespace {
constexpr unsigned short kMallocTag = BHEAPTAG_MALLOC_FECORE;  // module 13, malloc

template <typename T>
void makeSentinel(T& s) {
  // An empty list is a sentinel linked to itself, so inserting and unlinking need no null checks
  // and a walk ends on reaching the sentinel again.
  s.next = s.prev = &s;
}

// Relies on the order of the state enum. fStopStream uses it to tell a handle already given to the
// kernel from one still counted in its group's pending.
bool heldSlot(int state) { return state >= EFSTREAM_PREPARED && state <= EFSTREAM_PLAYING; }

int trackCount(const _TFStreamHandle* h) { return h->stream ? int(h->stream->trackCount) : 1; }

// Moves towards the target without overshooting: 0.9 towards 1.0 with step 0.2 gives 1.0. A step
// of 0 leaves the value alone.
float approach(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}
}  // namespace

CFStreamHandler::CFStreamHandler() {
  std::memset(static_cast<void*>(&ring), 0, sizeof ring);
  std::memset(static_cast<void*>(&groups), 0, sizeof groups);
  std::memset(static_cast<void*>(&emitters), 0, sizeof emitters);
  makeSentinel(ring);
  makeSentinel(groups);
  makeSentinel(emitters);
}

// The order matters: streams stop while their packages are still open, and emitters go before the
// pool their handles point into is freed.
CFStreamHandler::~CFStreamHandler() {
  while (ring.next != &ring) {
    _TFStreamHandle* h = ring.next;
    // fStopStream returns 0 without unlinking when another stop is in progress; leaving the loop
    // then avoids spinning on the same handle.
    if (!fStopStream(h, 0, false)) break;
  }
  while (emitters.next != &emitters) {
    _TFStreamEmitter* e = emitters.next;
    RemoveStreamEmitter(e);
  }
  bkHeapFree(handles);
  handles = nullptr;
  maxs = 0;
  for (int i = 0; i < 16; ++i) {
    if (!packages[i]) continue;
    bDeletePackageResources(packages[i]->id, 0x100);
    bkClosePackage(packages[i]);
    packages[i] = nullptr;
  }
  // Groups are freed too, so that shutdown reports no leak.
  while (groups.next != &groups) {
    _TFStreamGroup* g = groups.next;
    g->prev->next = g->next;
    g->next->prev = g->prev;
    delete g;
  }
}

// Call this only while the ring is empty, because the ring links nodes inside the pool that is
// freed here. A count of 0 leaves no pool, and PlayStream then returns null.
void CFStreamHandler::fInitialise() {
  int count = feEnvGetInt("maxstreams", "maxs", 16);
  // The upper bound is what the 16-bit maxs can hold.
  count = std::clamp(count, 0, 0x7FFF);
  bkHeapFree(handles);
  handles = count ? static_cast<_TFStreamHandle*>(bkMalloc(sizeof(_TFStreamHandle) * size_t(count), kMallocTag))
                  : nullptr;
  maxs = handles ? int16_t(count) : 0;
  // Zeroed flags mark each slot as free.
  if (handles) std::memset(static_cast<void*>(handles), 0, sizeof(_TFStreamHandle) * size_t(count));
}

// Takes the first free of 16 slots and returns 0 when there is none. A name already loaded is not
// looked for, so loading it again takes another slot, and RemoveStreamPackage gives up one slot
// per call.
int CFStreamHandler::LoadStreamPackage(const char* name) {
  if (!name) return 0;
  int slot = -1;
  for (int i = 0; i < 16 && slot < 0; ++i)
    if (!packages[i]) slot = i;
  if (slot < 0) return 0;
  _TBPackageIndex* index = bkOpenPackage(name);
  if (!index) return 0;
  packages[slot] = index;
  packageCrcs[slot] = bkStringLwrCRC(name, 0);
  bLoadPackageResources(index, 0x100, BRESGROUP_KEEP, 0);
  return 1;
}

int CFStreamHandler::RemoveStreamPackage(const char* name) {
  if (!name) return 0;
  const uint32_t crc = bkStringLwrCRC(name, 0);
  for (int i = 0; i < 16; ++i) {
    if (!packages[i] || packageCrcs[i] != crc) continue;
    // No handle may keep a stream that is about to go.
    const uint32_t id = packages[i]->id;
    for (_TFStreamHandle* h = ring.next; h != &ring;) {
      // Saved first, because fStopStream clears the links of a handle it releases.
      _TFStreamHandle* next = h->next;
      if (h->stream && bkPackageIDEqual(h->stream->resource.package, id)) fStopStream(h, 0, false);
      h = next;
    }
    bDeletePackageResources(id, 0xFFFFFFFF);
    bkClosePackage(packages[i]);
    packages[i] = nullptr;
    packageCrcs[i] = 0;
    return 1;
  }
  return 0;
}

_TFStreamGroup* CFStreamHandler::FindGroup(unsigned int crc) {
  for (_TFStreamGroup* g = groups.next; g != &groups; g = g->next)
    if (g->crc == crc) return g;
  return nullptr;
}

// Only queues the request; the kernel stream starts in a later startStreams. Returns null for an
// unknown group, an unknown stream or a full pool. The returned handle is a pool slot that is
// reused once the stream ends, so a caller must drop it then.
_TFStreamHandle* CFStreamHandler::PlayStream(unsigned int streamCrc, unsigned int groupCrc, EFStreamPlayMode mode,
                                             unsigned int flags, float fadeTime, float speed,
                                             TFStreamCallback callback, void* user, int tag) {
  _TFStreamGroup* g = FindGroup(groupCrc);
  if (!g) {
    bkPrintf("CFStreamHandler::PlayStream: ERROR - no stream group 0x%08X\n", groupCrc);
    return nullptr;
  }
  // The other streams of this level are stopped before the lookup below, so they go even when the
  // requested stream is not found.
  if (!(flags & FSTREAMREQ_KEEPOTHERS)) {
    for (_TFStreamHandle* h = ring.next; h != &ring;) {
      _TFStreamHandle* next = h->next;
      if (h->group == g && h->groupLevel == g->level) fStopStream(h, fadeTime, false);
      h = next;
    }
    g->paused = 0;
  }
  auto* stream = reinterpret_cast<_TBAudioStream*>(bkFindResourceByCRC(EBRESTYPE_AUDIOSTREAM, streamCrc, 0, 0, 0));
  if (!stream) return nullptr;
  // The level scales the volume from 0 to 1. Fading modes begin silent, the others at full level.
  float level = 1.0f;
  if (mode == EFSTREAMMODE_CROSSFADE || mode == EFSTREAMMODE_FADEIN) level = 0.0f;
  if (mode == EFSTREAMMODE_IMMEDIATE) fadeTime = 0.0f;

  _TFStreamHandle* h = nullptr;
  for (int i = 0; i < maxs && !h; ++i)
    if (!(handles[i].flags & FSTREAMH_INUSE)) h = &handles[i];
  if (!h) return nullptr;
  // pending counts the queued requests of the group's current level. It drops when one starts or
  // is released, and startStreams skips a group at 0.
  ++g->pending;
  std::memset(static_cast<void*>(h), 0, sizeof *h);
  // Added at the tail, so firstQueued serves requests in the order they came.
  h->prev = ring.prev;
  h->next = &ring;
  ring.prev->next = h;
  ring.prev = h;
  h->group = g;
  // Ties the request to the level it was made on; after a push it is passed over until its level
  // returns.
  h->groupLevel = g->level;
  h->stream = stream;
  h->callback = callback;
  h->user = user;
  h->mode = mode;
  h->state = EFSTREAM_QUEUED;
  h->fadeLevel = level;
  // Level change per second: a fade of 2 seconds gives 0.5.
  h->fadeRate = fadeTime > 0.0f ? 1.0f / fadeTime : 0.0f;
  h->flags = FSTREAMH_INUSE | ((flags & FSTREAMREQ_NOENDFADE) ? FSTREAMH_NOENDFADE : 0u) |
             ((flags & FSTREAMREQ_STARTPAUSED) ? FSTREAMH_STARTPAUSED : 0u) |
             ((flags & FSTREAMREQ_YIELDING) ? FSTREAMH_YIELDING : 0u) |
             ((flags & FSTREAMREQ_KERNEL80) ? FSTREAMH_KERNEL80 : 0u) |
             ((flags & FSTREAMREQ_KERNEL100) ? FSTREAMH_KERNEL100 : 0u);
  h->speed = speed;
  h->tag = tag;
  for (int c = 0; c < 4; ++c) h->volume[c] = h->targetVolume[c] = 1.0f;
  return h;
}

void CFStreamHandler::StopStream(_TFStreamHandle* h, float fadeTime) { fStopStream(h, fadeTime, false); }

// The handle must have been started: the decrement pairs with the increment in startStreams, which
// limits how many streams run.
void CFStreamHandler::stopKernelStream(_TFStreamHandle* h) {
  bsStopAudioStream(h->stream);
  bsSetAudioStreamData(h->stream, nullptr);
  --activeStreams;
  h->state = EFSTREAM_STOPPED;
}

// Stops a handle now, or begins a fade when fadeTime is positive and the stream is audible. With
// keep, the handle goes back to the queue instead of being released. Returns 0 when nothing was
// done.
int CFStreamHandler::fStopStream(_TFStreamHandle* h, float fadeTime, bool keep) {
  // Stopping a kernel stream may lead back here through TessaryStreamCallback. The counter turns
  // such a nested call into a no-op, so the handle is not torn down twice. It also ignores stops
  // requested from a callback made below.
  if (stopping || !h || !(h->flags & FSTREAMH_INUSE)) return 0;
  ++stopping;
  // Read before the switch, since stopKernelStream overwrites the state.
  const bool held = heldSlot(h->state);
  auto setKeep = [h](bool on) { h->flags = on ? h->flags | FSTREAMH_KEEP : h->flags & ~FSTREAMH_KEEP; };
  switch (h->state) {
    case EFSTREAM_STOPPED:
    case EFSTREAM_QUEUED:
      setKeep(keep);
      break;
    case EFSTREAM_PREPARED:
    case EFSTREAM_READY:
      stopKernelStream(h);
      setKeep(keep);
      break;
    case EFSTREAM_FADINGOUT:
      // A stream already fading takes the new speed from its present level and loses its keep
      // mark. This early return, like the one below, has to lower the counter itself.
      if (fadeTime > 0.0f) {
        h->fadeRate = 1.0f / fadeTime;
        setKeep(false);
        --stopping;
        return 1;
      }
      stopKernelStream(h);
      // The end of a fade started with keep re-queues the handle (a pushed group's stream comes back).
      setKeep(fadeCompleteKeep);
      break;
    case EFSTREAM_FADINGIN:
    case EFSTREAM_PLAYING:
      if (fadeTime > 0.0f) {
        h->state = EFSTREAM_FADINGOUT;
        h->fadeRate = 1.0f / fadeTime;
        setKeep(keep);
        --stopping;
        return 1;
      }
      stopKernelStream(h);
      setKeep(keep);
      break;
    default:
      break;
  }
  _TFStreamGroup* g = h->group;
  // The current stream is ending, so the next one takes its place. One that is READY sits halted
  // and is let go here; one still PREPARED becomes current and starts when its READY callback
  // arrives.
  if (g && g->current == h) {
    _TFStreamHandle* n = g->nextHandle;
    if (n && n->state == EFSTREAM_READY) {
      if (h->flags & FSTREAMH_STARTPAUSED) {
        g->paused = 1;
        h->flags &= ~FSTREAMH_STARTPAUSED;
      } else {
        bsClearAudioStreamFlags(n->stream, BSTREAM_HALTED);
        n->state = EFSTREAM_FADINGIN;
      }
      // The owner of a follow-on hears READY at the hand-over, because TessaryStreamCallback only
      // marks a handle that is not yet current.
      if (n->callback) n->callback(n, BSTREAMCB_READY, nullptr, n->user);
    }
    g->current = g->nextHandle;
    g->nextHandle = nullptr;
  } else if (g && g->nextHandle == h) {
    g->nextHandle = nullptr;
  }
  if (h->flags & FSTREAMH_KEEP) {
    // A kept handle stays in the ring with its settings, so startStreams can pick it again.
    if (held) h->state = EFSTREAM_QUEUED;
  } else {
    // Only a handle that never left the queue is still counted; a started one was taken off in
    // startStreams.
    if (!held && g) --g->pending;
    h->prev->next = h->next;
    h->next->prev = h->prev;
    h->prev = h->next = nullptr;
    h->state = EFSTREAM_STOPPED;
    // Clearing FSTREAMH_INUSE is what returns the slot to the pool.
    h->flags = 0;
    // The pool slot may be taken by another request: emitters must not keep it.
    for (_TFStreamEmitter* e = emitters.next; e != &emitters; e = e->next) {
      if (e->handle != h) continue;
      e->handle = nullptr;
      e->master = nullptr;
      e->flags &= ~FSTREAMEM_SOUNDING;
    }
  }
  --stopping;
  return 1;
}

// Channel -1 means all tracks. The rate covers a full 0 to 1 change in the given seconds, so
// smaller changes finish sooner: with time 2 the rate is 0.5, and going from 1 to 0.5 takes one
// second. The kernel gets the value at the next fUpdateStreamVolume.
int CFStreamHandler::SetStreamVolume(_TFStreamHandle* h, float volume, int channel, float time) {
  if (!h) return 1;
  const int first = channel == -1 ? 0 : std::clamp(channel, 0, 3), last = channel == -1 ? trackCount(h) : first + 1;
  for (int c = first; c < last; ++c) {
    h->targetVolume[c] = volume;
    if (time == 0.0f) {
      h->volume[c] = volume;
      h->volumeRate[c] = 0.0f;
    } else {
      h->volumeRate[c] = 1.0f / time;
    }
  }
  return 1;
}

int CFStreamHandler::SetStreamPan(_TFStreamHandle* h, float pan, int channel, float time) {
  if (!h) return 1;
  const int first = channel == -1 ? 0 : std::clamp(channel, 0, 3), last = channel == -1 ? trackCount(h) : first + 1;
  for (int c = first; c < last; ++c) {
    h->targetPan[c] = pan;
    if (time == 0.0f) {
      h->pan[c] = pan;
      h->panRate[c] = 0.0f;
    } else {
      h->panRate[c] = 1.0f / time;
    }
  }
  return 1;
}

// Seconds of playing time at the handle's speed: 60000 ms at speed 2 gives 30. A missing stream or
// a speed of 0 or less gives 0.
float CFStreamHandler::GetStreamLength(_TFStreamHandle* h) {
  if (!h || !h->stream || h->speed <= 0.0f) return 0.0f;
  const float samples = h->stream->lengthMs * float(h->stream->sampleRate) / 1000.0f;
  return samples / (h->speed * float(h->stream->sampleRate));
}

float CFStreamHandler::GetStreamTimeLeft(_TFStreamHandle* h) { return h ? GetStreamLength(h) - h->elapsed : 0.0f; }

// Moves volumes and pans by dt, then sends them to the kernel with the frequency. A dt of 0 sends
// the present values without moving them, as UpdateAllStreamVolumes does.
void CFStreamHandler::fUpdateStreamVolume(_TFStreamHandle* h, float dt) {
  const int channels = trackCount(h);
  for (int c = 0; c < channels; ++c) {
    h->volume[c] = approach(h->volume[c], h->targetVolume[c], h->volumeRate[c] * dt);
    h->pan[c] = approach(h->pan[c], h->targetPan[c], h->panRate[c] * dt);
  }
  const int groupVolume = h->group ? h->group->volume : 127;
  if (channels == 1) {
    // Fade, track and group volume multiply: 0.5 * 0.8 * 127 is sent as 50. The clamp comes first
    // because a fade may end slightly below 0, and converting a negative float to unsigned is
    // undefined.
    bsSetAudioStreamVolume(h->stream, unsigned(std::max(0.0f, h->fadeLevel * h->volume[0] * float(groupVolume))), 0,
                           -1);
  } else {
    for (int c = 0; c < channels; ++c)
      bsSetAudioStreamVolume(h->stream, unsigned(std::max(0.0f, h->fadeLevel * h->volume[c] * float(groupVolume))),
                             int(h->pan[c] * 255.0f), c);
  }
  float rate = float(h->stream->sampleRate) * h->speed;
  // The time scale changes the pitch with the speed: a scale of 0.5 halves the frequency.
  if (feSystem && feSystem->timeScaleOn) rate *= feSystem->timeScale;
  bsSetAudioStreamFrequency(h->stream, unsigned(std::max(0.0f, rate)));
}

void CFStreamHandler::UpdateAllStreamVolumes() {
  for (_TFStreamHandle* h = ring.next; h != &ring; h = h->next)
    if (h->stream && h->stream->state == BSTREAM_PLAYING) fUpdateStreamVolume(h, 0.0f);
}

// The oldest waiting request of the group's current level; those set aside by a push have a lower
// level and are skipped.
_TFStreamHandle* CFStreamHandler::firstQueued(_TFStreamGroup* g) {
  for (_TFStreamHandle* h = ring.next; h != &ring; h = h->next)
    if (h->group == g && h->groupLevel == g->level && h->state == EFSTREAM_QUEUED) return h;
  return nullptr;
}

void CFStreamHandler::updateGroupHandle(_TFStreamGroup* g, _TFStreamHandle* h, bool isCurrent, float dt) {
  // A halted or starting stream does not count time.
  if (!h->stream || h->stream->state != BSTREAM_PLAYING) return;
  h->elapsed += dt;
  fUpdateStreamVolume(h, dt);
  switch (h->state) {
    case EFSTREAM_FADINGIN:
      h->fadeLevel += dt * h->fadeRate;
      // A stream that begins at full level, as a FOLLOW one does, passes to PLAYING on its first
      // update here.
      if (h->fadeLevel >= 1.0f) {
        h->fadeLevel = 1.0f;
        h->state = EFSTREAM_PLAYING;
      }
      break;
    case EFSTREAM_FADINGOUT:
      h->fadeLevel -= dt * h->fadeRate;
      if (h->fadeLevel < 0.0f) {
        const bool kept = (h->flags & FSTREAMH_KEEP) != 0;
        // fStopStream takes the keep choice for a fading stream from this member, not from its
        // argument. It is set just for this call, so any other immediate stop of a fading stream
        // releases it.
        fadeCompleteKeep = kept;
        fStopStream(h, 0, false);
        fadeCompleteKeep = false;
        // The re-queued handle counts again only on the group's current level. One set aside by a
        // push is counted by PopStreamGroup when its level returns.
        if (isCurrent && kept && h->groupLevel == g->level) ++g->pending;
      }
      break;
    case EFSTREAM_PLAYING: {
      if (!isCurrent || (h->flags & FSTREAMH_NOENDFADE)) break;
      // The end fade starts one second earlier than its own length: with a fade of 2 seconds, when
      // 3 seconds or less are left.
      const float lead = h->fadeRate > 0.0f ? 1.0f / h->fadeRate + 1.0f : 0.0f;
      if (GetStreamTimeLeft(h) > lead) break;
      bool fade = h->mode == EFSTREAMMODE_CROSSFADE || h->mode == EFSTREAMMODE_FADEIN;
      if (!fade && !g->nextHandle) {
        _TFStreamHandle* q = firstQueued(g);
        // A waiting crossfade makes this stream fade too, whatever its own mode, since
        // startStreams holds the crossfade back until the current stream fades out.
        fade = q && q->mode == EFSTREAMMODE_CROSSFADE;
      }
      if (fade) h->state = EFSTREAM_FADINGOUT;
      break;
    }
    default:
      break;
  }
}

// Emitters come before startStreams, so a request an emitter makes can start in the same update. A
// paused group is skipped, which freezes its fades and elapsed time.
void CFStreamHandler::fUpdate() {
  const float dt = CFSystem::deltaTDebugSeconds;
  for (_TFStreamGroup* g = groups.next; g != &groups; g = g->next) {
    if (g->paused) {
      // A stream that was still starting when its group paused (a request started paused) ignored
      // the halt; it is halted once it plays.
      if (_TFStreamHandle* c = g->current)
        if (c->stream && c->stream->state == BSTREAM_PLAYING && c->state != EFSTREAM_PREPARED)
          bsSetAudioStreamFlags(c->stream, BSTREAM_HALTED);
      continue;
    }
    if (g->current) updateGroupHandle(g, g->current, true, dt);
    // Read again after the call above: if the current stream ended there, the next one is already
    // current and this is null, so it is not advanced twice.
    if (g->nextHandle) updateGroupHandle(g, g->nextHandle, false, dt);
  }
  updateEmitters();
  startStreams();
}

void CFStreamHandler::startStreams() {
  // At most two kernel streams run at once, and a loading package takes one of those places. With
  // one stream active during a load, free is 0.
  int free = 2 - activeStreams;
  // The isPackageLoading hook, when set, replaces the package handler's answer.
  const bool loading = isPackageLoading ? isPackageLoading() != 0 : fePackageHandler && fePackageHandler->IsLoading();
  if (loading) --free;
  _TFStreamHandle* giveWay = nullptr;
  if (free <= 0) {
    // With no room, a yielding stream that is prepared but not yet audible can give up its place.
    for (_TFStreamHandle* h = ring.next; h != &ring && !giveWay; h = h->next)
      if ((h->flags & FSTREAMH_YIELDING) && (h->state == EFSTREAM_PREPARED || h->state == EFSTREAM_READY)) giveWay = h;
    if (!giveWay) return;
  }
  for (_TFStreamGroup* g = groups.next; g != &groups; g = g->next) {
    // A group holds one current and one next stream, so nothing more starts until the next one has
    // moved up.
    if (g->pending <= 0 || g->nextHandle) continue;
    _TFStreamHandle* h = firstQueued(g);
    if (!h) continue;
    // A paused group may still prepare a FOLLOW request, because its stream is held halted until
    // released.
    if (g->paused && h->mode != EFSTREAMMODE_FOLLOW) continue;
    const bool needsRoom = free <= 0;
    // A yielding request never pushes out another yielding one; otherwise the two could keep
    // replacing each other.
    if (needsRoom && (!giveWay || (h->flags & FSTREAMH_YIELDING))) continue;
    unsigned int startFlags = 0;
    bool asNext = false;
    switch (h->mode) {
      case EFSTREAMMODE_CROSSFADE:
        // A crossfade waits until the current stream is fading out, then runs beside it as the
        // next stream. With no current stream it starts as the current one.
        if (g->current && g->current->state != EFSTREAM_FADINGOUT) continue;
        asNext = g->current != nullptr;
        h->state = EFSTREAM_FADINGIN;
        break;
      case EFSTREAMMODE_FADEIN:
        if (g->current) continue;
        h->state = EFSTREAM_FADINGIN;
        break;
      case EFSTREAMMODE_IMMEDIATE:
        if (g->current) continue;
        h->state = EFSTREAM_PLAYING;
        break;
      case EFSTREAMMODE_FOLLOW:
        asNext = g->current != nullptr;
        h->state = EFSTREAM_PREPARED;
        startFlags |= BSTREAM_PREPARE;
        break;
      default:
        continue;
    }
    if (needsRoom) {
      // Stopped with keep, so the stream that gave way returns to the queue instead of being lost.
      fStopStream(giveWay, 0, true);
      giveWay = nullptr;
    }
    // Set before the play call, because the callback compares the handle with the group's current
    // stream.
    if (asNext) g->nextHandle = h;
    else g->current = h;
    --g->pending;
    if (g->staticData) bsSetAudioStreamData(h->stream, g->staticData);
    if (h->flags & FSTREAMH_KERNEL80) startFlags |= 0x02000000;
    if (h->flags & FSTREAMH_KERNEL100) startFlags |= 0x400;
    const bool full = h->mode == EFSTREAMMODE_IMMEDIATE || h->mode == EFSTREAMMODE_FOLLOW;
    const unsigned volume = unsigned(full ? float(g->volume) : h->fadeLevel * float(g->volume));
    const unsigned frequency = unsigned(h->speed * float(h->stream->sampleRate));
    if (!bsPlayAudioStream(h->stream, startFlags, volume, 0, frequency, TessaryStreamCallback, h, h->tag)) {
      // The kernel refused: the request waits for a later update.
      bsSetAudioStreamData(h->stream, nullptr);
      if (asNext) g->nextHandle = nullptr;
      else g->current = nullptr;
      h->state = EFSTREAM_QUEUED;
      // Undoes the decrement above, so the next update tries the request again.
      ++g->pending;
      continue;
    }
    ++activeStreams;
    --free;
    if (h->flags & FSTREAMH_STARTPAUSED) PauseStreamGroup(g->name);
    // Groups are served in the order they were created, so earlier ones get the free places first.
    if (free <= 0 && !giveWay) return;
  }
}

void CFStreamHandler::TessaryStreamCallback(_TBAudioStream*, EBSoundStreamCallbackReason reason, void* data,
                                            void* user) {
  auto* h = static_cast<_TFStreamHandle*>(user);
  // A callback for a slot that has been released is dropped.
  if (!h || !(h->flags & FSTREAMH_INUSE)) return;
  switch (reason) {
    case BSTREAMCB_READY:
      // The current stream starts sounding at once unless its group is paused. Any other handle
      // waits as READY until fStopStream hands over to it.
      if (h->group && h->group->current == h) {
        h->state = EFSTREAM_FADINGIN;
        if (!h->group->paused) bsClearAudioStreamFlags(h->stream, BSTREAM_HALTED);
        if (h->callback) h->callback(h, BSTREAMCB_READY, nullptr, h->user);
      } else {
        h->state = EFSTREAM_READY;
      }
      break;
    case BSTREAMCB_STOPPED:
      // The owner is told first, while the handle is still valid; the stop after it may release
      // the slot and promote the next stream.
      if (h->callback) h->callback(h, BSTREAMCB_STOPPED, nullptr, h->user);
      if (feStreamHandler) feStreamHandler->fStopStream(h, 0, false);
      break;
    case BSTREAMCB_LOOPED:
    case BSTREAMCB_MARKER:
      if (h->callback) h->callback(h, reason, data, h->user);
      break;
    default:
      break;
  }
}

// Creates the group at level 1, or raises an existing one by a level and sets its streams aside.
// PlayStream, PopStreamGroup and SetGroupVolume find the group by this bkStringCRC of the name.
int CFStreamHandler::PushStreamGroup(const char* name, float fadeTime, int) {
  if (!name) return 0;
  const uint32_t crc = bkStringCRC(name, 0);
  if (_TFStreamGroup* g = FindGroup(crc)) {
    ++g->level;
    if (_TFStreamHandle* n = g->nextHandle) {
      const bool ready = n->state == EFSTREAM_READY;
      fStopStream(n, 0, true);
      // A READY next stream is still waiting, so the current one is kept to come back. With a
      // crossfade already under way the current stream was leaving anyway and is not kept.
      if (g->current) fStopStream(g->current, fadeTime, ready);
    } else if (g->current) {
      fStopStream(g->current, fadeTime, true);
    }
    // Recounted because pending covers one level only, and the requests of the level below no
    // longer qualify.
    g->pending = 0;
    for (_TFStreamHandle* h = ring.next; h != &ring; h = h->next)
      if (h->group == g && h->groupLevel == g->level && h->state == EFSTREAM_QUEUED) ++g->pending;
    return 1;
  }
  auto* g = bkNew(kMallocTag) _TFStreamGroup{};
  if (!g) return 0;
  // The name has to fit whole: startStreams pauses a group by hashing this stored copy, which must
  // match the CRC.
  std::snprintf(g->name, sizeof g->name, "%s", name);
  g->crc = crc;
  g->level = 1;
  g->volume = 127;
  g->prev = groups.prev;
  g->next = &groups;
  groups.prev->next = g;
  groups.prev = g;
  return 1;
}

// Ends the top level's streams with the given fade and returns to the level below, whose set-aside
// requests become eligible again. Popping the last level frees the group.
int CFStreamHandler::PopStreamGroup(unsigned int crc, float fadeTime) {
  _TFStreamGroup* g = FindGroup(crc);
  if (!g) return 0;
  for (_TFStreamHandle* h = ring.next; h != &ring;) {
    _TFStreamHandle* next = h->next;
    if (h->group == g && h->groupLevel == g->level) fStopStream(h, fadeTime, false);
    h = next;
  }
  g->paused = 0;
  --g->level;
  // A stream still fading out from the popped level is moved down, so later stops and counts on
  // the remaining level include it.
  if (g->current && g->current->groupLevel > g->level) g->current->groupLevel = g->level;
  if (g->nextHandle && g->nextHandle->groupLevel > g->level) g->nextHandle->groupLevel = g->level;
  if (g->level <= 0) {
    // Nothing may keep pointing at a freed group: what still fades ends now.
    for (_TFStreamHandle* h = ring.next; h != &ring;) {
      _TFStreamHandle* next = h->next;
      if (h->group == g) fStopStream(h, 0, false);
      h = next;
    }
    g->prev->next = g->next;
    g->next->prev = g->prev;
    delete g;
    return 1;
  }
  g->pending = 0;
  for (_TFStreamHandle* h = ring.next; h != &ring; h = h->next) {
    if (h->group != g || h->groupLevel != g->level) continue;
    h->flags &= ~FSTREAMH_KEEP;
    if (h->state == EFSTREAM_QUEUED) ++g->pending;
  }
  return 1;
}

int CFStreamHandler::PauseStreamGroup(const char* name) {
  _TFStreamGroup* g = name ? FindGroup(bkStringCRC(name, 0)) : nullptr;
  if (!g || g->paused) return 0;
  g->paused = 1;
  if (_TFStreamHandle* n = g->nextHandle) {
    // A waiting follow-on gives its kernel stream back and is queued again; one already fading in
    // is just halted.
    if (n->state == EFSTREAM_READY) fStopStream(n, 0, true);
    else bsSetAudioStreamFlags(n->stream, BSTREAM_HALTED);
  }
  if (_TFStreamHandle* c = g->current)
    if (c->state != EFSTREAM_PREPARED) bsSetAudioStreamFlags(c->stream, BSTREAM_HALTED);
  return 1;
}

int CFStreamHandler::UnpauseStreamGroup(const char* name) {
  _TFStreamGroup* g = name ? FindGroup(bkStringCRC(name, 0)) : nullptr;
  if (!g || !g->paused) return 0;
  g->paused = 0;
  // A prepared follow-on stays halted until the hand-over.
  if (_TFStreamHandle* n = g->nextHandle)
    if (n->state >= EFSTREAM_FADINGIN) bsClearAudioStreamFlags(n->stream, BSTREAM_HALTED);
  if (_TFStreamHandle* c = g->current)
    if (c->state >= EFSTREAM_FADINGIN) bsClearAudioStreamFlags(c->stream, BSTREAM_HALTED);
  return 1;
}

void CFStreamHandler::SetStreamGroupStaticData(const char* name, void* data) {
  // Affects streams started from now on; startStreams attaches the data just before each play.
  if (_TFStreamGroup* g = name ? FindGroup(bkStringCRC(name, 0)) : nullptr) g->staticData = data;
}

int CFStreamHandler::SetGroupVolume(unsigned int crc, int volume) {
  _TFStreamGroup* g = FindGroup(crc);
  if (!g) return 0;
  // Heard when the group's streams next pass through fUpdateStreamVolume.
  g->volume = volume;
  return 1;
}

// The position is kept as a pointer and read on each update, so it must outlive the emitter. The
// flags start at zero, so the emitter stays silent until FSTREAMEM_ENABLED is set.
_TFStreamEmitter* CFStreamHandler::AddStreamEmitter(float (*position)[4], unsigned int streamCrc,
                                                    unsigned int groupCrc, unsigned int channel, float innerRange,
                                                    float outerRange) {
  auto* e = bkNew(kMallocTag) _TFStreamEmitter{};
  if (!e) return nullptr;
  e->position = position;
  e->streamCrc = streamCrc;
  e->groupCrc = groupCrc;
  // An unsigned 0xFFFFFFFF becomes -1 here, which SetStreamVolume takes as all tracks.
  e->channel = int32_t(channel);
  e->innerRange = innerRange;
  e->outerRange = outerRange;
  e->volumeA = e->volumeB = 1.0f;
  e->next = emitters.next;
  e->prev = &emitters;
  emitters.next->prev = e;
  emitters.next = e;
  return e;
}

void CFStreamHandler::releaseEmitter(_TFStreamEmitter* e) {
  // Those that shared its stream forget it.
  for (_TFStreamEmitter* o = emitters.next; o != &emitters; o = o->next) {
    if (o->master != e) continue;
    o->master = nullptr;
    o->handle = nullptr;
    o->flags &= ~FSTREAMEM_SOUNDING;
  }
}

int CFStreamHandler::RemoveStreamEmitter(_TFStreamEmitter* e) {
  if (!e) return 0;
  // An emitter with a handle and no master owns its stream and fades it over a second; the fade
  // goes on after the emitter is deleted. One that borrowed its stream leaves it to the master.
  if (!e->master && e->handle) {
    fStopStream(e->handle, 1.0f, false);
    releaseEmitter(e);
  } else {
    releaseEmitter(e);
  }
  e->prev->next = e->next;
  e->next->prev = e->prev;
  delete e;
  return 1;
}

void CFStreamHandler::updateEmitters() {
  // Oldest first: from the back of the list.
  for (_TFStreamEmitter* e = emitters.prev; e != &emitters; e = e->prev) {
    float v[3] = {0, 0, 0};
    // Just out of range by default, so a disabled emitter, or one without a position, takes the
    // branch that silences it.
    float d = e->outerRange + 1.0f;
    if ((e->flags & FSTREAMEM_ENABLED) && e->position) {
      const float* p = *e->position;
      const float(*m)[4] = bSoundListenerMatrix;
      // Brings the position into the listener's space: row vector times matrix, with row 3 as the
      // translation.
      for (int j = 0; j < 3; ++j) v[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
      d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    const bool sounding = (e->flags & FSTREAMEM_SOUNDING) != 0;
    if (d < e->outerRange) {
      // Full volume up to the inner range, then a linear fall: with ranges 10 and 30, distance 20
      // gives 0.5. Equal ranges never reach the division, because a distance below the outer range
      // is then inside the inner one too.
      const float a = d <= e->innerRange ? 1.0f : (d - e->outerRange) / (e->innerRange - e->outerRange);
      const float volume = a * e->volumeA * e->volumeB;
      if (!sounding) {
        // An emitter that left range while others used its stream still has the handle; on its
        // return it only needs its volume back, not a new stream.
        bool namedMaster = false;
        for (_TFStreamEmitter* o = emitters.next; o != &emitters && !namedMaster; o = o->next)
          namedMaster = o->master == e;
        if (namedMaster && e->handle) {
          SetStreamVolume(e->handle, volume, e->channel, 0);
          e->flags |= FSTREAMEM_SOUNDING;
        } else if (e->flags & FSTREAMEM_SHARE) {
          for (_TFStreamEmitter* o = emitters.next; o != &emitters; o = o->next) {
            if (o == e || !(o->flags & FSTREAMEM_SHAREABLE) || !o->handle || !o->handle->stream ||
                o->streamCrc != e->streamCrc)
              continue;
            e->master = o;
            e->handle = o->handle;
            SetStreamVolume(e->handle, volume, e->channel, 0);
            e->flags |= FSTREAMEM_SOUNDING;
            break;
          }
        }
        // Without FSTREAMREQ_KEEPOTHERS this request stops the other streams on the group's level,
        // so emitters meant to sound together need separate groups or a shared stream.
        if (!(e->flags & FSTREAMEM_SOUNDING) && !e->master) {
          unsigned flags = ((e->flags & FSTREAMEM_NOENDFADE) ? FSTREAMREQ_NOENDFADE : 0u) |
                           ((e->flags & FSTREAMEM_KERNEL80) ? FSTREAMREQ_KERNEL80 : 0u);
          e->handle = PlayStream(e->streamCrc, e->groupCrc, EFSTREAMMODE_IMMEDIATE, flags, 0, 1, nullptr, nullptr, 0);
          if (e->handle) {
            // All tracks go silent first, then only the emitter's own channel rises over a second;
            // tracks belonging to sharers stay at 0 until those come into range.
            SetStreamVolume(e->handle, 0.0f, -1, 0);
            SetStreamVolume(e->handle, volume, e->channel, 1.0f);
            e->flags |= FSTREAMEM_SOUNDING;
          }
        }
      } else if (e->handle) {
        float angle;
        const float x = v[0], z = v[2];
        if (z == 0.0f) angle = 0.0f;
        else if (z > 0.0f) angle = x > 0.0f ? float(M_PI) - std::atan(x / z) : -std::atan(x / z) - float(M_PI);
        else angle = -std::atan(x / z);
        if (angle < 0.0f) angle += 2.0f * float(M_PI);
        if (e->flags & FSTREAMEM_APPLYVOLUME) SetStreamVolume(e->handle, volume, e->channel, 0);
        if (e->flags & FSTREAMEM_APPLYPAN) SetStreamPan(e->handle, std::sin(angle), e->channel, 0);
      }
    } else if (sounding) {
      e->flags &= ~FSTREAMEM_SOUNDING;
      // Decides what leaving range does: a borrower silences its channel and lets go, an owner
      // with sounding borrowers silences only its channel, and an owner without them stops the
      // stream.
      bool usedByOthers = false;
      for (_TFStreamEmitter* o = emitters.next; o != &emitters && !usedByOthers; o = o->next)
        usedByOthers = o->master == e && (o->flags & FSTREAMEM_SOUNDING);
      if (e->master) {
        if (e->handle) SetStreamVolume(e->handle, 0.0f, e->channel, 0);
        e->master = nullptr;
        e->handle = nullptr;
      } else if (usedByOthers) {
        if (e->handle) SetStreamVolume(e->handle, 0.0f, e->channel, 0);
      } else {
        if (e->handle) fStopStream(e->handle, 0, false);
        e->handle = nullptr;
        releaseEmitter(e);
      }
    }
  }
}
