// The flight actions and the spline camera's checkpoint and record: messages by
// number, borders and direction refusing values that are not numbers, moving
// the craft to another spline, the checkpoint's fuel and its once-only
// trigger, the camera's placement and its save record.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "game/entityclasses/levelitems/CECRefPointClasses.h"
#include "game/script/actions/fFlightActionVerbs.h"
#include "game/script/actions/fSplineActionVerbs.h"
#include "kernel/crc.h"
#include "tests/player/flight_fixture.h"
#include "world/fSaveStream.h"

namespace {
using flight::FlightTest;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(FlightTest, ShowFlightMessageTakesOnlyMessagesZeroToSix) {
  loadFlight();
  struct Case {
    int32_t message;
    bool shown;
  } cases[] = {{-1, false}, {0, true}, {6, true}, {7, false}, {15, false}, {1000, false}};
  for (const Case& c : cases) {
    snivvet->ClearFlightMessages();
    CFShowFlightMessage parms;
    parms.parameters = {c.message, 2.0f};
    EXPECT_EQ(ShowFlightMessage(&parms), 1);
    int set = 0;
    for (float t : snivvet->flightMessageTimers) set += t != 0.0f;
    EXPECT_EQ(set, c.shown ? 1 : 0) << c.message;
    if (c.shown) {
      EXPECT_FLOAT_EQ(snivvet->flightMessageTimers[c.message], 2.0f);
    }
  }
  snivvet->flightMessageTimers[12] = -1.0f;
  snivvet->flightMessageTimers[3] = 4.0f;
  CFClearAllFlightMessages clear;
  ClearAllFlightMessages(&clear);
  for (float t : snivvet->flightMessageTimers) EXPECT_EQ(t, 0.0f);
}

// A shown message counts down to 0 and leaves the mask; -1 stays until cleared.
TEST_F(FlightTest, MessageTimersCountDownAndTheMaskFollows) {
  loadFlight();
  snivvet->ShowFlightMessage(2, 0.5f);
  snivvet->ShowFlightMessage(4, -1.0f);
  frames(1);
  EXPECT_TRUE(snivvet->flightMessageMask & (0x80000000u >> 2));
  EXPECT_TRUE(snivvet->flightMessageMask & (0x80000000u >> 4));
  frames(31);
  EXPECT_FALSE(snivvet->flightMessageMask & (0x80000000u >> 2));
  EXPECT_TRUE(snivvet->flightMessageMask & (0x80000000u >> 4));
}

TEST_F(FlightTest, BordersAndDirectionThatAreNoNumbersAreRefused) {
  loadFlight();
  CFSetFlightBorders borders;
  borders.parameters = {60.0f, 40.0f};
  SetFlightBorders(&borders);
  EXPECT_FLOAT_EQ(snivvet->flight.borders[0], 60.0f);
  EXPECT_FLOAT_EQ(snivvet->flight.borders[1], 40.0f);
  borders.parameters = {kNaN, 10.0f};
  std::string out = LogOf([&] { SetFlightBorders(&borders); });
  EXPECT_NE(out.find("SetFlightBorders: ERROR"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(snivvet->flight.borders[0], 60.0f);
  borders.parameters = {10.0f, std::numeric_limits<float>::infinity()};
  SetFlightBorders(&borders);
  EXPECT_FLOAT_EQ(snivvet->flight.borders[1], 40.0f);
  CFSetFlightDirection direction;
  direction.parameters = {1.0f};
  SetFlightDirection(&direction);
  EXPECT_FLOAT_EQ(snivvet->flight.direction, 1.0f);
  direction.parameters = {kNaN};
  out = LogOf([&] { SetFlightDirection(&direction); });
  EXPECT_NE(out.find("SetFlightDirection: ERROR"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(snivvet->flight.direction, 1.0f);
}

// "SetTargetFlightSpeed" eases the spline camera's manager to the speed at the acceleration; a node that is no
// spline camera, or values that are no numbers, change nothing, logged once.
TEST_F(FlightTest, TheTargetFlightSpeedEasesTheCamerasSpline) {
  loadFlight();
  spline->SetSpeed(1000.0f);
  CFWorldNode* flyCam = world->FindNodeByCrc(tools::worldNameCrc("FlyCam"), nullptr, 1);
  CFSetTargetFlightSpeed verb;
  verb.parameters.node.node = flyCam;
  verb.parameters.first = 400.0f;
  verb.parameters.second = 600.0f;
  EXPECT_EQ(SetTargetFlightSpeed(&verb), 1);
  EXPECT_FLOAT_EQ(spline->targetSpeed, 400.0f);
  EXPECT_FLOAT_EQ(spline->acceleration, 600.0f);
  spline->Update();
  EXPECT_FLOAT_EQ(spline->speed, 990.0f);  // 600 a second over a 60th
  verb.parameters.node.node = spline;
  verb.parameters.first = 50.0f;
  std::string out = LogOf([&] { SetTargetFlightSpeed(&verb); });
  verb.parameters.node.node = flyCam;
  verb.parameters.first = kNaN;
  out += LogOf([&] { SetTargetFlightSpeed(&verb); });
  EXPECT_FLOAT_EQ(spline->targetSpeed, 400.0f);
  EXPECT_NE(out.find("SetTargetFlightSpeed: ERROR - node 0x"), std::string::npos) << out;
  EXPECT_EQ(out.find("SetTargetFlightSpeed", out.find("SetTargetFlightSpeed") + 1), std::string::npos)
      << "logged once: " << out;
}

// Outside flight the teleport does nothing; in flight the manager rides the new spline from its start, firing
// none of its triggers, and the craft stands at its new place; a node that is no spline manager is logged.
TEST_F(FlightTest, TeleportPlayerToSplineMovesTheCraftOnlyInFlightAndFiresNothing) {
  loadFlight({splines::managerNode("Other", splines::straight({0.0f, 5000.0f}), {"", "", 3},
                                   {splines::triggerNode("Gate", 0.0f)})});
  CSplineManager* other = gSplineManagerOf(world->FindNodeByCrc(tools::worldNameCrc("Other"), nullptr, 1));
  CFWorldNode* gate = world->FindNodeByCrc(tools::worldNameCrc("Gate"), nullptr, 1);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(gate, nullptr);
  frames(30);
  CFTeleportPlayerToSpline parms;
  parms.parameters.node.node = other;
  snivvet->gameType = MAINCHARACTER_ON_FOOT;
  TeleportPlayerToSpline(&parms);
  EXPECT_EQ(spline->FollowedSpline(), spline);
  snivvet->gameType = MAINCHARACTER_FLIGHT;
  gate->nodeFlags &= ~FNODE_RUNACTIONLIST;
  TeleportPlayerToSpline(&parms);
  EXPECT_EQ(spline->FollowedSpline(), other);
  EXPECT_FLOAT_EQ(spline->time, 0.0f);
  EXPECT_FALSE(gate->nodeFlags & FNODE_RUNACTIONLIST);
  float place[4];
  snivvet->GetFlyingPosition(place, nullptr, 0.0f, 0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(snivvet->currentTransform->position[k], place[k], 1e-3f);
  parms.parameters.node = TFNodeValue{};
  parms.parameters.node.crc = 0x1234u;
  const std::string out = LogOf([&] { TeleportPlayerToSpline(&parms); });
  EXPECT_NE(out.find("TeleportPlayerToSpline: ERROR"), std::string::npos) << out;
  EXPECT_EQ(spline->FollowedSpline(), other);
}

// The checkpoint: fuel 23 with a step of 10 becomes 30, then 80; message 6 for 2 s. Run by a spline trigger it
// counts once; while the player dies nothing happens.
TEST_F(FlightTest, TheFlightCheckpointMovesTheFuelOnAndATriggerCountsOnce) {
  tools::WorldNode gateNode = splines::triggerNode("Gate", 0.0f);
  gateNode.entityClass = player_world::classRecord(fRefPointSplineTriggerDescriptor, [](CFEntityClass*) {});
  loadFlight({splines::managerNode("Other", splines::straight({0.0f, 5000.0f}), {"", "", 3}, {gateNode})});
  CFWorldNode* gate = world->FindNodeByCrc(tools::worldNameCrc("Gate"), nullptr, 1);
  ASSERT_NE(gate, nullptr);
  snivvet->fuel = 23.0f;
  fCurrentActionNode = nullptr;
  CFSetActiveSplineCheckpoint parms;
  SetActiveSplineCheckpoint(&parms);
  EXPECT_FLOAT_EQ(snivvet->fuel, 80.0f);
  EXPECT_FLOAT_EQ(snivvet->flightMessageTimers[6], 2.0f);
  EXPECT_EQ(sfx->m_unLastAdvancedSound, bkStringCRC("s_fuel_checkpoint.wav", 0));
  gate->nodeFlags |= FNODE_ENABLED;
  fCurrentActionNode = gate;
  snivvet->fuel = 23.0f;
  SetActiveSplineCheckpoint(&parms);
  EXPECT_FLOAT_EQ(snivvet->fuel, 80.0f);
  EXPECT_FALSE(gate->nodeFlags & FNODE_ENABLED);
  snivvet->fuel = 23.0f;
  SetActiveSplineCheckpoint(&parms);
  EXPECT_FLOAT_EQ(snivvet->fuel, 23.0f);
  gate->nodeFlags |= FNODE_ENABLED;
  enter(&snivvet->states.Death);
  SetActiveSplineCheckpoint(&parms);
  EXPECT_FLOAT_EQ(snivvet->fuel, 23.0f);
  EXPECT_TRUE(gate->nodeFlags & FNODE_ENABLED);
  fCurrentActionNode = nullptr;
}

// A spline followed backwards places the camera at the spline's length, firing nothing.
TEST_F(FlightTest, ABackwardSplineStartsTheCameraAtItsLength) {
  loadFlight();
  spline->forward = 0;
  camera->PostLoadFixup(world, fLastFixupPassNumber);
  EXPECT_FLOAT_EQ(spline->time, 100000.0f);
  spline->forward = 1;
  camera->PostLoadFixup(world, fLastFixupPassNumber);
  EXPECT_FLOAT_EQ(spline->time, 0.0f);
}

// A save stores the manager's time 0.5 ahead and the live time stays advanced; reading the record back puts the
// manager at the stored time, and a record cut short is refused, logged.
TEST_F(FlightTest, ASaveStoresTheTimeHalfAUnitAheadAndKeepsItAdvanced) {
  loadFlight();
  frames(30);
  const float live = spline->time;
  std::vector<uint8_t> bytes(512, 0);
  CFSaveCursor cursor(bytes.data(), bytes.size());
  g_ppSaveDataPos = &cursor;
  camera->UserFunction1(nullptr);
  const size_t size = cursor.pos();
  g_ppSaveDataPos = nullptr;
  EXPECT_FLOAT_EQ(spline->time, live + 0.5f);
  // The room's name, then the manager's record with its time after the spline's name.
  const uint32_t timeBits = uint32_t(bytes[8]) << 24 | uint32_t(bytes[9]) << 16 | uint32_t(bytes[10]) << 8 | bytes[11];
  float stored;
  std::memcpy(&stored, &timeBits, 4);
  EXPECT_FLOAT_EQ(stored, live + 0.5f);
  spline->ResetSplineTime(10.0f);
  CFSaveCursor back(bytes.data(), size);
  g_ppSaveDataPos = &back;
  camera->UserFunction2(nullptr);
  EXPECT_FLOAT_EQ(spline->time, live + 0.5f);
  CFSaveCursor cut(bytes.data(), 2);
  g_ppSaveDataPos = &cut;
  const std::string out = LogOf([&] { camera->UserFunction2(nullptr); });
  g_ppSaveDataPos = nullptr;
  EXPECT_NE(out.find("CSplineCamera: ERROR"), std::string::npos) << out;
}

// The view sits behind the tracking point by the profile's forward offset times its factor, along its view.
TEST_F(FlightTest, TheViewRidesTheTrackingPointFromBehind) {
  loadFlight();
  frames(120);
  const CFTransform* t = spline->trackingTransform;
  ASSERT_NE(t, nullptr);
  const float* view = camera->viewTransform->position;
  const float d[3] = {view[0] - t->position[0], view[1] - t->position[1], view[2] - t->position[2]};
  // The manager moves on after the camera in a frame: the view is up to a frame's travel (16.7) further back.
  EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1000.0f, 17.0f);
  EXPECT_EQ(gameWorld->m_pxCameraManager->GetActiveCamera(), camera);
}

}  // namespace

namespace {
// Without a player the view stands exactly on the tracking point with its orientation.
TEST_F(FlightTest, WithoutAPlayerTheViewStandsOnTheTrackingPoint) {
  loadFlight();
  frames(10);
  CFWorldNode* first = g_globalData.m_apxPlayers[0];
  g_globalData.m_apxPlayers[0] = nullptr;
  camera->UpdateCameraPosition();
  g_globalData.m_apxPlayers[0] = first;
  const CFTransform* t = spline->trackingTransform;
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(camera->viewTransform->position[k], t->position[k]);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(camera->viewTransform->rotation[k], t->rotation[k]);
}
}  // namespace
