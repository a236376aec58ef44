// The player set up for spline travel: nothing happens while no camera is
// active; once one is, the level's spline manager runs and the player starts
// at its start, and the player's motion along it drives its time.
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameManagers.h"
#include "game/core/GameNew.h"
#include "nodes/CFWorldNodeCamera.h"
#include "tests/cameras/spline_fixture.h"
#include "tests/support/player_world.h"

namespace {

struct PlayerSplineTravel : player_world::PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    splines::useBuiltSplineClasses();
    loadWorld("", MAINCHARACTER_SPLINE_TRAVEL, player_world::playerPad(),
              {splines::managerNode("Track", splines::straight({500.0f, 1500.0f}))});
    track = gSplineManagerOf(world->FindNodeByCrc(tools::worldNameCrc("Track"), nullptr, 1));
    ASSERT_NE(track, nullptr);
    giveLevelInformation()->splineTravelNode.node = track;
    if (!gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager = GAME_NEW CCameraManager(gameWorld);
  }
  void TearDown() override {
    if (gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager->m_pxActiveNode = nullptr;
    delete camera;
    PlayerWorldTest::TearDown();
  }
  CSplineManager* track = nullptr;
  CFWorldNodeCamera* camera = nullptr;
};

TEST_F(PlayerSplineTravel, WaitsForAnActiveCameraThenRidesTheLevelSpline) {
  const float start[3] = {snivvet->currentTransform->position[0], snivvet->currentTransform->position[1],
                          snivvet->currentTransform->position[2]};
  for (int i = 0; i < 3; ++i) playerFrame();
  EXPECT_EQ(snivvet->InitSplineTravelLevel(), 0);
  EXPECT_EQ(snivvet->splineTravel.manager, nullptr);
  EXPECT_FALSE(track->nodeFlags & FNODE_ENABLED);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(snivvet->currentTransform->position[k], start[k]);

  camera = bkNew(0x100D) CFWorldNodeCamera();
  gameWorld->m_pxCameraManager->m_pxActiveNode = camera;
  playerFrame();
  EXPECT_EQ(snivvet->splineTravel.manager, track);
  EXPECT_EQ(snivvet->splineTravelCamera, camera);
  EXPECT_TRUE(track->nodeFlags & FNODE_ENABLED);
  EXPECT_NEAR(snivvet->currentTransform->position[0], 500.0f, 1e-3f);
}

}  // namespace
