// The race's clock, checkpoints and laps; the engine loops' cross-fade; the
// wrong-way window on the race spline.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/CFSystem.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/player/CDrivingSupport.h"
#include "nodes/CFWorldNodeSpline.h"

namespace {
// Gives the timer a flag word of the test's own, so the race flags can be read without a drive
// state, and fixes the frame at a sixtieth of a second. The tests call ReachCheckpoint or Update
// directly and follow the clock, the expected checkpoint and the flags.
struct DrivingSupportTest : ::testing::Test {
  void SetUp() override {
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    timer.flags = &raceFlags;
  }
  // One test points the global at a progress object on its own stack; left set, it would dangle
  // into the next test.
  void TearDown() override { g_globalData.m_pxGameProgress = nullptr; }
  uint32_t raceFlags = 0;
  CDrivingCheckpointTimer timer;
};

TEST_F(DrivingSupportTest, ACheckpointAheadOfTheExpectedOneIsIgnoredInOrderBothAreCredited) {
  // Checkpoint 1 is the one expected, so 2 returns 0 and moves neither the clock nor the flags.
  EXPECT_EQ(timer.ReachCheckpoint(2, 5.0f, 0), 0);
  EXPECT_EQ(timer.nextCheckpoint, 1);
  EXPECT_EQ(raceFlags, 0u);
  EXPECT_FLOAT_EQ(timer.clock, 60.0f);
  timer.clock = 50.5f;
  EXPECT_EQ(timer.ReachCheckpoint(1, 5.0f, 0), 1);
  EXPECT_EQ(raceFlags, RACEFLAG_CHECKPOINT);
  EXPECT_FLOAT_EQ(timer.clock, 55.5f);
  EXPECT_EQ(timer.lastSplit, 9);  // 60 - 50.5, truncated
  EXPECT_EQ(timer.lastBonus, 5);
  EXPECT_EQ(timer.ReachCheckpoint(2, 2.5f, 0), 1);
  EXPECT_FLOAT_EQ(timer.clock, 58.0f);
  // The furthest checkpoint is kept as the next one to earn, one past the last credited: 3 after
  // checkpoint 2.
  EXPECT_EQ(timer.furthestCheckpoint, 3);
  EXPECT_EQ(timer.nextCheckpoint, 3);
}

TEST_F(DrivingSupportTest, DrivingBackOverACheckpointReArmsItWithoutASecondBonus) {
  // -1 switches off the single forgiven checkpoint, so meeting a passed one again counts as
  // driving back.
  timer.passOnceCheckpoint = -1;
  timer.ReachCheckpoint(1, 5.0f, 0);
  timer.ReachCheckpoint(2, 5.0f, 0);
  // Checkpoint 3 was expected; meeting 1 sets the expected one back to 1, and the call still
  // returns 1.
  EXPECT_EQ(timer.ReachCheckpoint(1, 5.0f, 0), 1);  // backwards
  EXPECT_EQ(timer.nextCheckpoint, 1);
  const float clock = timer.clock;
  EXPECT_EQ(timer.ReachCheckpoint(1, 5.0f, 0), 1);
  // Both are accepted in order again, but they lie below the furthest checkpoint reached, so the
  // clock stays put. This is what stops a player from earning time by driving to and fro.
  EXPECT_EQ(timer.ReachCheckpoint(2, 5.0f, 0), 1);
  EXPECT_FLOAT_EQ(timer.clock, clock);
}

TEST_F(DrivingSupportTest, TheLapLineInOrderStartsACreditedLapBackwardsTakesItBackNotBelowZero) {
  timer.passOnceCheckpoint = -1;
  for (int c = 1; c <= 3; ++c) ASSERT_EQ(timer.ReachCheckpoint(c, 0.0f, 0), 1);
  // The last argument marks the lap line, which is numbered after the three checkpoints. In order
  // it raises the lap from 1 to 2 and adds its bonus, 60 + 10 = 70.
  EXPECT_EQ(timer.ReachCheckpoint(4, 10.0f, 1), 1);
  EXPECT_EQ(timer.lap, 2);
  EXPECT_EQ(timer.lapsCredited, 2);
  EXPECT_TRUE(raceFlags & RACEFLAG_NEWLAP);
  EXPECT_FLOAT_EQ(timer.clock, 70.0f);
  // Reversing over the line: the expected checkpoint is 1, the line is given as 4.
  EXPECT_EQ(timer.ReachCheckpoint(4, 10.0f, 1), 1);
  // The lap is taken back and the line becomes the expected checkpoint, so crossing it forwards
  // again puts the lap back.
  EXPECT_EQ(timer.lap, 1);
  EXPECT_EQ(timer.nextCheckpoint, 4);
  // At lap 0 there is nothing left to take back: the crossing is accepted and the count stays at
  // 0.
  timer.lap = 0;
  timer.nextCheckpoint = 1;
  EXPECT_EQ(timer.ReachCheckpoint(4, 0.0f, 1), 1);
  EXPECT_EQ(timer.lap, 0);
}

TEST_F(DrivingSupportTest, ThePassOnceCheckpointIsForgivenOnce) {
  // Checkpoint 3 may be met twice in a row. The second meeting uses up the allowance, which turns
  // to -1, and the expected checkpoint stays at 4 instead of going back to 3.
  timer.passOnceCheckpoint = 3;
  timer.ReachCheckpoint(1, 0.0f, 0);
  timer.ReachCheckpoint(2, 0.0f, 0);
  timer.ReachCheckpoint(3, 0.0f, 0);
  EXPECT_EQ(timer.ReachCheckpoint(3, 0.0f, 0), 1);  // met again: forgiven, nothing moves
  EXPECT_EQ(timer.passOnceCheckpoint, -1);
  EXPECT_EQ(timer.nextCheckpoint, 4);
  // The allowance depends on the world's name: this race world starts with none, and a name that
  // is not a race world gets checkpoint 3.
  EXPECT_EQ(gDrivingPassOnceCheckpoint("QL 1_3_RACE"), -1);
  EXPECT_EQ(gDrivingPassOnceCheckpoint("Demo"), 3);
}

TEST_F(DrivingSupportTest, ABonusThatIsNotANumberIsRefusedAndOutOfTimeNothingCounts) {
  // A NaN added to the clock would stay there for the rest of the race, so the bonus is tested
  // before the clock or the expected checkpoint is touched.
  EXPECT_EQ(timer.ReachCheckpoint(1, std::nanf(""), 0), 0);
  EXPECT_EQ(timer.ReachCheckpoint(1, INFINITY, 0), 0);
  EXPECT_FLOAT_EQ(timer.clock, 60.0f);
  EXPECT_EQ(timer.nextCheckpoint, 1);
  raceFlags = RACEFLAG_OUTOFTIME;
  EXPECT_EQ(timer.ReachCheckpoint(1, 1.0f, 0), 0);
  EXPECT_EQ(timer.nextCheckpoint, 1);
}

TEST_F(DrivingSupportTest, TheLowTimeWarningIsSetOnCrossingTenSecondsOnly) {
  // The 60 updates take one second off. From 10.5 the clock passes 10 on the way; from 10.0 and
  // 9.0 it starts at or below the mark, so there is no crossing to report.
  struct {
    float clock;
    bool warned;
  } cases[] = {{10.5f, true}, {10.0f, false}, {9.0f, false}};
  for (const auto& c : cases) {
    raceFlags = 0;
    timer.clock = c.clock;
    bool seen = false;
    for (int f = 0; f < 60; ++f) {
      timer.Update();
      // Gathered on every frame, so the warning counts even if its bit does not last to the end of
      // the loop.
      seen = seen || (raceFlags & RACEFLAG_LOWTIME);
    }
    EXPECT_EQ(seen, c.warned) << c.clock;
  }
}

TEST_F(DrivingSupportTest, TheClockCheatStopsTheClockWhileElapsedCounts) {
  CGameProgress progress;
  progress.m_bTimerCheat = 1;
  g_globalData.m_pxGameProgress = &progress;
  // Half a second would be gone after 30 of the 120 updates. With the cheat on, neither the
  // low-time nor the out-of-time flag may appear.
  timer.clock = 0.5f;
  for (int f = 0; f < 120; ++f) timer.Update();
  EXPECT_FLOAT_EQ(timer.clock, 0.5f);
  EXPECT_NEAR(timer.elapsed, 2.0f, 1e-3f);
  EXPECT_EQ(raceFlags, 0u);
}

TEST_F(DrivingSupportTest, OutOfTimeWaitsTwoSecondsThenClearsTheFlagsAndArmsTheRestart) {
  // Less than one frame of 0.0167 s, so a single Update runs the clock out; it must stop at 0, not
  // go below.
  timer.clock = 0.01f;
  timer.lapsCredited = 3;
  timer.furthestCheckpoint = 2;
  timer.passOnceCheckpoint = -1;
  timer.Update();
  EXPECT_TRUE(raceFlags & RACEFLAG_OUTOFTIME);
  EXPECT_FLOAT_EQ(timer.clock, 0.0f);
  EXPECT_FLOAT_EQ(timer.restartCountdown, 2.0f);
  int frames = 0;
  while ((raceFlags & RACEFLAG_OUTOFTIME) && frames < 200) {
    timer.Update();
    ++frames;
  }
  // Two seconds are 120 frames; one either way allows for the rounding of repeated subtraction.
  EXPECT_GE(frames, 119);
  EXPECT_LE(frames, 121);
  // The whole word is cleared, not just the out-of-time bit, and the race's progress goes back to
  // its starting values.
  EXPECT_EQ(raceFlags, 0u);
  EXPECT_EQ(timer.lapsCredited, 1);
  EXPECT_EQ(timer.furthestCheckpoint, 0);
  EXPECT_EQ(timer.passOnceCheckpoint, 3);  // not one of the four race worlds
}

TEST_F(DrivingSupportTest, EngineLoopsCrossFadeWithTheSmoothedSpeed) {
  CDrivingSoundManager s;
  // The smoothed speed is set equal to the speed passed in, so the easing changes nothing and the
  // band and volumes come from exactly this number.
  s.smoothedSpeed = 4.0f;
  s.Update(4.0f);
  EXPECT_EQ(s.band, 0);
  EXPECT_EQ(s.lowVolume, 127);
  EXPECT_EQ(s.idleVolume, 127);
  s.smoothedSpeed = 34.0f;
  // On the frame of the switch the low loop is at full volume and the idle loop is silenced; the
  // upper band's own cross-fade first shows on the next update.
  s.Update(34.0f);
  EXPECT_EQ(s.band, 1);  // the switch to the upper band
  EXPECT_EQ(s.lowVolume, 255);
  EXPECT_EQ(s.idleVolume, 0);
  s.Update(34.0f);
  EXPECT_EQ(s.lowVolume, 127);
  EXPECT_EQ(s.highVolume, 127);
  EXPECT_FLOAT_EQ(s.frequencyShift, 8.0f);
  EXPECT_EQ(s.idleVolume, -1);  // the idle loop is left alone in the upper band
  s.smoothedSpeed = 200.0f;
  s.Update(200.0f);
  EXPECT_EQ(s.highVolume, 180);
  EXPECT_EQ(s.lowVolume, 0);
  // Slowing to 7 returns to the lower band, and the high loop has to be silenced there or it would
  // go on sounding.
  s.smoothedSpeed = 7.0f;
  s.Update(7.0f);
  EXPECT_EQ(s.band, 0);
  EXPECT_EQ(s.highVolume, 0);
  EXPECT_FLOAT_EQ(s.frequencyShift, 3.0f);
}

TEST_F(DrivingSupportTest, TheSmoothedSpeedEasesSlowerAtSpeed) {
  CDrivingSoundManager s;
  s.Update(60.0f);
  // From rest, 0.04 of the gap is closed in a frame: 2.4 of 60. At 61 the share falls to 0.005, so
  // letting go of the throttle takes off only about 0.3.
  EXPECT_NEAR(s.smoothedSpeed, 60.0f * 0.04f, 1e-4f);
  s.smoothedSpeed = 61.0f;
  s.Update(0.0f);
  EXPECT_NEAR(s.smoothedSpeed, 61.0f * (1.0f - 0.005f), 1e-3f);
}

// A spline of knots along a square loop, placed by the identity.
struct TrackerTest : ::testing::Test {
  // With 8 knots, 0 to 3 lie at x 0 to 3000 on z = 0, and 4 to 7 run back from x 3000 to 0 on z =
  // 1000, so knot 7 lies beside knot 0 and the loop closes.
  void build(int count) {
    spline.knotCount = count;
    spline.knots = count ? knots : nullptr;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) spline.worldMatrix[r][c] = r == c ? 1.0f : 0.0f;
    // Knots every 1000 along x, then back along z = 1000: a loop of `count`.
    for (int i = 0; i < count; ++i) {
      knots[i].entityClass = nullptr;
      const int half = count / 2;
      knots[i].position[0] = i < half ? 1000.0f * float(i) : 1000.0f * float(count - 1 - i);
      knots[i].position[1] = 0.0f;
      knots[i].position[2] = i < half ? 0.0f : 1000.0f;
    }
  }
  void TearDown() override {
    // The knots are the fixture's own array, and being declared after the spline they are gone
    // before it is destroyed, so the spline has to let go of them first.
    spline.knots = nullptr;
    spline.knotCount = 0;
  }
  CFWorldNodeSpline spline;
  TFSplineKnot knots[8] = {};
  uint32_t flags = 0;
};

TEST_F(TrackerTest, ASplineOfFewerThanTwoKnotsCannotBeTracked) {
  for (int n : {0, 1}) {
    build(n);
    EXPECT_FALSE(CDrivingWrongWaySplineTracker::CanTrack(&spline)) << n;
  }
  EXPECT_FALSE(CDrivingWrongWaySplineTracker::CanTrack(nullptr));
  build(2);
  EXPECT_TRUE(CDrivingWrongWaySplineTracker::CanTrack(&spline));
  CDrivingWrongWaySplineTracker t(&spline, &flags);
  // The window starts on previous 0, current 1; with two knots the next one wraps round to 0.
  EXPECT_EQ(t.nextKnot, 0);
}

TEST_F(TrackerTest, TurningRoundFlagsTheWrongWayOnlyNearerThePreviousKnot) {
  build(8);
  CDrivingWrongWaySplineTracker t(&spline, &flags);
  float at[4] = {600.0f, 0.0f, 0.0f, 1.0f};  // between knots 0 and 1, nearer 1
  // The tracker keeps the pointer, so changing the array below moves the car without another call.
  t.position = at;
  float back[4] = {-1.0f, 0.0f, 0.0f, 1.0f};
  // The return value is about facing and the flag about position too: the call returns 0 here
  // because the car faces away from knot 1, yet at 600 it is 400 from knot 1 and 600 from knot 0,
  // and no flag is set.
  EXPECT_EQ(t.Update(0.0f, back), 0);
  EXPECT_EQ(flags, 0u);  // facing away from knot 1 but still nearer it
  at[0] = 400.0f;        // now nearer knot 0
  // At 400 the car is nearer knot 0. The window steps back with it, so the knot before becomes 7
  // and turning round is judged against knot 1 again.
  EXPECT_EQ(t.Update(0.0f, back), 0);
  EXPECT_EQ(flags, RACEFLAG_WRONGWAY);
  EXPECT_EQ(t.currentKnot, 0);
  EXPECT_EQ(t.previousKnot, 7);  // wrapped
  EXPECT_EQ(t.nextKnot, 1);
  float ahead[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(t.Update(0.0f, ahead), 1);  // facing the next knot again
  EXPECT_EQ(flags, 0u);
}

TEST_F(TrackerTest, PassingTheCurrentKnotAdvancesTheWindow) {
  build(8);
  CDrivingWrongWaySplineTracker t(&spline, &flags);
  float at[4] = {1600.0f, 0.0f, 0.0f, 1.0f};  // past knot 1, nearer knot 2
  t.position = at;
  float ahead[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  // Beyond knot 1 in the driving direction, the whole window moves on by one, and the stored
  // position follows to knot 2 at x = 2000.
  EXPECT_EQ(t.Update(0.0f, ahead), 1);
  EXPECT_EQ(t.previousKnot, 1);
  EXPECT_EQ(t.currentKnot, 2);
  EXPECT_EQ(t.nextKnot, 3);
  EXPECT_FLOAT_EQ(t.currentPosition[0], 2000.0f);
  EXPECT_EQ(flags, 0u);
}
}  // namespace
