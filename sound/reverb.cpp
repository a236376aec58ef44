/*
 * Starts, updates and stops two AXFX effects and switches the output mode. The enable calls fill
 * an effect record, let the library initialise it on first use and register a callback that
 * processes the bus; the disable calls undo this. Channels feed the effects through per-voice
 * sends: the level setters rewrite the sends of busy channels, while voices started later read the
 * same globals in sound/sound.cpp. The reverb has one record for surround and one for the other
 * modes, so a mode change shuts it down under the old mode and starts it again under the new one.
 */
#include "sound/reverb.h"

#include <algorithm>
#include <cstring>

#include "kernel/heap.h"
#include "kernel/timer.h"
#include "platform/ax/ax.h"
#include "platform/mix/mix.h"
#include "platform/sc/sc.h"

// Initialised means the library holds the effect and its bus callback is registered. Enabled is
// what the level setters and the send calculations in sound/sound.cpp test.
int bGlobalReverbInitialised = 0, bGlobalReverbEnabled = 0, bGlobalReverbType = 0, bGlobalReverbLevel = 0;
int bGlobalDelayInitialised = 0, bGlobalDelayEnabled = 0, bGlobalDelayLevel = 0;
// Copy of the last record a caller passed, with its type unclamped. Enabling with NULL leaves it
// alone, so bGlobalReverbType and bGlobalReverbLevel are the values actually in use.
TBGlobalReverbSetting bGlobalReverbSetting;
TBGlobalDelaySetting bGlobalDelaySetting;
// Of the two reverb records, soundMode picks the live one: globalReverbPL2 in surround,
// globalReverb in mono and stereo.
AXFXReverbStd globalReverb;
AXFXReverbHiDpl2 globalReverbPL2;
AXFXDelay globalDelay;

#define REVERB_PLAIN {0.1f, 0.05f, 0.75f, 0.5f, 0.25f}
// The column order must match the indices in setParams, and the row number is the type. Row 0 is
// also what a NULL setting selects.
const float reverbParams[BREVERB_TYPES][5] = {
    {0.1f, 0.0f, 1.0f, 0.0f, 0.0f},                     // 0
    REVERB_PLAIN,                                       // 1
    REVERB_PLAIN,                                       // 2
    {0.160603f, 0.001f, 0.38421f, 1.0f, 0.5f},          // 3
    REVERB_PLAIN,                                       // 4
    REVERB_PLAIN,                                       // 5
    REVERB_PLAIN,                                       // 6
    {1.92768f, 0.00666667f, 0.315789f, 1.0f, 0.5f},     // 7
    REVERB_PLAIN,                                       // 8
    REVERB_PLAIN,                                       // 9
    REVERB_PLAIN,                                       // 10
    {1.37045f, 0.00466667f, 0.0210526f, 0.6f, 0.5f},    // 11
    {0.0451407f, 0.000333333f, 0.0f, 1.0f, 0.5f},       // 12
    {0.707794f, 0.00233333f, 0.231579f, 0.6f, 0.5f},    // 13
    {0.210804f, 0.001f, 0.0f, 1.0f, 0.5f},              // 14
    {1.11944f, 0.004f, 0.284211f, 1.0f, 0.5f},          // 15
    {2.12848f, 0.00666667f, 0.257895f, 1.0f, 0.5f},     // 16
    {1.92768f, 0.00666667f, 0.315789f, 1.0f, 0.5f},     // 17
    {1.42065f, 0.005f, 0.631579f, 1.0f, 0.5f},          // 18
    {3.59435f, 0.00666667f, 0.121053f, 1.0f, 0.5f},     // 19
    {5.005f, 0.00666667f, 0.0684211f, 1.0f, 0.5f},      // 20
    {0.707794f, 0.00233333f, 0.257895f, 1.0f, 0.5f},    // 21
    {0.110402f, 0.001f, 0.0f, 1.0f, 0.5f},              // 22
    {1.31523f, 0.004f, 0.363158f, 1.0f, 0.5f},          // 23
    {0.707794f, 0.00233333f, 0.4f, 1.0f, 0.5f},         // 24
    {0.707794f, 0.054f, 0.231579f, 1.0f, 0.5f},         // 25
    {0.707794f, 0.00233333f, 0.3f, 1.0f, 0.5f},         // 26
    {0.707794f, 0.1f, 0.0578947f, 1.0f, 0.5f},          // 27
    {0.707794f, 0.0203333f, 0.38421f, 1.0f, 0.5f},      // 28
    {0.707794f, 0.0596667f, 0.210526f, 1.0f, 0.5f},     // 29
    {0.788116f, 0.00266667f, 0.736842f, 1.0f, 0.5f},    // 30
    {1.37045f, 0.00466667f, 0.0210526f, 0.6f, 0.5f},    // 31
    {0.707794f, 0.00233333f, 0.0f, 1.0f, 0.5f},         // 32
    REVERB_PLAIN, REVERB_PLAIN, REVERB_PLAIN, REVERB_PLAIN, REVERB_PLAIN, REVERB_PLAIN,  // 33–38
};
#undef REVERB_PLAIN

namespace {
constexpr unsigned short kSoundTag = BHEAPTAG_MALLOC_SOUND;

// Chooses the record by the current soundMode, so it must run before soundMode changes; otherwise
// it would shut down the record that was not started.
void shutdownReverbOfMode() {
  // The callback goes first, so that the audio side stops using the effect's buffers before the
  // shutdown frees them.
  AXRegisterAuxACallback(nullptr, nullptr);
  if (bSoundInfo.soundMode == BSOUNDMODE_SURROUND) AXFXReverbHiShutdownDpl2(&globalReverbPL2);
  else AXFXReverbStdShutdown(&globalReverb);
}

// A template because the two reverb records are unrelated types that share these field names. It
// only fills the record; the library takes the values up in its Init or Settings call.
template <typename R>
void setParams(R& r, int type) {
  const float* p = reverbParams[type];
  r.time = p[0];
  r.preDelay = p[1];
  r.damping = p[2];
  r.coloration = p[3];
  r.mix = p[4];
}

// Every busy channel that has sends.
template <typename F>
void forEachSendingChannel(F f) {
  for (int i = 0; i < noofSampleChannels; ++i) {
    TBSoundChannel& c = bSoundChannel[i];
    // A channel can be busy by its state while its voice has been taken away, so both are tested.
    // Paused channels (state 2) are included, so they resume with the new send.
    if (c.voice && c.state != 0 && !(c.playFlags & BSPLAY_NOSENDS)) f(c.voice);
  }
}
}  // namespace

// The effects' delay lines come from the engine heap. Both hooks must stay a matching pair,
// because the library frees through one what it allocated through the other.
void* bAXFXAllocHook(unsigned long size) { return bkMalloc(size, kSoundTag); }
void bAXFXFreeHook(void* block) { bkHeapFree(block); }

int bsSetSoundMode(EBSoundMode mode) {
  bool restart = false;
  TBGlobalReverbSetting saved{};
  if (bGlobalReverbEnabled) {
    saved = bGlobalReverbSetting;
    // The saved record may be stale or never filled, since a NULL enable does not store one. Type
    // and level are therefore taken from the live globals.
    saved.type = static_cast<uint32_t>(bGlobalReverbType);
    saved.level = bGlobalReverbLevel;
    if (bGlobalReverbInitialised) shutdownReverbOfMode();
    // Clearing this makes the restart take the full Init path, which the other record needs when
    // the mode moves into or out of surround.
    bGlobalReverbInitialised = 0;
    bGlobalReverbEnabled = 0;
    restart = true;
  }
  switch (mode) {
    case BSOUNDMODE_MONO:
      bSoundInfo.soundMode = BSOUNDMODE_MONO;
      SCSetSoundMode(SC_SOUND_MODE_MONO);
      MIXSetSoundMode(MIX_SOUND_MODE_MONO);
      break;
    case BSOUNDMODE_STEREO:
      bSoundInfo.soundMode = BSOUNDMODE_STEREO;
      SCSetSoundMode(SC_SOUND_MODE_STEREO);
      MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
      AXSetMode(AX_MODE_STEREO);
      break;
    case BSOUNDMODE_SURROUND:
      bSoundInfo.soundMode = BSOUNDMODE_SURROUND;
      SCSetSoundMode(SC_SOUND_MODE_SURROUND);
      MIXSetSoundMode(MIX_SOUND_MODE_DPL2);
      AXSetMode(AX_MODE_DPL2);
      break;
    default:
      return 0;
  }
  // Runs after soundMode is stored, because bsEnableGlobalReverb picks its record and callback
  // from it.
  if (restart) bsEnableGlobalReverb(&saved);
  for (int i = 0; i < noofSampleChannels; ++i) {
    // The mixer pan depends on the mode (mono centres every channel), so busy channels need their
    // pan sent again.
    if (bSoundChannel[i].state != 0) bUpdateChannelVolume(i);
  }
  while (SCFlush() != 0) bkSleep(1, 1);
  return 1;
}

void bsEnableGlobalReverb(TBGlobalReverbSetting* setting) {
  // The type is compared as unsigned and capped at the last row, so 50 becomes 38 and the table is
  // not read past its end.
  int type = setting ? static_cast<int>(std::min<uint32_t>(setting->type, BREVERB_TYPES - 1)) : 0;
  int level = setting ? std::clamp(setting->level, 0, 255) : bGlobalReverbLevel;
  bool surround = bSoundInfo.soundMode == BSOUNDMODE_SURROUND;
  // Must precede the Init or Settings call below, which reads the parameters from the record.
  if (surround) setParams(globalReverbPL2, type);
  else setParams(globalReverb, type);
  if (!bGlobalReverbInitialised) {
    // The hooks must be in place before Init, which allocates its buffers through them.
    AXFXSetHooks(bAXFXAllocHook, bAXFXFreeHook);
    if (surround) {
      AXFXReverbHiInitDpl2(&globalReverbPL2);
      AXRegisterAuxACallback(AXFXReverbHiCallbackDpl2, &globalReverbPL2);
    } else {
      AXFXReverbStdInit(&globalReverb);
      AXRegisterAuxACallback(AXFXReverbStdCallback, &globalReverb);
    }
    bGlobalReverbInitialised = 1;
  } else if (surround) {
    AXFXReverbHiSettingsDpl2(&globalReverbPL2);
  } else {
    AXFXReverbStdSettings(&globalReverb);
  }
  bGlobalReverbEnabled = 1;
  bGlobalReverbType = type;
  // Voices already playing keep their present send; the new level reaches voices started later, or
  // busy ones through bsSetGlobalReverbLevel.
  bGlobalReverbLevel = level;
  if (setting) bGlobalReverbSetting = *setting;
}

void bsDisableGlobalReverb() {
  if (bGlobalReverbInitialised) shutdownReverbOfMode();
  bGlobalReverbInitialised = 0;
  bGlobalReverbEnabled = 0;
}

void bsSetGlobalReverbLevel(int level) {
  if (!bGlobalReverbEnabled) return;
  level = std::clamp(level, 0, 255);
  bGlobalReverbLevel = level;
  bGlobalReverbSetting.level = level;
  // Maps 0–255 onto table entries 150–255: level 0 gives 150, 128 gives 150 + 52 = 202 and 255
  // gives 255. Level 0 is thus still audible in the reverb. The formula must agree with
  // bSoundReverbSend, or new and running voices would differ.
  int send = bByteToDecibelLUT[150 + level * 105 / 255];
  forEachSendingChannel([send](AXVoice* v) { MIXSetAuxA(v, send); });
}

void bsEnableGlobalDelay(TBGlobalDelaySetting* setting) {
  // The record is cleared for the new settings, but the running line stays the library's.
  void* state = globalDelay.state;
  std::memset(&globalDelay, 0, sizeof globalDelay);
  globalDelay.state = state;
  float time = setting ? setting->delayTime : 0.0f;
  // A negative or NaN time fails the comparison and becomes 0. The cap keeps the float within the
  // range of uint32_t, outside which the conversion is undefined.
  uint32_t ms = time > 0.0f ? static_cast<uint32_t>(std::min(time, 1.0e6f)) : 0u;
  for (int i = 0; i < 3; ++i) {
    globalDelay.delay[i] = ms;
    globalDelay.feedback[i] = setting ? setting->feedback : 0;
    globalDelay.output[i] = setting ? setting->output : 0;
  }
  if (!bGlobalDelayInitialised) {
    AXFXSetHooks(bAXFXAllocHook, bAXFXFreeHook);
    AXFXDelayInit(&globalDelay);
    AXRegisterAuxBCallback(AXFXDelayCallback, &globalDelay);
    bGlobalDelayInitialised = 1;
  } else {
    AXFXDelaySettings(&globalDelay);
  }
  bGlobalDelayEnabled = 1;
  bGlobalDelayLevel = setting ? std::clamp(setting->level, 0, 255) : bGlobalDelayLevel;
  if (setting) bGlobalDelaySetting = *setting;
}

void bsDisableGlobalDelay() {
  if (bGlobalDelayInitialised) {
    // Unregistered before the shutdown, for the same reason as the reverb's callback.
    AXRegisterAuxBCallback(nullptr, nullptr);
    AXFXDelayShutdown(&globalDelay);
  }
  bGlobalDelayInitialised = 0;
  bGlobalDelayEnabled = 0;
}

void bsSetGlobalDelayLevel(int level) {
  if (!bGlobalDelayEnabled) return;
  level = std::clamp(level, 0, 255);
  bGlobalDelayLevel = level;
  bGlobalDelaySetting.level = level;
  // Indexes the table directly, so unlike the reverb, level 0 reaches the table's lowest entry.
  // bSoundDelaySend uses the same mapping for new voices.
  int send = bByteToDecibelLUT[level];
  forEachSendingChannel([send](AXVoice* v) { MIXSetAuxB(v, send); });
}
