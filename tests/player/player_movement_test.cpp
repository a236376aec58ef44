// The ground movement and the Move and Jump states.
#include <cmath>

#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
// These tests put the player in a loaded world, set its inputs by hand (ground contact, stick,
// input word, timers) and run one step of the movement or state code, then compare velocities and
// states with worked numbers. Most steps are called directly, such as CommonMovement or a state's
// Update, so a test controls how many frames pass. State changes are requests: Input and Update
// leave the wanted state in pendingState, and several tests read it there before it is applied.
// Planar speeds are per 60th of a second, the character's and body's velocities per second.
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct PlayerMovementTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld(kRemote);
    start();
    // The tests look up overlays through animSystem, so one is made here if starting the player
    // did not.
    if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
  }
  void TearDown() override {
    // The frame times are statics shared by all tests, and the idle test sets them to half a
    // second. Without this reset later tests would run with its long frames.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    PlayerWorldTest::TearDown();
  }
  float planarSpeed() const {
    return std::sqrt(snivvet->planarVelocity[0] * snivvet->planarVelocity[0] +
                     snivvet->planarVelocity[2] * snivvet->planarVelocity[2]);
  }
  /// The stick as the player read it: magnitude m towards -z (no camera), the facing already there.
  void push(float m) {
    // With the wanted and the current facing both at angle 0 there is no turn left to make, so the
    // measured speed depends on m alone.
    snivvet->stickMagnitude = m;
    bmVanillaQuatYRotation(snivvet->targetFacing, 0.0f);
    bmVanillaQuatYRotation(snivvet->currentTransform->rotation, 0.0f);
  }
};

TEST_F(PlayerMovementTest, FullStickReachesNinePerSixtiethInFiveFrames) {
  ground(true);
  push(1.0f);
  // The speed grows by 2 a frame up to a limit of 9, so the fifth frame adds only 1 (8 to 9) and
  // the sixth shows that the limit holds.
  const float expected[] = {2.0f, 4.0f, 6.0f, 8.0f, 9.0f, 9.0f};
  for (float speed : expected) {
    snivvet->CommonMovement();
    EXPECT_NEAR(planarSpeed(), speed, 1e-4f);
  }
  EXPECT_NEAR(snivvet->planarVelocity[2], -9.0f, 1e-4f);
  // The same speed per second: 9 per 60th times 60 is 540, negative because the push is towards
  // -z.
  EXPECT_NEAR(snivvet->character->rawInputVelocity[2], -540.0f, 1e-2f);
  EXPECT_EQ(snivvet->moveState, MAINCHARACTER_RUN);
}

TEST_F(PlayerMovementTest, SlowTurningDividesTheTurnRateByFour) {
  ground(true);
  push(1.0f);
  // The first call gives the undivided rate to compare with; the flagged one must then give 0.15 /
  // 4 = 0.0375.
  snivvet->CommonMovement();
  EXPECT_FLOAT_EQ(snivvet->lastTurnRate, 0.15f);
  snivvet->movementFlags |= MOVEFLAG_SLOW_TURN;
  snivvet->CommonMovement();
  EXPECT_FLOAT_EQ(snivvet->lastTurnRate, 0.15f / 4.0f);
}

TEST_F(PlayerMovementTest, TheMovementClassBySpeedShare) {
  ground(true);
  struct Row {
    float f;
    uint32_t flags;
    int32_t moveClass;
  };
  for (const Row& r : {Row{0.0f, 0, MAINCHARACTER_IDLE}, Row{0.05f, 0, MAINCHARACTER_WALK},
                       Row{0.2f, 0, MAINCHARACTER_WALK}, Row{0.5f, 0, MAINCHARACTER_RUN},
                       Row{0.5f, MOVEFLAG_NO_RUN, MAINCHARACTER_WALK}}) {
    SCOPED_TRACE(r.f);
    push(r.f);
    snivvet->movementFlags = MOVEFLAGS_DEFAULT | r.flags;
    snivvet->planarVelocity[0] = snivvet->planarVelocity[1] = 0.0f;
    // Starting at the target speed, for example 4.5 for a stick of 0.5, leaves nothing to
    // accelerate, so one call is enough to judge the class.
    snivvet->planarVelocity[2] = -9.0f * r.f;
    snivvet->CommonMovement();
    EXPECT_NEAR(planarSpeed(), 9.0f * r.f, 1e-4f);
    EXPECT_EQ(snivvet->moveState, r.moveClass);
  }
}

TEST_F(PlayerMovementTest, OnASlopeTheTargetLiesInItsPlane) {
  const float n[3] = {0.0f, std::cos(0.5235988f), std::sin(0.5235988f)};  // 30 degrees, rising along -z
  ground(true, n[1], n[2]);
  snivvet->body->verticalTolerance = 0.5f;
  push(1.0f);
  for (int f = 0; f < 10; ++f) snivvet->CommonMovement();
  const float* v = snivvet->planarVelocity;
  // A zero dot product with the normal means the velocity runs along the slope. With n about (0,
  // 0.87, 0.5), moving towards -z then needs a positive y, which the next check confirms.
  EXPECT_NEAR(v[0] * n[0] + v[1] * n[1] + v[2] * n[2], 0.0f, 1e-4f);
  EXPECT_GT(v[1], 1.0f);  // climbing
}

// Off a ledge Move stays for the falling delay, then becomes Jump with a fall: no impulse, "fall" plays.
TEST_F(PlayerMovementTest, OffALedgeMoveStaysForTheFallingDelayThenFalls) {
  ground(false);
  snivvet->timeInAir = 0.0f;
  int frames = 0;
  // The limit of 30 frames ends the loop even if the state never changes; the count below would
  // then fail.
  while (snivvet->stateSystem.currentState == &snivvet->states.Move && frames < 30) {
    playerFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 15);  // 0.25 s is the first time above 0.24
  EXPECT_STREQ(current(), "Jump");
  EXPECT_EQ(snivvet->stateSystem.changeParameter, 0u);
  EXPECT_EQ(snivvet->body->velocity[1], 0.0f);
  // Walking off the edge does not use up the first jump, whereas a real jump sets this to 0.
  EXPECT_EQ(snivvet->states.Jump.firstJumpAllowed, 1);
  EXPECT_TRUE(snivvet->animSystem->IsOverlayAnimActive(15));
}

TEST_F(PlayerMovementTest, AttackWinsOverSprint) {
  ground(true);
  snivvet->inputWord = INPUT_ATTACK_ACTIVE | INPUT_ATTACK_PRESSED | INPUT_ATTACK_HELD;
  snivvet->sprintCooldown = 0.0f;  // the fresh press answers the sprint test
  snivvet->stateSystem.Input();
  EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Attack);
  snivvet->stateSystem.pendingState = nullptr;
  // The same press is given again with only the attack move taken away, so the sprint request
  // shows that it was the attack that held it back.
  snivvet->grantedMoves &= ~MOVE_ATTACK;
  snivvet->sprintCooldown = 0.0f;
  snivvet->stateSystem.Input();
  EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Sprint);
}

TEST_F(PlayerMovementTest, AnIdleOverlayOnTheFirstFrameAboveEightSeconds) {
  ground(true);
  CFSystem::deltaTSeconds = 0.5f;
  CFSystem::deltaT60ths = 30.0f;
  snivvet->states.Move.idleTimer = 0.0f;
  // Sixteen frames of 0.5 s add up to exactly 8.0, which floats hold without rounding. The limit
  // must be passed, not just reached, so the overlay starts on the seventeenth frame.
  for (int f = 0; f < 16; ++f) snivvet->states.Move.Update();
  EXPECT_EQ(snivvet->states.Move.idleTimer, 8.0f);
  EXPECT_EQ(snivvet->states.Move.idleAnimPlaying, 0);
  snivvet->states.Move.Update();
  EXPECT_EQ(snivvet->states.Move.idleAnimPlaying, 1);
  const int id = snivvet->animSystem->lastOverlay;
  EXPECT_TRUE(id >= 101 && id <= 103) << id;
  // Moving stops it at once.
  snivvet->moveState = MAINCHARACTER_WALK;
  push(1.0f);
  snivvet->states.Move.Update();
  EXPECT_EQ(snivvet->states.Move.idleAnimPlaying, 0);
  EXPECT_FALSE(snivvet->animSystem->IsOverlayAnimActive(id));
}

TEST_F(PlayerMovementTest, AJumpGivesItsImpulseAndOneDoubleJumpPerAirtime) {
  ground(true);
  enter(&snivvet->states.Jump);
  EXPECT_NEAR(snivvet->body->velocity[1], 690.0f, 1e-3f);
  EXPECT_EQ(snivvet->states.Jump.firstJumpAllowed, 0);
  ground(false);
  for (int jump = 0; jump < 2; ++jump) {
    float still[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The vertical speed is cleared before each press, so a value of 690 can only come from that
    // press. The second press finds the double jump spent: the speed stays 0 and falling stays 1.
    bcBodySetVelocity(snivvet->body, still, BBODYAXES_WORLD);
    snivvet->states.Jump.falling = 1;
    snivvet->inputWord = INPUT_JUMP_PRESSED | INPUT_JUMP_HELD;
    snivvet->stateSystem.Input();
    EXPECT_NEAR(snivvet->body->velocity[1], jump == 0 ? 690.0f : 0.0f, 1e-3f) << jump;
    EXPECT_EQ(snivvet->states.Jump.falling, jump == 0 ? 0 : 1);
  }
}

// A jump off the ground pushes along minus the ground normal by how far the line from the contact to the body
// leans past square: none standing on flat ground, all of it over an edge above the body's middle.
TEST_F(PlayerMovementTest, AJumpOffAnEdgeIsPushedAlongTheSlope) {
  struct Row {
    float fromContact[3];  // the body's position less the contact point
    float push;            // along minus the normal (0, 1, 0)
  };
  for (const Row& r : {Row{{0.0f, 40.0f, 0.0f}, 0.0f}, Row{{40.0f, -40.0f, 0.0f}, 1.0f}}) {
    SCOPED_TRACE(r.push);
    ground(true);
    TFSimObjectCharacter* ch = snivvet->character;
    // The contact point is placed relative to the body: the second row puts it 40 to the side and
    // 40 above the body's position.
    for (int k = 0; k < 3; ++k) ch->groundPoint[k] = snivvet->body->position[k] - r.fromContact[k];
    const float still[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The extra velocity starts at zero with a decay of 0.01, so a row without a push must still
    // show 0.01, while a push replaces it with 0.25.
    snivvet->Character_SetExtraVelocity(still, 0, 0.01f);
    // The previous row's jump cleared this, so it is set again to give both rows the same start.
    snivvet->states.Jump.firstJumpAllowed = 1;
    enter(&snivvet->states.Jump);
    EXPECT_NEAR(snivvet->body->velocity[1], 690.0f, 1e-3f);
    EXPECT_NEAR(ch->extraVelocity[1], -r.push, 1e-4f);
    EXPECT_EQ(ch->extraDecay, r.push > 0.0f ? 0.25f : 0.01f);
    // Back to Move, so that the next row enters Jump afresh.
    enter(&snivvet->states.Move);
  }
}

TEST_F(PlayerMovementTest, GravityIsStrongerRisingAndStrongerStillFalling) {
  _TBSimulation sim{};
  sim.scale = 10.0f;
  // The factors expected below are ratios to 9.8, about 1.163 rising and 1.179 falling, so the
  // simulation's scale of 10 must cancel out of them.
  sim.gravity[1] = -9.8f * sim.scale;
  snivvet->body->simulation = &sim;
  ground(false);
  enter(&snivvet->states.Jump);
  snivvet->states.Jump.Update();
  EXPECT_NEAR(snivvet->body->gravityFactor, 11.4f / 9.8f, 1e-5f);
  float down[4] = {0.0f, -5.0f, 0.0f, 1.0f};
  bcBodySetVelocity(snivvet->body, down, BBODYAXES_WORLD);
  snivvet->states.Jump.Update();
  EXPECT_NEAR(snivvet->body->gravityFactor, 11.55f / 9.8f, 1e-5f);
  // Leaving Jump has to put the factor back to 1, or the stronger gravity would stay on in Move.
  snivvet->stateSystem.ChangeToState(&snivvet->states.Move);
  snivvet->stateSystem.ApplyPendingState();
  EXPECT_EQ(snivvet->body->gravityFactor, 1.0f);
  // The simulation is a local of this test, so the body must drop its pointer before the teardown
  // runs.
  snivvet->body->simulation = nullptr;
}

// Six seconds of falling: Death, and a landing in that frame requests Move first and loses.
TEST_F(PlayerMovementTest, SixSecondsOfFallingDieAndALandingThenLoses) {
  enter(&snivvet->states.Jump);
  for (bool landing : {false, true}) {
    SCOPED_TRACE(landing);
    ground(landing);
    snivvet->states.Jump.falling = 1;
    // Time in state counts 60ths, so 360 is exactly six seconds and does not kill yet; 361 does.
    snivvet->stateSystem.timeInState = 360.0f;
    snivvet->states.Jump.Update();
    EXPECT_EQ(snivvet->stateSystem.pendingState, landing ? &snivvet->states.Move : nullptr);
    snivvet->stateSystem.timeInState = 361.0f;
    snivvet->states.Jump.Update();
    EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Death);
    EXPECT_EQ(snivvet->stateSystem.changeParameter, MAINCHARACTER_CHANGE_FALLING_DEATH);
    // Both the request and its parameter are cleared so that the landing case does not start with
    // the Death left by the first.
    snivvet->stateSystem.pendingState = nullptr;
    snivvet->stateSystem.changeParameter = 0;
  }
}
}  // namespace
}  // namespace player_world
