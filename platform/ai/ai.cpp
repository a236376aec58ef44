#include "platform/ai/ai.h"

#include <atomic>

namespace {
std::atomic<bool> up{false};
}

void AIInit(uint8_t*) { up = true; }
bool AICheckInit() { return up; }
uint32_t AIGetDSPSampleRate() { return AI_SAMPLERATE_32KHZ; }
