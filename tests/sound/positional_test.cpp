#include <gtest/gtest.h>

#include <cmath>

#include "sound/sound3d.h"
#include "tests/sound/sound_fixture.h"

namespace {

struct Positional : SoundTest {};

TEST_F(Positional, DistanceGivesAttenuationAndRatio) {
  struct Case {
    float z, nearRange, farRange;
    int attenuation;
    float ratio;
  } cases[] = {
      {10.0f, 0.0f, 10.0f, 0, 1.0f},            // exactly at the far range
      {10.001f, 0.0f, 10.0f, 0, 0.0f},          // just beyond: silent and ratio 0
      {0.5f, 1.0f, 10.0f, 255, 0.0f},           // inside near
      {5.5f, 1.0f, 10.0f, 255 - int(255 * 0.5f), 0.5f},
      {4.0f, 4.0f, 4.0f, 255, 0.0f},            // near equal to far: far taken as 0.1 larger
      {3.9f, 4.0f, 4.0f, 255, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    float p[4] = {0, 0, c.z, 0};
    int attenuation = -1, pan = -1;
    float ratio = CalculatePositionalVolumes(p, &attenuation, &pan, c.nearRange, c.farRange);
    EXPECT_EQ(attenuation, c.attenuation);
    EXPECT_NEAR(ratio, c.ratio, 1e-5);
    EXPECT_TRUE(std::isfinite(ratio));
  }
}

TEST_F(Positional, PanFromTheViewNarrowingNearTheListener) {
  struct Case {
    float x, z;
    int pan;
  } cases[] = {
      {0, 0, 0},        // at the listener
      {8, 0, 255},      // right, beyond a quarter of the range
      {-8, 0, -255},
      {1, 0, int(255.0f * (1.0f / 2.5f))},  // right, close: scaled by d / (0.25 far)
      {6, 8, int(255.0f * 0.6f)},
  };
  for (const Case& c : cases) {
    float p[4] = {c.x, 0, c.z, 1};
    int attenuation, pan;
    CalculatePositionalVolumes(p, &attenuation, &pan, 0.0f, 10.0f);
    EXPECT_EQ(pan, c.pan) << c.x << "," << c.z;
  }
}

TEST_F(Positional, TheViewTurnsThePanButAFixedListenerKeepsTheDistance) {
  // A view turned half round about y: world +x is view -x.
  float turned[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}};
  bsSetSoundView(turned);
  float p[4] = {8, 0, 0, 1};
  int attenuation, pan;
  CalculatePositionalVolumes(p, &attenuation, &pan, 0.0f, 10.0f);
  EXPECT_EQ(pan, -255);
  // A fixed listener 8 units along +x: the sound is at it.
  float listener[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-8, 0, 0, 1}};
  bsSetListener(listener);
  EXPECT_EQ(bAutoListener, 0);
  EXPECT_FLOAT_EQ(bSoundListenerPosition[0], 8.0f);
  EXPECT_FLOAT_EQ(bSoundListenerOrientation[3][0], 0.0f);
  CalculatePositionalVolumes(p, &attenuation, &pan, 0.0f, 10.0f);
  EXPECT_EQ(attenuation, 255);
  bsUpdate();  // a fixed listener is not taken from the view
  EXPECT_FLOAT_EQ(bSoundListenerPosition[0], 8.0f);
  bsSetListener(nullptr);
  bsUpdate();
  EXPECT_FLOAT_EQ(bSoundListenerPosition[0], 0.0f);
  float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  bsSetSoundView(identity);
}

TEST_F(Positional, PitchShiftInSemitones) {
  for (int k = 0; k < 49; ++k) EXPECT_NEAR(pitchShiftLookups[k], std::pow(2.0, (k - 24) / 12.0), 1e-6) << k;
  struct Case {
    float semitones;
    float factor;
  } cases[] = {
      {0, 1}, {12, 2}, {24, 4}, {30, 4}, {-24, 0.25f}, {-40, 0.25f},
      {-0.5f, 0.5f * (1.0f + std::pow(2.0f, -1.0f / 12.0f))},
      {6.5f, 0.5f * (std::pow(2.0f, 6.0f / 12.0f) + std::pow(2.0f, 7.0f / 12.0f))},
  };
  for (const Case& c : cases) EXPECT_NEAR(bPitchShiftFactor(c.semitones), c.factor, 1e-5) << c.semitones;
}

TEST_F(Positional, PitchShiftReachesTheChannelFrequency) {
  _TBSample* s = pcm(32000, BSPLAY_LOOP, 0, 11025);
  int ch = bsPlaySample(s, 255, 0, 0, 0);
  bsSetChannelPitchShift(ch, 12.0f, 0.0f);
  EXPECT_EQ(bSoundChannel[ch].frequency, 22050);
  bsSetChannelPitchShift(ch, 30.0f, 0.0f);
  EXPECT_EQ(bSoundChannel[ch].frequency, 44100);
  // The base frequency left by an earlier set stays for later computations.
  bsSetChannelFrequency(ch, 8000);
  bsSetChannelPitchShift(ch, 12.0f, 0.0f);
  EXPECT_EQ(bSoundChannel[ch].frequency, 16000);
  // A distance shift counts fully at the far end, not at all beyond it.
  float edge[4] = {0, 0, 10, 1};
  int pos = bsPlayPositionalSample(s, edge, 255, 0, 0, 0.0f, 10.0f);
  EXPECT_EQ(pos, -2);  // exactly at far: attenuation 0 gives no sound
  float mid[4] = {0, 0, 5, 1};
  pos = bsPlayPositionalSample(s, mid, 255, 0, 0, 0.0f, 10.0f);
  ASSERT_GE(pos, 0);
  bsSetChannelPitchShift(pos, 0.0f, 12.0f);
  EXPECT_EQ(bSoundChannel[pos].frequency, int(11025 * bPitchShiftFactor(6.0f)));
}

TEST_F(Positional, RangeChangeRecomputesAPlainPositionalChannel) {
  _TBSample* s = pcm(32000, BSPLAY_LOOP);
  float p[4] = {0, 0, 5, 1};
  int ch = bsPlayPositionalSample(s, p, 200, 0, 0, 0.0f, 10.0f);
  ASSERT_GE(ch, 0);
  bsSetChannelRange(ch, 0.0f, 20.0f);
  EXPECT_EQ(bSoundChannel[ch].attenuation, 255 - int(255 * 0.25f));
  EXPECT_EQ(bSoundChannel[ch].volume, (200 * bSoundChannel[ch].attenuation) >> 8);
}

}  // namespace
