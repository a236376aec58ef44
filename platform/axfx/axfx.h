// The console's effects library, written by us: a standard reverb, a Dolby
// Pro Logic II reverb (on the host the same reverb run over left, right and
// surround) and a three-channel delay, each run as an aux callback of the
// audio library (platform/ax) over one bus. The effect returns only its wet
// signal: the dry sound already reaches the main mix.
//
// Reverb: a pre-delay, four damped comb filters per channel tuned so the
// tail falls by 60 dB in `time` seconds, then two all-pass stages whose gain
// follows `coloration`; `mix` scales the output. Delay: per channel a line of
// delay[i] ms (1–2000), feedback[i] and output[i] in percent (feedback at most 99).
// Memory comes from the hooks (AXFXSetHooks), malloc/free until set.
#pragma once
#include <cstdint>

typedef void* (*AXFXAllocHook)(unsigned long size);
typedef void (*AXFXFreeHook)(void* block);

/// The allocator the effects take their lines from.
void AXFXSetHooks(AXFXAllocHook alloc, AXFXFreeHook free);
void AXFXGetHooks(AXFXAllocHook* alloc, AXFXFreeHook* free);

struct AXFXReverbStd {
  float time;        // seconds to fall 60 dB, 0.01–10
  float preDelay;    // seconds, 0–0.1
  float damping;     // 0 (bright) … 1 (dark)
  float coloration;  // 0 … 1
  float mix;         // output gain 0 … 1
  void* state;       // the library's own
};

struct AXFXReverbHiDpl2 {
  float time, preDelay, damping, coloration, mix;
  void* state;
};

struct AXFXDelay {
  uint32_t delay[3];     // ms: left, right, surround
  uint32_t feedback[3];  // percent
  uint32_t output[3];    // percent
  void* state;
};

/// Allocates the lines and takes the settings; 1, or 0 when out of memory.
int AXFXReverbStdInit(AXFXReverbStd* reverb);
/// Frees the lines; 1.
int AXFXReverbStdShutdown(AXFXReverbStd* reverb);
/// Takes changed settings (the tail already sounding keeps going); 1, 0 when not initialised.
int AXFXReverbStdSettings(AXFXReverbStd* reverb);
/// Aux callback: data is the AXAuxData of the bus, context the record.
void AXFXReverbStdCallback(void* data, void* context);

int AXFXReverbHiInitDpl2(AXFXReverbHiDpl2* reverb);
int AXFXReverbHiShutdownDpl2(AXFXReverbHiDpl2* reverb);
int AXFXReverbHiSettingsDpl2(AXFXReverbHiDpl2* reverb);
void AXFXReverbHiCallbackDpl2(void* data, void* context);

int AXFXDelayInit(AXFXDelay* delay);
int AXFXDelayShutdown(AXFXDelay* delay);
/// Takes changed settings; lines are made anew when a delay time changes. 1, 0 when out of memory.
int AXFXDelaySettings(AXFXDelay* delay);
void AXFXDelayCallback(void* data, void* context);
