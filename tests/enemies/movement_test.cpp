// Steering, patrol splines and the navigation-mesh helpers of the ground enemies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/enemies/EnemyEntry.h"
#include "game/enemies/EnemyNavZones.h"
#include "game/enemies/EnemySteering.h"
#include "game/enemies/PatrolRoute.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "tests/support/log_capture.h"

namespace {

TEST(EnemySteering, WalksTowardTheTargetAndTurnsAtTheGivenRate) {
  float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // facing -z
  float v[4] = {9.0f, -3.0f, 9.0f, 1.0f};
  const float at[4] = {0.0f, 50.0f, 0.0f, 1.0f};
  const float target[4] = {100.0f, 0.0f, 0.0f, 1.0f};  // +x: a quarter turn away
  EXPECT_FLOAT_EQ(EnemySteerToward(q, v, at, target, 6.0f, nullptr, 0.1f), 100.0f);
  EXPECT_FLOAT_EQ(v[0], 6.0f);
  EXPECT_FLOAT_EQ(v[1], -3.0f);  // the simulation's
  EXPECT_NEAR(v[2], 0.0f, 1e-6f);
  EXPECT_NEAR(2.0f * std::acos(std::fabs(q[3])), 0.1f, 1e-4f);  // turned 0.1 rad only
  const float push[4] = {0.0f, 0.0f, 10.0f, 0.0f};
  EnemySteerToward(q, v, at, target, 6.0f, push, 0.1f);
  EXPECT_NEAR(v[0], 6.0f * 0.2f, 1e-5f);
  EXPECT_NEAR(v[2], 10.0f * 0.8f, 1e-5f);
}

// Standing on the target gives no direction: no turn and no walk, never a NaN.
TEST(EnemySteering, OnTheTargetItNeitherTurnsNorWalks) {
  float q[4] = {0.0f, 0.38268343f, 0.0f, 0.92387953f};
  float v[4] = {4.0f, 1.0f, 4.0f, 1.0f};
  const float at[4] = {30.0f, 0.0f, -20.0f, 1.0f};
  const float above[4] = {30.0f, 160.0f, -20.0f, 1.0f};
  EXPECT_EQ(EnemySteerToward(q, v, at, above, 6.0f, nullptr, 0.1f), 0.0f);
  EXPECT_FLOAT_EQ(q[1], 0.38268343f);
  EXPECT_FLOAT_EQ(q[3], 0.92387953f);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(v[1], 1.0f);
}

TEST(PatrolRoute, PingPongVisitsTheEndsTwiceAndALoopStartsAgain) {
  struct Case {
    bool pingPong;
    int knots;
    std::vector<int> visits;
  };
  const Case cases[] = {
      {true, 4, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1}},
      {false, 4, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
      {true, 1, {0, 0, 0}},
      {false, 0, {-1, -1}},
      {true, 0, {-1, -1}},
  };
  for (const Case& c : cases) {
    TPatrolKnotWalk walk;
    std::vector<int> seen;
    for (size_t i = 0; i < c.visits.size(); ++i) {
      const int knot = PatrolCurrentKnot(walk, c.knots, c.pingPong);
      seen.push_back(knot);
      if (knot >= 0) PatrolKnotReached(walk);
    }
    EXPECT_EQ(seen, c.visits) << (c.pingPong ? "ping-pong " : "loop ") << c.knots;
  }
}

TEST(PatrolRoute, ModesOutsideTheTableOrWithoutTheirNodeStand) {
  struct Case {
    int value;
    bool spline, mesh;
    EPatrolMode mode;
  };
  const Case cases[] = {
      {0, true, true, PATROL_STAND},        {1, true, false, PATROL_SPLINE_LOOP},
      {2, true, false, PATROL_SPLINE_PINGPONG}, {3, false, true, PATROL_RANDOM_NAV},
      {1, false, true, PATROL_STAND},       {2, false, true, PATROL_STAND},
      {3, true, false, PATROL_STAND},       {4, true, true, PATROL_STAND},
      {-1, true, true, PATROL_STAND},       {0x7FFFFFFF, true, true, PATROL_STAND},
  };
  for (const Case& c : cases) EXPECT_EQ(PatrolModeOf(c.value, c.spline, c.mesh), c.mode) << c.value;
}

TEST(EnemyNavZones, OnlyTheNonZeroCorrectionReplacesTheVelocity) {
  struct Case {
    float correction[2];
    float want[3];
  };
  const Case cases[] = {
      {{1.0f, -2.0f}, {5.0f, 7.0f, -10.0f}},
      {{0.0f, 0.5f}, {3.0f, 7.0f, 2.5f}},
      {{-0.25f, 0.0f}, {-1.25f, 7.0f, 4.0f}},
      {{0.0f, 0.0f}, {3.0f, 7.0f, 4.0f}},
  };
  for (const Case& c : cases) {
    float v[4] = {3.0f, 7.0f, 4.0f, 1.0f};
    EnemyApplyZoneCorrection(v, c.correction);
    EXPECT_EQ(v[0], c.want[0]);
    EXPECT_EQ(v[1], c.want[1]);
    EXPECT_EQ(v[2], c.want[2]);
  }
}

// Zone records laid as a mesh holds them (no edges listed), so the helpers walk the real layout.
struct Zones {
  TFNavMeshVertex v[6] = {{0, 0}, {0, 40}, {100, 40}, {100, 0}, {200, 0}, {300, 60}};
  _TFNavMeshZone zone[2] = {};
  CFWorldNodeNavMesh mesh;
  Zones() {
    zone[0].corners[0] = &v[0];
    zone[0].corners[1] = &v[1];
    zone[0].corners[2] = &v[2];
    zone[0].corners[3] = &v[3];
    zone[1].corners[0] = &v[4];
    zone[1].corners[1] = &v[5];
    zone[1].corners[2] = &v[5];
    mesh.zones = zone;
    mesh.zoneCount = 2;
    mesh.matrix[3][0] = 1000.0f;
    mesh.matrix[3][2] = -500.0f;
  }
  ~Zones() {
    mesh.zones = nullptr;
    mesh.zoneCount = 0;
  }
};

TEST(EnemyNavZones, ZonesAreDrawnFromTheMeshsListAndAimedAtTheirCentres) {
  Zones z;
  ASSERT_EQ(z.zone[0].Next(), &z.zone[1]);
  EXPECT_EQ(EnemyZoneByDraw(&z.mesh, 0), &z.zone[0]);
  EXPECT_EQ(EnemyZoneByDraw(&z.mesh, 32767), &z.zone[1]);
  EXPECT_EQ(EnemyZoneByDraw(&z.mesh, 4), &z.zone[0]);
  float p[4];
  EnemyZoneCentre(p, &z.zone[0], &z.mesh, 12.0f);
  EXPECT_FLOAT_EQ(p[0], 1050.0f);
  EXPECT_FLOAT_EQ(p[1], 12.0f);
  EXPECT_FLOAT_EQ(p[2], -480.0f);
  EnemyZoneCentre(p, &z.zone[1], &z.mesh, 0.0f);  // a triangle: the nearer z of its first and third points
  EXPECT_FLOAT_EQ(p[0], 1250.0f);
  EXPECT_FLOAT_EQ(p[2], -500.0f);
}

// A mesh without zones (or none at all) gives no destination instead of a walk off its list.
TEST(EnemyNavZones, AMeshWithoutZonesGivesNoDestination) {
  CFWorldNodeNavMesh empty;
  EXPECT_EQ(EnemyZoneByDraw(&empty, 17), nullptr);
  EXPECT_EQ(EnemyZoneByDraw(nullptr, 17), nullptr);
}

}  // namespace

namespace {

// A walk onto the mesh that never arrives ends after 10 s, logged, instead of keeping the enemy locked.
TEST(EnemyEntry, AWalkOntoTheMeshArrivesOrGivesUpAfterTenSeconds) {
  struct Case {
    float distance, seconds;
    EEnemyEntryWalk outcome;
    const char* log;
  };
  const Case cases[] = {
      {55.9f, 0.0f, ENTRYWALK_ARRIVED, ""},
      {56.0f, 9.99f, ENTRYWALK_WALKING, ""},
      {300.0f, 10.0f, ENTRYWALK_GAVE_UP,
       "CPatrollingStateEntry: walk onto the mesh ended after 10.0 s, 300.0 short of its zone centre\n"},
      {20.0f, 12.0f, ENTRYWALK_ARRIVED, ""},
  };
  for (const Case& c : cases) {
    EEnemyEntryWalk outcome{};
    EXPECT_EQ(LogOf([&] { outcome = EnemyEntryWalk(c.distance, 6.0f, c.seconds); }), c.log);
    EXPECT_EQ(outcome, c.outcome) << c.distance << " at " << c.seconds;
  }
}

}  // namespace

namespace {
// A push reset to (0, 0, 0, 1) is no push: its w does not bend the walk.
TEST(EnemySteering, AResetPushLeavesTheWalkAlone) {
  const float reset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(EnemyHasSidestepPush(reset), 0);
  float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f}, velocity[4] = {};
  const float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, to[4] = {100.0f, 0.0f, 0.0f, 1.0f};
  EnemySteerToward(orientation, velocity, from, to, 3.0f, reset, 10.0f);
  EXPECT_FLOAT_EQ(velocity[0], 3.0f);
}
}  // namespace
