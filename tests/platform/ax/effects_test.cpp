// The effects on the aux buses: a voice sent only to bus B comes back through
// the delay after its time, and a reverb tail falls away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ax/ax.h"
#include "platform/axfx/axfx.h"
#include "platform/mix/mix.h"

namespace {

void applyMixer() { MIXUpdateSettings(); }

struct Effects : ::testing::Test {
  std::vector<uint8_t> memory = std::vector<uint8_t>(4096, 0);
  AXVoice* v = nullptr;
  void SetUp() override {
    hostAxSetOutput(HOST_AUDIO_NONE);
    AXInit();
    MIXInit();
    AXRegisterCallback(applyMixer);
    hostAxSetMemory(memory.data(), uint32_t(memory.size()));
    hostAxCapture(true);
    // One impulse at address 0, then silence; the dry path is off, only the sends sound.
    memory[0] = 0x4E, memory[1] = 0x20;  // 20000
    v = AXAcquireVoice(15, nullptr, 0);
    AXVoiceAddr a{};
    a.format = AX_PB_FORMAT_PCM16;
    a.endAddressLo = 1000;
    a.loopAddressLo = 1000;
    AXSetVoiceAddr(v, &a);
    AXVoiceSrc src{};
    src.ratioHi = 1;
    AXSetVoiceSrc(v, &src);
  }
  void TearDown() override {
    hostAxCapture(false);
    MIXQuit();
    AXQuit();
    hostAxSetMemory(nullptr, 0);
    hostAxSetOutput(HOST_AUDIO_FROM_OPTIONS);
  }
  std::vector<float> left(int frames) {
    hostAxMixFrames(frames);
    std::vector<int16_t> all = hostAxTakeCapture();
    std::vector<float> out;
    for (size_t i = 0; i < all.size(); i += 2) out.push_back(all[i]);
    return out;
  }
};

TEST_F(Effects, DelayReturnsTheSendAfterItsTime) {
  AXFXDelay delay{};
  for (int i = 0; i < 3; ++i) delay.delay[i] = 10, delay.feedback[i] = 50, delay.output[i] = 100;
  ASSERT_EQ(AXFXDelayInit(&delay), 1);
  AXRegisterAuxBCallback(AXFXDelayCallback, &delay);
  MIXInitChannel(v, 0, 0, MIX_LEVEL_SILENT, 0, MIX_LEVEL_SILENT, 0, 127, MIX_LEVEL_SILENT);
  // Aux B pre-fader: the fader silences the dry path only.
  MIXInitChannel(v, MIX_MODE_AUXB_PREFADER, 0, MIX_LEVEL_SILENT, 0, MIX_LEVEL_SILENT, 0, 127, MIX_LEVEL_SILENT);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  std::vector<float> out = left(10);
  // Echoes every 10 ms (320 samples), each half the one before.
  for (size_t i = 0; i < out.size(); ++i) {
    if (i % 320 == 0 && i > 0) EXPECT_NEAR(out[i], 20000 * std::pow(0.5, double(i / 320 - 1)), 1) << i;
    else ASSERT_EQ(out[i], 0) << i;
  }
  AXRegisterAuxBCallback(nullptr, nullptr);
  AXFXDelayShutdown(&delay);
}

TEST_F(Effects, ReverbTailFallsAway) {
  AXFXReverbStd reverb{1.0f, 0.0f, 0.3f, 0.5f, 1.0f, nullptr};
  ASSERT_EQ(AXFXReverbStdInit(&reverb), 1);
  AXRegisterAuxACallback(AXFXReverbStdCallback, &reverb);
  MIXInitChannel(v, MIX_MODE_AUXA_PREFADER, 0, 0, MIX_LEVEL_SILENT, MIX_LEVEL_SILENT, 0, 127, MIX_LEVEL_SILENT);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  std::vector<float> out = left(400);  // two seconds
  auto energy = [&out](size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to; ++i) e += double(out[i]) * out[i];
    return e;
  };
  double early = energy(0, 3200), late = energy(32000, 35200);
  EXPECT_GT(early, 0);
  // A one-second tail is 60 dB down after one second, give or take the combs' spread.
  EXPECT_LT(10 * std::log10(late / early), -40);
  AXRegisterAuxACallback(nullptr, nullptr);
  AXFXReverbStdShutdown(&reverb);
}

}  // namespace
