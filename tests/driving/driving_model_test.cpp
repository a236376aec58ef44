// The car's handling by vehicle kind, tilt steering, grip, the ground normal,
// drift and skid strengths, and the driving camera's accuracy changes.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/CFSystem.h"
#include "game/cameras/CDrivingCamera.h"
#include "game/core/PowLookUpTables.h"
#include "game/player/CMainCharacterStateDrive.h"

namespace {
// Radians in a degree: the steering function takes its tilt in radians but its dead zone and limit
// in degrees.
constexpr float kDeg = 0.017453292f;

// Sets up the two globals the handling functions lean on, the power tables and the frame times, at
// 60 frames a second. No world is built: the tests call the gDriving functions with plain numbers,
// or construct a drive state or camera directly and read its fields.
struct DrivingModelTest : ::testing::Test {
  void SetUp() override {
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
  }
};

TEST_F(DrivingModelTest, TheTuningTableByVehicleKindAndAnyOtherKindDrivesAsTheCar) {
  const TDrivingTuning& car = gDrivingTuning(0);
  const TDrivingTuning& hover = gDrivingTuning(1);
  EXPECT_FLOAT_EQ(car.topSpeed, 54.5f);
  EXPECT_FLOAT_EQ(car.acceleration, 28.0f);
  EXPECT_FLOAT_EQ(car.turnSmoothing, 1.0f);
  EXPECT_FLOAT_EQ(car.gripAtRest, 0.086f);
  EXPECT_FLOAT_EQ(car.gripAtTopSpeed, 0.053f);
  EXPECT_FLOAT_EQ(car.steeringLimit, 60.0f);
  EXPECT_FLOAT_EQ(car.steeringDeadZone, 16.0f);
  EXPECT_FLOAT_EQ(hover.topSpeed, 56.0f);
  EXPECT_FLOAT_EQ(hover.acceleration, 32.0f);
  EXPECT_FLOAT_EQ(hover.turnSmoothing, 0.85f);
  EXPECT_FLOAT_EQ(hover.gripAtRest, 0.06f);
  EXPECT_FLOAT_EQ(hover.gripAtTopSpeed, 0.045f);
  EXPECT_FLOAT_EQ(hover.steeringLimit, 40.0f);
  // Kinds past the table, below it and at the top of a signed byte all get the car's row, so a bad
  // kind from level data cannot index outside the table.
  for (int kind : {2, -1, 127}) {
    const TDrivingTuning& t = gDrivingTuning(kind);
    EXPECT_FLOAT_EQ(t.topSpeed, car.topSpeed) << kind;
    // The grip's division by the top speed stays finite.
    EXPECT_TRUE(std::isfinite(gDrivingGrip(t, 30.0f))) << kind;
  }
}

TEST_F(DrivingModelTest, TiltBelowTheDeadZoneDrivesStraightAndTheLimitGivesAFullTurn) {
  struct {
    float degrees, limit, turn;
  } cases[] = {{15.9f, 60.0f, 0.0f}, {-15.9f, 60.0f, 0.0f}, {60.0f, 60.0f, 1.0f},  {-75.0f, 60.0f, -1.0f},
               {40.0f, 40.0f, 1.0f}, {-40.0f, 40.0f, -1.0f}, {38.0f, 60.0f, 0.5f}, {28.0f, 40.0f, 0.5f}};
  // The turn grows from the edge of the dead zone, not from zero tilt: 38 degrees at a limit of 60
  // gives (38 - 16) / (60 - 16) = 0.5, and 28 at a limit of 40 gives 12 / 24 = 0.5. The sign
  // follows the tilt, and beyond the limit it stays at 1, as -75 shows.
  for (const auto& c : cases)
    EXPECT_NEAR(gDrivingTargetTurn(c.degrees * kDeg, 16.0f, c.limit), c.turn, 1e-4f) << c.degrees << " " << c.limit;
}

TEST_F(DrivingModelTest, AFullSteerSmoothsToOneRadianASecond) {
  float smoothed = 0.0f;
  for (int f = 0; f < 600; ++f) {
    // With a turnSmoothing of 1 the base is 0.1, so at an exponent of one frame about a tenth of
    // the gap is left after each step. The two weights sum to 1, so the value settles on the steer
    // itself and does not overshoot; 600 frames are ten seconds.
    const float k = 1.0f - gDrivingPow(gDrivingTuning(0).turnSmoothing / 10.0f, 1.0f);
    smoothed = 1.0f * k + smoothed * (1.0f - k);
  }
  EXPECT_NEAR(smoothed, 1.0f, 1e-3f);
}

TEST_F(DrivingModelTest, GripRunsFromRestToTopSpeed) {
  const TDrivingTuning& car = gDrivingTuning(0);
  EXPECT_FLOAT_EQ(gDrivingGrip(car, 0.0f), 0.086f);
  // 100 is well over the top speed of 54.5: the grip stops at its top-speed value instead of
  // running on below it.
  EXPECT_FLOAT_EQ(gDrivingGrip(car, 100.0f), 0.053f);
  // Half the top speed gives the midpoint, 0.0695, so the change between the two ends is linear.
  EXPECT_NEAR(gDrivingGrip(car, 54.5f / 2.0f), (0.086f + 0.053f) / 2.0f, 1e-6f);
}

TEST_F(DrivingModelTest, TheGroundNormalOfLevelGroundIsUpAndCoincidingPointsGiveNone) {
  const float rl[4] = {-70.0f, 0.0f, 65.0f, 1.0f}, rr[4] = {70.0f, 0.0f, 65.0f, 1.0f},
              fr[4] = {0.0f, 0.0f, -50.0f, 1.0f};
  float n[4] = {};
  ASSERT_TRUE(gDrivingGroundNormal(rl, rr, fr, n));
  // c x b of the two unit sides: straight up, of the sine of the angle between them.
  EXPECT_NEAR(n[0], 0.0f, 1e-6f);
  EXPECT_NEAR(n[2], 0.0f, 1e-6f);
  // The normal is not scaled to length 1. The side from rear left to front is 70 across and 115
  // along, about 134.6 long, so the height is 115 / 134.6, about 0.854.
  EXPECT_NEAR(n[1], 115.0f / std::sqrt(70.0f * 70.0f + 115.0f * 115.0f), 1e-5f);
  // Starts as a usable up vector, so that a refused call can be seen to leave it as it was.
  float kept[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  // Two equal rear points make a side of no length, which cannot be made a unit vector without
  // dividing by zero.
  EXPECT_FALSE(gDrivingGroundNormal(rl, rl, fr, kept));
  // The front point on the rear right one makes both sides the same, and their cross product is
  // zero.
  EXPECT_FALSE(gDrivingGroundNormal(rl, rr, rr, kept));
  // On the line through both rear points but apart from them: the sides have length, yet they
  // still span no plane.
  const float inLine[4] = {140.0f, 0.0f, 65.0f, 1.0f};
  EXPECT_FALSE(gDrivingGroundNormal(rl, rr, inLine, kept));
  EXPECT_FLOAT_EQ(kept[1], 1.0f);
  for (float v : kept) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(DrivingModelTest, RearWheelsAheadOfTheFrontStillGiveTheUpperNormal) {
  // Rear probes at 60 ahead of a front one at -50 (a level's skid marks riding there): the sides swap round.
  const float rl[4] = {-40.0f, 0.0f, -60.0f, 1.0f}, rr[4] = {40.0f, 0.0f, -60.0f, 1.0f},
              fr[4] = {0.0f, 0.0f, -50.0f, 1.0f};
  // The rear pair is at z -60 and the front at -50, the reverse of the order in the test above.
  // The cross product alone would point down, so the function has to turn it up.
  float n[4] = {};
  ASSERT_TRUE(gDrivingGroundNormal(rl, rr, fr, n));
  EXPECT_GT(n[1], 0.0f);
  EXPECT_NEAR(n[0], 0.0f, 1e-6f);
  EXPECT_NEAR(n[2], 0.0f, 1e-6f);
  // On a slope rising along +x the normal leans back along -x, whichever way the wheels lie.
  const float sl[4] = {-40.0f, -40.0f, -60.0f, 1.0f}, sr[4] = {40.0f, 40.0f, -60.0f, 1.0f},
              sf[4] = {0.0f, 0.0f, -50.0f, 1.0f};
  // Every point has its y equal to its x, a slope of 45 degrees. The order of the wheels is again
  // reversed, so turning only the height over, without the sideways part, would fail the check on
  // x.
  ASSERT_TRUE(gDrivingGroundNormal(sl, sr, sf, n));
  EXPECT_GT(n[1], 0.0f);
  EXPECT_LT(n[0], 0.0f);
}

TEST_F(DrivingModelTest, DriftIsTheAngleOverARightAngleFoldedBackAndWeightedBelowFive) {
  CMainCharacterStateDrive d;
  const TDrivingCurve& curve = d.speedWeighting;
  const float heading[4] = {0.0f, 0.0f, -20.0f, 1.0f};
  const float along[4] = {0.0f, 0.0f, -20.0f, 1.0f};
  const float diagonal[4] = {20.0f, 0.0f, -20.0f, 1.0f};
  const float backwards[4] = {0.0f, 0.0f, 20.0f, 1.0f};
  // The diagonal is 45 degrees off the heading, 45 / 90 = 0.5. Straight backwards is 180 degrees
  // and folds back to 0, so reversing does not count as drifting.
  EXPECT_NEAR(gDrivingDrift(along, heading, 20.0f, curve), 0.0f, 1e-3f);
  EXPECT_NEAR(gDrivingDrift(diagonal, heading, 20.0f, curve), 0.5f, 1e-3f);
  EXPECT_NEAR(gDrivingDrift(backwards, heading, 20.0f, curve), 0.0f, 1e-3f);
  // At a speed of 2.5, half of the 5 at which the weight is full, the same diagonal counts for
  // half: 0.5 x 0.5 = 0.25.
  EXPECT_NEAR(gDrivingDrift(diagonal, heading, 2.5f, curve), 0.25f, 1e-3f);
  // Outside its points the curve holds its end values instead of extending the line.
  EXPECT_FLOAT_EQ(curve.Lookup(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(curve.Lookup(1000.0f), 1.0f);
}

TEST_F(DrivingModelTest, SkidStrengthsPutTheStrongerSideAwayFromTheSlide) {
  float s[2];
  // A drift of 0.5 lies 0.23 / 0.73, or 0.315, of the way from 0.27 to 1, and that share is laid
  // over the strengths 0.5 to 1. The negative sideways share makes index 0 the stronger side; the
  // other gets 0.3 of it, about 0.197.
  gDrivingSkidStrengths(0.5f, -0.7f, s);
  EXPECT_NEAR(s[0], 0.5f + 0.5f * (0.5f - 0.27f) / 0.73f, 1e-5f);  // about 0.658
  EXPECT_NEAR(s[1], s[0] * 0.3f, 1e-5f);
  gDrivingSkidStrengths(0.5f, 0.7f, s);
  EXPECT_NEAR(s[1], 0.6575f, 1e-3f);
  EXPECT_NEAR(s[0], s[1] * 0.3f, 1e-5f);
  gDrivingSkidStrengths(1.0f, 0.05f, s);  // a small sideways share marks both alike
  EXPECT_FLOAT_EQ(s[0], 1.0f);
  EXPECT_FLOAT_EQ(s[1], 1.0f);
}

TEST_F(DrivingModelTest, TheConstructedCarStandsAtTheLineWithAThreeSecondCountdown) {
  CMainCharacterStateDrive d;
  EXPECT_FLOAT_EQ(d.countdown, 3.0f);
  // The timer and the state share one flag word, so what the timer sets is seen by the state
  // without being passed on.
  EXPECT_EQ(d.checkpointTimer.flags, &d.raceFlags);
  EXPECT_EQ(d.checkpointTimer.lap, 1);
  EXPECT_EQ(d.checkpointTimer.nextCheckpoint, 1);
  EXPECT_EQ(d.speedWeighting.count, 3);
  EXPECT_EQ(d.raceFlags, 0u);
}

TEST_F(DrivingModelTest, BoostsReplaceEachOtherBadFactorsAndOutOfTimeAreRefused) {
  CMainCharacterStateDrive d;
  d.ReceiveSpeedBoost(5.0f, 1.3f, 1.3f);
  ASSERT_NE(d.boost, nullptr);
  EXPECT_TRUE(d.driveFlags & DRIVEFLAG_BOOSTING);
  d.ReceiveSpeedBoost(1.0f, 1.0f, 2.0f);  // a factor of 1: no flames or automatic throttle
  ASSERT_NE(d.boost, nullptr);
  EXPECT_FLOAT_EQ(d.boost->length, 1.0f);
  EXPECT_FALSE(d.driveFlags & DRIVEFLAG_BOOSTING);
  // The first of these calls finds the boost of the lines above still running, so a bad factor
  // ends a boost as well as being refused. NaN and infinity are listed because NaN fails every
  // comparison and infinity passes a test for being above 0.
  for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
    d.ReceiveSpeedBoost(1.0f, bad, 1.0f);
    EXPECT_EQ(d.boost, nullptr) << bad;
    d.ReceiveSpeedBoost(1.0f, 1.2f, bad);
    EXPECT_EQ(d.boost, nullptr) << bad;
  }
  // A good boost is put in place first, so the null pointer below shows that a call made out of
  // time also removes what was running.
  d.ReceiveSpeedBoost(1.0f, 1.2f, 1.2f);
  d.raceFlags = RACEFLAG_OUTOFTIME;
  d.ReceiveSpeedBoost(5.0f, 1.3f, 1.3f);
  EXPECT_EQ(d.boost, nullptr);
  EXPECT_FALSE(d.driveFlags & DRIVEFLAG_BOOSTING);
}

// The camera's accuracy change, frame by frame at 60 frames a second.
struct AccuracyTest : DrivingModelTest {
  // Does by hand one frame of a change: time is added first, then GetLerp works out the value and
  // moves the phase on. The camera's own Update, which needs a target, stays out of it.
  float step(CDrivingCameraLerpChange& c) {
    c.elapsed += CFSystem::deltaTSeconds;
    return c.GetLerp();
  }
  CDrivingCamera camera{"CameraBase", 0xE0000000u};
};

TEST_F(AccuracyTest, RisesOverASecondHoldsTwoFallsOverOneThenIsGone) {
  camera.accuracy = 0.5f;
  camera.ChangeAccuracy(1.0f, 2.0f, 1.0f, 2.0f);
  // The change belongs to the camera, and a further ChangeAccuracy sets up another in its place,
  // so this reference is good only while no second call is made.
  CDrivingCameraLerpChange& c = *camera.lerpChange;
  float v = 0.0f;
  // Half a second into the rise from 0.5 to 2 gives 1.25. A frame moves the value by 1.5 / 60 =
  // 0.025, so the tolerance of 0.03 allows one frame of slip.
  for (int f = 0; f < 30; ++f) v = step(c);
  EXPECT_NEAR(v, 1.25f, 0.03f);
  for (int f = 30; f < 60; ++f) v = step(c);
  EXPECT_NEAR(v, 2.0f, 0.03f);
  // The hold runs to about frame 180; stopping at 175 keeps clear of the frame on which the phase
  // changes.
  for (int f = 60; f < 175; ++f) v = step(c);
  EXPECT_FLOAT_EQ(v, 2.0f);
  EXPECT_EQ(c.phase, 1);
  for (int f = 175; f < 211; ++f) v = step(c);
  EXPECT_EQ(c.phase, 2);
  EXPECT_NEAR(v, 1.25f, 0.05f);
  int f = 211;
  // Phase 3 is the finished one, after rise 0, hold 1 and fall 2. The limit of 300 ends the loop
  // if it is not reached.
  while (c.phase != 3 && f < 300) {
    v = step(c);
    ++f;
  }
  EXPECT_FLOAT_EQ(v, 0.5f);
  // The three times add up to 4 s, 240 frames; up to three more are allowed for the changes of
  // phase.
  EXPECT_GE(f, 240);
  EXPECT_LE(f, 243);
}

TEST_F(AccuracyTest, ASecondChangeMidRiseStartsFromTheValueReached) {
  camera.accuracy = 0.5f;
  camera.ChangeAccuracy(1.0f, 1.0f, 1.0f, 2.0f);
  float v = 0.0f;
  for (int f = 0; f < 30; ++f) v = step(*camera.lerpChange);
  camera.ChangeAccuracy(1.0f, 1.0f, 1.0f, 3.0f);
  EXPECT_FLOAT_EQ(camera.lerpChange->base, v);
  EXPECT_EQ(camera.lerpChange->phase, 0);
  // Starting again from about 1.25 towards 3, one frame adds 1.75 / 60, about 0.03. A restart from
  // 0.5 would show as a jump well past the tolerance.
  EXPECT_NEAR(step(*camera.lerpChange), v, 0.05f);
}

TEST_F(AccuracyTest, RatesOutsideZeroToFiveAreKeptToThem) {
  struct {
    float given, kept;
  } cases[] = {{-1.0f, 0.0f}, {7.5f, 5.0f}, {2.0f, 2.0f}, {std::nanf(""), 0.0f}, {INFINITY, 5.0f}};
  // NaN lands on the lower end, so it cannot pass through the limits and spread into the camera's
  // position.
  for (const auto& c : cases) {
    camera.ChangeAccuracy(0.0f, 0.0f, 0.0f, c.given);
    EXPECT_FLOAT_EQ(camera.lerpChange->target, c.kept) << c.given;
  }
  // A zero time ends its phase at the first update.
  camera.ChangeAccuracy(0.0f, 0.0f, 0.0f, 4.0f);
  EXPECT_FLOAT_EQ(step(*camera.lerpChange), 4.0f);
  EXPECT_EQ(gDrivingCameraRate(12.0f), 5.0f);
}
}  // namespace
