// Reverb, delay and sound mode: one global reverb on aux bus A and one global
// delay on aux bus B, and the output mode (mono, stereo, surround).
#pragma once
#include <cstdint>

#include "platform/axfx/axfx.h"
#include "sound/sound.h"

struct TBGlobalReverbSetting {
  uint32_t type;  // row of reverbParams, 0–38
  int32_t level;  // 0–255
  uint32_t unused[2];
};

struct TBGlobalDelaySetting {
  int32_t level;    // 0–255
  float delayTime;  // ms
  uint32_t output;
  uint32_t feedback;
};

constexpr int BREVERB_TYPES = 39;

extern int bGlobalReverbInitialised, bGlobalReverbEnabled, bGlobalReverbType, bGlobalReverbLevel;
extern int bGlobalDelayInitialised, bGlobalDelayEnabled, bGlobalDelayLevel;
extern TBGlobalReverbSetting bGlobalReverbSetting;
extern TBGlobalDelaySetting bGlobalDelaySetting;
extern AXFXReverbStd globalReverb;
extern AXFXReverbHiDpl2 globalReverbPL2;
extern AXFXDelay globalDelay;
/// Time (s), pre-delay (s), damping, coloration and mix of each reverb type.
extern const float reverbParams[BREVERB_TYPES][5];

/// 1, or 0 for a mode outside 0–2.
int bsSetSoundMode(EBSoundMode mode);
/// Starts or updates the reverb; NULL: type 0 at the current level.
void bsEnableGlobalReverb(TBGlobalReverbSetting* setting);
void bsDisableGlobalReverb();
/// 0–255; only while the reverb is enabled.
void bsSetGlobalReverbLevel(int level);
/// Starts or updates the delay; NULL: time, output and feedback 0 at the current level.
void bsEnableGlobalDelay(TBGlobalDelaySetting* setting);
void bsDisableGlobalDelay();
/// 0–255; only while the delay is enabled.
void bsSetGlobalDelayLevel(int level);
/// The effects library's memory hooks: the engine heap with the sound tag.
void* bAXFXAllocHook(unsigned long size);
void bAXFXFreeHook(void* block);
