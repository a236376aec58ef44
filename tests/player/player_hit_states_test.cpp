// The hit reactions: the flinch of normal form, and the giant form thrown,
// netted or tripped.
#include <cmath>

#include "framework/CFSystem.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

TEST_F(PlayerWorldTest, AHitHoldsLongerInTheAirAndEndsInJumpThereElseInMove) {
  struct Row {
    bool onGround;
    float time;  // in Hit (60ths) when the change is asked for
    const char* then;
    uint32_t parameter;
  };
  // On the ground the hit asks for Move at 6 sixtieths. In the air it holds until 26 and asks for
  // Jump, with the parameter that marks a fall.
  for (const Row r : {Row{true, 6.0f, "Move", 0u}, Row{false, 26.0f, "Jump", MAINCHARACTER_CHANGE_FALL}}) {
    SCOPED_TRACE(r.then);
    loadWorld(kRemote);
    start();
    ground(r.onGround);
    enter(&snivvet->states.Hit);
    EXPECT_EQ(snivvet->movementFlags & (MOVEFLAG_ENABLED | MOVEFLAG_SLOW_TURN),
              snivvet->animSystem ? MOVEFLAG_SLOW_TURN : MOVEFLAG_ENABLED);
    // The limit of 60 ends the loop if the state never asks for a change, and the assertion below
    // then reports it.
    while (!snivvet->stateSystem.pendingState && snivvet->stateSystem.timeInState < 60.0f)
      snivvet->stateSystem.Update();
    // Update adds the frame's one sixtieth after the state has run, so the time the state itself
    // saw is one less.
    EXPECT_EQ(snivvet->stateSystem.timeInState - 1.0f, r.time);  // the time the asking frame saw
    ASSERT_NE(snivvet->stateSystem.pendingState, nullptr);
    EXPECT_STREQ(snivvet->stateSystem.pendingState->name, r.then);
    EXPECT_EQ(snivvet->stateSystem.changeParameter, r.parameter);
    snivvet->stateSystem.changeParameter = 0;
    snivvet->stateSystem.ApplyPendingState();
    EXPECT_EQ(snivvet->movementFlags & MOVEFLAG_SLOW_TURN, 0u);
    // Rebuilds the fixture by hand so that the second row starts in a fresh world. After the last
    // row it leaves a set-up fixture for the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(PlayerWorldTest, GiantHitAndTripRefuseHitsAndLeavingGiantHitSetsKind21) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 7);
  playerFrame();
  // The order matters: entering Trip is what takes GiantHit out of focus. The kind is set to
  // netted again before each entry, so the value found after the loop must have been written on
  // the way out.
  for (CMainCharacterState* s : {static_cast<CMainCharacterState*>(&snivvet->states.GiantHit),
                                 static_cast<CMainCharacterState*>(&snivvet->states.Trip)}) {
    SCOPED_TRACE(s->name);
    snivvet->states.GiantHit.hitKind = MAINCHARACTER_GIANTHIT_NETTED;
    enter(s);
    snivvet->health = 3.0f;
    EXPECT_EQ(snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f), 0);
    EXPECT_EQ(snivvet->health, 3.0f);
    EXPECT_EQ(s->SafeToPlayOverlayAnim(), 0);
  }
  // Trip left for Move: GiantHit lost focus on the way in, and kept 21 since.
  EXPECT_EQ(snivvet->states.GiantHit.hitKind, MAINCHARACTER_GIANTHIT_LEFT);
  const float at[3] = {snivvet->character->inputVelocity[0], 0.0f, snivvet->character->inputVelocity[2]};
  snivvet->stateSystem.Update();
  float facing[4];
  snivvet->facingDirection(facing);
  // Trip pushes the giant along its facing at 12 units a sixtieth, which is 720 a second.
  EXPECT_NEAR(snivvet->character->inputVelocity[0], facing[0] * 12.0f * 60.0f, 1e-3f) << at[0];
  EXPECT_NEAR(snivvet->character->inputVelocity[2], facing[2] * 12.0f * 60.0f, 1e-3f) << at[2];
}

TEST_F(PlayerWorldTest, AThrowPointsFromTheHitVectorToTheHitPointScaledByTheFrameTime) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 7);
  playerFrame();
  struct Row {
    float dt60;
    float vector[3], point[3];
    float direction[3];
    float scale;  // of the throw: 4000 / the frame time used
  };
  // In the first row the points are 50 apart, so (30, 0, 40) becomes (0.6, 0, 0.8) and the throw
  // (2400, 0, 3200). A frame of two sixtieths halves the scale to 2000.
  const Row rows[] = {
      {1.0f, {0.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 40.0f}, {0.6f, 0.0f, 0.8f}, 4000.0f},
      {2.0f, {10.0f, 0.0f, 0.0f}, {10.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 2000.0f},
      {0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -1.0f}, 4000.0f},  // a frame of no time: 1
      {1.0f, {3.0f, 3.0f, 3.0f}, {3.0f, 3.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, 4000.0f},    // the same point: no throw
  };
  const float saved = CFSystem::deltaT60ths;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dt60 << " " << r.point[0] << " " << r.point[2]);
    CFSystem::deltaT60ths = r.dt60;
    CMainCharacterStateGiantHit& g = snivvet->states.GiantHit;
    // Leaves GiantHit before the new values are written. Leaving it overwrites the hit kind, so a
    // change made after them would lose the thrown kind.
    snivvet->stateSystem.ChangeToState(&snivvet->states.Move);
    snivvet->stateSystem.ApplyPendingState();
    for (int k = 0; k < 3; ++k) g.hitVector[k] = r.vector[k], g.hitPoint[k] = r.point[k];
    g.hitKind = MAINCHARACTER_GIANTHIT_THROWN;
    enter(&g);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(g.throwDirection[k], r.direction[k], 1e-6f) << k;
      EXPECT_NEAR(g.throwVelocity[k], r.direction[k] * r.scale, 1e-3f) << k;
      // With both points the same the length is 0, and dividing by it would put a value that is
      // not a number into the character's velocity.
      EXPECT_TRUE(std::isfinite(snivvet->character->extraVelocity[k])) << k;
    }
  }
  // The frame time is static and outlives this test, so the value found at the start is put back.
  CFSystem::deltaT60ths = saved;
}

TEST_F(PlayerWorldTest, AThrownGiantLandsSlidesOutForASecondOrDiesWithoutGround) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 7);
  playerFrame();
  CMainCharacterStateGiantHit& g = snivvet->states.GiantHit;
  g.hitKind = MAINCHARACTER_GIANTHIT_THROWN;
  g.hitPoint[0] = 1.0f;
  ground(false);
  enter(&g);
  // The giant is thrown in the air and finds ground only now, so the first update counts as the
  // landing and starts the one-second recovery.
  ground(true);
  snivvet->stateSystem.Update();
  EXPECT_EQ(g.landed, 1);
  EXPECT_EQ(g.recoveryTimer, 1.0f);
  int frames = 0;
  while (!snivvet->stateSystem.pendingState && frames < 120) {
    snivvet->stateSystem.Update();
    ++frames;
  }
  // One sixtieth at a time does not add up to exactly one second in floats, so a frame either way
  // is allowed.
  EXPECT_NEAR(frames, 60, 1);
  ASSERT_NE(snivvet->stateSystem.pendingState, nullptr);
  EXPECT_STREQ(snivvet->stateSystem.pendingState->name, "GiantSnivvet");
  // Thrown where there is no ground: Death after six seconds.
  snivvet->stateSystem.ApplyPendingState();
  // Set again because leaving GiantHit replaced the kind.
  g.hitKind = MAINCHARACTER_GIANTHIT_THROWN;
  ground(false);
  enter(&g);
  while (!snivvet->stateSystem.pendingState && snivvet->stateSystem.timeInState < 400.0f)
    snivvet->stateSystem.Update();
  // Six seconds are 360 sixtieths. At 360 nothing is asked for yet; 361 is the first time past the
  // limit.
  EXPECT_EQ(snivvet->stateSystem.timeInState - 1.0f, 361.0f);  // the asking frame: the first past six seconds
  ASSERT_NE(snivvet->stateSystem.pendingState, nullptr);
  EXPECT_STREQ(snivvet->stateSystem.pendingState->name, "Death");
  EXPECT_EQ(snivvet->stateSystem.changeParameter, MAINCHARACTER_CHANGE_FALLING_DEATH);
}
}  // namespace
}  // namespace player_world
