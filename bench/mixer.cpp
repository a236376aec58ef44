// 56 looping ADPCM voices at sample rates from 11 to 48 kHz (so every one is
// resampled), mixed to one second of 32 kHz stereo. The counter
// "realtime_fraction" is the mixing time as a fraction of the second mixed;
// "core_fraction" the same in the thread's processor time, which time spent
// waiting for a busy machine's processors does not inflate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/ax/ax.h"
#include "platform/mix/mix.h"
#include "tools/adpcm_codec.h"

namespace {

void applyMixer() { MIXUpdateSettings(); }

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_Mix56AdpcmVoicesOneSecond(benchmark::State& state) {
  const size_t n = 32000;
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / 32000.0;
    pcm[i] = int16_t(8000 * std::sin(2 * M_PI * 220 * t) + 4000 * std::sin(2 * M_PI * 1330 * t));
  }
  tools::AdpcmEncoded enc = tools::encodeAdpcm(pcm.data(), n);
  std::vector<uint8_t> memory(enc.data.size() + 64, 0);
  std::memcpy(memory.data(), enc.data.data(), enc.data.size());

  hostAxSetOutput(HOST_AUDIO_NONE);
  AXInit();
  MIXInit();
  AXRegisterCallback(applyMixer);
  hostAxSetMemory(memory.data(), uint32_t(memory.size()));
  for (int i = 0; i < 56; ++i) {
    AXVoice* v = AXAcquireVoice(15, nullptr, uint32_t(i));
    MIXInitChannel(v, 0, -120, MIX_LEVEL_SILENT, MIX_LEVEL_SILENT, MIX_LEVEL_SILENT, (i * 37) % 128, 127, 0);
    AXVoiceAddr a{};
    a.loopFlag = 1;
    a.format = AX_PB_FORMAT_ADPCM;
    a.currentAddressLo = 2;
    a.loopAddressLo = 2;
    a.endAddressHi = uint16_t(enc.info.endOffset >> 16);
    a.endAddressLo = uint16_t(enc.info.endOffset);
    AXSetVoiceAddr(v, &a);
    AXVoiceAdpcm d{};
    for (int k = 0; k < 16; ++k) d.coefficients[k] = uint16_t(enc.info.coefficients[k]);
    d.predScale = enc.info.predScale;
    AXSetVoiceAdpcm(v, &d);
    AXVoiceSrc src{};
    AXSetVoiceSrc(v, &src);
    AXSetVoiceSrcRatio(v, float(11025 + i * 670) / 32000.0f);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
  }
  int16_t frame[2 * AX_FRAME_SAMPLES];
  double seconds = 0, coreSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const double coreStart = threadSeconds();
    for (int f = 0; f < AX_SAMPLE_RATE / AX_FRAME_SAMPLES; ++f) hostAxMixFrameInto(frame);
    coreSeconds += threadSeconds() - coreStart;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(frame);
  }
  state.counters["realtime_fraction"] = seconds / double(state.iterations());
  state.counters["core_fraction"] = coreSeconds / double(state.iterations());
  MIXQuit();
  AXQuit();
  hostAxSetMemory(nullptr, 0);
}
BENCHMARK(BM_Mix56AdpcmVoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
