// The console's audio interface: the output stage behind the mixer. On the
// host the output itself is opened by the audio library (platform/ax); this
// only records that the interface is up and reports the output rate.
#pragma once
#include <cstdint>

enum { AI_SAMPLERATE_32KHZ = 0, AI_SAMPLERATE_48KHZ = 1 };

/// Brings the interface up; the stack argument is not used on the host.
void AIInit(uint8_t* stack);
/// True once AIInit has run.
bool AICheckInit();
/// The rate the mixer's output is played at: AI_SAMPLERATE_32KHZ.
uint32_t AIGetDSPSampleRate();
