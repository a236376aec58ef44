// State shared by the audio library's files: the voice pool, the callbacks and
// the memory window. Touched only with the OS interrupt lock held.
#pragma once
#include <cstdint>

#include "platform/ax/ax.h"

namespace ax {

struct State {
  AXVoice voices[AX_MAX_VOICES];
  AXFrameCallback frameCallback = nullptr;
  AXAuxCallback auxA = nullptr;
  void* auxAContext = nullptr;
  AXAuxCallback auxB = nullptr;
  void* auxBContext = nullptr;
  uint32_t mode = AX_MODE_STEREO;
  uint16_t auxReturn[3] = {AX_AUX_RETURN_UNITY, AX_AUX_RETURN_UNITY, AX_AUX_RETURN_UNITY};  // A, B, C
  const int16_t* oneShot = nullptr;
  uint32_t oneShotCount = 0, oneShotAt = 0;
  const uint8_t* memory = nullptr;
  uint32_t memorySize = 0;
};
State& state();

/// Renders count output samples of a running voice into out (mono, full scale ±32768).
void renderVoice(AXVoice* voice, float* out, int count);
/// Mixes one 5 ms frame of every running voice into interleaved stereo.
void mixFrame(int16_t* out);
/// Clears a voice to its free state.
void resetVoice(AXVoice* voice, uint32_t index);

/// Opens the chosen output; closes it.
void openOutput();
void closeOutput();

}  // namespace ax
