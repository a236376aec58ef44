// The sound context's one-shot plays: a loaded sample found by name CRC, the
// flag that leaves out the reverb and delay sends, positional and tracking
// plays, and names that are not loaded.
#include "framework/CFSoundContext.h"

#include "kernel/resource.h"
#include "sound/reverb.h"
#include "tests/sound/sound_fixture.h"

namespace {

struct SoundContextPlays : SoundTest {
  CFSoundContext context{"CFSoundContext"};
  _TBSample* beep = nullptr;
  void SetUp() override {
    SoundTest::SetUp();
    bInitResourceTree();
    beep = pcm(32000, BSPLAY_LOOP);
    ASSERT_NE(beep, nullptr);
    bAddGlobalResource(&beep->resource, nullptr, EBRESTYPE_SAMPLE, 0);
    TBGlobalReverbSetting reverb{7, 0, {0, 0}};
    bsEnableGlobalReverb(&reverb);
    bsSetGlobalReverbLevel(255);
    TBGlobalDelaySetting delay{100, 50.0f, 80, 30};
    bsEnableGlobalDelay(&delay);
  }
  void TearDown() override {
    bDeleteGlobalResource(&beep->resource);
    SoundTest::TearDown();
  }
  static float send(int channel, int bus) { return bSoundChannel[channel].voice->gain[bus]; }
};

TEST_F(SoundContextPlays, TheNoSendsFlagPlaysDry) {
  const int wet = context.PlaySound(0x1234, 255, 0);
  const int dry = context.PlaySound(0x1234, 255, FSOUNDCTX_NOSENDS);
  ASSERT_GE(wet, 0);
  ASSERT_GE(dry, 0);
  EXPECT_NE(wet, dry);
  hostAxMixFrames(1);
  EXPECT_GT(send(wet, AX_BUS_AUXA_L), 0.0f);
  EXPECT_GT(send(wet, AX_BUS_AUXB_L), 0.0f);
  EXPECT_EQ(send(dry, AX_BUS_AUXA_L), 0.0f);
  EXPECT_EQ(send(dry, AX_BUS_AUXB_L), 0.0f);
  EXPECT_EQ(send(dry, AX_BUS_AUXA_R), 0.0f);
  EXPECT_EQ(send(dry, AX_BUS_AUXB_R), 0.0f);
}

TEST_F(SoundContextPlays, PositionalPlaysReadOnceOrTrack) {
  float position[4] = {0, 0, 5, 1};
  const int once = context.PlaySoundPositional(0x1234, 200, position, 10, 100, 0);
  const int tracked = context.PlaySoundPositional(0x1234, 200, position, 10, 100, FSOUNDCTX_TRACK);
  ASSERT_GE(once, 0);
  ASSERT_GE(tracked, 0);
  EXPECT_EQ(bSoundChannel[once].trackedPosition, nullptr);
  EXPECT_EQ(bSoundChannel[tracked].trackedPosition, position);
  EXPECT_EQ(bSoundChannel[tracked].farRange, 100.0f);
}

TEST_F(SoundContextPlays, ANameThatIsNotLoadedPlaysNothing) {
  float position[4] = {0, 0, 0, 1};
  EXPECT_EQ(context.PlaySound(0x9999, 255, 0), -1);
  EXPECT_EQ(context.PlaySoundPositional(0x9999, 255, position, 1, 2, 0), -1);
  for (int i = 0; i < noofSampleChannels; ++i) EXPECT_EQ(bsGetChannelStatus(i), 0);
}

}  // namespace
