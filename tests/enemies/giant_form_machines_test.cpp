// The machines that attack the giant form: the parked helicopter's take-off
// and climb, the height hold once airborne, hover's radial speed, weave and
// first shot, the blows that destroy each machine, the vehicle without a
// route, and the gaps of nothing at which neither steps nor turns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CPropGiantSnivvetEnemy.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "tests/props/game_world_fixture.h"
#include "tests/props/platform_fixture.h"
#include "world/fNodeFactories.h"

namespace {

// Holds one machine and the giant it attacks per test. The giant sits in player slot 0, and the
// tests drive the machine frame by frame, reading its state name, timers and velocity directly.
struct MachinesTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    // The two step lengths describe the same frame: 1/60 s is one 60th. Speeds in units per 60th
    // are therefore units per frame, and 60 frames make a second.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    gInitEnemies();
    for (const char* name : {"CPropGiantSnivvetHelicopter", "CPropGiantSnivvetVehicleEnemy"})
      frRegisterNodeFactory(name, gBuiltNodeFactory(name));
  }
  void TearDown() override {
    // The player slot is emptied before the giant is deleted, so nothing reads a dead player
    // during the shutdown below. Both pointers end as null because one test calls TearDown and
    // SetUp itself between vehicles.
    g_globalData.m_apxPlayers[0] = nullptr;
    if (machine) {
      machine->PreShutdown(fFirstShutdownPassNumber);
      delete machine;
    }
    delete giant;
    machine = nullptr;
    giant = nullptr;
    GameWorldTest::TearDown();
  }
  /// A machine of the class `d` at (x, y, 0) as `edit` leaves its values, fixed up, and the giant at the origin.
  template <class T, class Values>
  T* make(const TFEntityClassDescriptor& d, float x, float y, const std::function<void(Values&)>& edit) {
    // The class, the edited values, the transform and the giant must all be in place before the
    // fixup passes, which is when the machine takes up its settings. Call it once per SetUp: a
    // second call overwrites the pointers TearDown deletes by.
    auto* n = GAME_NEW T();
    n->CFWorldNode::entityClass = fCreateEntityClass(&d);
    n->classNameCrc = d.nodeClassCrc;
    n->nameCrc = 0x61A70000u;
    // The cast is unchecked, so Values has to be the parameter struct that belongs to the
    // descriptor `d`.
    auto* v = reinterpret_cast<Values*>(static_cast<CECDescribedEntityClass*>(n->CFWorldNode::entityClass)->Parameters());
    v->character.object.shadowKind = 0;
    edit(*v);
    n->currentTransform = placed(x, y);
    n->nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    giant = GAME_NEW CPropBase();
    giant->currentTransform = placed(0.0f, 0.0f);
    g_globalData.m_apxPlayers[0] = giant;
    LogOf([&] {
      n->PostLoadFixup(game, fFirstFixupPassNumber);
      n->PostLoadFixup(game, fLastFixupPassNumber);
    });
    machine = n;
    return n;
  }
  // Returns a transform that already carries one strong reference, for the node it is assigned to.
  static CFTransform* placed(float x, float y) {
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {x, y, 0.0f, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    t->AddRef(FREF_STRONG);
    return t;
  }
  // The default 4000 lies inside the activation range of 13000. Note the order: height comes
  // before x, so (false, 1950, 4000) is an airborne start at height 1950, 4000 away.
  void loadHelicopter(bool landed, float y = 0.0f, float x = 4000.0f) {
    heli = make<CPropGiantSnivvetHelicopter, TECGiantSnivvetHelicopterParameters>(
        fGiantSnivvetHelicopterDescriptor, x, y,
        [&](TECGiantSnivvetHelicopterParameters& p) { p.startsLanded = landed ? 1 : 0; });
  }
  void loadVehicle(float x = 3000.0f) {
    van = make<CPropGiantSnivvetVehicleEnemy, TECGiantSnivvetVehicleParameters>(
        fGiantSnivvetVehicleDescriptor, x, 0.0f, [](TECGiantSnivvetVehicleParameters&) {});
  }
  /// A frame of the machine: its update, then its post-update.
  void frame(CPropGiantSnivvetEnemy* e) {
    e->Update();
    e->PostUpdate();
  }
  // Gives an empty string while there is no current state, so string comparisons never receive
  // null.
  const char* state(CPropGiantSnivvetEnemy* e) const {
    return e->stateSystem.currentState ? e->stateSystem.currentState->name : "";
  }
  CPropGiantSnivvetEnemy* machine = nullptr;
  CPropBase* giant = nullptr;
  // Typed views of `machine`, which is the pointer that gets deleted. TearDown does not reset
  // these two, so they are valid only after the next load.
  CPropGiantSnivvetHelicopter* heli = nullptr;
  CPropGiantSnivvetVehicleEnemy* van = nullptr;
};

TEST_F(MachinesTest, AParkedHelicopterRumblesASecondClimbsAtSixteenToNearItsHeightThenApproaches) {
  loadHelicopter(true);
  ASSERT_NE(heli, nullptr);
  ASSERT_NE(heli->Velocity(), nullptr);
  EXPECT_EQ(heli->activationRange, 13000.0f);
  EXPECT_EQ(heli->takeoffPending, 1);
  // The hover distance is drawn between 3500 and 5000, hence a range here and a fixed value below.
  EXPECT_GE(heli->hoverDistance, 3500.0f);
  EXPECT_LE(heli->hoverDistance, 5000.0f);
  heli->hoverDistance = 3500.0f;  // nearer than it stands, whatever the draw: it approaches
  frame(heli);  // the first state is taken over
  EXPECT_STREQ(state(heli), "Idle");
  frame(heli);
  EXPECT_STREQ(state(heli), "Takeoff");
  int grounded = 0;
  // The cap turns a phase that never ends into a failed expectation instead of an endless loop.
  // One second is 60 frames, with one frame of slack for the summed time steps.
  while (heli->Takeoff.phase == 0 && grounded < 200) {
    frame(heli);
    EXPECT_EQ(heli->Velocity()[1], 0.0f);
    ++grounded;
  }
  EXPECT_NEAR(grounded, 60, 1);
  frame(heli);  // nothing plays without an actor: "takeoff_start" is over at once
  ASSERT_EQ(heli->Takeoff.phase, 2);
  int climbing = 0;
  while (heli->Takeoff.phase == 2 && climbing < 400) {
    const float before = heli->currentTransform->position[1];
    frame(heli);
    // The frame that ends the climb is left out, since its vertical speed need no longer be 16.
    if (heli->Takeoff.phase == 2) {
      EXPECT_EQ(heli->Velocity()[1], 16.0f);
      // Nothing else in this test moves the helicopter, so the height is carried by hand: 0, 16,
      // 32 and so on. Without this the height error would never shrink.
      heli->currentTransform->position[1] = before + heli->Velocity()[1];  // as the body would carry it
    }
    ++climbing;
  }
  EXPECT_LE(std::fabs(heli->heightError), 16.0f + 1e-3f);
  // More than 110 frames means at least 110 steps of 16, a climb of 1760 units or more.
  EXPECT_GT(climbing, 110);
  frame(heli);
  frame(heli);
  EXPECT_STREQ(state(heli), "Approach");
  EXPECT_EQ(heli->takeoffPending, 0);
}

TEST_F(MachinesTest, OnceAirborneAHeightErrorOfAHundredChangesTheClimbByHalfASixtieth) {
  loadHelicopter(false, 1950.0f - 100.0f, 40000.0f);  // out of range: it idles
  // Starting from zero makes the speed after one frame equal to the change itself: a gap of 100
  // gives a height error of 5 and a change of 0.5.
  heli->Velocity()[1] = 0.0f;
  frame(heli);
  EXPECT_FLOAT_EQ(heli->heightError, 5.0f);
  EXPECT_FLOAT_EQ(heli->Velocity()[1], 0.5f);
}

TEST_F(MachinesTest, HoverKeepsItsRadialSpeedWithinTwentyWeavesTenAndFiresAfterFourToEightSeconds) {
  loadHelicopter(false, 1950.0f, 4000.0f);
  heli->hoverDistance = 4500.0f;  // within it already
  for (int i = 0; i < 3; ++i) frame(heli);  // Idle, Approach, Hover
  ASSERT_STREQ(state(heli), "Hover");
  // The timer starts between -4 and 0, which is what spreads the first shot over four to eight
  // seconds.
  EXPECT_LE(heli->Hover.fireTimer, 0.0f);
  EXPECT_GE(heli->Hover.fireTimer, -4.0f);
  float worst = 0.0f;
  for (int i = 0; i < 600; ++i) {
    frame(heli);
    const float* v = heli->Velocity();
    // Only x and z count; the vertical speed belongs to the height hold.
    worst = std::fmax(worst, std::sqrt(v[0] * v[0] + v[2] * v[2]));
  }
  // The radial speed and the weave are at right angles, so their limits combine as sqrt(400 +
  // 100), about 22.4, and not as 30.
  EXPECT_LE(worst, std::sqrt(20.0f * 20.0f + 10.0f * 10.0f) + 1e-3f);
  EXPECT_LE(heli->Hover.weaveAngle, 6.2831855f);
}

TEST_F(MachinesTest, KindOneDestroysAHelicopterAndKindEightDoesNot) {
  // At 40000 the giant is out of range, so the helicopter stays in Idle and any change of state
  // must come from a blow.
  loadHelicopter(false, 0.0f, 40000.0f);
  frame(heli);
  for (int kind : {8, 9, 0, 14}) {
    heli->Hit(EQMVHitType(kind), nullptr, nullptr, nullptr, 1.0f);
    frame(heli);
    EXPECT_STREQ(state(heli), "Idle") << kind;
  }
  // Even the destroying blow returns 0, so the result does not tell whether it counted. The state
  // shows it after the next frame.
  EXPECT_EQ(heli->Hit(EQMVHitType(1), nullptr, nullptr, nullptr, 1.0f), 0);
  frame(heli);
  EXPECT_STREQ(state(heli), "Explode");
  frame(heli);
  EXPECT_FALSE(heli->nodeFlags & FNODE_ENABLED);
  EXPECT_EQ(heli->stateSystem.ChangeToState(&heli->Idle), 0);  // locked
}

TEST_F(MachinesTest, AVehicleWithoutARouteGoesStraightToFireAndKindsOneEightAndNineDestroyIt) {
  for (int kind : {1, 8, 9}) {
    SCOPED_TRACE(kind);
    loadVehicle();
    ASSERT_NE(van, nullptr);
    frame(van);
    frame(van);
    EXPECT_STREQ(state(van), "Fire");
    // Kind 4 is the counter-check: a blow that leaves the vehicle firing, so the explosion below
    // is due to `kind` alone.
    van->Hit(EQMVHitType(4), nullptr, nullptr, nullptr, 1.0f);
    frame(van);
    EXPECT_STREQ(state(van), "Fire");
    van->Hit(EQMVHitType(kind), nullptr, nullptr, nullptr, 1.0f);
    frame(van);
    EXPECT_STREQ(state(van), "Explode");
    // A destroyed vehicle cannot be used again, so each kind gets a fresh world. The last SetUp
    // leaves one for the framework's own TearDown, which then finds no machine.
    TearDown();
    SetUp();
  }
}

TEST_F(MachinesTest, AHelicopterRightAboveTheGiantDoesNotTurn) {
  // With x and z equal to the giant's, the horizontal gap is zero and has no direction.
  // Normalising it would divide by zero and spread NaN into rotation and velocity.
  loadHelicopter(false, 1950.0f, 0.0f);
  heli->hoverDistance = 100.0f;
  const float before[4] = {heli->currentTransform->rotation[0], heli->currentTransform->rotation[1],
                           heli->currentTransform->rotation[2], heli->currentTransform->rotation[3]};
  for (int i = 0; i < 5; ++i) frame(heli);
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(std::isfinite(heli->currentTransform->rotation[k]));
    // Compared exactly, because a helicopter that does not turn must keep its rotation bit for
    // bit, not merely come close.
    EXPECT_EQ(heli->NextTransform()->rotation[k], before[k]);
  }
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(heli->Velocity()[k]));
}
}  // namespace

// The vehicle on a route: a straight spline from x = 1000 to x = 3000, the giant at the origin.
#include "game/cameras/CSplineManager.h"
#include "tests/cameras/spline_fixture.h"

namespace {
// Runs the vehicle in a spline world, with a route 2000 units long that leads away from the giant.
// Here `frame` also moves the vehicle, because the tests depend on where it gets to.
struct VehicleRouteTest : splines::SplineWorldTest {
  void SetUp() override {
    SplineWorldTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    loadSplines({splines::managerNode("Route", splines::straight({1000.0f, 3000.0f}))});
    route = manager("Route");
    ASSERT_NE(route, nullptr);
    van = GAME_NEW CPropGiantSnivvetVehicleEnemy();
    van->CFWorldNode::entityClass = fCreateEntityClass(&fGiantSnivvetVehicleDescriptor);
    van->classNameCrc = fGiantSnivvetVehicleDescriptor.nodeClassCrc;
    fGiantSnivvetVehicleSettings(van->CFWorldNode::entityClass)->character.object.shadowKind = 0;
    van->currentTransform = place(1000.0f);
    van->nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    giant = GAME_NEW CPropBase();
    giant->currentTransform = place(0.0f);
    g_globalData.m_apxPlayers[0] = giant;
    LogOf([&] {
      van->PostLoadFixup(game, fFirstFixupPassNumber);
      // Assigned between the two passes so that the last one already finds a route.
      van->splineManager = route;  // the route as its child would be found
      van->PostLoadFixup(game, fLastFixupPassNumber);
    });
  }
  void TearDown() override {
    g_globalData.m_apxPlayers[0] = nullptr;
    van->PreShutdown(fFirstShutdownPassNumber);
    delete van;
    delete giant;
    SplineWorldTest::TearDown();
  }
  static CFTransform* place(float x) {
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {x, 0.0f, 0.0f, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    t->AddRef(FREF_STRONG);
    return t;
  }
  /// A frame: the vehicle, its route, then the vehicle carried by its velocity as its body would be.
  void frame() {
    // The vehicle updates before the route, so it steers for the point the route reached in the
    // previous frame. Swapping the two would give it a step in the frame where the test below
    // expects none.
    van->Update();
    route->Update();
    van->PostUpdate();
    const float* v = van->Velocity();
    for (int k = 0; k < 3; ++k) {
      // Stops a NaN before it is added to the position. A failed ASSERT leaves only this function;
      // the calling test runs on.
      ASSERT_TRUE(std::isfinite(v[k]));
      van->currentTransform->position[k] += v[k];
    }
  }
  const char* state() const { return van->stateSystem.currentState ? van->stateSystem.currentState->name : ""; }
  CSplineManager* route = nullptr;
  CPropGiantSnivvetVehicleEnemy* van = nullptr;
  CPropBase* giant = nullptr;
};

TEST_F(VehicleRouteTest, OnItsRoutePointTheVehicleTakesNoStepAndDrivesOnOnceTheRouteMoves) {
  frame();
  ASSERT_STREQ(state(), "Idle And Track");
  // 420 a second is 7 units per 60th.
  EXPECT_EQ(van->routeSpeed, 420.0f);
  frame();  // the route point is where the vehicle stands: no step, however the route then moves
  EXPECT_EQ(van->Velocity()[0], 0.0f);
  EXPECT_GT(route->time, 0.0f);
  frame();
  EXPECT_GT(van->currentTransform->position[0], 1000.0f);
}

TEST_F(VehicleRouteTest, ItStopsWhenTheGiantLeavesItsRangeAndResumesFromThePlaceOnItsReturn) {
  for (int i = 0; i < 60; ++i) frame();
  const float t = route->time;
  ASSERT_GT(t, 0.0f);
  giant->currentTransform->position[0] = -20000.0f;
  frame();
  // Read after the frame in which the giant left, since the vehicle may still take a step in that
  // one.
  const float stoppedAt = van->currentTransform->position[0];
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(van->IdleAndTrackSpline.stopped, 1);
  // The route advances 7 a frame, so a tolerance of 8 allows one more step but not two.
  EXPECT_NEAR(route->time, t, 8.0f);  // the frame it left in
  EXPECT_EQ(van->currentTransform->position[0], stoppedAt);
  giant->currentTransform->position[0] = 0.0f;
  frame();
  EXPECT_EQ(van->IdleAndTrackSpline.stopped, 0);
  EXPECT_GT(route->time, t);
}

TEST_F(VehicleRouteTest, ItTurnsToFireOnlyNearTheEndOfItsRouteAndNearItsPoint) {
  int frames = 0;
  while (std::strcmp(state(), "Fire") != 0 && frames < 2000) {
    frame();
    ++frames;
  }
  ASSERT_STREQ(state(), "Fire");
  // The route's time is compared with its length, so it counts units travelled and not seconds.
  EXPECT_GT(route->time + GIANTENEMY_ROUTE_END, route->Length());
  EXPECT_LT(std::fabs(van->currentTransform->position[0] - 3000.0f), GIANTENEMY_ROUTE_NEAR + 25.0f);
  // The full 2000 units take about 286 frames; the lower bound leaves room for firing slightly
  // before the end.
  EXPECT_GT(frames, 280);  // 2000 units at 7 a 60th
}
}  // namespace
