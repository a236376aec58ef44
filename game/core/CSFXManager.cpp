/*
 * Starts sounds by name and keeps each started one in a fixed table of slots until it ends or is
 * stopped. Both play calls go through play, which finds the resource with lookUp, starts a patch
 * instance or a sample channel and fills a slot. The other calls find the slot by handle, id or
 * name and check playing before they touch the voice, since a channel may have passed to another
 * sound. RefreshSoundList has to run regularly: it frees the slots of ended sounds, moves the
 * followed ones and carries m_boPaused to the voices.
 */
#include "game/core/CSFXManager.h"

#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/resource.h"
#include "sound/reverb.h"
#include "sound/sample.h"
#include "sound/sound.h"
#include "sound/sound3d.h"
#include "sound/soundpatch.h"
#include "world/CFMode_World.h"

namespace {
// A sound without its own range: heard everywhere, panned by its direction.
constexpr float kNearRange = 900000.0f, kFarRange = 1000000.0f;

_TBSoundPatch* loadedPatch(unsigned int name) {
  return reinterpret_cast<_TBSoundPatch*>(bLoadResourceByCRC(nullptr, name, EBRESTYPE_SOUNDPATCH, 0));
}
_TBSample* loadedSample(unsigned int name) {
  return reinterpret_cast<_TBSample*>(bLoadResourceByCRC(nullptr, name, EBRESTYPE_SAMPLE, 0));
}
}  // namespace

CSFXManager::~CSFXManager() { ClearSoundList(); }

void CSFXManager::logUnknown(unsigned int name) {
  // Remembering the names keeps a missing sound that is asked for again and again from filling the
  // log.
  for (int k = 0; k < m_nUnknown; ++k)
    if (m_aunUnknown[k] == name) return;
  if (m_nUnknown < kUnknownNames) m_aunUnknown[m_nUnknown++] = name;
  bkPrintf("CSFXManager: no sound 0x%08X loaded\n", name);
}

int CSFXManager::play(unsigned int name, int volume, int loop, CFTransform* transform, const float* position,
                      float nearRange, float farRange, unsigned int id) {
  // Taken before any check, so a call that starts nothing still returns a number of its own, which
  // find will not match.
  const int handle = ++m_nNextHandle;
  // A sound asked for while paused is dropped, not started later.
  if (m_boPaused || name == 0) return handle;
  while (m_nFirstMaybeFree < kSounds && m_axSounds[m_nFirstMaybeFree].handle != 0) ++m_nFirstMaybeFree;
  if (m_nFirstMaybeFree == kSounds) {
    bkPrintf("CSFXManager: %d sounds held, 0x%08X not played\n", kSounds, name);
    return handle;
  }
  // The slot is still free here: its handle stays 0 until the start has succeeded, so the returns
  // below need no clean-up.
  TSound* slot = &m_axSounds[m_nFirstMaybeFree];
  _TBSoundPatch* patch;
  _TBSample* sample;
  lookUp(name, patch, sample);
  if (!patch && !sample) {
    logUnknown(name);
    return handle;
  }
  TSound& s = *slot;
  const bool positional = transform || position;
  // The transform wins when both a transform and a position are given.
  if (transform) {
    for (int k = 0; k < 3; ++k) s.position[k] = transform->position[k];
  } else if (position) {
    for (int k = 0; k < 3; ++k) s.position[k] = position[k];
  }
  s.position[3] = 1.0f;
  // Positional sounds track their position, so that one out of hearing at its start comes in as the
  // listener nears.
  const unsigned int flags = loop ? BSPLAY_FORCELOOP : 0u;  // else as the sample was made
  bool started = false;
  if (patch) {
    // The slot's own position array is passed, not the caller's, because the engine goes on
    // reading it while the sound plays.
    const unsigned int instance =
        positional ? bsPlayTrackingSoundPatch(patch, s.position, volume, 0, flags, nullptr, nullptr, nearRange,
                                              farRange, nullptr)
                   : bsPlaySoundPatch(patch, volume, 0, 0, flags, nullptr, nullptr);
    started = instance != 0;
    s.voice = instance;
  } else {
    const int channel = positional ? bsPlayTrackingSample(sample, s.position, volume, 0, flags, nullptr, nullptr,
                                                          nearRange, farRange)
                                   : bsPlaySample(sample, volume, 0, 0, flags);
    started = channel >= 0 && channel < noofSampleChannels;
    if (started) {
      s.voice = uint32_t(channel);
      // Channel number and start time together identify the sound; playing compares both later.
      s.started = bSoundChannel[channel].startTime;
    }
  }
  if (!started) return handle;
  s.handle = handle;
  s.name = name;
  s.id = id;
  s.patch = patch != nullptr;
  s.sample = sample;
  s.paused = false;
  s.transform = transform;
  // The strong reference keeps the transform alive while RefreshSoundList reads it; stop gives it
  // back.
  if (transform) transform->AddRef(FREF_STRONG);
  // This slot was the first free one and is now held, so the search may start one further on.
  ++m_nFirstMaybeFree;
  return handle;
}

void CSFXManager::lookUp(unsigned int name, _TBSoundPatch*& patch, _TBSample*& sample) {
  TFound& f = m_axFound[name % kFound];
  // Names with the same remainder share an entry, as 3 and 11 do, and replace each other. A change
  // in the resource tree forces a new search, so pointers found before a load or unload are not
  // used again. A name that was not found is remembered in the same way.
  if (f.name != name || f.treeChanges != bResourceTreeChanges) {
    f.name = name;
    f.patch = loadedPatch(name);
    // The sample is looked for only when no patch has the name, so a patch hides a sample of the
    // same name.
    f.sample = f.patch ? nullptr : loadedSample(name);
    f.treeChanges = bResourceTreeChanges;
  }
  patch = f.patch;
  sample = f.sample;
}

int CSFXManager::PlayAdvancedSound(unsigned int name, int volume, int loop, CFTransform* transform,
                                   const float* position, int, int, unsigned int id, unsigned int, float) {
  m_unLastAdvancedSound = name;
  ++m_nAdvancedSounds;
  return play(name, volume, loop, transform, position, kNearRange, kFarRange, id);
}

int CSFXManager::PlayPositionalRangeSound(unsigned int name, int volume, int loop, float minRange, float maxRange,
                                          CFTransform* transform, const float* position, int, int, unsigned int id,
                                          unsigned int, float) {
  m_unLastPositionalSound = name;
  for (int k = 0; k < 3; ++k) m_afLastSoundPosition[k] = position ? position[k] : 0.0f;
  ++m_nPositionalSounds;
  return play(name, volume, loop, transform, position, minRange, maxRange, id);
}

bool CSFXManager::playing(TSound& s) const {
  if (s.patch) return bsGetSoundPatchIDStatus(s.voice) != 0;
  const int channel = int(s.voice);
  const TBSoundChannel& c = bSoundChannel[channel];
  // Another sound on the reused channel differs in sample or, if it plays the same sample, in
  // start time, and is not taken for this one.
  return bsGetChannelStatus(channel) != 0 && c.sample == s.sample && c.startTime == s.started;
}

void CSFXManager::stop(TSound& s) {
  // A voice that has ended is left alone, because stopping its channel could cut off another
  // sound.
  if (playing(s)) {
    if (s.patch)
      bsStopSoundPatch(s.voice);
    else
      bsStopChannel(int(s.voice));
  }
  // Has to come before the slot is cleared, which would lose the pointer and leave the reference
  // held.
  if (s.transform) s.transform->Release(FREF_STRONG);
  s = TSound{};
  const int32_t i = int32_t(&s - m_axSounds);
  // Keeps every slot below the mark held: when slot 3 is freed with the mark at 10, the mark drops
  // to 3.
  if (i < m_nFirstMaybeFree) m_nFirstMaybeFree = i;
}

void CSFXManager::pause(TSound& s, bool on) {
  // The engine is called only when the paused state changes, not on every refresh.
  if (s.paused == on || !playing(s)) return;
  s.paused = on;
  if (s.patch)
    bsPauseSoundPatch(s.voice, on ? 1 : 0);
  else
    bsPauseChannel(int(s.voice), on ? 1 : 0);
}

CSFXManager::TSound* CSFXManager::find(int handle) {
  // Free slots carry handle 0, so a search for 0 would return an empty one.
  if (handle == 0) return nullptr;
  for (TSound& s : m_axSounds)
    if (s.handle == handle) return &s;
  return nullptr;
}

void CSFXManager::followCamera() {
  CFCameraContext* context = m_pxWorld ? m_pxWorld->cameraContext : nullptr;
  const CFCamera* camera = context ? context->activeCamera : nullptr;
  const CFTransform* placement = camera ? camera->transform : nullptr;
  // Without an active camera the listener stays where it was last put.
  if (!placement) return;
  // World to view: the camera's inverse rotation after its position, as the camera sets up the display's view.
  float view[4][4];
  bmVanillaQuatInvToMatrix(view, placement->rotation);
  const float* p = placement->position;
  // The position is turned into view axes and negated: with no rotation, a camera at (10, 0, 5)
  // gives the offset (-10, 0, -5).
  for (int j = 0; j < 3; ++j) view[3][j] = -(p[0] * view[0][j] + p[1] * view[1][j] + p[2] * view[2][j]);
  view[3][3] = 1.0f;
  bsSetSoundView(view);
}

void CSFXManager::RefreshSoundList() {
  ++m_nRefreshes;
  followCamera();
  const bool paused = m_boPaused != 0;
  for (TSound& s : m_axSounds) {
    if (s.handle == 0) continue;
    if (!playing(s)) {
      // The sound has already ended, so this only releases the transform and frees the slot.
      stop(s);
      continue;
    }
    if (s.transform)
      for (int k = 0; k < 3; ++k) s.position[k] = s.transform->position[k];
    // Runs for each held sound, so clearing m_boPaused resumes them at the next refresh.
    pause(s, paused);
  }
}

void CSFXManager::ClearSoundList() {
  ++m_nClears;
  for (TSound& s : m_axSounds)
    if (s.handle != 0) stop(s);
}

int CSFXManager::HeldSounds() const {
  int n = 0;
  for (const TSound& s : m_axSounds) n += s.handle != 0;
  return n;
}

int CSFXManager::IsSoundPlaying(unsigned int name) {
  for (TSound& s : m_axSounds)
    if (s.handle && s.name == name && playing(s)) return 1;
  return 0;
}

void CSFXManager::SetSoundVolume(int handle, int volume) {
  // Recorded before the search, so a handle that is no longer held shows up here too.
  m_nLastVolumeHandle = handle;
  m_nLastVolume = volume;
  TSound* s = find(handle);
  if (!s || !playing(*s)) return;
  if (s->patch)
    bsSetPatchVolume(s->voice, volume);
  else
    bsSetChannelVolume(int(s->voice), volume);
}

void CSFXManager::ShiftSoundResourceFrequency(int handle, float semitones) {
  TSound* s = find(handle);
  if (!s || !playing(*s)) return;
  if (s->patch) {
    bsSetPatchPitchShift(s->voice, semitones);
    return;
  }
  const int channel = int(s->voice);
  // The channel's own distance shift is passed back unchanged, so only the semitones are altered.
  bsSetChannelPitchShift(channel, semitones, bSoundChannel[channel].distancePitchShift);
}

int CSFXManager::IsSoundHandlePlaying(int handle) {
  TSound* s = find(handle);
  return s && playing(*s) ? 1 : 0;
}

void CSFXManager::StopSound(int handle) {
  m_nLastStoppedSound = handle;
  ++m_nStoppedSounds;
  if (TSound* s = find(handle)) stop(*s);
}

void CSFXManager::StopSoundByID(unsigned int id) {
  m_unLastStoppedID = id;
  ++m_nStoppedByID;
  // Several sounds may share an id, so the search goes on after the first match.
  for (TSound& s : m_axSounds)
    if (s.handle != 0 && s.id == id) stop(s);
}

void CSFXManager::StopSoundByName(unsigned int name) {
  for (TSound& s : m_axSounds)
    if (s.handle != 0 && s.name == name) stop(s);
}

void CSFXManager::SetGlobalReverb(int type, int a, int b, int c, int) {
  const int32_t params[3] = {a, b, c};
  bool same = type == m_nReverbType;
  for (int k = 0; k < 3; ++k) same = same && params[k] == m_anReverbParams[k];
  // Repeating the current setting neither logs nor sets up the effect again.
  if (same) return;
  // A refused type leaves the kept setting as it was.
  if (type < 0 || type >= BREVERB_TYPES) {
    bkPrintf("CSFXManager::SetGlobalReverb: type %d is not a reverb, ignored\n", type);
    return;
  }
  m_nReverbType = type;
  for (int k = 0; k < 3; ++k) m_anReverbParams[k] = params[k];
  // Without the sound up the setting is only kept: an effect made then would outlive the sound's memory.
  const bool soundUp = bSoundInfo.initialised != 0;
  if (type == 0) {
    bkPrintf("CSFXManager::SetGlobalReverb: off\n");
    if (soundUp) bsDisableGlobalReverb();
    return;
  }
  bkPrintf("CSFXManager::SetGlobalReverb: type %d (%d, %d, %d)\n", type, a, b, c);
  if (!soundUp) return;
  TBGlobalReverbSetting setting{};
  setting.type = uint32_t(type);
  // Of the three values only the level goes into the setting; the other two are kept, compared and
  // logged.
  setting.level = a;  // the engine keeps it to 0-255
  bsEnableGlobalReverb(&setting);
}
