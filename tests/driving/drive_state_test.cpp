// The Drive state on a player in a world: the countdown and the start, the
// speed under throttle, brake and coasting, nitros, air time and landing,
// the race running out of time, the halted car; the car body's contacts.
#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/PowLookUpTables.h"
#include "game/player/CMainCharacterStateDrive.h"
#include "game/script/fDrivingVerbs.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "tests/support/player_world.h"
#include "nodes/CFWorldNodeSpline.h"
#include "tools/world_writer_spline.h"

namespace player_world {
namespace {
// The scripted remote that every loadWorld here is given: one frame, with a nunchuk on port 0.
// Button presses come from hold() instead.
const char* kRemote = "frame 0\nport 0 type nunchuk\n";
// Channel numbers, as hold() passes them to channel().
constexpr int kThrottle = 4, kBrake = 6, kNitro = 8;

// Drives the state by hand: a test calls Input() and Update() itself, so nothing in the race moves
// between those calls. A test enters Drive through drive(), or through onFloor() when something
// must happen before the entry.
struct DriveStateTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    PowLookUpTablesInit();
    // Both values describe the same frame of a sixtieth of a second and must agree. The frame
    // counts and expected speeds below rest on them: 120 updates are 2 s, and an acceleration of
    // 28 adds 28/60 a frame.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
  }
  /// The player in Drive over a floor whose top is 30 below it (the probes reach 60 below).
  void drive(int startAtOnce = 0, int nitros = 0) {
    onFloor(startAtOnce, nitros);
    enter(d);
  }
  /// The same player and level, still on foot.
  void onFloor(int startAtOnce = 0, int nitros = 0) {
    // The floor's centre is at -80 and it is 100 high, so its top is at -80 + 50 = -30, within the
    // probes' reach of 60 from a player at height 0.
    loadWorld(kRemote, MAINCHARACTER_DRIVING, playerPad(), {}, 0, true,
              {wall("Floor", 0.0f, -80.0f, 0.0f, 4000.0f, 100.0f, 4000.0f)});
    TECWorldSectorParameters* level = giveLevelInformation();
    // A failed ASSERT in a helper returns from the helper alone; the test calling it goes on.
    ASSERT_NE(level, nullptr);
    // Set before the state is entered, because the entry's reset reads the start-at-once flag from
    // the level.
    level->driveStateFlag = uint8_t(startAtOnce);
    level->driveCheckpointFlag = uint8_t(nitros);
    level->raceTime = 60.0f;
    d = &snivvet->states.Drive;
    d->nitroCount = nitros;
  }
  // Sets the level and the edge together. hold() does not drop the edge on a later frame, so a
  // button held over several Input() calls is offered as a fresh press each time until hold() is
  // called again.
  void hold(int ch, bool on) {
    ASSERT_NE(channel(ch), nullptr);
    channel(ch)->value = on ? 1 : 0;
    channel(ch)->edge = on ? 1 : 0;
  }
  // The linear velocity, in units per sixtieth of a second; the character's input velocity is the
  // same motion per second, 60 times as large. The cast is unchecked, so the player's transform
  // must be a moving one.
  float* velocity() { return static_cast<CFMovingTransform*>(snivvet->currentTransform)->motion[0]; }
  // Sets the height outright rather than adding to it: 1000 is far out of the probes' reach of the
  // floor, 0 is back over it.
  void lift(float y) { snivvet->currentTransform->position[1] = y; }
  /// Past the countdown: the race running.
  void started() {
    // Needs drive() first. The 0.001 s left is less than one frame's 0.0167 s, so a single
    // Update() takes the countdown below zero, which is how a running race is told from one still
    // waiting.
    d->countdownRunning = 1;
    d->countdown = 0.001f;
    d->Update();
    ASSERT_LT(d->countdown, 0.0f);
  }
  // Points into the player, so it is stale once the world is torn down; onFloor() sets it anew for
  // each world.
  CMainCharacterStateDrive* d = nullptr;
};

TEST_F(DriveStateTest, WithoutAStartTheCountdownStaysAndTheCarStaysPutThoughTheThrottleRaisesTheSpeed) {
  drive();
  EXPECT_EQ(d->allWheelsDown, 1);
  hold(kThrottle, true);
  // A velocity to be cleared: without it the zeroes expected below would hold even if Update()
  // left the velocity alone.
  velocity()[0] = 5.0f;
  for (int f = 0; f < 120; ++f) {
    d->Input();
    d->Update();
  }
  EXPECT_FLOAT_EQ(d->countdown, 3.0f);
  EXPECT_GT(d->speed, 30.0f);
  EXPECT_FLOAT_EQ(velocity()[0], 0.0f);
  EXPECT_FLOAT_EQ(velocity()[2], 0.0f);
  EXPECT_EQ(d->animationIndex, 0);  // "startline_idle"
}

TEST_F(DriveStateTest, AStartAskedBeforeTheStateIsEnteredRunsFromItsEntryAndOnlyThatOnce) {
  onFloor();
  // The start has to be asked for while another state is current, or the request would take the
  // path for a player already driving.
  ASSERT_NE(snivvet->stateSystem.currentState, &snivvet->states.Drive);
  StartDrivingCountdown(nullptr);
  enter(d);
  EXPECT_EQ(d->countdownRunning, 1) << "the entry's reset keeps the start asked for";
  d->Update();
  EXPECT_LT(d->countdown, 3.0f);
  // A respawn's reset takes the level's flag again (no start at once here).
  d->InitialiseForReset();
  // The earlier request was used up by the entry, so this reset falls back on the level's flag,
  // which is 0.
  EXPECT_EQ(d->countdownRunning, 0);
  EXPECT_FLOAT_EQ(d->countdown, 3.0f);
  // Asked while driving, it runs at once and leaves nothing for the next reset.
  StartDrivingCountdown(nullptr);
  EXPECT_EQ(d->countdownRunning, 1);
  d->InitialiseForReset();
  EXPECT_EQ(d->countdownRunning, 0);
}

TEST_F(DriveStateTest, WithoutAStartAskedTheEntryTakesTheLevelsStartAtOnceFlag) {
  drive(1);
  EXPECT_EQ(d->countdownRunning, 1);
  // Cleared so that the 1 expected next can come only from the reset reading the level's flag
  // again.
  d->countdownRunning = 0;
  d->InitialiseForReset();
  EXPECT_EQ(d->countdownRunning, 1);
}

TEST_F(DriveStateTest, TheCarsBodyTakesTheVelocityAsItsCharactersInputHeldStillThroughTheCountdown) {
  drive();
  ASSERT_NE(snivvet->character, nullptr);
  // A velocity left over from before (a respawn, say) does not move the car at the line.
  const float left[4] = {600.0f, 0.0f, 300.0f, 1.0f};
  // Given straight to the character, past the state, so the countdown's Update() has something to
  // wipe out.
  snivvet->Character_SetInputVelocity(left, 0);
  hold(kThrottle, true);
  d->Input();
  d->Update();
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(snivvet->character->inputVelocity[k], 0.0f) << k;
  started();
  for (int f = 0; f < 30; ++f) {
    d->Input();
    d->Update();
  }
  const float* v = velocity();
  // Guards the comparisons below, which a car standing still would pass with zero on both sides.
  ASSERT_GT(std::fabs(v[0]) + std::fabs(v[2]), 1.0f);
  EXPECT_FLOAT_EQ(snivvet->character->inputVelocity[0], v[0] * 60.0f);
  EXPECT_FLOAT_EQ(snivvet->character->inputVelocity[1], 0.0f);
  EXPECT_FLOAT_EQ(snivvet->character->inputVelocity[2], v[2] * 60.0f);
  // Stopping the car must reach the character's input as well as the transform, or the body would
  // go on with the last velocity it was given.
  d->ZeroVelocity();
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(snivvet->character->inputVelocity[k], 0.0f) << k;
}

TEST_F(DriveStateTest, AStartAboveThirtyFiveSkidsASecondAndHalvesTheSpeedAtThirtyFiveOnlyHalves) {
  // The limit is strict: 40 gives 20 and a forced skid, while 35 gives 17.5 and no skid.
  for (float at : {40.0f, 35.0f}) {
    drive();
    d->speed = at;
    d->countdownRunning = 1;
    d->countdown = 0.01f;
    d->Update();
    EXPECT_FLOAT_EQ(d->speed, at / 2.0f) << at;
    EXPECT_FALSE(d->driveFlags & (DRIVEFLAG_STARTPENDING | DRIVEFLAG_ATSTARTLINE));
    if (at > 35.0f)
      EXPECT_GT(d->forcedSkidTimer, 0.9f);  // 1 s, of which a frame has run
    else
      EXPECT_FLOAT_EQ(d->forcedSkidTimer, 0.0f);
    // Each speed needs a fresh world, since drive() loads one. The last SetUp() leaves a fixture
    // for the framework's own TearDown() to take down.
    TearDown();
    SetUp();
  }
}

TEST_F(DriveStateTest, CoastingLosesAHundredthAFrameBrakingAlsoHalfTheAccelerationThenReverses) {
  drive();
  started();
  d->speed = 50.0f;
  d->Input();
  // With no button held, 50 becomes 49.5.
  EXPECT_FLOAT_EQ(d->speed, 50.0f * 0.99f);
  hold(kBrake, true);
  d->speed = 50.0f;
  d->Input();
  // Coasting still applies under the brake: 49.5 less half of 28/60, about 0.233, gives 49.267.
  EXPECT_NEAR(d->speed, 50.0f * 0.99f - 0.5f * 28.0f / 60.0f, 1e-4f);
  EXPECT_TRUE(d->driveFlags & DRIVEFLAG_BRAKING);
  // Enough frames to settle. The reverse limit is half the top speed, -27.25. Past it, a frame
  // adds b = 0.233 of braking and then gives back a tenth of the excess e, so e = 0.9(e + b),
  // which makes e = 9b = 2.1 and the speed about -29.35.
  for (int f = 0; f < 2000; ++f) d->Input();
  // Held past the reverse limit it settles where a frame's braking and easing back by a tenth balance.
  EXPECT_NEAR(d->speed, -0.5f * 54.5f - 9.0f * 0.5f * 28.0f / 60.0f, 0.01f);
}

TEST_F(DriveStateTest, ANitroOfTwoStartsFiveSecondsAtOnePointThreeAndLeavesOneAgainDuringItNothing) {
  drive(0, 2);
  started();
  hold(kNitro, true);
  d->Input();
  ASSERT_NE(d->boost, nullptr);
  EXPECT_FLOAT_EQ(d->boost->length, 5.0f);
  EXPECT_FLOAT_EQ(d->boost->topSpeedFactor, 1.3f);
  EXPECT_EQ(d->nitroCount, 1);
  // The nitro's edge is still set, so this is a second press during the boost; it must not spend
  // the nitro that is left.
  d->Input();
  EXPECT_EQ(d->nitroCount, 1);
  // The boost drives the car by itself and the brake is ignored.
  hold(kNitro, false);
  hold(kBrake, true);
  d->speed = 10.0f;
  d->Input();
  // The speed rises with the throttle released and the brake held, so the gain can come only from
  // the boost.
  EXPECT_GT(d->speed, 10.0f);
}

TEST_F(DriveStateTest, HalfASecondInTheAirJumpsALandingSkidsAndSixSecondsRestartsThroughDeath) {
  drive();
  started();
  lift(1000.0f);
  // 32 frames are 0.53 s, just past the half second that counts as a long time in the air.
  for (int f = 0; f < 32; ++f) d->Update();
  EXPECT_EQ(d->anyWheelDown, 0);
  EXPECT_TRUE(d->driveFlags & DRIVEFLAG_LONGAIR);
  EXPECT_EQ(d->animationIndex, 6);  // "jump"
  lift(0.0f);
  d->Update();  // the probes find the floor
  d->Update();  // the landing
  EXPECT_FALSE(d->driveFlags & DRIVEFLAG_LONGAIR);
  EXPECT_GT(d->forcedSkidTimer, 0.4f);
  EXPECT_FLOAT_EQ(d->airTime, 0.0f);
  lift(1000.0f);
  // Six seconds are 360 frames, with two to spare for rounding. The air time starts from zero
  // because the landing cleared it. The loop ends as soon as Death is asked for, so the checks
  // below see the state as that request left it.
  for (int f = 0; f < 362 && snivvet->stateSystem.pendingState != &snivvet->states.Death; ++f) d->Update();
  EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Death);
  // The request for Death comes with the race already reset: the full countdown is back and the
  // race flags are clear.
  EXPECT_FLOAT_EQ(d->countdown, 3.0f);
  EXPECT_EQ(d->raceFlags, 0u);
}

TEST_F(DriveStateTest, OutOfTimeTheInputsReadReleasedAndBoostsAreRefused) {
  drive(0, 2);
  started();
  d->raceFlags |= RACEFLAG_OUTOFTIME;
  // A speed and a turn are set so that their loss shows: with the throttle held the speed still
  // falls to 19.8, as in coasting, and the turn goes back to 0.
  d->speed = 20.0f;
  d->targetTurn = 0.7f;
  hold(kThrottle, true);
  hold(kNitro, true);
  d->Input();
  EXPECT_FLOAT_EQ(d->speed, 20.0f * 0.99f);
  EXPECT_EQ(d->nitroCount, 2);
  EXPECT_FLOAT_EQ(d->targetTurn, 0.0f);
  // A boost from outside, such as a speed pad's, is refused as well as the player's own nitro.
  d->ReceiveSpeedBoost(5.0f, 1.3f, 1.3f);
  EXPECT_EQ(d->boost, nullptr);
}

TEST_F(DriveStateTest, TheHaltedCarStopsTheWholeUpdate) {
  // The countdown is left running on purpose: if any of the update still ran, it would fall from
  // 3.
  drive(1);
  d->EndRace();
  EXPECT_EQ(d->halted, 1);
  const float clock = d->checkpointTimer.clock;
  lift(1000.0f);
  // Ten seconds in the air, well past the six that would otherwise restart the car through Death.
  for (int f = 0; f < 600; ++f) d->Update();
  EXPECT_FLOAT_EQ(d->countdown, 3.0f);
  EXPECT_FLOAT_EQ(d->checkpointTimer.clock, clock);
  EXPECT_FLOAT_EQ(d->airTime, 0.0f);
  EXPECT_EQ(snivvet->stateSystem.pendingState, nullptr);
}

TEST_F(DriveStateTest, TheClockRunsOutAndTheCarWaitsTwoSecondsThenRestarts) {
  drive();
  started();
  // Less than one frame is left, so the next Update() runs the clock out.
  d->checkpointTimer.clock = 0.01f;
  d->ReceiveSpeedBoost(5.0f, 1.3f, 1.3f);
  d->Update();
  EXPECT_TRUE(d->raceFlags & RACEFLAG_OUTOFTIME);
  EXPECT_EQ(d->boost, nullptr);  // the time-out cancels the boost
  int f = 0;
  for (; f < 200 && snivvet->stateSystem.pendingState != &snivvet->states.Death; ++f) d->Update();
  // Two seconds are 120 frames; one either way allows for rounding in the summed frame times. The
  // update that ran the clock out is not counted in f.
  EXPECT_GE(f, 119);
  EXPECT_LE(f, 121);
  EXPECT_EQ(d->raceFlags, 0u);
}

// The car's effects at a speed and drift set by hand, all wheels down.
TEST_F(DriveStateTest, SkidsFromDriftAboveFifteenFromBrakingAndNeverAtFifteenOrLess) {
  drive();
  started();
  struct {
    float speed;
    bool diagonal, braking, skids;
  } cases[] = {{20.0f, true, false, true},  {15.0f, true, false, false}, {20.0f, false, false, false},
               {20.0f, false, true, true},  {10.0f, false, true, false}};
  for (const auto& c : cases) {
    // What one case leaves behind must not decide the next, so the skid, its timer and the wheel
    // contact are set again each time.
    d->skidding = 0;
    d->forcedSkidTimer = 0.0f;
    d->allWheelsDown = 1;
    for (int k = 0; k < 4; ++k) d->orientation[k] = k == 3 ? 1.0f : 0.0f;  // facing -z
    d->measuredSpeed = c.speed;
    velocity()[0] = 0.0f;
    velocity()[2] = -c.speed;
    // Drift is the angle between the velocity and the one lagging behind it. For a diagonal case
    // at 20 the velocity is (0, -20) and the lagging one (20, -20), 45 degrees apart; otherwise
    // the two are equal and there is no drift.
    d->laggingVelocity[0] = c.diagonal ? c.speed : 0.0f;
    d->laggingVelocity[2] = -c.speed;
    // Replaces the whole set of flags, so braking is the only one a case can carry.
    d->driveFlags = c.braking ? DRIVEFLAG_BRAKING : 0u;
    d->UpdateEffects();
    EXPECT_EQ(d->skidding, c.skids ? 1 : 0) << c.speed << c.diagonal << c.braking;
  }
}

TEST_F(DriveStateTest, ImpactsSoundAQuarterSecondApartFloorsGiveNothing) {
  drive();
  started();
  _TBBody* car = snivvet->body;
  ASSERT_NE(car, nullptr);
  _TBBody wallBody{};
  _TBSimulationContact c{};
  c.bodyA = car;
  c.bodyB = &wallBody;
  c.collision.normal[0] = 1.0f;
  c.collision.normal[3] = 1.0f;
  // With the other parts at zero, the speed into the wall is just the part along the normal set
  // next.
  for (int k = 0; k < 3; ++k) car->velocity[k] = 0.0f;
  car->velocity[0] = 1000.0f;  // 1000 along the wall's normal: volume 0.67, below the rumble's speed
  CMainCharacterStateDrive::DrivingContactCallback(nullptr, car, &wallBody, &c, 1);
  EXPECT_EQ(d->impactSounds, 1);
  EXPECT_FLOAT_EQ(d->impactSoundDelay, 0.25f);
  EXPECT_FLOAT_EQ(d->sparksTimer, 0.0f);
  // 0.1 s later: no second sound.
  for (int f = 0; f < 6; ++f) d->Update();
  // About 0.15 s of the quarter second is still to run, so the same hit stays silent.
  CMainCharacterStateDrive::DrivingContactCallback(nullptr, car, &wallBody, &c, 1);
  EXPECT_EQ(d->impactSounds, 1);
  // A floor's contact, however hard, gives nothing.
  for (int f = 0; f < 30; ++f) d->Update();
  // The half second just run has used up the delay, so the silence now is due to the normal
  // pointing up. Along that normal the car moves at 3000 x 0.9 = 2700, far harder than the wall
  // hit that did sound.
  c.collision.normal[0] = 0.0f;
  c.collision.normal[1] = 0.9f;
  car->velocity[1] = -3000.0f;
  CMainCharacterStateDrive::DrivingContactCallback(nullptr, car, &wallBody, &c, 1);
  EXPECT_EQ(d->impactSounds, 1);
  // The floor's contact does not start the delay again either, so it cannot silence a wall hit
  // that follows.
  EXPECT_LE(d->impactSoundDelay, 0.0f);
}

TEST_F(DriveStateTest, AVehicleKindNeitherCarNorHoverTakesTheCarsTuningLoggedOnce) {
  loadWorld(kRemote, MAINCHARACTER_DRIVING, playerPad(), {}, 0, true, {});
  giveLevelInformation();
  d = &snivvet->states.Drive;
  snivvet->handlingSet = 7;  // the class's vehicle kind as the fix-up copies it
  // Zeroed so that the 54.5 expected below must come from the entry choosing a tuning.
  d->tuning.topSpeed = 0.0f;
  const std::string first = LogOf([&] { enter(d); });
  EXPECT_NE(first.find("vehicle kind 7"), std::string::npos) << first;
  EXPECT_FLOAT_EQ(d->tuning.topSpeed, 54.5f);
  // Taking focus chooses the tuning again, but the unknown kind is not logged a second time.
  const std::string again = LogOf([&] { d->GainFocus(); });
  EXPECT_EQ(again.find("vehicle kind"), std::string::npos);
  // Kind 1 has a tuning of its own, and taking focus is enough to change to it without entering
  // the state again.
  snivvet->handlingSet = 1;
  d->GainFocus();
  EXPECT_FLOAT_EQ(d->tuning.topSpeed, 56.0f);
}
}  // namespace
}  // namespace player_world

namespace player_world {
namespace {
/// A plain spline node of `count` knots round a loop 4000 across, segments joining them in order.
tools::WorldNode raceSpline(const std::string& name, int count) {
  // Knot 0 lies at (0, -2000) and the rest follow at equal angles, the next ones towards +x. With
  // eight knots they are 45 degrees apart.
  tools::WorldSplineRecord r;
  r.knots.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    const float a = 6.2831853f * float(i) / float(count > 0 ? count : 1);
    r.knots[size_t(i)].position[0] = 2000.0f * std::sin(a);
    r.knots[size_t(i)].position[2] = -2000.0f * std::cos(a);
  }
  // The last knot is not joined back to the first, so eight knots give seven segments and a spline
  // length of 7000. One knot or none gives no segment at all.
  for (int i = 0; i + 1 < count; ++i) {
    tools::WorldSplineSegment s;
    s.startKnot = i;
    s.endKnot = i + 1;
    // A nominal length, the same for every segment whatever the distance between its knots.
    s.length = 1000.0f;
    r.segments.push_back(s);
  }
  r.splineLength = 1000.0f * float(r.segments.size());
  tools::WorldNode n;
  n.keyword = "spline";
  n.name = name;
  n.record.transformKind = 1;
  n.own.advanced(tools::WorldAdvancedRecord{});
  tools::writeSpline(n.own, r);
  return n;
}

TEST_F(DriveStateTest, ARaceSplineOfEightKnotsIsTrackedOneOfOneKnotOrNoneIsNot) {
  struct {
    int knots;
    bool tracked;
  } cases[] = {{8, true}, {1, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.knots);
    loadWorld(kRemote, MAINCHARACTER_DRIVING, playerPad(), {raceSpline("Race", c.knots)}, 0, true, {});
    TECWorldSectorParameters* level = giveLevelInformation();
    // The level must name the spline before enter(), which is when the state picks it up and
    // decides whether to track it.
    level->driveNode.node = node("Race");
    ASSERT_NE(level->driveNode.node, nullptr);
    d = &snivvet->states.Drive;
    const std::string log = LogOf([&] { enter(d); });
    // The spline is kept even when it has too few knots; what is left out then is the tracker.
    EXPECT_EQ(static_cast<CFWorldNode*>(d->raceSpline), level->driveNode.node);
    EXPECT_EQ(d->wrongWayTracking, c.tracked ? 1 : 0);
    EXPECT_EQ(d->wrongWayTracker != nullptr, c.tracked);
    if (c.tracked) {
      // Tracking starts at knot 1, not 0. Its x is 2000 x sin 45 degrees, about 1414.
      EXPECT_EQ(d->wrongWayTracker->currentKnot, 1);
      EXPECT_NEAR(d->wrongWayTracker->currentPosition[0], 2000.0f * std::sin(6.2831853f / 8.0f), 0.5f);
    } else {
      EXPECT_NE(log.find("too few to tell the wrong way"), std::string::npos) << log;
    }
    TearDown();
    SetUp();
  }
}
}  // namespace
}  // namespace player_world

#include "game/effects/CFxSkidMarks.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/props/CPropDrivingSpeedupPad.h"
#include "tests/props/platform_fixture.h"
#include "game/core/gNodeFactories.h"

namespace player_world {
namespace {
// The two rear wheels' skid-mark strips, made here and handed to the player's class.
struct DriveMarksTest : DriveStateTest {
  // Sets the car racing first, then hands over the strips: slots 2 and 3 of the class's driving
  // nodes are those of the rear wheels.
  void marks() {
    drive();
    started();
    gSetNodeFactory("CFxSkidMarks", NodeFactory_CFxSkidMarks);  // as the effects' start-up does
    TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
    for (int w = 0; w < 2; ++w) {
      strips[w] = static_cast<CFxSkidMarks*>(NodeFactory_CFxSkidMarks());
      // The strips are made by calling the factory directly, so the class name's checksum is
      // filled in by hand.
      strips[w]->classNameCrc = bkStringCRC("CFxSkidMarks", 0);
      m->drivingNode[2 + w].node = strips[w];
    }
    d->allWheelsDown = 1;
  }
  void TearDown() override {
    // The player's class refers to the strips but the fixture owns them. The references are
    // cleared first, then the strips deleted, and the world goes last, so its teardown meets no
    // dangling pointer. The check covers a set-up that made no player.
    if (snivvet)
      for (int w = 0; w < 2; ++w) snivvet->MainCharacterSettings()->drivingNode[2 + w].node = nullptr;
    for (CFxSkidMarks*& s : strips) {
      delete s;
      s = nullptr;
    }
    DriveStateTest::TearDown();
  }
  CFxSkidMarks* strips[2] = {};
};

TEST_F(DriveMarksTest, ARunningTrailTimerLaysMarksWithoutASkid) {
  marks();
  snivvet->trailTime = 0.5f;
  // The strip starts with a break, then takes a point of its shade every 4 sixtieths.
  for (int f = 0; f < 5; ++f) d->UpdateEffects();
  // No skid is under way, so the marks can come only from the trail timer.
  EXPECT_EQ(d->skidding, 0);
  for (CFxSkidMarks* s : strips) {
    // Two points after five calls: the opening break, whose alpha is 0, and one point once 4
    // sixtieths have passed.
    EXPECT_EQ(s->pointCount, 2);
    EXPECT_FLOAT_EQ(s->points[s->oldest][3], 0.0f);
    EXPECT_EQ(s->shades[s->current], 32);  // strength 0.5 of 64
  }
  EXPECT_EQ(d->skidMarks[0].marking, 1);
  // Off the ground no mark is laid and the strip ends.
  d->allWheelsDown = 0;
  d->UpdateEffects();
  EXPECT_EQ(d->skidMarks[0].marking, 0);
  snivvet->trailTime = 0.0f;
}

TEST_F(DriveMarksTest, AnAlphaThatTruncatesToZeroEndsTheStrip) {
  marks();
  snivvet->trailTime = 0.5f;
  d->UpdateEffects();
  ASSERT_EQ(d->skidMarks[1].marking, 1);
  // Kept to show that ending the strip adds no point to it.
  const int laid = strips[1]->pointCount;
  snivvet->trailTime = 0.01f;  // strength 0.01: alpha 0.64, truncated to 0
  d->UpdateEffects();
  EXPECT_EQ(d->skidMarks[1].marking, 0);
  EXPECT_EQ(strips[1]->pointCount, laid);
  snivvet->trailTime = 0.0f;
}

TEST_F(DriveStateTest, TheCarsHitOfKindFiveReachesASpeedPad) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode pad = players::bodyNode("Booster", fixed, 0, 0, 2000);
  pad.className = "CPropDrivingSpeedupPad";
  pad.entityClass = platforms::classRecord<TECDrivingSpeedupPadParameters>(
      fDrivingSpeedupPadDescriptor, [](TECDrivingSpeedupPadParameters& s) { s.boostScaleA = 1.5f; });
  loadWorld(kRemote, MAINCHARACTER_DRIVING, playerPad(), {}, 0, true, {pad});
  giveLevelInformation();
  d = &snivvet->states.Drive;
  // Goes in by the game's own request rather than enter(); applying the pending state by hand
  // makes the change without running a frame.
  snivvet->InitDriving(0);
  snivvet->stateSystem.ApplyPendingState();
  ASSERT_EQ(snivvet->stateSystem.currentState, d);
  auto* booster = static_cast<CPropDrivingSpeedupPad*>(node("Booster"));
  ASSERT_NE(booster, nullptr);
  ASSERT_NE(booster->body, nullptr);
  EXPECT_EQ(snivvet->body->collisionCallback, CMainCharacterStateDrive::DrivingCollisionCallback);
  // Called directly with no contacts, so the pad is found from the two bodies alone.
  EXPECT_EQ(CMainCharacterStateDrive::DrivingCollisionCallback(nullptr, snivvet->body, booster->body, nullptr, 0), 1);
  ASSERT_NE(d->boost, nullptr);
  // The 1.5 is the pad's own boostScaleA, which shows that its parameters reach the boost.
  EXPECT_FLOAT_EQ(d->boost->topSpeedFactor, 1.5f);
  EXPECT_TRUE(d->driveFlags & DRIVEFLAG_BOOSTING);
}
}  // namespace
}  // namespace player_world
