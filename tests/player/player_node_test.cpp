// The player node: its slots and collision groups, its contact mode, the
// first frame after fix-up, holds, the teleport request and the stumble.
#include <cmath>
#include <cstring>

#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

TEST_F(PlayerWorldTest, AnswersAsThePlayerInBothGroupWordsAndTheFirstSlot) {
  loadWorld(kRemote);
  EXPECT_EQ(snivvet->GetType(), QMVPROPTYPE_MAINCHARACTER);
  EXPECT_EQ(snivvet->CFWorldNode::entityClass->classId, FENTCLASS_MAINCHARACTER);
  EXPECT_EQ(snivvet->collisionGroups, MAINCHARACTER_COLLISION_GROUP);
  ASSERT_NE(snivvet->body, nullptr);
  ASSERT_NE(snivvet->body->collisionNode, nullptr);
  EXPECT_EQ(snivvet->body->collisionNode->memberGroups & 0xFFFF0000u, 0x80000u);
  EXPECT_EQ(snivvet->body->collisionNode->ignoredGroups & 0xFFFF0000u, 0x80000u);
  EXPECT_EQ(g_globalData.m_apxPlayers[0], snivvet);
  EXPECT_EQ(snivvet->controller, pad());
  world->Free();
  EXPECT_EQ(g_globalData.m_apxPlayers[0], nullptr);
}

// After fix-up the player's body carries the player's contact mode; a body made afresh has mode 0.
TEST_F(PlayerWorldTest, TheFixUpSetsTheBodysContactMode) {
  loadWorld(kRemote);
  ASSERT_NE(snivvet->body, nullptr);
  EXPECT_EQ(snivvet->body->contactMode, 4u);
  _TBBody fresh;
  std::memset(&fresh, 0xFF, sizeof fresh);
  ASSERT_EQ(bcBodyCreate(&fresh, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), &fresh);
  EXPECT_EQ(fresh.contactMode, 0u);
  bcBodyDelete(&fresh, 0);
}

TEST_F(PlayerWorldTest, AThirdPlayerFindsBothSlotsTaken) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(),
            {player("Second", playerClass()), player("Third", playerClass())});
  EXPECT_EQ(g_globalData.m_apxPlayers[0], snivvet);
  EXPECT_EQ(g_globalData.m_apxPlayers[1], node("Second"));
  CPropMainCharacter* third = as<CPropMainCharacter>("Third");
  EXPECT_NE(g_globalData.m_apxPlayers[0], third);
  EXPECT_NE(g_globalData.m_apxPlayers[1], third);
}

// The first frame sets the player up for the world's game type, takes Move over and runs no state update; the
// next frame does.
TEST_F(PlayerWorldTest, TheFirstFrameSetsUpAndRunsNoStateUpdate) {
  loadWorld(kRemote);
  EXPECT_EQ(snivvet->gameType, MAINCHARACTER_NO_GAME_TYPE);
  EXPECT_STREQ(current(), "");
  EXPECT_EQ(snivvet->stateSystem.pendingState, &snivvet->states.Move);
  playerFrame();
  EXPECT_EQ(snivvet->gameType, MAINCHARACTER_ON_FOOT);
  EXPECT_STREQ(current(), "Move");
  EXPECT_EQ(snivvet->stateSystem.timeInState, 0.0f);
  playerFrame();
  EXPECT_EQ(snivvet->stateSystem.timeInState, 1.0f);
}

TEST_F(PlayerWorldTest, AHeldPlayerKeepsItsVelocityAndMovementClassAndGetsThemBack) {
  loadWorld(kRemote);
  playerFrame();
  float moving[4] = {120.0f, -30.0f, 60.0f, 1.0f};
  bcBodySetVelocity(snivvet->body, moving, BBODYAXES_WORLD);
  snivvet->moveState = MAINCHARACTER_RUN;
  gameWorld->m_unActiveMask &= ~MAINCHARACTER_HOLD_BIT;
  playerFrame();
  EXPECT_EQ(snivvet->held, 1);
  EXPECT_EQ(snivvet->heldMoveState, MAINCHARACTER_RUN);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(snivvet->heldVelocity[k], moving[k]) << k;
  EXPECT_EQ(snivvet->body->velocity[0], 0.0f);
  const float time = snivvet->stateSystem.timeInState;
  playerFrame();
  EXPECT_EQ(snivvet->stateSystem.timeInState, time);  // no state update while held
  snivvet->HoldPlayer(0);
  EXPECT_EQ(snivvet->moveState, MAINCHARACTER_RUN);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(snivvet->body->velocity[k], moving[k]) << k;
  // The frame that finds the hold bit back releases the player.
  snivvet->HoldPlayer(1);
  gameWorld->m_unActiveMask |= MAINCHARACTER_HOLD_BIT;
  playerFrame();
  EXPECT_EQ(snivvet->held, 0);
  EXPECT_EQ(snivvet->stateSystem.timeInState, time + 1.0f);
}

TEST_F(PlayerWorldTest, ATeleportRequestBecomesTeleportBeforeTheStateUpdate) {
  loadWorld(kRemote);
  playerFrame();
  snivvet->teleportRequested = 1;
  const float time = snivvet->stateSystem.timeInState;
  playerFrame();
  EXPECT_EQ(snivvet->teleportRequested, 0);
  EXPECT_STREQ(current(), "Teleport");
  EXPECT_EQ(snivvet->stateSystem.previousTimeInState, time);  // Move's update did not run: the change was pending
}

TEST_F(PlayerWorldTest, TheStumbleEndsOffTheGround) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true);
  ASSERT_NE(snivvet->body->simulation, nullptr);
  playerFrame();
  ground(true);
  snivvet->stumbleTime = 2.0f;
  playerFrame();
  EXPECT_GT(snivvet->stumbleTime, 1.9f);
  EXPECT_GT(std::fabs(snivvet->character->extraVelocity[0]) + std::fabs(snivvet->character->extraVelocity[2]), 99.0f);
  ground(false);
  playerFrame();
  EXPECT_EQ(snivvet->stumbleTime, 0.0f);
  EXPECT_EQ(snivvet->character->extraVelocity[0], 0.0f);
  EXPECT_EQ(snivvet->character->extraVelocity[2], 0.0f);
}
TEST_F(PlayerWorldTest, ALevelKindOutsideTheTableActsAsNoneLoggedOnce) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 42);
  EXPECT_EQ(snivvet->LevelKind(), MAINCHARACTER_LEVEL_KIND_NONE);
  const std::string line = "CPropMainCharacter: level kind 42 outside 0-11, none used\n";
  const size_t at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos);
}

// The class names the player itself as its controller: no input, and the frames run.
TEST_F(PlayerWorldTest, AControllerValueNamingNoControllerLeavesThePlayerWithoutInput) {
  script(std::string(kRemote) + "frame 1\nport 0 buttons A\n");
  ASSERT_TRUE(load({players::controllerNode("Pad", playerPad()), player("Snivvet", playerClass("snivvet"))}));
  snivvet = as<CPropMainCharacter>("Snivvet");
  gameWorld->m_eGameType = MAINCHARACTER_ON_FOOT;
  giveLevelInformation();
  EXPECT_EQ(snivvet->controller, nullptr);
  for (int f = 0; f < 3; ++f) playerFrame();
  EXPECT_STREQ(current(), "Move");
  EXPECT_EQ(snivvet->inputWord, 0u);
}
}  // namespace
}  // namespace player_world
