// The dash: what keeps it up and what stops it, the start in which nothing
// stops it, walls and enemies met in the start and while dashing, the time it
// lasts off a ledge, and what it leaves behind.
#include <cstring>

#include "framework/CFSystem.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "tests/support/player_props.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

// Only its address matters: it stands for whatever contact callback the character had before the
// dash, so a test can tell whether Sprint put the old one back or left its own in place.
int someContact(_TBSimulation*, _TBBody*, _TBBody*, _TBSimulationContact*, int) { return 1; }

struct SprintTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    touched.SetUp();
    // Both clocks describe the same step, one 60th of a second, so they must change together; the
    // frame counts in the tests rest on it.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
    touched.TearDown();
    PlayerWorldTest::TearDown();
  }
  /// A dash begun on the ground with that input word.
  void startDash(uint32_t in) {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true);
    start();
    // The animation system is made only when the loaded world gave the player none.
    if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
    // Set before Sprint is entered, because the dash takes the callback over and must later hand
    // back this one.
    snivvet->character->userContactCallback = someContact;
    ground(true);
    prop.hits = 0;
    // The input word has to be in place before the state is entered: entry itself settles
    // buttonDash from it, and a test reads that flag before any frame has run.
    snivvet->inputWord = in;
    enter(&snivvet->states.Sprint);
  }
  /// One frame of the state with that input word: its input, then its update.
  void frame(uint32_t in) {
    snivvet->inputWord = in;
    // Clearing the request first means pending() afterwards tells what this frame alone asked for.
    // The state machine is not run here, so a request is never carried out and Sprint stays
    // current over any number of frames.
    snivvet->stateSystem.pendingState = nullptr;
    sprint().Input();
    sprint().Update();
  }
  /// The player's body running into the prop straight ahead.
  void runInto() {
    _TBSimulationContact c;
    std::memset(&c, 0, sizeof c);
    // The player is body A here; the side-on test passes the bodies the other way round, so both
    // orders are covered.
    c.bodyA = snivvet->body;
    c.bodyB = &propBody;
    float forward[4];
    snivvet->facingDirection(forward);
    // The normal points from the prop back to the player.
    for (int k = 0; k < 3; ++k) c.collision.normal[k] = -forward[k];
    // The 3 is a marker: a crash while dashing must copy it into recoilSource[0].
    c.collision.point[0] = 3.0f;
    c.collision.point[3] = 1.0f;
    EXPECT_EQ(CMainCharacterStateSprint::SprintContactCallback(nullptr, snivvet->body, &propBody, &c, 1), 1);
  }
  CMainCharacterStateSprint& sprint() { return snivvet->states.Sprint; }
  // Gives an empty string rather than null when nothing is requested, so the result can go
  // straight into a string comparison.
  const char* pending() const {
    return snivvet->stateSystem.pendingState ? snivvet->stateSystem.pendingState->name : "";
  }

  // Must stay declared before the two references below, which bind to its members while the
  // fixture is being constructed.
  TouchableProp touched;
  KindProp& prop = touched.prop;
  _TBBody& propBody = touched.body;
};

TEST_F(SprintTest, WhatKeepsTheDashUpAndWhatStopsItAfterTheStart) {
  struct Row {
    const char* what;
    // atStart is the word at entry and decides between a button dash and a remote dash; later is
    // the word given on every frame after that.
    uint32_t atStart, later;
    bool stops;
  };
  const Row rows[] = {
      {"button held, other buttons ignored", INPUT_ONE_HELD, INPUT_ONE_HELD | INPUT_ATTACK_HELD | INPUT_SPECIAL_HELD,
       false},
      {"button let go", INPUT_ONE_HELD, 0, true},
      {"remote at rest", 0, 0, false},
      {"remote, attack held", 0, INPUT_ATTACK_HELD, true},
      {"remote, blow held", 0, INPUT_SPECIAL_HELD, true},
      {"remote, bounce held", 0, INPUT_BOUNCE_HELD, true},
      {"remote, button 2 pressed", 0, INPUT_TWO_PRESSED, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    startDash(r.atStart);
    EXPECT_EQ(sprint().buttonDash, r.atStart ? 1 : 0);
    // The first 0.075 s take no stop: the input of the sixth frame of 1/60 s is the first after it.
    for (int i = 0; i < 5; ++i) {
      // The stopping input is already present in these frames. With input read before the update,
      // the fifth frame's input comes at 4/60 = 0.067 s, still inside the start, and the sixth's
      // at 5/60 = 0.083 s.
      frame(r.later);
      EXPECT_STREQ(pending(), "");
    }
    frame(r.later);
    EXPECT_STREQ(pending(), r.stops ? "Move" : "");
    if (r.stops) {
      EXPECT_FLOAT_EQ(snivvet->sprintCooldown, 0.25f);
    }
    // Each row needs a fresh world and player. Ending on SetUp leaves a live fixture for the
    // TearDown that the framework runs after the test.
    TearDown();
    SetUp();
  }
}

TEST_F(SprintTest, TheDashRunsAtTwiceTheSpeedWithoutADoubleJumpAndLeavesNothingBehind) {
  startDash(INPUT_ONE_HELD);
  frame(INPUT_ONE_HELD);
  EXPECT_EQ(sprint().startPhase, CMainCharacterStateSprint::STARTING);
  EXPECT_FLOAT_EQ(snivvet->speedMultiplier, 1.0f);
  // One frame has already run, so these five bring the total to six, the first at which the start
  // is over and the doubled speed applies.
  for (int i = 0; i < 5; ++i) frame(INPUT_ONE_HELD);
  EXPECT_EQ(sprint().startPhase, CMainCharacterStateSprint::DASHING);
  EXPECT_FLOAT_EQ(snivvet->speedMultiplier, 2.0f);
  EXPECT_NE(snivvet->movementFlags & MOVEFLAG_FULL_DRIVE, 0u);
  ground(false);
  frame(INPUT_ONE_HELD);
  EXPECT_EQ(snivvet->states.Jump.secondJumpAllowed, 0);
  EXPECT_EQ(snivvet->character->userContactCallback, &CMainCharacterStateSprint::SprintContactCallback);
  // Entering another state makes Sprint lose focus, and the checks below cover what it must undo:
  // speed, movement flags and callback. Footstep sounds are instead left off for half a second.
  enter(&snivvet->states.Move);
  EXPECT_FLOAT_EQ(snivvet->speedMultiplier, 1.0f);
  EXPECT_EQ(snivvet->movementFlags & (MOVEFLAG_FULL_DRIVE | MOVEFLAG_STRAFE), 0u);
  EXPECT_EQ(snivvet->character->userContactCallback, &someContact);
  EXPECT_EQ(snivvet->footstepSoundsOff, 1);
  EXPECT_FLOAT_EQ(snivvet->footstepSoundsOffTime, 0.5f);
}

TEST_F(SprintTest, OffALedgeTheDashLastsThreeQuartersOfASecondThenFalls) {
  startDash(INPUT_ONE_HELD);
  ground(false);
  // Time in the air is set by hand; 0.74 and 0.76 bracket the 0.75 s limit without running some 45
  // frames.
  snivvet->timeInAir = 0.74f;
  frame(INPUT_ONE_HELD);
  EXPECT_STREQ(pending(), "");
  snivvet->timeInAir = 0.76f;
  frame(INPUT_ONE_HELD);
  EXPECT_STREQ(pending(), "Jump");
  EXPECT_EQ(snivvet->stateSystem.changeParameter, MAINCHARACTER_CHANGE_FALL);
}

TEST_F(SprintTest, AWallInTheStartReturnsToMoveWhileDashingItKnocksThePlayerIntoHit) {
  for (bool dashing : {false, true}) {
    SCOPED_TRACE(dashing);
    startDash(INPUT_ONE_HELD);
    // Six frames carry the dash past its start; without them the contact falls in the starting
    // phase, which asks for Move and gives no recoil.
    if (dashing)
      for (int i = 0; i < 6; ++i) frame(INPUT_ONE_HELD);
    snivvet->stateSystem.pendingState = nullptr;
    runInto();
    EXPECT_STREQ(pending(), dashing ? "Hit" : "Move");
    EXPECT_EQ(snivvet->recoilActive, dashing ? 1 : 0);
    EXPECT_EQ(prop.hits, 1);
    EXPECT_EQ(prop.lastHit, EQMVHitType(dashing ? 4 : 9));
    if (dashing) {
      EXPECT_EQ(snivvet->recoilSource[0], 3.0f);
      // The callback went back with the crash, and only once.
      EXPECT_EQ(snivvet->character->userContactCallback, &someContact);
      // Null serves as a probe: the crash has already returned the callback, so if leaving Sprint
      // for Hit restored it a second time, someContact would reappear here.
      snivvet->character->userContactCallback = nullptr;
      enter(&snivvet->states.Hit);
      EXPECT_EQ(snivvet->character->userContactCallback, nullptr);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(SprintTest, AnEnemyMetSideOnWhileDashingIsACrashAPlainPropBesideIsNot) {
  for (int kind : {int(QMVPROPTYPE_PROPBASE), int(QMVPROPTYPE_PLATFORMENEMY)}) {
    SCOPED_TRACE(kind);
    startDash(INPUT_ONE_HELD);
    for (int i = 0; i < 6; ++i) frame(INPUT_ONE_HELD);
    snivvet->stateSystem.pendingState = nullptr;
    prop.kind = kind;
    _TBSimulationContact c;
    std::memset(&c, 0, sizeof c);
    // The prop is body A this time, yet the callback still gets the player's body as its own, so
    // it has to work out which side of the contact is the player.
    c.bodyA = &propBody;
    c.bodyB = snivvet->body;
    c.collision.normal[0] = 1.0f;  // beside the player, not ahead
    c.collision.point[3] = 1.0f;
    CMainCharacterStateSprint::SprintContactCallback(nullptr, snivvet->body, &propBody, &c, 1);
    // A contact from the side is ignored for the plain prop, while the enemy kind turns the same
    // contact into a crash.
    EXPECT_STREQ(pending(), kind == QMVPROPTYPE_PROPBASE ? "" : "Hit");
    TearDown();
    SetUp();
  }
}
}  // namespace
}  // namespace player_world
