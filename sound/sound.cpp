/*
 * Plays samples on a fixed set of channels, each backed by an AX voice while it sounds. A public
 * play resolves the flags, lets ProcessPlaybackFlags stop or refuse, picks a channel, starts a
 * voice in bPlaySample and then records volume, pan and sample in bSoundChannel. The calls that
 * change a channel later work from that record and send new values to the mixer. AX can take a
 * voice away at any time, so shared channel fields are handled with interrupts off and refreshed
 * by bUpdateSoundChannelStatus before a decision. bInitSound must succeed before anything can
 * play.
 */
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/gcKernel.h"
#include "kernel/reset.h"
#include "kernel/timer.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/mix/mix.h"
#include "platform/os/os_system.h"
#include "platform/sc/sc.h"
#include "sound/aram.h"
#include "sound/lipsync.h"
#include "sound/reverb.h"
#include "sound/sample.h"
#include "sound/sound3d.h"
#include "sound/soundbank.h"
#include "sound/soundpatch.h"
#include "sound/stream.h"

TBSoundInfo bSoundInfo;
// A channel's state is 0 when idle, 1 when playing and 2 when paused. The voice pointer can become
// null on its own through bDropVoiceCallback.
TBSoundChannel bSoundChannel[64];
int32_t bGlobalSampleVolume = 255;

namespace {
struct LevelTable {
  LevelTable() {
    bByteToDecibelLUT[0] = -10000;
    // Hundredths of a decibel relative to 255, truncated toward zero: entry 128 is 2000 *
    // log10(128 / 255), or -598. Entry 0 is set by hand because log10(0) has no finite value.
    for (int i = 1; i <= 253; ++i) bByteToDecibelLUT[i] = static_cast<int32_t>(2000.0 * std::log10(i / 255.0));
    // Entry 254 is 0 as well because bSoundInputLevel turns full volume into index 254: (255 *
    // 255) >> 8.
    bByteToDecibelLUT[254] = bByteToDecibelLUT[255] = 0;
  }
};
}  // namespace

// Holds zeros until levelTable's constructor runs during static initialisation, so other static
// initialisers must not rely on it.
int32_t bByteToDecibelLUT[256];
static LevelTable levelTable;

namespace {
_TBEventClient* dmaCompleteEvent = nullptr;

bool validChannel(int channel) { return channel >= 0 && channel < noofSampleChannels; }
int clampVolume(int volume) { return std::clamp(volume, 0, 255); }

// Restores the earlier interrupt state instead of simply enabling, so guards can nest, as when
// bUpdateSoundChannelStatus calls bStopChannel.
struct InterruptGuard {
  BOOL level = OSDisableInterrupts();
  ~InterruptGuard() { OSRestoreInterrupts(level); }
};

// Stops a busy channel and forgets its sample (the public stops).
void stopAndClear(int channel) {
  bUpdateSoundChannelStatus(channel);
  TBSoundChannel& c = bSoundChannel[channel];
  if (c.state != 0) {
    bStopChannel(channel);
    c.state = 0;
    c.sample = nullptr;
  }
}

// Returns the lowest idle channel that is neither reserved nor owned by a patch, or -1. The
// refresh lets a channel whose voice is gone count as idle.
int findFreeChannel() {
  for (int i = 0; i < noofSampleChannels; ++i) {
    bUpdateSoundChannelStatus(i);
    const TBSoundChannel& c = bSoundChannel[i];
    if (c.state == 0 && !(c.statusFlags & (BSCHANNEL_RESERVED | BSCHANNEL_PATCH))) return i;
  }
  return -1;
}

// Records a non-positional play, after bPlaySample has succeeded. An attenuation of 256 means
// none, since volumes are scaled by attenuation / 256.
void storePlain(int channel, _TBSample* sample, int volume, int pan) {
  TBSoundChannel& c = bSoundChannel[channel];
  c.pan = static_cast<int16_t>(std::clamp(pan, -255, 255));
  c.requestedVolume = c.volume = static_cast<uint16_t>(clampVolume(volume));
  c.attenuation = 256;
  c.pitchShift = c.distancePitchShift = 0.0f;
  c.sample = sample;
}

void storePosition(TBSoundChannel& c, const float* position) {
  std::memcpy(c.position, position, sizeof c.position);
}

// The positional part shared by the free and on-channel plays: 1 when started.
int playPositional(int channel, _TBSample* sample, float* position, int volume, int frequency, unsigned int flags,
                   float nearRange, float farRange, bool refuseSilent, int* result) {
  int attenuation = 0, pan = 0;
  CalculatePositionalVolumes(position, &attenuation, &pan, nearRange, farRange);
  // Volume 200 at attenuation 128 gives (200 * 128) >> 8 = 100. The unscaled 200 is kept in
  // requestedVolume, so a later attenuation can start from it.
  int effective = (clampVolume(volume) * attenuation) >> 8;
  // Decided before a voice is acquired, so an inaudible sound costs nothing. The caller sees -2
  // here and its own preset value when bPlaySample fails.
  if (refuseSilent && effective == 0) {
    *result = -2;
    return 0;
  }
  if (!bPlaySample(sample, effective, pan, frequency, flags, channel)) return 0;
  TBSoundChannel& c = bSoundChannel[channel];
  c.pan = static_cast<int16_t>(pan);
  c.requestedVolume = static_cast<uint16_t>(clampVolume(volume));
  c.attenuation = static_cast<uint16_t>(attenuation);
  c.volume = static_cast<uint16_t>(effective);
  c.nearRange = nearRange;
  c.farRange = farRange;
  c.pitchShift = c.distancePitchShift = 0.0f;
  storePosition(c, position);
  c.sample = sample;
  return 1;
}

int playTracking(int channel, _TBSample* sample, float* position, int volume, int frequency, unsigned int flags,
                 TBSoundPositionCallback callback, void* context, float nearRange, float farRange) {
  int attenuation = 0, pan = 0;
  CalculatePositionalVolumes(position, &attenuation, &pan, nearRange, farRange);
  // Starts silent, with only the pan taken from the position. The channel is heard once its volume
  // field is raised and sent to the mixer.
  if (!bPlaySample(sample, 0, pan, frequency, flags, channel)) return 0;
  TBSoundChannel& c = bSoundChannel[channel];
  c.pan = static_cast<int16_t>(pan);
  c.requestedVolume = static_cast<uint16_t>(clampVolume(volume));
  c.attenuation = 256;
  c.volume = 0;
  c.nearRange = nearRange;
  c.farRange = farRange;
  c.pitchShift = c.distancePitchShift = 0.0f;
  // Keeps a reservation, drops every other old flag and marks the channel as positional.
  c.statusFlags = (c.statusFlags & BSCHANNEL_RESERVED) | BSCHANNEL_POSITIONAL |
                  ((flags & BSPLAY_NOPAN) ? BSCHANNEL_NOPAN : 0u);
  c.positionCallback = callback;
  c.callbackContext = context;
  // With a callback, the position is copied as a starting value. Without one, the caller's pointer
  // itself is kept, so that array must outlive the tracking.
  if (callback) {
    storePosition(c, position);
    c.trackedPosition = nullptr;
  } else {
    c.trackedPosition = position;
  }
  c.sample = sample;
  return 1;
}
}  // namespace

// Stereo is the fallback when the system setting is none of the three known modes. Audio memory
// comes first: if it fails, neither AX nor MIX has been started and nothing needs undoing.
int bInitSpecificWave() {
  std::memset(&bSoundInfo, 0, sizeof bSoundInfo);
  bSoundInfo.soundMode = BSOUNDMODE_STEREO;
  switch (SCGetSoundMode()) {
    case SC_SOUND_MODE_MONO: bSoundInfo.soundMode = BSOUNDMODE_MONO; break;
    case SC_SOUND_MODE_STEREO: bSoundInfo.soundMode = BSOUNDMODE_STEREO; break;
    case SC_SOUND_MODE_SURROUND: bSoundInfo.soundMode = BSOUNDMODE_SURROUND; break;
    default: break;
  }
  if (!bARAMInitMemory()) return 0;
  bSoundInfo.initialised = 1;
  AIInit(nullptr);
  AXInit();
  MIXInit();
  // Divides the playback rate in bPlaySample, so it must be set before the first play.
  bSoundInfo.outputRate = AX_SAMPLE_RATE;
  AXRegisterCallback(bAXCallback);
  // Sends the mode read above to AX and MIX, which is possible only after both are initialised.
  bsSetSoundMode(static_cast<EBSoundMode>(bSoundInfo.soundMode));
  bkCreateEvent("_WaveDMA");
  dmaCompleteEvent = bkTrapEventCallback("_WaveDMA", WaveDMACompleteCallback, nullptr);
  return 1;
}

// Gives the kernel a loader and deleter for each sound resource type, plus hooks for updating and
// stopping audio, so it can drive sound without calling it by name.
void bsRegisterWithKernel() {
  bkRegisterResourceType<_TBSample, bLoadSampleByCRC, bDeleteSample>(EBRESTYPE_SAMPLE);
  bkRegisterResourceType<_TBAudioStream, bLoadAudioStreamByCRC, bDeleteAudioStream>(EBRESTYPE_AUDIOSTREAM);
  bkRegisterResourceArrayLoader(EBRESTYPE_AUDIOSTREAM, bLoadAudioStreamArray);
  bkRegisterResourceType<_TBLipSync, bLoadLipSyncByCRC, bDeleteLipSync>(EBRESTYPE_LIPSYNC);
  bkRegisterResourceArrayLoader(EBRESTYPE_LIPSYNC, bLoadLipSyncArray);
  bkRegisterResourceType<_TBSoundBank, bLoadSoundBankByCRC, bDeleteSoundBank>(EBRESTYPE_SOUNDBANK);
  bkRegisterResourceType<_TBSoundPatch, bLoadSoundPatchByCRC, bDeleteSoundPatch>(EBRESTYPE_SOUNDPATCH);
  bkUpdateHooks.updateAudio = [] {
    bUpdateARAM();
    bUpdateMusic();
  };
  bkUpdateHooks.updateSoundPatches = [](unsigned int ms) { bUpdateSoundPatches(ms); };
  bkResetHooks.stopAllChannels = bsStopAllChannels;
  bkResetHooks.stopAllAudioStreams = bStopAllAudioStreams;
  bkFileHooks.stopAllAudioStreams = bStopAllAudioStreams;
}

// Registration happens first and stays when the hardware fails to start; the sample loaders then
// return null because initialised is 0. A second call shuts the running system down before
// starting again.
int bInitSound() {
  bsRegisterWithKernel();
  if (bSoundInfo.initialised) bShutdownSound();
  if (!bInitSpecificWave()) return 0;
  // All-zero channels are idle, unreserved and have no voice or sample.
  std::memset(static_cast<void*>(bSoundChannel), 0, sizeof bSoundChannel);
  bInitSoundPatches();
  bGlobalSampleVolume = 255;
  bsSetListener(nullptr);
  bkCreateEvent("_AudioBkgLoad1");
  bkCreateEvent("_AudioBkgLoad2");
  bkCreateEvent("_AudioBkgDMA1");
  bkCreateEvent("_AudioBkgDMA2");
  bInitAudioStreams();
  return 1;
}

// Order matters: streams, patches and channels stop while AX and MIX still run, the effects
// unregister their callbacks before AXQuit, and audio memory goes only when no voice can read it.
// Does nothing when sound is not initialised, so it can be called twice.
void bShutdownSound() {
  if (!bSoundInfo.initialised) return;
  bStopAllAudioStreams();
  bsStopSoundPatch(0);
  for (int i = 0; i < noofSampleChannels; ++i) stopAndClear(i);
  bsDisableGlobalReverb();
  bsDisableGlobalDelay();
  bARAMShutdownHeap(nullptr);
  MIXQuit();
  AXQuit();
  bARAMReleaseMemory();
  if (dmaCompleteEvent) bkDeleteEventClient(dmaCompleteEvent);
  dmaCompleteEvent = nullptr;
  bkDeleteEvent("_WaveDMA");
  bkDeleteEvent("_AudioBkgLoad1");
  bkDeleteEvent("_AudioBkgLoad2");
  bkDeleteEvent("_AudioBkgDMA1");
  bkDeleteEvent("_AudioBkgDMA2");
  bSoundInfo.initialised = 0;
}

// AX calls this for each audio frame. Changes made through the MIX setters reach the voices here.
void bAXCallback() { MIXUpdateSettings(); }

// AX calls this when it takes a voice for another request. userContext is the channel number given
// at acquisition. The voice no longer belongs to the channel, so it is only forgotten and not
// freed. c.sample stays set, which is why bDeleteSample looks at idle channels too.
void bDropVoiceCallback(AXVoice* voice) {
  if (!voice || voice->userContext >= 64) return;
  TBSoundChannel& c = bSoundChannel[voice->userContext];
  c.voice = nullptr;
  c.state = 0;
}

// Combines channel and global volume, then converts to tenths of a decibel. Volume 128 at global
// 255 gives index 127, table value -605 and a result of -60.
int bSoundInputLevel(int volume) {
  int index = (clampVolume(volume) * std::clamp(bGlobalSampleVolume, 0, 255)) >> 8;
  return bByteToDecibelLUT[index] / 10;
}

// Maps -255..255 onto the mixer's 0..127: -255 gives 0, 0 gives 63 and 255 gives 127. Mono ignores
// the pan.
int bSoundMixerPan(int pan) {
  if (bSoundInfo.soundMode == BSOUNDMODE_MONO) return 64;
  return (std::clamp(pan, -255, 255) + 255) * 127 / 510;
}

// The send for a voice about to start, using the same mapping as bsSetGlobalReverbLevel.
int bSoundReverbSend(unsigned int flags) {
  if ((flags & BSPLAY_NOSENDS) || !bGlobalReverbEnabled) return BSOUND_LEVEL_OFF;
  return bByteToDecibelLUT[150 + std::clamp(bGlobalReverbLevel, 0, 255) * 105 / 255];
}

int bSoundDelaySend(unsigned int flags) {
  if ((flags & BSPLAY_NOSENDS) || !bGlobalDelayEnabled) return BSOUND_LEVEL_OFF;
  return bByteToDecibelLUT[std::clamp(bGlobalDelayLevel, 0, 255)];
}

// XOR lets a caller switch off a default: if both set BSPLAY_LOOP, the result does not loop. The
// force flags are tested in the caller's own flags and override that, with FORCELOOP winning over
// FORCENOLOOP. Resolve once per play, since a second XOR would undo the first.
unsigned int bResolvePlaybackFlags(_TBSample* sample, unsigned int flags) {
  unsigned int resolved = flags ^ (sample ? sample->defaultFlags : 0u);
  if (flags & BSPLAY_FORCELOOP) resolved |= BSPLAY_LOOP;
  else if (flags & BSPLAY_FORCENOLOOP) resolved &= ~BSPLAY_LOOP;
  return resolved;
}

// Applies the stop and refuse modes in the low four bits. Returns 0 when the play must not go
// ahead, otherwise 1, possibly after stopping channels.
int ProcessPlaybackFlags(_TBSample* sample, unsigned int flags) {
  unsigned int mode = flags & 0xF;
  // Keeps the lowest set bit: 6 (binary 0110) becomes 2.
  mode &= ~mode + 1;  // only the lowest of the four acts
  if (!mode) return 1;
  auto sameGroup = [sample](const TBSoundChannel& c) {
    // Compares group numbers only, so samples that share group 0 also count as one group.
    return c.sample && sample && c.sample->resource.group == sample->resource.group;
  };
  for (int i = 0; i < noofSampleChannels; ++i) {
    TBSoundChannel& c = bSoundChannel[i];
    bool match = mode == BSPLAY_STOPSAME || mode == BSPLAY_IFNOTPLAYING ? c.sample == sample : sameGroup(c);
    if (!match) continue;
    bUpdateSoundChannelStatus(i);
    if (c.state == 0) continue;
    if (mode == BSPLAY_IFNOTPLAYING || mode == BSPLAY_IFGROUPNOTPLAYING) return 0;
    bStopChannel(i);
    c.state = 0;
    c.sample = nullptr;
  }
  return 1;
}

// Expects resolved flags and fills only the voice, state, flags and start time. The sample, volume
// and pan fields are the caller's to store after a 1, because a failed start must leave the old
// values.
int bPlaySample(_TBSample* sample, int volume, int pan, int frequency, unsigned int flags, int channel) {
  if (!bSoundInfo.initialised || !sample || !sample->block || !sample->ready || !validChannel(channel)) return 0;
  // Held to the end, so a drop callback cannot clear the channel between acquiring the voice and
  // marking it busy.
  InterruptGuard guard;
  TBSoundChannel& c = bSoundChannel[channel];
  AXVoice* voice = AXAcquireVoice(15, bDropVoiceCallback, static_cast<uint32_t>(channel));
  c.voice = voice;
  if (!voice) return 0;
  MIXInitChannel(voice, 0, bSoundInputLevel(volume), bSoundReverbSend(flags), bSoundDelaySend(flags),
                 BSOUND_LEVEL_OFF, bSoundMixerPan(pan), 127, 0);

  bool loop = (flags & BSPLAY_LOOP) != 0;
  uint32_t start = sample->block->address;  // audio addresses are the voices' physical addresses
  // The end address is inclusive, hence the - 1.
  uint32_t end = start + static_cast<uint32_t>(sample->length) - 1;
  // Where the voice goes after the end: back to the start, held at the end address, or into the
  // silence block.
  uint32_t loopAddress = loop ? start : (flags & BSPLAY_LOOPTOEND) ? end : aramAddrSilence;
  uint32_t current = start;
  switch (sample->format) {
    case BSAMPLE_FORMAT_PCM16:
      // AX addresses PCM16 in samples, so byte addresses are halved: bytes 0x1000–0x11FF become
      // 0x800–0x8FF.
      start /= 2, end /= 2, loopAddress /= 2, current /= 2;
      break;
    case BSAMPLE_FORMAT_ADPCM: {
      // ADPCM is addressed in nibbles, so byte addresses double: a block at 0x1000 has base
      // 0x2000, and a start offset of 2 gives 0x2002. The + 2 on the silence address skips the
      // frame's two header nibbles.
      uint32_t base = 2 * start;
      const TBSampleADPCM* a = sample->adpcm;
      current = base + a->startOffset;
      end = base + a->endOffset;
      loopAddress = loop ? base + a->loopOffset : (flags & BSPLAY_LOOPTOEND) ? end : 2 * aramAddrSilence + 2;
      break;
    }
    default:
      break;
  }
  AXVoiceAddr addr{};
  addr.loopFlag = loop ? 1 : 0;
  addr.format = static_cast<uint16_t>(sample->format);
  addr.loopAddressHi = static_cast<uint16_t>(loopAddress >> 16);
  addr.loopAddressLo = static_cast<uint16_t>(loopAddress);
  addr.endAddressHi = static_cast<uint16_t>(end >> 16);
  addr.endAddressLo = static_cast<uint16_t>(end);
  addr.currentAddressHi = static_cast<uint16_t>(current >> 16);
  addr.currentAddressLo = static_cast<uint16_t>(current);

  // Frequency 0 means the sample's own rate. The ratio is 16.16 fixed point: half the output rate
  // gives 0.5, or 0x8000, with a high word of 0. Ratios above 8 are capped.
  int rate = frequency ? frequency : sample->rate;
  float ratio = std::clamp(static_cast<float>(rate) / static_cast<float>(bSoundInfo.outputRate), 0.0f, 8.0f);
  uint32_t fixed = static_cast<uint32_t>(ratio * 65536.0f);
  AXVoiceSrc src{};
  src.ratioHi = static_cast<uint16_t>(fixed >> 16);
  src.ratioLo = static_cast<uint16_t>(fixed);

  AXSetVoiceAddr(voice, &addr);
  AXSetVoiceSrcType(voice, AX_SRC_TYPE_LINEAR);
  AXSetVoiceSrc(voice, &src);
  if (sample->format == BSAMPLE_FORMAT_ADPCM) {
    const TBSampleADPCM* a = sample->adpcm;
    AXVoiceAdpcm state{};
    std::memcpy(state.coefficients, a->coefficients, sizeof state.coefficients);
    state.gain = a->gain;
    state.predScale = a->predScale;
    state.history1 = a->history1;
    state.history2 = a->history2;
    AXSetVoiceAdpcm(voice, &state);
    // A loop jumps back into the middle of a prediction chain, so the decoder needs the predictor
    // and history that belong to the loop point.
    if (loop) {
      AXVoiceAdpcmLoop context{a->loopPredScale, a->loopHistory1, a->loopHistory2};
      AXSetVoiceAdpcmLoop(voice, &context);
    }
  }
  c.state = 1;
  c.playFlags = flags;
  c.startTime = bkTimerRead();
  // The voice is set running last, once its addresses, ratio and decoder state are complete.
  AXSetVoiceState(voice, AX_PB_STATE_RUN);
  return 1;
}

// Returns the channel, or -1. Flags are processed before the search, so a channel that a stop mode
// has just emptied can be reused. Those stops remain even if no voice can then be started.
int bsPlaySample(_TBSample* sample, int volume, int pan, int frequency, unsigned int flags) {
  flags = bResolvePlaybackFlags(sample, flags);
  if (!ProcessPlaybackFlags(sample, flags)) return -1;
  int channel = findFreeChannel();
  if (channel < 0 || !bPlaySample(sample, volume, pan, frequency, flags, channel)) return -1;
  storePlain(channel, sample, volume, pan);
  bSoundChannel[channel].statusFlags = 0;
  return channel;
}

// Like bsPlaySample, but also returns -2 when the sound would be inaudible at its position.
int bsPlayPositionalSample(_TBSample* sample, float* position, int volume, int frequency, unsigned int flags,
                           float nearRange, float farRange) {
  if (!position) return -1;
  flags = bResolvePlaybackFlags(sample, flags);
  if (!ProcessPlaybackFlags(sample, flags)) return -1;
  int channel = findFreeChannel();
  if (channel < 0) return -1;
  int result = -1;
  if (!playPositional(channel, sample, position, volume, frequency, flags, nearRange, farRange, true, &result))
    return result;
  bSoundChannel[channel].statusFlags = 0;
  return channel;
}

int bsPlayTrackingSample(_TBSample* sample, float* position, int volume, int frequency, unsigned int flags,
                         TBSoundPositionCallback callback, void* context, float nearRange, float farRange) {
  if (!position) return -1;
  flags = bResolvePlaybackFlags(sample, flags);
  if (!ProcessPlaybackFlags(sample, flags)) return -1;
  int channel = findFreeChannel();
  if (channel < 0) return -1;
  // Cleared before the start, because playTracking sets the positional flags itself and a later
  // clear would erase them.
  bSoundChannel[channel].statusFlags = 0;
  if (!playTracking(channel, sample, position, volume, frequency, flags, callback, context, nearRange, farRange))
    return -1;
  return channel;
}

// Here a refusal from ProcessPlaybackFlags is honoured, unlike in the two positional variants
// below.
int bsPlaySampleOnChannel(int channel, _TBSample* sample, int volume, int pan, int frequency, unsigned int flags) {
  if (!validChannel(channel)) return -1;
  flags = bResolvePlaybackFlags(sample, flags);
  if (!ProcessPlaybackFlags(sample, flags)) return -1;
  if (!bPlaySample(sample, volume, pan, frequency, flags, channel)) return -1;
  storePlain(channel, sample, volume, pan);
  // A reservation survives the play, while patch and positional marks from earlier use are
  // dropped.
  bSoundChannel[channel].statusFlags &= BSCHANNEL_RESERVED;
  return channel;
}

int bsPlayPositionalSampleOnChannel(int channel, _TBSample* sample, float* position, int volume, int frequency,
                                    unsigned int flags, float nearRange, float farRange) {
  if (!validChannel(channel) || !position) return -1;
  flags = bResolvePlaybackFlags(sample, flags);
  ProcessPlaybackFlags(sample, flags);  // its stop modes act; its refusal does not
  int result = -1;
  if (!playPositional(channel, sample, position, volume, frequency, flags, nearRange, farRange, false, &result))
    return -1;
  bSoundChannel[channel].statusFlags &= BSCHANNEL_RESERVED;
  return channel;
}

int bsPlayTrackingSampleOnChannel(int channel, _TBSample* sample, float* position, int volume, int frequency,
                                  unsigned int flags, TBSoundPositionCallback callback, void* context,
                                  float nearRange, float farRange) {
  if (!validChannel(channel) || !position) return -1;
  flags = bResolvePlaybackFlags(sample, flags);
  ProcessPlaybackFlags(sample, flags);
  if (!playTracking(channel, sample, position, volume, frequency, flags, callback, context, nearRange, farRange))
    return -1;
  return channel;
}

// Releases the voice only. state and sample stay as they are, so callers that want an idle channel
// clear them afterwards.
void bStopChannel(int channel) {
  if (!validChannel(channel)) return;
  InterruptGuard guard;
  TBSoundChannel& c = bSoundChannel[channel];
  AXVoice* voice = c.voice;
  if (!voice) return;
  // The mixer channel is muted and released while the voice is still held; after AXFreeVoice, AX
  // may hand the voice to someone else.
  MIXSetInput(voice, bByteToDecibelLUT[0] / 10);
  AXSetVoiceState(voice, AX_PB_STATE_STOP);
  MIXReleaseChannel(voice);
  AXFreeVoice(voice);
  c.voice = nullptr;
}

// Brings the record in line with the voice. The call that releases an ended voice leaves state
// unchanged; the next one finds no voice and sets it to 0.
void bUpdateSoundChannelStatus(int channel) {
  if (!validChannel(channel)) return;
  InterruptGuard guard;
  TBSoundChannel& c = bSoundChannel[channel];
  if (!c.voice) {
    // A paused voice is also in AX's stop state, so state 2 is excluded or pausing would look like
    // the end of the sample. BSPLAY_KEEPCHANNEL holds on to an ended voice.
    c.state = 0;
  } else if (c.state != 2 && c.voice->pb.state == AX_PB_STATE_STOP && !(c.playFlags & BSPLAY_KEEPCHANNEL)) {
    bStopChannel(channel);
  }
}

// Switches only the AX voice; bsPauseChannel keeps the channel's state in step.
void bPauseChannel(int channel, int pause) {
  if (!validChannel(channel)) return;
  InterruptGuard guard;
  TBSoundChannel& c = bSoundChannel[channel];
  AXVoice* voice = c.voice;
  if (!voice) return;
  if (c.sample && c.sample->format == BSAMPLE_FORMAT_ADPCM && !(c.playFlags & BSPLAY_LOOP) && c.sample->block) {
    // A one-shot that has run into the silence block has finished.
    uint32_t current = axVoiceCurrentAddress(voice);
    // ADPCM voices report nibble addresses, so the byte addresses are doubled before comparing.
    if (current < 2 * (aramAddrSilence + 256) || current < 2 * c.sample->block->address) return;
  }
  AXSetVoiceState(voice, pause == 1 ? AX_PB_STATE_STOP : AX_PB_STATE_RUN);
}

// Sends the stored pan and effective volume to the mixer again. Call it after changing either
// field or anything global they depend on, such as the sound mode.
void bUpdateChannelVolume(int channel) {
  if (!validChannel(channel)) return;
  InterruptGuard guard;
  TBSoundChannel& c = bSoundChannel[channel];
  if (!c.voice) return;
  MIXSetPan(c.voice, bSoundMixerPan(c.pan));
  MIXSetInput(c.voice, bSoundInputLevel(c.volume));
}

void bSetChannelFrequency(int channel, int frequency) {
  if (!validChannel(channel)) return;
  TBSoundChannel& c = bSoundChannel[channel];
  if (c.state != 1 || !c.voice || !c.sample) return;
  int rate = frequency ? frequency : c.sample->rate;
  AXSetVoiceSrcRatio(c.voice, static_cast<float>(rate) / static_cast<float>(bSoundInfo.outputRate));
}

void bsStopChannel(int channel) {
  if (validChannel(channel)) stopAndClear(channel);
}

void bsStopAllChannels() {
  for (int i = 0; i < noofSampleChannels; ++i) stopAndClear(i);
}

// Only 1 pauses; any other value resumes. Each direction acts from its matching state alone, so
// repeated calls and idle channels are left as they are.
void bsPauseChannel(int channel, int pause) {
  if (!validChannel(channel)) return;
  TBSoundChannel& c = bSoundChannel[channel];
  if (pause == 1 && c.state == 1) {
    bPauseChannel(channel, 1);
    c.state = 2;
  } else if (pause != 1 && c.state == 2) {
    bPauseChannel(channel, 0);
    c.state = 1;
  }
}

void bsPauseAllChannels(int pause) {
  for (int i = 0; i < noofSampleChannels; ++i) bsPauseChannel(i, pause);
}

// Sets the requested and the effective volume alike, without applying the stored attenuation.
void bsSetChannelVolume(int channel, int volume) {
  if (!validChannel(channel)) return;
  TBSoundChannel& c = bSoundChannel[channel];
  c.requestedVolume = c.volume = static_cast<uint16_t>(clampVolume(volume));
  bUpdateChannelVolume(channel);
}

// The frequency is stored in any state, but it reaches the voice at once only while the channel is
// playing. 0 selects the sample's own rate.
void bsSetChannelFrequency(int channel, int frequency) {
  if (!validChannel(channel)) return;
  bSoundChannel[channel].baseFrequency = frequency;
  bSetChannelFrequency(channel, frequency);
}

int bsGetChannelFrequency(int channel) { return validChannel(channel) ? bSoundChannel[channel].baseFrequency : 0; }

// Refreshes first, so a channel whose voice was lost reports 0.
int bsGetChannelStatus(int channel) {
  if (!validChannel(channel)) return 0;
  bUpdateSoundChannelStatus(channel);
  return bSoundChannel[channel].state;
}

// Channel volumes stay untouched, since bSoundInputLevel multiplies the global volume in. Busy
// channels only need their level sent again.
void bsSetGlobalSampleVolume(int volume) {
  bGlobalSampleVolume = clampVolume(volume);
  for (int i = 0; i < noofSampleChannels; ++i) {
    if (bSoundChannel[i].state != 0) bUpdateChannelVolume(i);
  }
}
