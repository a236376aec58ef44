// The player's flight on a flight level: set up on the flying camera's spline,
// fuel burning only while the spline moves, the low-fuel warning, salvos, the
// headlight, and dying when thrown far from its place.
#include <cmath>
#include <vector>

#include "display/view.h"
#include "framework/CFSystem.h"
#include "game/cameras/ReticuleHooks.h"
#include "game/core/CRevolutionController.h"
#include "game/props/CProjectileManager.h"
#include "tests/player/flight_fixture.h"

namespace {
using flight::FlightTest;

TEST_F(FlightTest, SetsUpOnTheFlyingCamerasSplineAndFlies) {
  loadFlight();
  EXPECT_EQ(snivvet->gameType, MAINCHARACTER_FLIGHT);
  EXPECT_EQ(snivvet->flight.camera, camera);
  EXPECT_EQ(snivvet->flight.profileIndex, 0);
  EXPECT_EQ(snivvet->stateSystem.currentState, &snivvet->states.Fly);
  EXPECT_TRUE(spline->nodeFlags & FNODE_ENABLED);
  EXPECT_FLOAT_EQ(spline->targetSpeed, 1000.0f);
  EXPECT_EQ(snivvet->CheckCurrentGameType(), 1);
}

// The fuel burns 2.6 a second while the spline moves, and not at all while it stands.
TEST_F(FlightTest, FuelBurnsOnlyWhileTheSplineMoves) {
  loadFlight();
  snivvet->fuel = 100.0f;
  frames(60);
  EXPECT_NEAR(snivvet->fuel, 100.0f - 2.6f, 0.01f);
  spline->SetSpeed(0.0f);
  const float kept = snivvet->fuel;
  frames(60);
  EXPECT_FLOAT_EQ(snivvet->fuel, kept);
}

// At 24 the warning starts; its beeps come faster as the fuel falls, never closer than 0.3 s.
TEST_F(FlightTest, TheLowFuelWarningBeepsFasterButNeverUnderAThirdOfASecond) {
  loadFlight();
  spline->SetSpeed(0.0f);
  snivvet->fuel = 25.0f;
  frames(60);
  EXPECT_EQ(snivvet->flight.lowFuelWarning, 0);
  EXPECT_EQ(snivvet->flight.fuelBeeps, 0);
  snivvet->fuel = 24.0f;
  frames(46);
  EXPECT_EQ(snivvet->flight.lowFuelWarning, 1);
  EXPECT_EQ(snivvet->flight.fuelBeeps, 1);
  EXPECT_NEAR(snivvet->flight.beepInterval, 0.71f, 1e-4f);
  snivvet->fuel = 1.0f;
  const int before = snivvet->flight.fuelBeeps;
  frames(180);
  EXPECT_FLOAT_EQ(snivvet->flight.beepInterval, FLIGHT_FASTEST_BEEP);
  // The first at the old interval, then one each 0.3 s.
  EXPECT_GE(snivvet->flight.fuelBeeps - before, 8);
  EXPECT_LE(snivvet->flight.fuelBeeps - before, 10);
  snivvet->fuel = 60.0f;
  frames(1);
  EXPECT_EQ(snivvet->flight.lowFuelWarning, 0);
  EXPECT_FLOAT_EQ(snivvet->flight.beepInterval, FLIGHT_BEEP_INTERVAL);
}

// Holding channel 4 with shooting on fires two shots every 0.2 s; off, or without the channel, none.
TEST_F(FlightTest, HoldingChannelFourFiresASalvoOfTwoEveryFifthOfASecond) {
  loadFlight();
  const int start = snivvet->flight.shotsFired;
  struct Step {
    float advance;
    uint32_t input;
    int32_t enabled;
    int fired;
  } steps[] = {{0.0f, INPUT_JUMP_HELD, 1, 2},  {0.1f, INPUT_JUMP_HELD, 1, 2}, {0.11f, INPUT_JUMP_HELD, 1, 4},
               {0.21f, 0u, 1, 4},              {0.0f, INPUT_JUMP_HELD, 0, 4}, {0.0f, INPUT_JUMP_HELD, 1, 6}};
  for (const Step& s : steps) {
    CFSystem::timeRunningSeconds += s.advance;
    snivvet->inputWord = s.input;
    snivvet->flight.shootingEnabled = s.enabled;
    snivvet->FlightShootingUpdate();
    EXPECT_EQ(snivvet->flight.shotsFired - start, s.fired) << s.advance << " " << s.enabled;
  }
}

// The headlight needs its effect; toggled twice it is as before, and suppressed it stays dark when switched on.
TEST_F(FlightTest, TheHeadlightToggledTwiceIsAsBefore) {
  loadFlight({player_world::PlayerWorldTest::spawnPoint("Headlight", 0.0f, 0.0f, 0.0f)});
  TECMainCharacterParameters* m = snivvet->MainCharacterSettings();
  const int32_t before = snivvet->flight.headlightOn;
  snivvet->SwitchHeadlight(-1, -1);
  EXPECT_EQ(snivvet->flight.headlightOn, before);  // no effect: nothing
  m->headlightEffect.node = world->FindNodeByCrc(tools::worldNameCrc("Headlight"), nullptr, 1);
  ASSERT_NE(m->headlightEffect.node, nullptr);
  snivvet->SwitchHeadlight(-1, -1);
  EXPECT_EQ(snivvet->flight.headlightOn, before ? 0 : 1);
  snivvet->SwitchHeadlight(-1, -1);
  EXPECT_EQ(snivvet->flight.headlightOn, before);
  snivvet->SwitchHeadlight(1, 1);
  EXPECT_EQ(snivvet->flight.headlightSuppressed, 1);
  snivvet->SwitchHeadlight(0, -1);
  EXPECT_EQ(snivvet->flight.headlightOn, 0);
  EXPECT_EQ(snivvet->flight.headlightSuppressed, 1);
  m->headlightEffect.node = nullptr;
}

// More than the profile's distance from its place the craft dies; not when the node's own update runs the
// flight, and profile 1 (level kind 4) allows 3000.
TEST_F(FlightTest, ThrownFarFromItsPlaceTheCraftDiesUnlessTheNodeRunsTheFlight) {
  struct Case {
    int32_t kind;
    float away;
    int fromUpdate;
    bool dies;
  } cases[] = {{3, 1500.0f, 0, true}, {3, 1500.0f, 1, false}, {3, 800.0f, 0, false},
               {4, 1500.0f, 0, false}, {4, 3500.0f, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.away << " " << c.fromUpdate);
    TearDown();
    SetUp();
    loadFlight({}, c.kind);
    EXPECT_EQ(snivvet->flight.profileIndex, c.kind == 4 ? 1 : 0);
    float place[4];
    snivvet->GetFlyingPosition(place, nullptr, 0.0f, 0);
    for (int k = 0; k < 3; ++k) snivvet->currentTransform->position[k] = place[k];
    snivvet->currentTransform->position[1] += c.away;
    snivvet->FlightUpdate(c.fromUpdate);
    EXPECT_NEAR(snivvet->flight.distanceFromPlace, c.away, 1.0f);
    EXPECT_EQ(snivvet->stateSystem.pendingState == &snivvet->states.Death, c.dies);
  }
}

// The window holds the craft: pushed outwards at the edge it goes no further.
TEST_F(FlightTest, AtTheWindowsEdgeTheCraftGoesNoFurther) {
  loadFlight();
  TFlightOffset& o = snivvet->flight.offset;
  o.position[0] = 500.0f;
  o.velocity[0] = 2.0f;
  snivvet->FlightInput(0);
  EXPECT_LE(o.position[0], 500.0f);
  snivvet->flight.borders[0] = 50.0f;
  snivvet->FlightInput(0);
  EXPECT_LE(o.position[0], 250.0f);
}

}  // namespace

namespace {
// Without the giant boss's beam only the laser's time runs: started with no target nodes, it ends after its
// duration and stands stopped (-1).
TEST_F(FlightTest, WithoutTheBossesBeamOnlyTheLasersTimeRuns) {
  loadFlight();
  TPlayerLaser& l = snivvet->flight.laser;
  l.active = 1;
  l.duration = 0.5f;
  l.runningTime = 0.0f;
  l.firstTarget = l.secondTarget = l.source = nullptr;
  frames(29);
  EXPECT_EQ(l.active, 1);
  EXPECT_NEAR(l.runningTime, 29.0f / 60.0f, 1e-4f);
  frames(1);
  EXPECT_EQ(l.active, 0);
  EXPECT_EQ(l.runningTime, -1.0f);
}
}  // namespace

namespace {
// A stand-in for the HUD's reticule: any node, at a screen place the test sets.
float gReticuleAt[4] = {0.0f, 0.0f, 0.0f, 1.0f};
int gReticuleStretched = 0;

struct PointerFlight : FlightTest {
  void SetUp() override {
    FlightTest::SetUp();
    saved = g_reticuleHooks;
    g_reticuleHooks.isReticule = [](CFWorldNode* n) { return n ? 1 : 0; };
    g_reticuleHooks.changeDisplayFlags = [](CFWorldNode*, uint32_t, uint32_t) {};
    g_reticuleHooks.position = [](CFWorldNode*) -> const float* { return gReticuleAt; };
    g_reticuleHooks.setSquidgy = [](CFWorldNode*, int on) { gReticuleStretched = on; };
    gReticuleStretched = 0;
  }
  void TearDown() override {
    g_reticuleHooks = saved;
    FlightTest::TearDown();
  }
  /// The craft's place on screen as the flight projects it.
  void craftOnScreen(float* out) {
    bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
    bdSetIdentityObjectMatrix();
    const float* at = snivvet->currentTransform->position;
    const float in[4] = {at[0], at[1], at[2], 1.0f};
    bdProjectVertices(out, in, 1);
  }
  TReticuleHooks saved{};
};

// With travel option 1 the Fly state takes the reticule, gives it the stretched look and asks for the pointer;
// the craft then steers by the reticule's side and height (the flight direction below 0.5 flips the side), and
// not while the reticule sits within the dead distance of the point above the craft.
TEST_F(PointerFlight, ThePointerSteersTheCraftByTheReticulesSide) {
  loadFlight({player_world::PlayerWorldTest::spawnPoint("dpd-reticule", 0.0f, 0.0f, 0.0f)});
  snivvet->flight.travelOption = 1;
  snivvet->stateSystem.ChangeToState(&snivvet->states.Stall);
  snivvet->stateSystem.ApplyPendingState();
  enter(&snivvet->states.Fly);
  ASSERT_NE(snivvet->states.Fly.reticule, nullptr);
  EXPECT_EQ(gReticuleStretched, 1);
  EXPECT_EQ(gameWorld->m_boPointerWanted, 1);
  const int port = snivvet->controller->pad;
  ASSERT_TRUE(port >= 0 && port < 4);
  EXPECT_EQ(CRevolutionController::ms_Controllers[port].pointerWanted, 1);
  float at[4];
  craftOnScreen(at);
  ASSERT_TRUE(std::isfinite(at[0]) && std::isfinite(at[1]));
  TFlightOffset& o = snivvet->flight.offset;
  struct Case {
    float dx, dy;  // the reticule from the point above the craft
    int sideways, upwards;  // the sign of the offset's velocity
  } cases[] = {{0.0f, 30.0f, 0, 0}, {300.0f, 0.0f, 1, 0}, {-300.0f, 0.0f, -1, 0}, {0.0f, 300.0f, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    o.velocity[0] = o.velocity[1] = 0.0f;
    o.position[0] = o.position[1] = 0.0f;
    craftOnScreen(at);
    gReticuleAt[0] = at[0] + c.dx;
    gReticuleAt[1] = at[1] + 32.0f + c.dy;
    snivvet->FlightInput(0);
    const int sideways = o.velocity[0] > 1e-4f ? 1 : o.velocity[0] < -1e-4f ? -1 : 0;
    const int upwards = o.velocity[1] > 1e-4f ? 1 : o.velocity[1] < -1e-4f ? -1 : 0;
    EXPECT_EQ(sideways, c.sideways) << o.velocity[0];
    EXPECT_EQ(upwards, c.upwards) << o.velocity[1];
  }
}

// A remote whose shake count, modulo 20, is above 17 moves the craft to its next colour, of five in turn.
TEST_F(FlightTest, AShakenRemoteCyclesTheCraftsFiveColours) {
  loadFlight();
  const int port = snivvet->controller->pad;
  ASSERT_TRUE(port >= 0 && port < 4);
  int32_t& shaken = CRevolutionController::ms_Controllers[port].shakeDuration[CONTROLLERPART_REMOTE];
  struct Case {
    int32_t count, colour;
  } cases[] = {{0, 0}, {17, 0}, {18, 1}, {19, 2}, {20, 2}, {37, 2}, {38, 3}, {39, 4}, {58, 0}};
  for (const Case& c : cases) {
    shaken = c.count;
    snivvet->FlightInput(0);
    EXPECT_EQ(snivvet->flight.colourIndex, c.colour) << c.count;
  }
  shaken = 0;
}

// The projectiles the salvo asks for, by type; type 16 only while it has a template.
struct ShotRecorder : CProjectileManager {
  CPropProjectile* Create(EQMVProjectileType type, CFWorldNodeRoom*, const float*, float*, int, int,
                          EQMVProjectileTarget, CFWorldNode*) override {
    asked.push_back(type);
    // The salvo only asks whether a shot was had: any pointer but null answers yes.
    return type == 16 && !alternativeShots ? nullptr : reinterpret_cast<CPropProjectile*>(this);
  }
  std::vector<int> asked;
  bool alternativeShots = true;
};

// With the progress's alternative flag the salvo's shots are type 16, or type 0 where the level has no type-16
// template; without the flag, and in level kind 5, type 0.
TEST_F(FlightTest, TheAlternativeFlagFiresTheSecondShotTypeWhereTheLevelHasIt) {
  struct Case {
    int32_t flag;
    bool available;
    int32_t levelKind;
    std::vector<int> asked;
  } cases[] = {{0, true, 3, {0, 0}},
               {1, true, 3, {16, 16}},
               {1, false, 3, {16, 0, 16, 0}},
               {1, true, 5, {0, 0}}};
  loadFlight();
  ShotRecorder shots;
  CProjectileManager* kept = g_globalData.m_pxProjectileManager;
  g_globalData.m_pxProjectileManager = &shots;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag << " " << c.available << " " << c.levelKind);
    shots.asked.clear();
    shots.alternativeShots = c.available;
    snivvet->MainCharacterSettings()->characterKind = c.levelKind;
    state->progress.m_bAlternativeFlag = c.flag;
    snivvet->inputWord = INPUT_JUMP_HELD;
    snivvet->flight.shootingEnabled = 1;
    CFSystem::timeRunningSeconds += 1.0f;
    snivvet->FlightShootingUpdate();
    EXPECT_EQ(shots.asked, c.asked);
  }
  g_globalData.m_pxProjectileManager = kept;
}
}  // namespace
