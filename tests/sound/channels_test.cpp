#include <gtest/gtest.h>

#include <cmath>

#include "platform/ax/ax.h"
#include "platform/mix/mix.h"
#include "sound/reverb.h"
#include "sound/sound3d.h"
#include "tests/sound/sound_fixture.h"

namespace {

struct Channels : SoundTest {};

TEST_F(Channels, LevelTable) {
  struct Case {
    int index, millibels;
  } cases[] = {{0, -10000}, {1, -4813}, {128, -598}, {150, -460}, {252, -10}, {253, -6}, {254, 0}, {255, 0}};
  for (const Case& c : cases) EXPECT_EQ(bByteToDecibelLUT[c.index], c.millibels) << c.index;
  for (int i = 1; i <= 253; ++i) {
    ASSERT_EQ(bByteToDecibelLUT[i], int(std::trunc(2000.0 * std::log10(i / 255.0)))) << i;
  }
  EXPECT_EQ(&bLinearToMillibelsLUT[0], &bByteToDecibelLUT[0]);
}

TEST_F(Channels, InputLevelAndPanConversion) {
  EXPECT_EQ(bSoundInputLevel(255), 0);  // index 254: 0 dB
  bsSetGlobalSampleVolume(0);
  EXPECT_EQ(bSoundInputLevel(255), -1000);  // -100 dB
  bsSetGlobalSampleVolume(255);
  // Out-of-range values are clamped before the table is read.
  EXPECT_EQ(bSoundInputLevel(100000), 0);
  EXPECT_EQ(bSoundInputLevel(-5), -1000);
  struct Case {
    int pan, mixer;
  } pans[] = {{-255, 0}, {0, 63}, {255, 127}, {-1000, 0}, {1000, 127}};
  for (const Case& c : pans) EXPECT_EQ(bSoundMixerPan(c.pan), c.mixer) << c.pan;
  ASSERT_EQ(bsSetSoundMode(BSOUNDMODE_MONO), 1);
  for (int pan : {-255, 0, 255}) EXPECT_EQ(bSoundMixerPan(pan), 64);
  EXPECT_EQ(bsSetSoundMode(static_cast<EBSoundMode>(3)), 0);
}

TEST_F(Channels, FullAndSilentGlobalVolumeReachTheVoice) {
  _TBSample* s = pcm(32000, BSPLAY_LOOP);
  int ch = bsPlaySample(s, 255, -255, 0, 0);
  ASSERT_EQ(ch, 0);
  hostAxMixFrames(1);
  AXVoice* v = bSoundChannel[ch].voice;
  EXPECT_FLOAT_EQ(v->gain[AX_BUS_MAIN_L], 1.0f);  // 0 dB hard left
  bsSetGlobalSampleVolume(0);
  hostAxMixFrames(1);
  EXPECT_EQ(v->gain[AX_BUS_MAIN_L], 0.0f);
}

TEST_F(Channels, AllBusyGivesMinusOneAndStopsNothing) {
  _TBSample* s = pcm(1000, BSPLAY_LOOP);
  for (int i = 0; i < noofSampleChannels; ++i) ASSERT_EQ(bsPlaySample(s, 200, 0, 0, 0), i);
  EXPECT_EQ(bsPlaySample(s, 200, 0, 0, 0), -1);
  for (int i = 0; i < noofSampleChannels; ++i) EXPECT_EQ(bsGetChannelStatus(i), 1);
  // Reserved and patch-owned channels are never chosen.
  bsStopChannel(3);
  bsStopChannel(9);
  bSoundChannel[3].statusFlags = BSCHANNEL_RESERVED;
  bSoundChannel[9].statusFlags = BSCHANNEL_PATCH;
  EXPECT_EQ(bsPlaySample(s, 200, 0, 0, 0), -1);
  EXPECT_EQ(bsPlaySampleOnChannel(3, s, 200, 0, 0, 0), 3);
  EXPECT_EQ(bSoundChannel[3].statusFlags, BSCHANNEL_RESERVED);
  EXPECT_EQ(bsPlaySampleOnChannel(56, s, 200, 0, 0, 0), -1);
}

TEST_F(Channels, PlaybackFlagModes) {
  _TBSample* a = pcm(1000, BSPLAY_LOOP, 7);
  _TBSample* b = pcm(1000, BSPLAY_LOOP, 7);
  _TBSample* c = pcm(1000, BSPLAY_LOOP, 8);
  ASSERT_EQ(bsPlaySample(a, 255, 0, 0, 0), 0);
  ASSERT_EQ(bsPlaySample(c, 255, 0, 0, 0), 1);
  // 0x2 refuses while it plays.
  EXPECT_EQ(bsPlaySample(a, 255, 0, 0, BSPLAY_IFNOTPLAYING), -1);
  // 0x1 stops the running copy; the new one takes the lowest free channel.
  EXPECT_EQ(bsPlaySample(a, 255, 0, 0, BSPLAY_STOPSAME), 0);
  EXPECT_EQ(bsGetChannelStatus(1), 1);
  // 0x1 and 0x2 together: only 0x1 acts.
  EXPECT_EQ(bsPlaySample(a, 255, 0, 0, BSPLAY_STOPSAME | BSPLAY_IFNOTPLAYING), 0);
  // Groups: 0x8 refuses while a sample of the group plays, 0x4 stops the group.
  EXPECT_EQ(bsPlaySample(b, 255, 0, 0, BSPLAY_IFGROUPNOTPLAYING), -1);
  EXPECT_EQ(bsPlaySample(b, 255, 0, 0, BSPLAY_STOPGROUP), 0);
  EXPECT_EQ(bSoundChannel[0].sample, b);
  EXPECT_EQ(bSoundChannel[1].sample, c);
  EXPECT_EQ(bsPlaySample(c, 255, 0, 0, BSPLAY_IFNOTPLAYING), -1);
}

TEST_F(Channels, FlagsCombineWithTheSampleDefaults) {
  _TBSample* looping = pcm(100, BSPLAY_LOOP);
  struct Case {
    unsigned int caller, resolved;
  } cases[] = {{0, BSPLAY_LOOP},
               {BSPLAY_LOOP, 0},
               {BSPLAY_FORCELOOP | BSPLAY_LOOP, BSPLAY_FORCELOOP | BSPLAY_LOOP},
               {BSPLAY_FORCENOLOOP, BSPLAY_FORCENOLOOP},
               {BSPLAY_FORCELOOP | BSPLAY_FORCENOLOOP, BSPLAY_FORCELOOP | BSPLAY_FORCENOLOOP | BSPLAY_LOOP}};
  for (const Case& c : cases) EXPECT_EQ(bResolvePlaybackFlags(looping, c.caller), c.resolved) << c.caller;
}

TEST_F(Channels, AOneShotReadsPlayingOnceMoreAfterItEnds) {
  _TBSample* s = pcm(100);
  int ch = bsPlaySample(s, 255, 0, 0, 0);
  ASSERT_EQ(ch, 0);
  EXPECT_EQ(bsGetChannelStatus(ch), 1);
  hostAxMixFrames(2);
  EXPECT_EQ(bsGetChannelStatus(ch), 1);
  EXPECT_EQ(bSoundChannel[ch].voice, nullptr);
  EXPECT_EQ(bsGetChannelStatus(ch), 0);
  // Kept channels stay until their owner stops them.
  ch = bsPlaySample(s, 255, 0, 0, BSPLAY_KEEPCHANNEL);
  hostAxMixFrames(2);
  EXPECT_EQ(bsGetChannelStatus(ch), 1);
  EXPECT_EQ(bsGetChannelStatus(ch), 1);
  bsStopChannel(ch);
  EXPECT_EQ(bsGetChannelStatus(ch), 0);
}

TEST_F(Channels, TheKernelsAudioHookAdvancesTheMixerByGameFrames) {
  _TBSample* s = pcm(1600);  // 50 ms
  int ch = bsPlaySample(s, 255, 0, 0, 0);
  for (int i = 0; i < 2; ++i) bUpdateARAM();  // 33 ms
  EXPECT_NE(bSoundChannel[ch].voice->pb.state, AX_PB_STATE_STOP);
  for (int i = 0; i < 2; ++i) bUpdateARAM();
  bsGetChannelStatus(ch);
  EXPECT_EQ(bsGetChannelStatus(ch), 0);
}

TEST_F(Channels, PauseAndResume) {
  _TBSample* s = pcm(32000, BSPLAY_LOOP);
  int ch = bsPlaySample(s, 255, 0, 0, 0);
  bsPauseAllChannels(1);
  EXPECT_EQ(bsGetChannelStatus(ch), 2);
  uint32_t at = axVoiceCurrentAddress(bSoundChannel[ch].voice);
  hostAxMixFrames(3);
  EXPECT_EQ(axVoiceCurrentAddress(bSoundChannel[ch].voice), at);
  bsPauseAllChannels(0);
  EXPECT_EQ(bsGetChannelStatus(ch), 1);
  hostAxMixFrames(1);
  EXPECT_NE(axVoiceCurrentAddress(bSoundChannel[ch].voice), at);
}

TEST_F(Channels, FrequencyBecomesTheVoiceRatio) {
  _TBSample* s = pcm(32000, BSPLAY_LOOP, 0, 16000);
  int ch = bsPlaySample(s, 255, 0, 0, 0);
  AXVoice* v = bSoundChannel[ch].voice;
  EXPECT_EQ(v->pb.src.ratioHi, 0);
  EXPECT_EQ(v->pb.src.ratioLo, 0x8000);
  bsSetChannelFrequency(ch, 48000);
  EXPECT_EQ(bsGetChannelFrequency(ch), 48000);
  EXPECT_EQ(v->pb.src.ratioHi, 1);
  EXPECT_EQ(v->pb.src.ratioLo, 0x8000);
  // An absurd rate is held at the voice's limit instead of wrapping.
  EXPECT_EQ(bsPlaySample(s, 255, 0, 2000000000, 0), 1);
  EXPECT_EQ(bSoundChannel[1].voice->pb.src.ratioHi, 8);
}

TEST_F(Channels, VoiceAddressesOfEachFormat) {
  tools::SampleSpec recipe;
  recipe.pcm.assign(100, 0);
  _TBSample* p16 = sample(recipe);
  recipe.bits = 8;
  _TBSample* p8 = sample(recipe);
  recipe.adpcm = true;
  recipe.pcm.assign(28, 0);
  _TBSample* ad = sample(recipe);
  ASSERT_TRUE(p16 && p8 && ad);
  struct Case {
    _TBSample* s;
    unsigned int flags;
    uint32_t current, end, loop;
  } cases[] = {
      {p16, 0, p16->block->address / 2, (p16->block->address + 199) / 2, 0},
      {p16, BSPLAY_LOOP, p16->block->address / 2, (p16->block->address + 199) / 2, p16->block->address / 2},
      {p16, BSPLAY_LOOPTOEND, p16->block->address / 2, (p16->block->address + 199) / 2,
       (p16->block->address + 199) / 2},
      {p8, 0, p8->block->address, p8->block->address + 99, 0},
      {ad, 0, 2 * ad->block->address + 2, 2 * ad->block->address + 16 + 2 + 13, 2},
      {ad, BSPLAY_LOOP, 2 * ad->block->address + 2, 2 * ad->block->address + 31, 2 * ad->block->address + 2},
  };
  for (const Case& c : cases) {
    int ch = bsPlaySample(c.s, 255, 0, 0, c.flags);
    ASSERT_GE(ch, 0);
    const AXVoiceAddr& a = bSoundChannel[ch].voice->pb.addr;
    EXPECT_EQ(uint32_t(a.currentAddressHi) << 16 | a.currentAddressLo, c.current);
    EXPECT_EQ(uint32_t(a.endAddressHi) << 16 | a.endAddressLo, c.end);
    EXPECT_EQ(uint32_t(a.loopAddressHi) << 16 | a.loopAddressLo, c.loop);
    EXPECT_EQ(a.loopFlag, (c.flags & BSPLAY_LOOP) ? 1 : 0);
    bsStopChannel(ch);
  }
}

TEST_F(Channels, SendsFollowTheEffects) {
  _TBSample* s = pcm(32000, BSPLAY_LOOP);
  EXPECT_EQ(bSoundReverbSend(0), BSOUND_LEVEL_OFF);
  TBGlobalReverbSetting reverb{7, 0, {0, 0}};
  bsEnableGlobalReverb(&reverb);
  EXPECT_EQ(bSoundReverbSend(0), -460);
  EXPECT_EQ(bSoundReverbSend(BSPLAY_NOSENDS), BSOUND_LEVEL_OFF);
  int plain = bsPlaySample(s, 255, 0, 0, 0);
  int dry = bsPlaySample(s, 255, 0, 0, BSPLAY_NOSENDS);
  bsSetGlobalReverbLevel(255);
  EXPECT_EQ(bSoundReverbSend(0), 0);
  hostAxMixFrames(1);
  EXPECT_GT(bSoundChannel[plain].voice->gain[AX_BUS_AUXA_L], 0.0f);
  EXPECT_EQ(bSoundChannel[dry].voice->gain[AX_BUS_AUXA_L], 0.0f);
  // Surround restarts the reverb as the Pro Logic II one with the same type and level.
  ASSERT_EQ(bsSetSoundMode(BSOUNDMODE_SURROUND), 1);
  EXPECT_EQ(bGlobalReverbEnabled, 1);
  EXPECT_EQ(bGlobalReverbType, 7);
  EXPECT_EQ(bGlobalReverbLevel, 255);
  EXPECT_NE(globalReverbPL2.state, nullptr);
  EXPECT_EQ(globalReverb.state, nullptr);
  EXPECT_FLOAT_EQ(globalReverbPL2.time, reverbParams[7][0]);
  bsDisableGlobalReverb();
  bsSetGlobalReverbLevel(10);  // disabled: nothing changes
  EXPECT_EQ(bGlobalReverbLevel, 255);
  TBGlobalDelaySetting delay{100, 50.0f, 80, 30};
  bsEnableGlobalDelay(&delay);
  EXPECT_EQ(globalDelay.delay[0], 50u);
  EXPECT_EQ(bSoundDelaySend(0), bByteToDecibelLUT[100]);
  void* line = globalDelay.state;
  delay.delayTime = 20.0f;
  bsEnableGlobalDelay(&delay);  // an update keeps a working line
  EXPECT_NE(globalDelay.state, nullptr);
  (void)line;
}

TEST_F(Channels, PositionalBeyondFarTakesNoChannel) {
  _TBSample* s = pcm(1000, BSPLAY_LOOP);
  float far[4] = {0, 0, 50, 1};
  EXPECT_EQ(bsPlayPositionalSample(s, far, 255, 0, 0, 1.0f, 10.0f), -2);
  for (int i = 0; i < noofSampleChannels; ++i) EXPECT_EQ(bSoundChannel[i].state, 0);
  float near[4] = {3, 0, 4, 0};
  int ch = bsPlayPositionalSample(s, near, 255, 0, 0, 1.0f, 10.0f);
  ASSERT_EQ(ch, 0);
  EXPECT_EQ(near[3], 1.0f);  // written by the computation
  EXPECT_EQ(bSoundChannel[ch].attenuation, 255 - int(255 * (4.0f / 9.0f)));
  EXPECT_EQ(bSoundChannel[ch].volume, (255 * bSoundChannel[ch].attenuation) >> 8);
  EXPECT_EQ(bSoundChannel[ch].statusFlags, 0u);
  // Its pan follows the view: a sound to the right pans right.
  EXPECT_GT(bSoundChannel[ch].pan, 0);
}

int callbacks = 0;
void movePosition(float* position, int, void* context) {
  ++callbacks;
  const float* to = static_cast<const float*>(context);
  for (int i = 0; i < 3; ++i) position[i] = to[i];
}

TEST_F(Channels, TrackingChannelsFollowTheirPosition) {
  _TBSample* s = pcm(32000, BSPLAY_LOOP);
  float where[4] = {0, 0, 5, 1};
  int ch = bsPlayTrackingSample(s, where, 200, 0, BSPLAY_NOPAN, nullptr, nullptr, 0.0f, 10.0f);
  ASSERT_EQ(ch, 0);
  EXPECT_EQ(bSoundChannel[ch].volume, 0);
  EXPECT_EQ(bSoundChannel[ch].statusFlags, BSCHANNEL_POSITIONAL | BSCHANNEL_NOPAN);
  bsUpdate();
  EXPECT_EQ(bSoundChannel[ch].attenuation, 255 - int(255 * 0.5f));
  where[0] = 8;  // far to the right: stays centred (played without panning)
  where[2] = 0;
  bsUpdate();
  EXPECT_EQ(bSoundChannel[ch].pan, 0);

  float target[3] = {-6, 0, 0};
  callbacks = 0;
  int cb = bsPlayTrackingSample(s, where, 200, 0, 0, movePosition, target, 0.0f, 10.0f);
  bsUpdate();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(bSoundChannel[cb].position[0], -6.0f);
  EXPECT_LT(bSoundChannel[cb].pan, 0);
  // A paused tracking channel is not refreshed.
  bsPauseAllChannels(1);
  bsUpdate();
  EXPECT_EQ(callbacks, 1);
}

}  // namespace
