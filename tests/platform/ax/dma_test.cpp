// The audio interface's DMA stream as a movie drives it: a double buffer whose
// halves the end-of-transfer callback sets up in turn, added to the frames
// the audio host mixes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ai/ai.h"
#include "platform/ax/ax.h"

namespace {

constexpr int kHalf = 1000;  // stereo samples a half: not a whole number of 160-sample frames

struct Dma : ::testing::Test {
  static Dma* current;
  std::vector<int16_t> halves[2];
  int index = 0;
  int calls = 0;
  bool setNone = false;

  void SetUp() override {
    current = this;
    hostAxSetOutput(HOST_AUDIO_NONE);
    AXInit();
    hostAiReset();
    hostAxCapture(true);
    // the halves hold (n, -n) for stereo sample n of the stream: its place in the output shows
    for (auto& h : halves) h.assign(2 * kHalf, 0);
  }
  void TearDown() override {
    hostAiReset();
    hostAxCapture(false);
    AXQuit();
    hostAxSetOutput(HOST_AUDIO_FROM_OPTIONS);
    current = nullptr;
  }
  void fill(int which, int first) {
    for (int i = 0; i < kHalf; ++i) {
      halves[which][2 * size_t(i)] = int16_t(first + i);
      halves[which][2 * size_t(i) + 1] = int16_t(-(first + i));
    }
  }
  // The end of a transfer: the other half, filled with the stream's next samples.
  static void flip() {
    Dma& t = *current;
    ++t.calls;
    if (t.setNone) {
      AIInitDMA(nullptr, 0);
      return;
    }
    t.index ^= 1;
    t.fill(t.index, t.calls * kHalf);
    AIInitDMA(t.halves[t.index].data(), 4 * kHalf);
  }
  std::vector<int16_t> mixed(int frames) {
    hostAxMixFrames(frames);
    return hostAxTakeCapture();
  }
};
Dma* Dma::current = nullptr;

TEST_F(Dma, TheCallbackSetsUpEachNextHalfAndTheStreamIsHeardInOrder) {
  EXPECT_EQ(AIRegisterDMACallback(flip), nullptr);
  fill(0, 0);
  AIInitDMA(halves[0].data(), 4 * kHalf);
  AIStartDMA();
  const int frames = 40;  // 6400 samples: six transfers and part of a seventh
  const std::vector<int16_t> out = mixed(frames);
  ASSERT_EQ(out.size(), size_t(2 * frames * AX_FRAME_SAMPLES));
  for (int n = 0; n < frames * AX_FRAME_SAMPLES; ++n) {
    ASSERT_EQ(out[2 * size_t(n)], int16_t(n)) << n;
    ASSERT_EQ(out[2 * size_t(n) + 1], int16_t(-n)) << n;
  }
  EXPECT_EQ(calls, frames * AX_FRAME_SAMPLES / kHalf);
  EXPECT_EQ(AIGetDMABytesLeft(), uint32_t(4 * (kHalf - frames * AX_FRAME_SAMPLES % kHalf)));
  EXPECT_EQ(AIRegisterDMACallback(nullptr), flip);
}

TEST_F(Dma, WithoutACallbackTheBufferRepeatsAndAStopSilencesIt) {
  fill(0, 7);
  AIInitDMA(halves[0].data(), 4 * kHalf);
  AIStartDMA();
  std::vector<int16_t> out = mixed(13);  // 2080 samples
  for (int n = 0; n < 13 * AX_FRAME_SAMPLES; ++n) ASSERT_EQ(out[2 * size_t(n)], int16_t(7 + n % kHalf)) << n;
  AIStopDMA();
  EXPECT_EQ(AIGetDMAStartAddr(), nullptr);
  out = mixed(2);
  for (int16_t s : out) ASSERT_EQ(s, 0);
}

TEST_F(Dma, ATransferOfNothingEndsTheStreamWithoutSpinning) {
  AIRegisterDMACallback(flip);
  setNone = true;
  fill(0, 1);
  AIInitDMA(halves[0].data(), 4 * kHalf);
  AIStartDMA();
  const std::vector<int16_t> out = mixed(10);  // the first half, then silence
  for (int n = 0; n < 10 * AX_FRAME_SAMPLES; ++n) ASSERT_EQ(out[2 * size_t(n)], n < kHalf ? int16_t(1 + n) : 0) << n;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(AIGetDMABytesLeft(), 0u);
}

}  // namespace
