// The driving camera in a world: the first update snaps behind the vehicle's
// heading, a distance rate of 0 keeps the distance found, a wall puts the
// camera on its hit point, a camera with no driving target follows its own
// target, and a finished accuracy change is gone.
#include <cmath>

#include "game/cameras/CDrivingCamera.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "tests/cameras/camera_fixture.h"
#include "tests/support/player_world.h"

namespace {
// The world fixture with the driving camera's extra needs: the power tables are filled and the
// frame times set to a sixtieth of a second before a camera exists, so each Update(1.0f) below
// stands for one frame at 60 frames a second. A test places a node, makes a camera aimed at it
// through driving(), updates it, then compares the wanted point with the working position.
struct DrivingCameraTest : CameraWorldTest {
  void SetUp() override {
    CameraWorldTest::SetUp();
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
  }
  template <class Edit>
  CDrivingCamera* driving(CFWorldNode* target, Edit edit) {
    // The fixture hands edit a reference to the base parameters. The cast to the driving ones
    // holds because the descriptor given here is the driving camera's; another descriptor would
    // make it point at the wrong layout.
    CCameraBaseNode* n = camera<CDrivingCameraNode>(
        [&](TECCameraBaseParameters& base) { edit(reinterpret_cast<TECDrivingCameraParameters&>(base)); },
        &fDrivingCameraDescriptor);
    auto* c = static_cast<CDrivingCamera*>(n->m_pxCamera);
    c->SetWorld(game);
    c->SetTarget(target);
    return c;
  }
  CDrivingCamera* driving(CFWorldNode* target) {
    return driving(target, [](TECDrivingCameraParameters&) {});
  }
};

TEST_F(DrivingCameraTest, TheFirstUpdateSnapsTheDistanceAlongTheHeadingRaisedByTheHeight) {
  CFWorldNode* car = placedNode(100.0f, 0.0f, 50.0f);
  CDrivingCamera* cam = driving(car);
  EXPECT_EQ(cam->snap, 1);
  EXPECT_EQ(gDrivingCameraOf(nodes.back()), cam);
  cam->drivingTarget = car;
  // A previous position far off to the side. While snap is set it must not pull on the result: x
  // still comes out as the car's 100.
  cam->m_afPreviousPosition[0] = -5000.0f;
  cam->Update(1.0f);
  EXPECT_EQ(cam->snap, 0);
  // Facing -Z, its forward vector is +Z.
  EXPECT_NEAR(cam->WantedPoint()[0], 100.0f, 0.01f);
  EXPECT_NEAR(cam->WantedPoint()[1], 300.0f, 0.01f);
  // 1000 behind the car's z of 50, which is the default distance; the 300 above is the default
  // height over the car's y of 0.
  EXPECT_NEAR(cam->WantedPoint()[2], 1050.0f, 0.01f);
}

TEST_F(DrivingCameraTest, ADistanceRateOfZeroKeepsTheDistanceFound) {
  CFWorldNode* car = placedNode(0.0f, 0.0f, 0.0f);
  CDrivingCamera* cam = driving(car, [](TECDrivingCameraParameters& s) { s.distanceSmoothing = 0.0f; });
  // This update uses up the snap, so the loop below tests the ordinary distance easing.
  cam->Update(1.0f);
  for (int f = 0; f < 10; ++f) {
    // The previous position is put back 400 behind the car before every update. Any rate above 0
    // would draw the wanted z from there towards the default 1000.
    cam->m_afPreviousPosition[0] = 0.0f;
    cam->m_afPreviousPosition[2] = 400.0f;
    cam->Update(1.0f);
    EXPECT_NEAR(cam->WantedPoint()[2], 400.0f, 0.5f);
  }
}

TEST_F(DrivingCameraTest, AWallBetweenTheCarAndTheCameraPointPutsTheCameraOnTheWall) {
  build({player_world::wall("Wall", 0.0f, 200.0f, 600.0f, 2000.0f, 1000.0f, 20.0f)});
  CFWorldNode* car = placedNode(0.0f, 0.0f, 0.0f);
  CDrivingCamera* cam = driving(car);
  cam->Update(1.0f);
  // The wall leaves the wanted point alone and moves the working position instead. The wall is
  // centred on z 600 and 20 thick, so its near face, where the camera ends, is at 600 - 10 = 590.
  EXPECT_NEAR(cam->WantedPoint()[2], 1000.0f, 0.01f);
  EXPECT_NEAR(cam->m_afWorkingPosition[2], 590.0f, 1.0f);
}

TEST_F(DrivingCameraTest, WithoutADrivingTargetItFollowsItsOwnTarget) {
  CFWorldNode* car = placedNode(300.0f, 0.0f, 0.0f);
  CDrivingCamera* cam = driving(car);
  // The helper sets the camera's own target but no driving target. The first Update copies the one
  // into the other, which is why the pointer is checked on both sides of it.
  ASSERT_EQ(cam->drivingTarget, nullptr);
  cam->Update(1.0f);
  EXPECT_EQ(cam->drivingTarget, car);
  EXPECT_NEAR(cam->WantedPoint()[0], 300.0f, 0.01f);
}

TEST_F(DrivingCameraTest, AFinishedAccuracyChangeIsGoneAndTheClassRatesAreKeptToFive) {
  CFWorldNode* car = placedNode(0.0f, 0.0f, 0.0f);
  CDrivingCamera* cam = driving(car, [](TECDrivingCameraParameters& s) {
    s.rotationSmoothing = 9.0f;
    s.distanceSmoothing = -2.0f;
  });
  EXPECT_FLOAT_EQ(cam->accuracy, 5.0f);
  EXPECT_FLOAT_EQ(cam->distanceRate, 0.0f);
  // Rise, hold and fall of 0.1 s each take about 18 frames. The limit of 30 leaves room for the
  // frames on which a phase changes, and Update itself drops the finished change.
  cam->ChangeAccuracy(0.1f, 0.1f, 0.1f, 2.0f);
  for (int f = 0; f < 30 && cam->lerpChange; ++f) cam->Update(1.0f);
  EXPECT_EQ(cam->lerpChange, nullptr);
}
}  // namespace
