// The Fly and Stall states: the flames and the boost sounds of flight, what a
// collision does in flight and while stalled, the stall's cost and recovery,
// the empty tank's countdown, the alarm under a hold, and the state machine
// refusing Stall from Stall.
#include "framework/CFSystem.h"
#include "game/player/CMainCharacterStateFly.h"
#include "kernel/crc.h"
#include "simulation/body.h"
#include "tests/player/flight_fixture.h"

namespace {
using flight::FlightTest;

struct StallTest : FlightTest {
  void stall(float fuel) {
    snivvet->fuel = fuel;
    enter(&snivvet->states.Stall);
  }
  CMainCharacterStateStall& Stall() { return snivvet->states.Stall; }
  bool in(Util_CState* s) const { return snivvet->stateSystem.currentState == s; }
};

// A stall costs 10 fuel and recovers on the first frame after 2 s; with infinite fuel nothing is paid.
TEST_F(StallTest, AStallCostsTenFuelAndRecoversAfterTwoSeconds) {
  for (int infinite : {0, 1}) {
    SCOPED_TRACE(infinite);
    TearDown();
    SetUp();
    loadFlight();
    state->progress.m_bFlightCheat = infinite;
    spline->SetSpeed(0.0f);
    stall(50.0f);
    EXPECT_FLOAT_EQ(snivvet->fuel, infinite ? 50.0f : 40.0f);
    EXPECT_TRUE(snivvet->flight.flags & FLIGHTFLAG_STALLING);
    frames(120);
    EXPECT_TRUE(in(&snivvet->states.Stall));
    frames(2);
    EXPECT_TRUE(in(&snivvet->states.Fly));
    EXPECT_FALSE(snivvet->flight.flags & FLIGHTFLAG_STALLING);
  }
}

// 10 fuel or less empties the tank: the alarm starts at once; fuel picked up before 6 s brings the craft back
// on the next frame after 2 s, and the alarm ends with the stall.
TEST_F(StallTest, AnEmptyTankSoundsTheAlarmAndFuelInTimeRecovers) {
  loadFlight();
  stall(10.0f);
  EXPECT_EQ(snivvet->fuel, 0.0f);
  EXPECT_EQ(Stall().alarmOn, 1);
  frames(180);
  EXPECT_TRUE(in(&snivvet->states.Stall));
  snivvet->fuel = 30.0f;
  frames(1);
  EXPECT_TRUE(in(&snivvet->states.Fly));
  EXPECT_EQ(Stall().alarmOn, 0);
}

// Empty, the countdown runs over 6 s: message 10 throughout, then 11 to 14 and 15 by stage, five pings and the
// fail sound, and the craft is lost.
TEST_F(StallTest, AnEmptyStallCountsDownSixSecondsWithFivePingsAndTheFailSound) {
  loadFlight();
  stall(0.0f);
  std::vector<int> stages;
  std::vector<uint32_t> sounds;
  const uint32_t pings[6] = {bkStringCRC("s_timer_ping_05.wav", 0), bkStringCRC("s_timer_ping_04.wav", 0),
                             bkStringCRC("s_timer_ping_03.wav", 0), bkStringCRC("s_timer_ping_02.wav", 0),
                             bkStringCRC("s_timer_ping_01.wav", 0), bkStringCRC("s_timer_ping_fail.wav", 0)};
  int played = sfx->m_nAdvancedSounds;
  for (int i = 0; i < 400 && in(&snivvet->states.Stall); ++i) {
    frames(1);
    if (!in(&snivvet->states.Stall)) break;
    EXPECT_TRUE(snivvet->flightMessageMask & (0x80000000u >> 10));
    for (int m = 11; m <= 15; ++m)
      if ((snivvet->flightMessageMask & (0x80000000u >> m)) && (stages.empty() || stages.back() != m))
        stages.push_back(m);
    if (sfx->m_nAdvancedSounds != played) {
      for (uint32_t p : pings)
        if (sfx->m_unLastAdvancedSound == p) sounds.push_back(p);
      played = sfx->m_nAdvancedSounds;
    }
  }
  EXPECT_EQ(stages, (std::vector<int>{11, 12, 13, 14, 15}));
  EXPECT_EQ(sounds, std::vector<uint32_t>(pings, pings + 6));
  EXPECT_EQ(snivvet->flight.stallCountdown, 6);
  EXPECT_TRUE(in(&snivvet->states.Death));
}

// A hold silences the alarm; its end with the tank still empty starts it again. Stall from Stall is refused.
TEST_F(StallTest, AHoldSilencesTheAlarmAndStallFromStallIsRefused) {
  loadFlight();
  stall(0.0f);
  ASSERT_EQ(Stall().alarmOn, 1);
  snivvet->held = 1;
  Stall().UpdateAlarmSound();
  EXPECT_EQ(Stall().alarmOn, 0);
  snivvet->held = 0;
  Stall().UpdateAlarmSound();
  EXPECT_EQ(Stall().alarmOn, 1);
  EXPECT_EQ(Stall().alarmStarts, 2);
  EXPECT_EQ(snivvet->stateSystem.ChangeToState(&snivvet->states.Stall), 0);
}

// With the pointer steering a stall costs one unit of health and no fuel; the last unit is lost to Death.
TEST_F(StallTest, PointerSteeringPaysWithHealth) {
  loadFlight();
  snivvet->flight.travelOption = 1;
  snivvet->health = 2.0f;
  stall(50.0f);
  EXPECT_FLOAT_EQ(snivvet->fuel, 50.0f);
  EXPECT_FLOAT_EQ(snivvet->health, 1.0f);
  enter(&snivvet->states.Fly);
  stall(50.0f);
  EXPECT_FLOAT_EQ(snivvet->health, 0.0f);
  EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Death);
}

// The flames start at their own size the first time; every later start makes them ten times as large,
// shrinking back at 40 a second.
TEST_F(StallTest, FlamesBurstOutTenTimesAsLargeOnEveryLaterEntry) {
  loadFlight({player_world::PlayerWorldTest::spawnPoint("Flame", 0.0f, 0.0f, 0.0f)});
  CMainCharacterStateFly& fly = snivvet->states.Fly;
  EXPECT_EQ(fly.firstEntry, 0);
  EXPECT_FLOAT_EQ(fly.flameScale, 1.0f);
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  CFWorldNode* flame = world->FindNodeByCrc(tools::worldNameCrc("Flame"), nullptr, 1);
  ASSERT_NE(flame, nullptr);
  m->boostFlameEffect[0].node = flame;
  stall(50.0f);
  enter(&fly);
  EXPECT_FLOAT_EQ(fly.flameBaseScales[0], 1.0f);
  EXPECT_FLOAT_EQ(fly.flameScale, FLY_FLAME_RESTART_SCALE);
  EXPECT_FLOAT_EQ(flame->currentTransform->scale[0], 10.0f);
  for (int i = 0; i < 6; ++i) fly.Update();
  EXPECT_NEAR(fly.flameScale, 6.0f, 1e-3f);
  EXPECT_NEAR(flame->currentTransform->scale[0], 6.0f, 1e-3f);
  for (int i = 0; i < 30; ++i) fly.Update();
  EXPECT_FLOAT_EQ(fly.flameScale, 1.0f);
  m->boostFlameEffect[0].node = nullptr;
}

// Touching the stick starts the boost loop once the engine runs; letting go plays the release sound once.
TEST_F(StallTest, TheBoostLoopStartsWithTheStickAndTheReleasePlaysOnce) {
  loadFlight();
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  m->flightSoundPair[3] = 0xE0E0u;
  m->flightSoundPair[5] = 0xB00Bu;
  m->flightSoundPair[9] = 0x5E1Eu;
  CMainCharacterStateFly& fly = snivvet->states.Fly;
  enter(&snivvet->states.Stall);
  enter(&fly);
  snivvet->stickMagnitude = 0.0f;
  fly.Update();
  EXPECT_EQ(fly.engineStarted, 1);
  EXPECT_EQ(fly.boostSoundOn, 0);
  snivvet->stickMagnitude = 0.5f;
  fly.Update();
  EXPECT_EQ(fly.boostSoundOn, 1);
  EXPECT_EQ(sfx->m_nLastVolume, 127);
  int releases = 0;
  for (int i = 0; i < 3; ++i) {
    snivvet->stickMagnitude = 0.0f;
    const int before = sfx->m_nAdvancedSounds;
    fly.Update();
    for (int k = before; k < sfx->m_nAdvancedSounds; ++k) releases += sfx->m_unLastAdvancedSound == 0x5E1Eu;
  }
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(fly.boostSoundOn, 0);
}

// A collision in flight asks for a stall when the level's value says so; while stalled it flashes and sounds but
// asks for nothing more.
TEST_F(StallTest, ACollisionWhileStalledFlashesAndSoundsButAsksForNoNewStall) {
  loadFlight();
  _TBBody* own = *snivvet->bodyHandle;
  ASSERT_NE(own, nullptr);
  _TBBody other{};
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  m->hitEffectEnabled = 1;
  snivvet->flight.scrapeTimer = 0.0f;
  EXPECT_EQ(CMainCharacterStateFly::CollisionCallback(nullptr, own, &other, nullptr, 0), 1);
  EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Stall);
  EXPECT_FLOAT_EQ(snivvet->flight.scrapeTimer, 0.25f);
  snivvet->stateSystem.ApplyPendingState();
  snivvet->flashTime = 0.0f;
  const int sounds = sfx->m_nPositionalSounds;
  EXPECT_EQ(CMainCharacterStateFly::CollisionCallback(nullptr, &other, own, nullptr, 0), 1);
  EXPECT_EQ(snivvet->stateSystem.pendingState, nullptr);
  EXPECT_FLOAT_EQ(snivvet->flashTime, 1.0f);
  EXPECT_EQ(sfx->m_nPositionalSounds, sounds + 1);
  EXPECT_EQ(snivvet->flight.collisions, 2);
}

}  // namespace
