/*
 * Adds a 16-bit stereo stream to the mixed output from two sets of state: the registers, which
 * AIInitDMA writes, and the playing transfer, which hostAiMixDMA reads. latch copies the first to
 * the second at the start and at the end of each transfer, so a buffer set during play waits its
 * turn. The interrupt lock guards both sets.
 */
#include "platform/ai/ai.h"

#include <algorithm>
#include <atomic>

#include "platform/os/os_system.h"

namespace {

std::atomic<bool> up{false};

// Touched with the interrupt lock held.
struct Dma {
  AIDCallback callback = nullptr;
  int16_t* nextStart = nullptr;  // the registers
  uint32_t nextSamples = 0;
  int16_t* playing = nullptr;  // the transfer being played
  uint32_t playingSamples = 0;
  uint32_t position = 0;  // stereo samples played of it
  bool running = false;
};
Dma dma;

// Restores the level it found, so guards nest: the DMA callback can call AIInitDMA while
// hostAiMixDMA holds the lock.
struct InterruptGuard {
  BOOL level = OSDisableInterrupts();
  ~InterruptGuard() { OSRestoreInterrupts(level); }
};

void latch() {
  dma.playing = dma.nextStart;
  dma.playingSamples = dma.nextSamples;
  dma.position = 0;
}

}  // namespace

void AIInit(uint8_t*) { up = true; }
bool AICheckInit() { return up; }
uint32_t AIGetDSPSampleRate() { return AI_SAMPLERATE_32KHZ; }

AIDCallback AIRegisterDMACallback(AIDCallback callback) {
  InterruptGuard guard;
  const AIDCallback old = dma.callback;
  dma.callback = callback;
  return old;
}

void AIInitDMA(void* start, uint32_t length) {
  InterruptGuard guard;
  dma.nextStart = static_cast<int16_t*>(start);
  // 10 bytes make 2 samples, and AIGetDMALength then gives 8.
  dma.nextSamples = start ? length / 4 : 0;
}

void AIStartDMA() {
  InterruptGuard guard;
  // Latching again here would cut off the transfer being played.
  if (dma.running) return;
  latch();
  dma.running = dma.playingSamples > 0;
}

void AIStopDMA() {
  InterruptGuard guard;
  dma.running = false;
  dma.nextStart = dma.playing = nullptr;
  dma.nextSamples = dma.playingSamples = dma.position = 0;
}

void* AIGetDMAStartAddr() {
  InterruptGuard guard;
  return dma.nextStart;
}

uint32_t AIGetDMALength() {
  InterruptGuard guard;
  return dma.nextSamples * 4;
}

uint32_t AIGetDMAEnableFlag() {
  InterruptGuard guard;
  return dma.running ? 1u : 0u;
}

uint32_t AIGetDMABytesLeft() {
  InterruptGuard guard;
  return dma.running ? (dma.playingSamples - dma.position) * 4 : 0;
}

void hostAiMixDMA(int16_t* out, int samples) {
  InterruptGuard guard;
  int done = 0;
  while (dma.running && done < samples) {
    if (dma.position >= dma.playingSamples) {
      // Runs before latch, so that a buffer it sets is the next one played; it may also stop the
      // stream, hence the second check of running.
      if (dma.callback) dma.callback();
      if (!dma.running) break;
      latch();
      if (!dma.playingSamples) dma.running = false;  // nothing to play: the stream ends
      continue;
    }
    // With 100 samples left and 160 wanted, this pass mixes 100 and the next transfer supplies the
    // other 60.
    const int n = static_cast<int>(std::min<uint32_t>(dma.playingSamples - dma.position, uint32_t(samples - done)));
    const int16_t* from = dma.playing + size_t(dma.position) * 2;
    for (int i = 0; i < 2 * n; ++i) {
      // Summed as int: 30000 + 10000 is held at 32767 instead of wrapping.
      const int v = out[2 * done + i] + from[i];
      out[2 * done + i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
    dma.position += static_cast<uint32_t>(n);
    done += n;
  }
}

void hostAiReset() {
  AIStopDMA();
  InterruptGuard guard;
  dma.callback = nullptr;
}
