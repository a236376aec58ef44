// The side-on camera beside a player riding a spline: it stands off the
// spline's own direction at the player's point on it, and a jump pad turns
// that side with the jump's orientation.
#include <cmath>

#include "game/cameras/CCamera2_5D.h"
#include "game/core/GameNew.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeCamera.h"
#include "tests/cameras/spline_fixture.h"
#include "tests/support/player_world.h"

namespace {

struct SideOnSpline : player_world::PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    splines::useBuiltSplineClasses();
    // A spline along +z from (200, 0, 0): the camera's side is -x.
    loadWorld("", MAINCHARACTER_SPLINE_TRAVEL, player_world::playerPad(),
              {splines::managerNode("Track",
                                    splines::splineRecord({{200, 0, 0}, {200, 0, 1000}}, {{0, 1}}))});
    track = gSplineManagerOf(world->FindNodeByCrc(tools::worldNameCrc("Track"), nullptr, 1));
    ASSERT_NE(track, nullptr);
    giveLevelInformation()->splineTravelNode.node = track;
    if (!gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager = GAME_NEW CCameraManager(gameWorld);
    active = bkNew(0x100D) CFWorldNodeCamera();
    gameWorld->m_pxCameraManager->m_pxActiveNode = active;
    playerFrame();
    ASSERT_EQ(snivvet->splineTravel.manager, track);
    camera = GAME_NEW CCamera2_5D("CameraBase", 0xE0000000u);
    camera->SetTarget(snivvet);
  }
  void TearDown() override {
    delete camera;
    gameWorld->m_pxCameraManager->m_pxActiveNode = nullptr;
    delete active;
    PlayerWorldTest::TearDown();
  }
  /// The eye's offset from the track point, level.
  void side(float* out) {
    camera->SetCameraPosition(1.0f);
    for (int k = 0; k < 3; ++k) out[k] = camera->m_afWorkingPosition[k] - camera->m_afTrackPoint[k];
    out[1] = 0.0f;
  }
  CSplineManager* track = nullptr;
  CFWorldNodeCamera* active = nullptr;
  CCamera2_5D* camera = nullptr;
};

TEST_F(SideOnSpline, StandsOffTheSplinesDirectionAndTurnsWithAJumpPad) {
  // The player stands elsewhere: the camera keeps to its point on the spline.
  snivvet->currentTransform->position[0] = 900.0f;
  float s[4];
  side(s);
  EXPECT_NEAR(camera->m_afTrackPoint[0], 200.0f, 1e-3f);
  EXPECT_NEAR(camera->m_afTrackPoint[2], 0.0f, 1e-3f);
  EXPECT_NEAR(s[0], -1000.0f, 1e-2f);
  EXPECT_NEAR(s[2], 0.0f, 1e-2f);

  TSplineJumpPad& jump = snivvet->splineTravel.jump;
  const float alongX[4] = {1.0f, 0.0f, 0.0f, 1.0f}, alongZ[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  bmVanillaDirectionToQuat(jump.startOrientation, alongZ, 0.0f);
  bmVanillaDirectionToQuat(jump.endOrientation, alongX, 0.0f);
  jump.active = 1;
  jump.turnCamera = 1;
  for (float progress : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(progress);
    jump.progress = progress;
    float d[4];
    snivvet->splineTravel.TrackDirection(d);
    side(s);
    // The side is the jump's direction crossed with up, the distance long.
    EXPECT_NEAR(s[0], -d[2] * 1000.0f, 1e-2f);
    EXPECT_NEAR(s[2], d[0] * 1000.0f, 1e-2f);
  }
  float d0[4], d1[4];
  jump.progress = 0.0f;
  snivvet->splineTravel.TrackDirection(d0);
  jump.progress = 1.0f;
  snivvet->splineTravel.TrackDirection(d1);
  EXPECT_NEAR(std::fabs(d0[0] * d1[0] + d0[2] * d1[2]), 0.0f, 1e-3f) << "a quarter turn";
  // A launch that leaves the camera alone keeps the spline's way.
  jump.turnCamera = 0;
  jump.progress = 0.5f;
  snivvet->splineTravel.TrackDirection(d0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d0[k], snivvet->splineTravel.facing[k]);
  jump.active = 0;
}

}  // namespace
