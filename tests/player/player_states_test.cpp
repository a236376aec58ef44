// The player's state machine: its 23 states in Setup order and the rules of a
// change (last request wins, a request for the current state is refused, a
// pending frame gets Input only, the new state starts at time 0).
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

TEST_F(PlayerWorldTest, TheTwentyThreeStatesInSetupOrder) {
  loadWorld(kRemote);
  static const char* const kNames[] = {"Move",
                                       "Jump",
                                       "ButtBounce",
                                       "Sprint",
                                       "Fly",
                                       "Stall",
                                       "Death",
                                       "Drive",
                                       "Operate",
                                       "GiantSnivvet",
                                       "Attack",
                                       "StretchArms",
                                       "Puff",
                                       "GiantHit",
                                       "Hit",
                                       "Grab",
                                       "Trip",
                                       "Teleport",
                                       "MiniGame_Ownership",
                                       "MiniGame_WakeyShakey",
                                       "MiniGame_SneakySneaky",
                                       "MiniGame_TrainStopers",
                                       "ShrinkRay"};
  CMainCharacterStateSystem& s = snivvet->stateSystem;
  EXPECT_STREQ(s.name, "MainCharacter");
  EXPECT_EQ(s.player, snivvet);
  // An assertion that ends the test, because the loop below indexes kNames by position and has no
  // bound of its own against a longer list.
  ASSERT_EQ(s.count, MAINCHARACTER_STATE_COUNT);
  int i = 0;
  for (Util_CListEntry* e = s.First(); e != s.End(); e = e->next, ++i) {
    // The states are themselves the list entries, so walking the list gives them in the order they
    // were added.
    const auto* state = static_cast<CMainCharacterState*>(e);
    EXPECT_STREQ(state->name, kNames[i]);
    EXPECT_EQ(state->system, &s);
  }
}

TEST_F(PlayerWorldTest, OfTwoRequestsTheSecondBecomesCurrentAndTheFirstNeverGainsFocus) {
  loadWorld(kRemote);
  // Two frames let the player settle into Move, so that it is the current state when the requests
  // below are made.
  playerFrame();
  playerFrame();
  CMainCharacterStateSystem& s = snivvet->stateSystem;
  EXPECT_EQ(s.ChangeToState(&snivvet->states.Move), 0);  // the current state
  EXPECT_EQ(s.ChangeToState(&snivvet->states.Jump), 1);
  EXPECT_EQ(s.ChangeToState(&snivvet->states.Jump), 0);  // already pending
  EXPECT_EQ(s.ChangeToState(&snivvet->states.Death), 1);
  // Kept for two checks: the time must stand still over the pending frame, and must turn up as
  // previousTimeInState after the change.
  const float time = s.timeInState;
  // The pending frame: Input reaches the old state, Update does not and its time stands.
  snivvet->states.Move.idleTimer = 5.0f;
  // Runs the state machine while Death is still pending. The 5 put into idleTimer is a marker that
  // would not survive Move's Update, so finding it unchanged shows that only Input was called.
  s.Update();
  EXPECT_EQ(s.timeInState, time);
  EXPECT_EQ(snivvet->states.Move.idleTimer, 5.0f);
  // This frame carries the change out. Move, not Jump, becomes the previous state, since a
  // replaced request leaves no trace, and the new state's time is still 0 when the frame ends.
  playerFrame();
  EXPECT_STREQ(current(), "Death");
  EXPECT_EQ(s.previousState, &snivvet->states.Move);
  EXPECT_EQ(snivvet->states.Jump.flickPhase, 0);  // Jump's GainFocus never ran
  EXPECT_EQ(s.timeInState, 0.0f);
  EXPECT_EQ(s.previousTimeInState, time);
}

TEST_F(PlayerWorldTest, AHitIsRefusedInDeathAndStallAndWithoutAState) {
  loadWorld(kRemote);
  snivvet->health = 3.0f;
  // No frame has run since loading, so there is no current state yet; the hit must return 0 and
  // take no health.
  EXPECT_EQ(snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f), 0);
  EXPECT_EQ(snivvet->health, 3.0f);
  // The casts bring both pointers to the common base type, as a braced list in a range loop needs
  // a single element type.
  for (CMainCharacterState* refusing : {static_cast<CMainCharacterState*>(&snivvet->states.Death),
                                       static_cast<CMainCharacterState*>(&snivvet->states.Stall)}) {
    snivvet->stateSystem.ChangeToState(refusing);
    // Applies the request directly, without a player frame, so the hit meets the state just after
    // entry. The health check therefore also needs entry to cost none: Stall takes health only
    // under pointer steering, which is not set here.
    snivvet->stateSystem.ApplyPendingState();
    snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f);
    EXPECT_EQ(snivvet->health, 3.0f) << refusing->name;
  }
}
}  // namespace
}  // namespace player_world
