// The driving opponent on the straight spline "Line": its automatic speed by
// the gap along the track (either way), the wait before the start with its
// manager still and no trigger fired, the start by the countdown in a driving
// level and by the pause menu elsewhere, steering at a point behind, the
// script's speed modes and spline, its record, and bad values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/CFPackageHandler.h"
#include "game/core/CGameMode_World.h"
#include "game/core/PauseMenuHooks.h"
#include "game/enemies/CPropDrivingOpponent.h"
#include "game/player/CPropMainCharacter.h"
#include "game/script/actions/fEnemyActionVerbs.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "tests/enemies/npc_fixture.h"
#include "tests/support/log_capture.h"
#include "world/fSaveStream.h"

// Runs a live opponent frame by frame and compares its speed, race state and rotation with the
// spline manager it drives. The fixture supplies opponents bound to "Line" and fills in the speed
// action, while the script functions declared here are called directly. On the first frame that
// allows it, raceState goes from 0 to 1 and the speed mode becomes automatic, so tests of a
// scripted mode over time run one frame first. The opponent's speed reaches the manager multiplied
// by 60.
int DrivingSetOpponentSpeed(CFFunctionActionParms* parms);
int DrivingSetOpponentSpline(CFFunctionActionParms* parms);

namespace {
using npcs::NPCWorldTest;

struct DrivingOpponentTest : NPCWorldTest {
  void SetUp() override {
    NPCWorldTest::SetUp();
    // On foot the start depends on the pause page and not on a hero's countdown, so a single frame
    // starts the race in most tests.
    game->m_eGameType = MAINCHARACTER_ON_FOOT;
  }
  void TearDown() override {
    // The hook is global and one test replaces it, so it is put back whether or not that test
    // passed.
    g_pauseMenuHooks.isOpen = savedIsOpen;
    NPCWorldTest::TearDown();
  }
  CPropDrivingOpponent* opponent(const std::function<void(TECDrivingOpponentParameters&)>& edit = {}) {
    return make<CPropDrivingOpponent, TECDrivingOpponentParameters>(
        fDrivingOpponentDescriptor, 0.0f, 0.0f, [&](TECDrivingOpponentParameters& p) {
          // The spline is bound before edit runs, so a test can still override it.
          p.raceSpline.crc = line->nameCrc;
          p.raceSpline.node = line;
          if (edit) edit(p);
        });
  }
  // Calls the script function at once and replaces log with what that call wrote; a test that
  // needs the output of several calls must collect it in between.
  void setSpeed(CFWorldNode* n, int catchUp, float speed, float rate) {
    CFDrivingSetOpponentSpeed action;
    action.parameters.opponent.node = n;
    action.parameters.opponent.crc = n ? n->nameCrc : 0x0BADu;
    action.parameters.catchUp = int8_t(catchUp);
    action.parameters.speed = speed;
    action.parameters.rate = rate;
    log = LogOf([&] { DrivingSetOpponentSpeed(&action); });
  }
  /// The manager's forward direction at its point, flattened.
  void forward(float* f) {
    float q[4];
    line->GetCurrentSplinePosition(nullptr, q, nullptr);
    bmVanillaQuatToForwardVector(f, q);
    f[1] = 0.0f;
    // Scaled to length 1 after the height is dropped, so a multiple of it is a true distance in
    // XZ. This needs a direction that is not vertical.
    const float l = std::sqrt(f[0] * f[0] + f[2] * f[2]);
    f[0] /= l, f[2] /= l;
  }

  // Read when the fixture is constructed, before a test body can change the hook.
  decltype(g_pauseMenuHooks.isOpen) savedIsOpen = g_pauseMenuHooks.isOpen;
  std::string log;
};

TEST_F(DrivingOpponentTest, TheAutomaticGoalFallsWithTheGap) {
  CPropDrivingOpponent* o = opponent();
  EXPECT_EQ(o->GetType(), QMVPROPTYPE_DRIVINGOPPONENT);
  EXPECT_EQ(o->speedMode, OPPONENTSPEED_FIXED);
  struct Case {
    float gap, goal;
  };
  // The goal falls in a straight line from 140 at no gap to 5 at 13000, then stays there. Halfway,
  // at 6500, it is 140 - 135 / 2 = 72.5; one unit short of the end it is still 135 / 13000 above
  // 5.
  for (const Case& c : {Case{0.0f, 140.0f}, Case{6500.0f, 72.5f}, Case{12999.0f, 5.0f + 135.0f / 13000.0f},
                        Case{13000.0f, 5.0f}, Case{50000.0f, 5.0f}})
    EXPECT_NEAR(o->AutomaticGoal(c.gap), c.goal, 1e-3f) << c.gap;
}

TEST_F(DrivingOpponentTest, TheGapIsAbsoluteSoAnOpponentFarBehindSlowsToo) {
  for (float side : {1.0f, -1.0f}) {
    CPropDrivingOpponent* o = opponent();
    frame(o);  // the start: no pause page open
    ASSERT_EQ(o->raceState, 1);
    float f[4];
    forward(f);
    const float* at = o->currentTransform->position;
    // Side 1 puts the player ahead along the spline's direction and side -1 behind; both must give
    // the same positive gap.
    placeAt(player, at[0] + side * 6500.0f * f[0], 0.0f, at[2] + side * 6500.0f * f[2]);
    for (int i = 0; i < 200; ++i) {
      // Put back before each frame so the gap stays the same while the speed eases to its goal
      // over 200 frames.
      placeAt(o, 0.0f, 0.0f, 0.0f);
      frame(o);
    }
    EXPECT_NEAR(o->trackGap, 6500.0f, 2.0f) << side;
    EXPECT_NEAR(o->speed, 72.5f, 0.1f) << side;
    // At 72.5 the manager runs at 4350.
    EXPECT_NEAR(line->speed, 60.0f * o->speed, 1e-2f);
    placeAt(player, at[0] + side * 13000.0f * f[0], 0.0f, at[2] + side * 13000.0f * f[2]);
    placeAt(o, 0.0f, 0.0f, 0.0f);
    frame(o);
    EXPECT_FLOAT_EQ(o->speed, 5.0f) << "at the far distance straight to the minimum";
  }
}

TEST_F(DrivingOpponentTest, LevelWithThePlayerItRunsUpTo140) {
  CPropDrivingOpponent* o = opponent();
  frame(o);
  for (int i = 0; i < 300; ++i) {
    placeAt(o, 0.0f, 0.0f, 0.0f);
    // Both stand on the same point each frame, which keeps the gap near 0 and the goal at 140.
    placeAt(player, 0.0f, 0.0f, 0.0f);
    frame(o);
  }
  EXPECT_NEAR(o->speed, 140.0f, 0.01f);
  // Checked apart from the tolerance above, which would let an overshoot of up to 0.01 pass.
  EXPECT_LE(o->speed, 140.0f);
}

TEST_F(DrivingOpponentTest, BeforeTheStartItsManagerStaysStillAndFiresNothing) {
  // The countdown lives in the main character's Drive state, so a real one takes the player slot
  // for this test.
  auto* hero = GAME_NEW CPropMainCharacter();
  hero->CFWorldNode::entityClass = fCreateEntityClass(&fMainCharacterDescriptor);
  hero->classNameCrc = fMainCharacterDescriptor.nodeClassCrc;
  g_globalData.m_apxPlayers[0] = hero;
  game->m_eGameType = MAINCHARACTER_DRIVING;
  hero->states.Drive.countdown = 3.0f;
  CPropDrivingOpponent* o = opponent();
  // A speed is set on purpose: before the start it must not reach the manager.
  o->speed = o->targetSpeed = 50.0f;
  for (int i = 0; i < 120; ++i) {
    frame(o);
    // The manager is updated as well, so a speed that did reach it would advance its time and
    // could fire "Mark".
    line->Update();
  }
  EXPECT_EQ(o->raceState, 0);
  EXPECT_EQ(line->speed, 0.0f);
  EXPECT_EQ(line->time, 0.0f);
  EXPECT_TRUE(fired({"Mark"}).empty());
  hero->states.Drive.countdown = 0.0f;
  frame(o);
  EXPECT_EQ(o->raceState, 0) << "only below 0";
  hero->states.Drive.countdown = -0.01f;
  frame(o);
  EXPECT_EQ(o->raceState, 1);
  EXPECT_EQ(o->speedMode, OPPONENTSPEED_AUTOMATIC);
  // The slot gets the fixture's player back before the hero is deleted, so it does not point at a
  // freed node.
  g_globalData.m_apxPlayers[0] = player;
  delete hero;
}

TEST_F(DrivingOpponentTest, OutsideDrivingLevelsTheRaceStartsWithNoPausePageOpen) {
  // Static, so the hook's lambda can read it without a capture and the test can close the page
  // later.
  static int open = 1;
  g_pauseMenuHooks.isOpen = [](const CFMode*) { return open; };
  CFMode* savedMenu = g_globalData.m_pxPauseMenu;
  g_globalData.m_pxPauseMenu = reinterpret_cast<CFMode*>(&open);  // only asked through the hook
  CPropDrivingOpponent* o = opponent();
  frames(o, 5);
  EXPECT_EQ(o->raceState, 0);
  open = 0;
  frame(o);
  EXPECT_EQ(o->raceState, 1);
  g_globalData.m_pxPauseMenu = savedMenu;
}

TEST_F(DrivingOpponentTest, APointBehindTheSplinesDirectionIsSteeredAtDirectly) {
  for (float side : {1.0f, -1.0f}) {
    CPropDrivingOpponent* o = opponent();
    frame(o);
    float f[4], p[4], q[4];
    forward(f);
    line->GetCurrentSplinePosition(p, q, nullptr);
    // side 1: the opponent ahead of its point, so the point lies straight behind.
    placeAt(o, p[0] + side * 100.0f * f[0], p[1], p[2] + side * 100.0f * f[2]);
    // A yaw of 0.3 differs from both goals, so the result shows how far one update turns as well
    // as where to.
    float start[4];
    bmVanillaQuatYRotation(start, 0.3f);
    std::memcpy(o->currentTransform->rotation, start, sizeof start);
    o->Update();
    float goal[4], expected[4];
    // With the point behind, the goal is the direction back to it and a fixed tenth of the turn is
    // made. Otherwise the goal is the spline's own rotation with a half turn added, approached by
    // 0.02 scaled with the frame time.
    if (side > 0.0f) {
      const float d[4] = {-f[0], 0.0f, -f[2], 1.0f};
      bmVanillaDirectionToQuat(goal, d, 0.0f);
      bmVanillaQuatLerp(expected, start, goal, 0.1f);
    } else {
      float halfTurn[4];
      bmVanillaQuatYRotation(halfTurn, 3.14159265f);
      bmVanillaQuatMultiply(goal, q, halfTurn);
      bmVanillaQuatLerp(expected, start, goal, 0.02f * CFSystem::deltaT60ths);
    }
    // A quaternion and its negative are the same rotation, so the dot product is compared by size;
    // 1 means equal.
    EXPECT_NEAR(std::fabs(bmVanillaQuatDot(o->currentTransform->rotation, expected)), 1.0f, 1e-5f) << side;
  }
}

TEST_F(DrivingOpponentTest, TheScriptPicksTheSpeedMode) {
  CPropDrivingOpponent* o = opponent();
  frame(o);
  // A rate of 0 applies the speed at once and keeps it fixed.
  setSpeed(o, 0, 20.0f, 0.0f);
  EXPECT_EQ(o->speedMode, OPPONENTSPEED_FIXED);
  EXPECT_FLOAT_EQ(o->speed, 20.0f);
  frames(o, 10);
  EXPECT_FLOAT_EQ(o->speed, 20.0f);
  EXPECT_FLOAT_EQ(line->speed, 1200.0f);
  // A rate above 0 eases instead: 240 frames are 4 s, so 20 + 2 * 4 = 28.
  setSpeed(o, 0, 30.0f, 2.0f);
  EXPECT_EQ(o->speedMode, OPPONENTSPEED_EASED);
  frames(o, 240);
  EXPECT_NEAR(o->speed, 28.0f, 1e-3f) << "2 a second";
  // The last 2 need 60 frames; the extra one covers rounding and shows that the speed does not
  // pass 30.
  frames(o, 61);
  EXPECT_FLOAT_EQ(o->speed, 30.0f) << "10 more in 5 s, and it stops there";
  setSpeed(o, 0, 10.0f, 4.0f);
  frames(o, 60);
  EXPECT_NEAR(o->speed, 26.0f, 1e-3f) << "down likewise";
  // Catching up only changes the mode; the speed carries on from 26 and ignores the 999.
  setSpeed(o, 1, 999.0f, 7.0f);
  EXPECT_EQ(o->speedMode, OPPONENTSPEED_AUTOMATIC);
  EXPECT_NEAR(o->speed, 26.0f, 1e-3f) << "the speed given is not used";
}

TEST_F(DrivingOpponentTest, SpeedsThatAreNoNumbersAndNodesThatAreNoOpponentsChangeNothing) {
  CPropDrivingOpponent* o = opponent();
  std::string all;
  // Three refused calls follow: a node of another kind, a speed that is NaN, and a negative rate
  // with a valid speed. Together they may write one line at most.
  setSpeed(line, 0, 10.0f, 0.0f);
  all += log;
  setSpeed(o, 0, std::nanf(""), 0.0f);
  all += log;
  setSpeed(o, 0, 10.0f, -1.0f);
  all += log;
  EXPECT_EQ(o->speedMode, OPPONENTSPEED_FIXED);
  EXPECT_FLOAT_EQ(o->speed, 0.0f);
  EXPECT_LE(std::count(all.begin(), all.end(), '\n'), 1) << "logged once: " << all;
}

TEST_F(DrivingOpponentTest, ANewSplineStartsTheManagerAgainWithTheOpponentThere) {
  CPropDrivingOpponent* o = opponent();
  // Moved off the start first, so the return to time 0 can be seen even though the new spline is
  // the same one.
  line->ResetSplineTime(150.0f);
  placeAt(o, 150.0f, 0.0f, 0.0f);
  CFDrivingSetOpponentSpline action;
  action.parameters.node.node = o;
  action.parameters.other.node = line;
  DrivingSetOpponentSpline(&action);
  EXPECT_FLOAT_EQ(line->time, 0.0f);
  EXPECT_NEAR(o->currentTransform->position[0], 0.0f, 1e-2f);
  // After this refusal the time must still be 150, which shows that the manager was not restarted.
  action.parameters.other.node = player;  // no spline manager
  line->ResetSplineTime(150.0f);
  DrivingSetOpponentSpline(&action);
  EXPECT_FLOAT_EQ(line->time, 150.0f);
}

// A second spline inside a room: the move marks the splines' use, takes the opponent into the room and, only for
// a node that is not fixed, clears its velocity.
struct DrivingOpponentRoomTest : DrivingOpponentTest {
  std::vector<tools::WorldNode> moreNodes() override {
    tools::WorldNode room;
    room.keyword = "room";
    room.name = "Paddock";
    room.own.advanced(tools::WorldAdvancedRecord{}).room(tools::WorldRoomRecord{});
    // As a child of the room, the manager belongs to it. At z 900 it also lies well away from
    // "Line", so the move shows in the position.
    room.children.push_back(
        splines::managerNode("Detour", splines::splineRecord({{0.0f, 0.0f, 900.0f}, {400.0f, 0.0f, 900.0f}}, {{0, 1}})));
    return {room};
  }
};

TEST_F(DrivingOpponentRoomTest, TheNewSplineIsInUseAndTheOpponentJoinsItsRoom) {
  CSplineManager* detour = manager("Detour");
  ASSERT_NE(detour, nullptr);
  ASSERT_NE(detour->room, nullptr);
  struct Case {
    bool fixed;
    float velocityAfter;
  };
  for (const Case& c : {Case{false, 0.0f}, Case{true, 7.0f}}) {
    SCOPED_TRACE(c.fixed);
    CPropDrivingOpponent* o = opponent();
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    _TBBody* body = bcBodyCreate(nullptr, nullptr, nullptr, origin, nullptr, BBODYFLAG_DYNAMIC, 0, nullptr);
    ASSERT_NE(body, nullptr);
    // The body gets 3 and the transform 7 below, so the two velocities can be told apart.
    body->velocity[0] = 3.0f;
    o->kind = 0;
    o->body = body;
    ASSERT_NE(o->Velocity(), nullptr);
    if (c.fixed) o->nodeFlags |= FNODE_STATIC;
    // Both flags start opposite to the expected result, so the action must change each of them.
    line->inUse = 1;
    detour->inUse = 0;
    o->Velocity()[0] = 7.0f;
    CFDrivingSetOpponentSpline action;
    action.parameters.node.node = o;
    action.parameters.other.node = detour;
    DrivingSetOpponentSpline(&action);
    EXPECT_EQ(line->inUse, 0);
    EXPECT_EQ(detour->inUse, 1);
    EXPECT_EQ(o->room, detour->room);
    EXPECT_NEAR(o->currentTransform->position[2], 900.0f, 1e-2f);
    // Only the transform's velocity depends on the fixed flag: 0 for a free node, still 7 for a
    // fixed one. The body is stopped in both cases.
    EXPECT_FLOAT_EQ(o->Velocity()[0], c.velocityAfter);
    EXPECT_FLOAT_EQ(body->velocity[0], 0.0f) << "the body is stopped";
    // Back onto "Line", outside any room, now without a body: the detour is free again, the opponent stays
    // where it was put, and the transform keeps its velocity.
    o->body = nullptr;
    bcBodyDelete(body, 0);
    // With the fixed flag gone, only the missing body can explain why the velocity stays at 7.
    o->nodeFlags &= ~FNODE_STATIC;
    o->Velocity()[0] = 7.0f;
    action.parameters.other.node = line;
    DrivingSetOpponentSpline(&action);
    EXPECT_EQ(detour->inUse, 0);
    EXPECT_EQ(line->inUse, 1);
    // "Line" has no room to join, so the opponent keeps the detour's room although it now stands
    // at z 0.
    EXPECT_EQ(o->room, detour->room);
    EXPECT_NEAR(o->currentTransform->position[2], 0.0f, 1e-2f);
    EXPECT_FLOAT_EQ(o->Velocity()[0], 7.0f);
  }
}

TEST_F(DrivingOpponentTest, ItsRecordComesBackAndABadOneIsRefused) {
  CPropDrivingOpponent* o = opponent();
  frame(o);
  setSpeed(o, 0, 30.0f, 2.0f);
  // Differs from the target of 30, so swapping the two fields in the record would show.
  o->speed = 12.0f;
  std::vector<uint8_t> bytes(4096);
  CFSaveCursor out(bytes.data(), bytes.size());
  // The record is written and read through this global cursor, which must be set before each call
  // and cleared after it.
  g_ppSaveDataPos = &out;
  o->UserFunction1(nullptr);
  g_ppSaveDataPos = nullptr;
  ASSERT_TRUE(out.ok());
  const size_t used = out.pos();
  // Every value checked below is first changed, so a match can only come from the record.
  o->speed = 0.0f;
  o->raceState = 0;
  o->speedMode = OPPONENTSPEED_FIXED;
  o->waitForPackages = 0;
  CFSaveCursor in(bytes.data(), used);
  g_ppSaveDataPos = &in;
  log = LogOf([&] { o->UserFunction2(nullptr); });
  g_ppSaveDataPos = nullptr;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(o->speed, 12.0f);
  EXPECT_FLOAT_EQ(o->targetSpeed, 30.0f);
  EXPECT_FLOAT_EQ(o->acceleration, 2.0f);
  EXPECT_EQ(o->speedMode, OPPONENTSPEED_EASED);
  EXPECT_EQ(o->raceState, 1);
  EXPECT_EQ(o->waitForPackages, 1) << "the wait begins again";

  // The same record cut short, then with a mode out of range and a speed that is no number.
  for (int fault = 0; fault < 3; ++fault) {
    // A fresh copy for each fault, so the faults do not add up.
    std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + long(used));
    size_t size = used;
    // The items are the last part of the record, so their start is found by counting back from its
    // end.
    const size_t items = used - gSaveItemsSize(gDrivingOpponentRecord, DRIVINGOPPONENT_RECORD_ITEMS);
    if (fault == 0) size -= 4;
    if (fault == 1) bad[items + 12] = 7;  // speed mode, big-endian low byte
    // With bytes 12 and 15 both set to 7, a four-byte mode is out of range whichever end is read
    // first.
    if (fault == 1) bad[items + 15] = 7;
    if (fault == 2) std::memset(&bad[items], 0xFF, 4);  // speed: a NaN
    // A refused record must leave this 1 alone, even where only a later item is bad.
    o->speed = 1.0f;
    CFSaveCursor cut(bad.data(), size);
    g_ppSaveDataPos = &cut;
    log = LogOf([&] { o->UserFunction2(nullptr); });
    g_ppSaveDataPos = nullptr;
    EXPECT_NE(log.find("ERROR"), std::string::npos) << fault;
    EXPECT_FLOAT_EQ(o->speed, 1.0f) << fault;
  }
}

// The body keeps its flag while the world is not running or the packages of priority 4 have not loaded.
TEST_F(DrivingOpponentTest, TheBodyWaitsForTheRunningWorldAndItsPackages) {
  CPropDrivingOpponent* o = opponent();
  // A local body stands in for a simulated one; it must be detached from the opponent before the
  // test ends.
  _TBBody stand{};
  stand.flags = OPPONENT_BODY_WAITING;
  o->body = &stand;
  CFPackageHandler* saved = fePackageHandler;
  const int32_t savedState = game->state;
  fePackageHandler = nullptr;
  game->state = FWORLDSTATE_RUNNING;
  frame(o);
  EXPECT_TRUE(stand.flags & OPPONENT_BODY_WAITING) << "no package handler: nothing has loaded";
  // Now the handler exists but the world is still parsing, so the flag must stay; it clears only
  // on the frame where both conditions hold.
  fePackageHandler = bkNew(0x100D) CFPackageHandler();
  fePackageHandler->fInitialise();
  game->state = FWORLDSTATE_PARSINGSCRIPT;
  frame(o);
  EXPECT_TRUE(stand.flags & OPPONENT_BODY_WAITING) << "not running yet";
  game->state = FWORLDSTATE_RUNNING;
  frame(o);
  EXPECT_FALSE(stand.flags & OPPONENT_BODY_WAITING);
  EXPECT_EQ(o->waitForPackages, 0);
  o->body = nullptr;
  fePackageHandler->fShutdown();
  delete fePackageHandler;
  // The global goes back only after this test's own handler is shut down and deleted.
  fePackageHandler = saved;
  game->state = savedState;
}

TEST_F(DrivingOpponentTest, ClassValuesThatAreNoNumbersTakeTheDefaults) {
  CPropDrivingOpponent* o = opponent([](TECDrivingOpponentParameters& p) {
    // NaN, a negative number and infinity are each replaced by that value's own default, not by
    // one shared fallback.
    p.slowdownDistance = std::nanf("");
    p.maxSpeed = -1.0f;
    p.minSpeed = INFINITY;
  });
  EXPECT_FLOAT_EQ(o->farDistance, 13000.0f);
  EXPECT_FLOAT_EQ(o->maximumSpeed, 140.0f);
  EXPECT_FLOAT_EQ(o->minimumSpeed, 5.0f);
}

}  // namespace
