// The driving course of the player world: the car set up from the level's
// values with its smoke and skid-mark nodes riding at their offsets, and
// driven box to box round the race spline, the boxes' scripts crediting the
// checkpoints and the lap; the pad boosts the car that touches it.
#include <cmath>
#include <string>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/PowLookUpTables.h"
#include "game/player/CMainCharacterStateDrive.h"
#include "game/props/CPropDrivingSpeedupPad.h"
#include "nodes/CFWorldNodeSpline.h"
#include "simulation/body.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
struct DrivingCourseTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    loadDrivingCourse("frame 0\nport 0 type nunchuk\n");
    d = &snivvet->states.Drive;
  }
  /// The car put on knot i of the race spline, then a few frames.
  void driveTo(int knot, int frames = 3) {
    const float a = 0.78539816f * float(knot);
    const float at[4] = {2000.0f * std::sin(a), 0.0f, -2000.0f * std::cos(a), 1.0f};
    snivvet->TeleportToPoint(at, nullptr, nullptr);
    for (int f = 0; f < frames; ++f) playerFrame();
  }
  CMainCharacterStateDrive* d = nullptr;
};

TEST_F(DrivingCourseTest, TheCarTakesTheLevelsValuesAndCarriesItsFourNodes) {
  EXPECT_EQ(d->nitroCount, 2);
  EXPECT_FLOAT_EQ(d->countdown, 3.0f);
  EXPECT_EQ(static_cast<CFWorldNode*>(d->raceSpline), node("RaceSpline"));
  EXPECT_EQ(d->wrongWayTracking, 1);
  ASSERT_NE(d->wrongWayTracker, nullptr);
  EXPECT_FLOAT_EQ(d->checkpointTimer.clock, 60.0f);
  EXPECT_EQ(d->smokeIsHotRod, 1);
  // The rear probes sit where the skid marks ride.
  EXPECT_FLOAT_EQ(d->probes[1].offset[0], -40.0f);
  EXPECT_FLOAT_EQ(d->probes[1].offset[2], -60.0f);
  EXPECT_FLOAT_EQ(d->probes[2].offset[0], 40.0f);
  EXPECT_FLOAT_EQ(d->probes[2].offset[2], -60.0f);
  playerFrame();
  const struct {
    const char* name;
    float x, y, z;
  } offsets[] = {{"SmokeLeft", -25.0f, 10.0f, -80.0f},
                 {"SmokeRight", 25.0f, 10.0f, -80.0f},
                 {"SkidLeft", -40.0f, -30.0f, -60.0f},
                 {"SkidRight", 40.0f, -30.0f, -60.0f}};
  const float* car = snivvet->currentTransform->position;
  for (const auto& o : offsets) {
    SCOPED_TRACE(o.name);
    CFWorldNode* n = node(o.name);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->currentTransform, nullptr);
    // The car faces +z unturned: its offsets are the world's.
    EXPECT_NEAR(n->currentTransform->position[0] - car[0], o.x, 0.5f);
    EXPECT_NEAR(n->currentTransform->position[1] - car[1], o.y, 0.5f);
    EXPECT_NEAR(n->currentTransform->position[2] - car[2], o.z, 0.5f);
  }
}

TEST_F(DrivingCourseTest, RoundTheBoxesTheScriptsCreditTheCheckpointsAndTheLap) {
  const int lapBefore = d->checkpointTimer.lap;
  // Checkpoint 2 before 1 is ignored.
  driveTo(4);
  EXPECT_EQ(d->checkpointTimer.nextCheckpoint, 1);
  std::string credits = LogOf([&] {
    for (int knot : {2, 4, 6}) driveTo(knot);
  });
  EXPECT_EQ(d->checkpointTimer.nextCheckpoint, 4);
  const float before = d->checkpointTimer.clock;
  credits += LogOf([&] { driveTo(0); });
  for (const char* line : {"checkpoint 1 credited, 5 s added", "checkpoint 2 credited, 5 s added",
                           "checkpoint 3 credited, 5 s added", "lap 2 credited, 10 s added"})
    EXPECT_NE(credits.find(line), std::string::npos) << line << credits;
  EXPECT_EQ(d->checkpointTimer.lap, lapBefore + 1);
  EXPECT_EQ(d->checkpointTimer.nextCheckpoint, 1);
  EXPECT_GT(d->checkpointTimer.clock, before + 9.0f) << "the lap line's 10 s";
  EXPECT_EQ(d->nitroCount, 2);
}

TEST_F(DrivingCourseTest, ThePadBoostsTheCarThatTouchesIt) {
  auto* booster = static_cast<CPropDrivingSpeedupPad*>(node("Booster"));
  ASSERT_NE(booster, nullptr);
  ASSERT_NE(booster->body, nullptr);
  EXPECT_EQ(CMainCharacterStateDrive::DrivingCollisionCallback(nullptr, snivvet->body, booster->body, nullptr, 0), 1);
  ASSERT_NE(d->boost, nullptr);
  EXPECT_FLOAT_EQ(d->boost->topSpeedFactor, 1.5f);
  EXPECT_NE(node("Wall"), nullptr);
}
}  // namespace
}  // namespace player_world
