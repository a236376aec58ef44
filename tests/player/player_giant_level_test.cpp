// The giant-form level as the world writer lays it out: the machines' and
// the cylinder's records reach their nodes with their values, the parked
// helicopter takes off once the giant is in range and climbs, the vehicle
// finds its route, the cylinder hands a trip to the giant, and the crowd's
// spawners and the giant's threat are there.
#include <cmath>
#include <string>

#include "framework/CFSystem.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CRevolutionController.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/enemies/CPropGiantSnivvetCollisionCylinder.h"
#include "game/enemies/CPropGiantSnivvetEnemy.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {

struct GiantLevelTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    CRevolutionController::ms_Controllers[0].Init();
    const GiantLevel level = giantLevel();
    loadWorld("frame 0\nport 0 type nunchuk\n", MAINCHARACTER_ON_FOOT, playerPad(), level.more, 7, true,
              level.bodies);
    playerFrame();
    playerFrame();
    ASSERT_STREQ(current(), "GiantSnivvet");
  }
  CPropGiantSnivvetHelicopter* heli(const char* name) {
    return dynamic_cast<CPropGiantSnivvetHelicopter*>(gGiantSnivvetEnemyOf(node(name)));
  }
  static const char* stateOf(CPropGiantSnivvetEnemy* e) {
    return e && e->stateSystem.currentState ? e->stateSystem.currentState->name : "";
  }
};

TEST_F(GiantLevelTest, TheMachinesAndTheCylinderCarryTheirRecordsValues) {
  CPropGiantSnivvetHelicopter* parked = heli("Parked");
  CPropGiantSnivvetHelicopter* flyer = heli("Flyer");
  ASSERT_NE(parked, nullptr);
  ASSERT_NE(flyer, nullptr);
  EXPECT_EQ(parked->activationRange, 8000.0f);
  EXPECT_GE(parked->hoverDistance, 1000.0f);
  EXPECT_LE(parked->hoverDistance, 1500.0f);
  EXPECT_EQ(parked->takeoffPending, 1);
  EXPECT_EQ(flyer->takeoffPending, 0);
  EXPECT_NEAR(flyer->currentTransform->position[1], 1500.0f, 20.0f);

  auto* van = dynamic_cast<CPropGiantSnivvetVehicleEnemy*>(gGiantSnivvetEnemyOf(node("Van")));
  ASSERT_NE(van, nullptr);
  EXPECT_EQ(van->activationRange, 6000.0f);
  EXPECT_EQ(van->routeSpeed, 600.0f);
  EXPECT_EQ(van->fireInterval, 2.0f);
  ASSERT_NE(van->splineManager, nullptr);
  EXPECT_EQ(static_cast<CFWorldNode*>(van->splineManager), node("VanRoute"));

  auto* shin = dynamic_cast<CPropGiantSnivvetCollisionCylinder*>(gPropBaseOf(node("Shin")));
  ASSERT_NE(shin, nullptr);
  EXPECT_EQ(shin->collisionGroups, 0x00080000u);
  for (const char* name : {"BlockA", "BlockB", "Refuser", "Charger", "Trip"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(gPropBaseOf(node(name)), nullptr);
  }
}

TEST_F(GiantLevelTest, TheParkedHelicopterRumblesASecondThenClimbsWhileTheFlyerApproaches) {
  CPropGiantSnivvetHelicopter* parked = heli("Parked");
  CPropGiantSnivvetHelicopter* flyer = heli("Flyer");
  ASSERT_NE(parked, nullptr);
  ASSERT_NE(flyer, nullptr);
  // The giant is 4243 away, within 8000: the parked one leaves Idle for Takeoff, the flyer for Approach.
  for (int i = 0; i < 3; ++i) playerFrame();
  EXPECT_STREQ(stateOf(parked), "Takeoff");
  EXPECT_STREQ(stateOf(flyer), "Approach");
  const float ground = parked->currentTransform->position[1];
  for (int i = 0; i < 50; ++i) playerFrame();
  EXPECT_NEAR(parked->currentTransform->position[1], ground, 1e-3f) << "it rumbles for a second first";
  // Then it climbs, frame after frame (its rate is the machines' own test's: the simulation here caps it).
  int climbing = 0;
  float last = parked->currentTransform->position[1];
  for (int i = 0; i < 60; ++i) {
    playerFrame();
    const float y = parked->currentTransform->position[1];
    climbing += y > last + 1e-3f ? 1 : 0;
    EXPECT_GE(y, last - 1e-3f);
    last = y;
  }
  EXPECT_GT(climbing, 50);
  EXPECT_STREQ(stateOf(parked), "Takeoff");
}

TEST_F(GiantLevelTest, ATripOnTheCylinderTripsTheGiant) {
  CPropBase* shin = gPropBaseOf(node("Shin"));
  ASSERT_NE(shin, nullptr);
  float direction[4] = {0.0f, 0.0f, 1.0f, 0.0f}, point[4] = {0.0f, 300.0f, 4000.0f, 1.0f};
  EXPECT_EQ(shin->Hit(QMVHIT_TRIP, nullptr, direction, point, 1.0f), 0);  // the player's answer
  ASSERT_NE(snivvet->stateSystem.pendingState, nullptr);
  EXPECT_STREQ(snivvet->stateSystem.pendingState->name, "Trip");
}

TEST_F(GiantLevelTest, TheCrowdHasItsTwoSpawnersAndTheGiantAsItsThreat) {
  CFleeingCrowdManager* crowd = gFleeingCrowdManager();
  ASSERT_NE(crowd, nullptr);
  EXPECT_EQ(static_cast<CFWorldNode*>(crowd), node("Crowd"));
  ASSERT_EQ(crowd->threatCount, 1u);
  EXPECT_EQ(CFleeingCrowdManager::ThreatPosition(crowd->threats[0]), snivvet->currentTransform->position);
  const struct {
    const char* name;
    uint32_t size;
  } cases[] = {{"SpawnA", 6u}, {"SpawnB", 4u}, {"Corner", 0u}, {"Square", 0u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = static_cast<CFleeingCrowdWaypoint*>(node(c.name));
    ASSERT_NE(w, nullptr);
    if (c.size) {
      ASSERT_NE(w->spawner, nullptr);
      EXPECT_EQ(w->spawner->crowdSize, c.size);
    } else {
      EXPECT_EQ(w->spawner, nullptr);
    }
  }
}

}  // namespace
}  // namespace player_world
