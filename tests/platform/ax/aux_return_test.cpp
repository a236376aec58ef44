// The aux buses' return volumes scale what their effects give back to the main
// mix; the host's one-shot sound plays once on the main mix and ends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ax/ax.h"

namespace {

// An effect that gives back a constant level on both sides.
void constantReturn(void* data, void*) {
  auto* aux = static_cast<AXAuxData*>(data);
  for (int i = 0; i < aux->samples; ++i) aux->left[i] = aux->right[i] = 1000.0f, aux->surround[i] = 0.0f;
}

struct AuxReturn : ::testing::Test {
  void SetUp() override {
    hostAxSetOutput(HOST_AUDIO_NONE);
    AXInit();
    hostAxCapture(true);
  }
  void TearDown() override {
    hostAxCapture(false);
    AXQuit();
    hostAxSetOutput(HOST_AUDIO_FROM_OPTIONS);
  }
  static std::vector<int16_t> mix(int frames) {
    hostAxMixFrames(frames);
    return hostAxTakeCapture();
  }
};

TEST_F(AuxReturn, TheReturnVolumeScalesTheEffect) {
  EXPECT_EQ(AXGetAuxAReturnVolume(), AX_AUX_RETURN_UNITY);
  EXPECT_EQ(AXGetAuxBReturnVolume(), AX_AUX_RETURN_UNITY);
  EXPECT_EQ(AXGetAuxCReturnVolume(), AX_AUX_RETURN_UNITY);
  AXRegisterAuxACallback(constantReturn, nullptr);
  const struct {
    uint16_t volume;
    int16_t heard;
  } cases[] = {{0x8000, 1000}, {0x4000, 500}, {0x2000, 250}, {0, 0}, {0xFFFF, 2000}};
  for (const auto& c : cases) {
    AXSetAuxAReturnVolume(c.volume);
    EXPECT_EQ(AXGetAuxAReturnVolume(), c.volume);
    const std::vector<int16_t> out = mix(1);
    ASSERT_EQ(out.size(), size_t(2 * AX_FRAME_SAMPLES));
    EXPECT_EQ(out[0], c.heard) << c.volume;
    EXPECT_EQ(out[1], c.heard) << c.volume;
  }
  // Bus B's volume leaves bus A alone; bus C keeps its value.
  AXSetAuxAReturnVolume(AX_AUX_RETURN_UNITY);
  AXSetAuxBReturnVolume(0);
  AXSetAuxCReturnVolume(0x1234);
  EXPECT_EQ(mix(1)[0], 1000);
  EXPECT_EQ(AXGetAuxCReturnVolume(), 0x1234);
  // A new start puts every bus back at unity.
  AXQuit();
  AXInit();
  EXPECT_EQ(AXGetAuxBReturnVolume(), AX_AUX_RETURN_UNITY);
  EXPECT_EQ(AXGetAuxCReturnVolume(), AX_AUX_RETURN_UNITY);
}

TEST_F(AuxReturn, TheOneShotPlaysOnceOnBothSides) {
  const std::vector<int16_t> shot(200, 3000);
  hostAxPlayOneShot(shot.data(), uint32_t(shot.size()));
  EXPECT_TRUE(hostAxOneShotPlaying());
  const std::vector<int16_t> out = mix(3);
  for (size_t i = 0; i < out.size(); i += 2) {
    const int16_t want = i / 2 < shot.size() ? 3000 : 0;
    ASSERT_EQ(out[i], want) << i / 2;
    ASSERT_EQ(out[i + 1], want) << i / 2;
  }
  EXPECT_FALSE(hostAxOneShotPlaying());
  hostAxPlayOneShot(shot.data(), uint32_t(shot.size()));
  hostAxPlayOneShot(nullptr, 0);
  EXPECT_FALSE(hostAxOneShotPlaying());
  EXPECT_EQ(mix(1)[0], 0);
}

}  // namespace
