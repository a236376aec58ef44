// The music's excitement moves the four sub-streams: excited music fades them
// to the excited volumes, and once the level has stayed below the calm level
// for the calm delay, decaying as it goes, they fade back to the plain ones;
// turning excitement off calms it at once. The level range's smaller end is
// its minimum.
#include <gtest/gtest.h>

#include "game/core/CMusicHandler.h"

namespace {

// Calm level 50, decay 10 a second, rise fade 2 s, fall fade 3 s, calm delay 4 s, range 100 to 0.
constexpr float kValues[11] = {50.0f, 10.0f, 2.0f, 3.0f, 4.0f, 100.0f, 0.0f, 60.0f, 10.0f, 2.0f, 2.0f};

struct Music : CMusicHandler {
  Music() {
    InitStreamVolumes(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.6f, 0.0f);
    for (int k = 0; k < 4; ++k) m_afStreamVolume[k] = m_afPlainVolume[k];
    SetNextExcitementValues(kValues, 0, 0);
    EnableExcitement(1, 0);
    m_fExcitementLevel = 80.0f;
  }
  void expectVolumes(const float (&v)[4], const char* when) const {
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(m_afStreamVolume[k], v[k]) << when << ", sub-stream " << k;
  }
};

constexpr float kExcited[4] = {1.0f, 1.0f, 1.0f, 1.0f}, kPlain[4] = {1.0f, 0.8f, 0.6f, 0.0f};

}  // namespace

TEST(MusicExcitement, ExcitedMusicBringsTheSubStreamsUpAndTheCalmedLevelTakesThemBack) {
  Music m;
  EXPECT_FLOAT_EQ(m.m_fExcitementMinimum, 0.0f);
  EXPECT_FLOAT_EQ(m.m_fExcitementMaximum, 100.0f);
  m.StartExcitement();
  m.expectVolumes(kExcited, "started");
  EXPECT_EQ(m.m_boExcited, 1);
  m.StartExcitement();  // counted again, mixed once
  EXPECT_EQ(m.m_nExcitementStarts, 2);

  m.UpdateExcitment(1.0f);  // 70: still above the calm level
  EXPECT_FLOAT_EQ(m.m_fExcitementLevel, 70.0f);
  m.UpdateExcitment(3.0f);  // 40: below it for 3 s of the 4
  m.expectVolumes(kExcited, "below the calm level for less than the delay");
  m.UpdateExcitment(1.5f);  // 25, below for 4.5 s: calm
  m.expectVolumes(kPlain, "calmed");
  EXPECT_EQ(m.m_boExcited, 0);
  m.UpdateExcitment(10.0f);  // calm music does not decay the level
  EXPECT_FLOAT_EQ(m.m_fExcitementLevel, 25.0f);
}

TEST(MusicExcitement, ARiseAboveTheCalmLevelStartsTheDelayAgainAndTheLevelStopsAtItsMinimum) {
  Music m;
  m.StartExcitement();
  m.UpdateExcitment(3.5f);  // 45: below for 3.5 s
  m.m_fExcitementLevel = 60.0f;  // an enemy near again
  m.UpdateExcitment(0.5f);  // 55: above, the delay starts again
  m.UpdateExcitment(3.0f);  // 25: below for 3 s
  m.expectVolumes(kExcited, "the delay started again");
  m.UpdateExcitment(5.0f);  // would be -25: held at the minimum, calm
  EXPECT_FLOAT_EQ(m.m_fExcitementLevel, 0.0f);
  m.expectVolumes(kPlain, "calmed");
}

TEST(MusicExcitement, ExcitementOffCalmsTheMusicAndTheRangeMayBeGivenEitherWay) {
  Music m;
  m.StartExcitement();
  m.EnableExcitement(0, 1);
  m.expectVolumes(kPlain, "excitement off");
  EXPECT_EQ(m.m_boExcited, 0);
  float reversed[11];
  for (int i = 0; i < 11; ++i) reversed[i] = kValues[i];
  reversed[5] = 0.0f;
  reversed[6] = 100.0f;
  m.SetNextExcitementValues(reversed, 0, 0);
  EXPECT_FLOAT_EQ(m.m_fExcitementMinimum, 0.0f);
  EXPECT_FLOAT_EQ(m.m_fExcitementMaximum, 100.0f);
}

TEST(MusicExcitement, ASectorsValuesSetTheRiseRateAndThresholdThatAnEnemyNearExcitesTheMusicBy) {
  // A level's sector at the class's defaults: calm level 50, decay 1 a second, rise and fall fades 2 s, calm
  // delay 10 s, range 100 to 0; its excited volumes all up, its plain ones with the danger sub-stream down.
  constexpr float kLevel[11] = {50.0f, 1.0f, 2.0f, 2.0f, 10.0f, 100.0f, 0.0f, 60.0f, 10.0f, 2.0f, 2.0f};
  CMusicHandler m;
  m.InitStreamVolumes(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.6f, 0.0f);
  for (int k = 0; k < 4; ++k) m.m_afStreamVolume[k] = m.m_afPlainVolume[k];
  m.SetNextExcitementValues(kLevel, 0, 0);
  EXPECT_FLOAT_EQ(m.m_fExcitementStartThreshold, 50.0f);
  EXPECT_FLOAT_EQ(m.m_fExcitementRiseRate, 50.0f);  // the range of 100 in the rise fade's 2 s
  m.RaiseExcitement(1.0f);
  EXPECT_FLOAT_EQ(m.m_fExcitementLevel, 0.0f) << "excitement off: the quiet state";
  m.EnableExcitement(1, 0);
  EXPECT_EQ(m.m_nExcitementState, CMusicHandler::kStateCalm);

  // An enemy near, frame by frame: below the threshold for a second the music stays calm, then it is excited.
  for (int frame = 0; frame < 59; ++frame) m.RaiseExcitement(1.0f / 60.0f);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(m.m_afStreamVolume[k], m.m_afPlainVolume[k]) << "calm, " << k;
  for (int frame = 0; frame < 2; ++frame) m.RaiseExcitement(1.0f / 60.0f);
  EXPECT_EQ(m.m_nExcitementState, CMusicHandler::kStateExcited);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(m.m_afStreamVolume[k], 1.0f) << "excited, " << k;
  for (int frame = 0; frame < 120; ++frame) m.RaiseExcitement(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(m.m_fExcitementLevel, 100.0f);

  // The enemy gone: 50 s of decay to the calm level, 10 s below it, and the plain volumes come back.
  for (int second = 0; second < 59; ++second) m.UpdateExcitment(1.0f);
  EXPECT_EQ(m.m_nExcitementState, CMusicHandler::kStateExcited);
  m.UpdateExcitment(2.0f);
  EXPECT_EQ(m.m_nExcitementState, CMusicHandler::kStateCalm);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(m.m_afStreamVolume[k], m.m_afPlainVolume[k]) << "calmed, " << k;

  // A rise fade of 0 crosses the range in a second; excitement off is quiet again.
  float sudden[11];
  for (int i = 0; i < 11; ++i) sudden[i] = kLevel[i];
  sudden[2] = 0.0f;
  m.SetNextExcitementValues(sudden, 0, 0);
  EXPECT_FLOAT_EQ(m.m_fExcitementRiseRate, 100.0f);
  m.EnableExcitement(0, 0);
  EXPECT_EQ(m.m_nExcitementState, CMusicHandler::kStateOff);
}
