// A flight level for the player: game type 3, a looped straight flight spline
// "Flight" of 100000 units along x ridden by the spline camera "FlyCam", the
// camera made active, and the player of level kind 3 (profile 0). A sound
// manager and a game progress stand in the level.
#pragma once
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineCamera.h"
#include "game/core/GameNew.h"
#include "game/core/CSFXManager.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "tests/cameras/spline_fixture.h"
#include "tests/support/fake_game_state.h"
#include "tests/support/player_world.h"

namespace flight {

/// A spline camera of the class's defaults riding the manager `spline`.
inline tools::WorldNode splineCamera(const std::string& name, const std::string& spline) {
  const tools::WorldClassRecord cls = player_world::classRecord(fSplineCameraDescriptor, [&](CFEntityClass* c) {
    fSplineCameraSettings(c)->splineNode.crc = tools::worldNameCrc(spline);
  });
  const float at[3] = {0.0f, 0.0f, 0.0f};
  return tools::worldCameraNode(name, "CSplineCamera", cls, at, tools::WorldCameraRecord{});
}

/// The spline camera's factory in place of the stand-in the runtime starts with.
inline void useSplineCamera() {
  splines::useBuiltSplineClasses();
  const uint32_t crc = bkStringCRC("CSplineCamera", 0);
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
    if (fRegisteredNodeFactories[i].classNameCrc == crc) fRegisteredNodeFactories[i].factory = NodeFactory_CSplineCamera;
}

struct FlightTest : player_world::PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    useSplineCamera();
    state = new FakeGameState();
  }
  void TearDown() override {
    if (gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager->m_pxActiveNode = nullptr;
    gameWorld->m_pxSFXManager = nullptr;
    delete sfx;
    delete state;
    PlayerWorldTest::TearDown();
  }
  /// The flight level with `more` nodes, the player of that level kind; the first frame sets flight up.
  void loadFlight(std::vector<tools::WorldNode> more = {}, int32_t levelKind = 3) {
    std::vector<tools::WorldNode> nodes = {
        splines::managerNode("Flight", splines::straight({0.0f, 100000.0f}), {"", "", 0}),
        splineCamera("FlyCam", "Flight")};
    for (tools::WorldNode& n : more) nodes.push_back(std::move(n));
    loadWorld("", MAINCHARACTER_FLIGHT, player_world::playerPad(), nodes, levelKind);
    spline = gSplineManagerOf(world->FindNodeByCrc(tools::worldNameCrc("Flight"), nullptr, 1));
    camera = gSplineCameraOf(world->FindNodeByCrc(tools::worldNameCrc("FlyCam"), nullptr, 1));
    ASSERT_NE(spline, nullptr);
    ASSERT_NE(camera, nullptr);
    sfx = new CSFXManager(gameWorld);
    gameWorld->m_pxSFXManager = sfx;
    if (!gameWorld->m_pxCameraManager) gameWorld->m_pxCameraManager = GAME_NEW CCameraManager(gameWorld);
    gameWorld->m_pxCameraManager->SwitchToCamera(camera, SWITCHCAM_CUT, 0, 0.0f, 0, 0, 0, 0, 0);
    playerFrame();
    playerFrame();
    ASSERT_EQ(snivvet->flight.spline, spline);
  }
  /// n frames of the player, the spline and the camera.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      CFSystem::timeRunningSeconds += CFSystem::deltaTSeconds;
      playerFrame();
    }
  }

  FakeGameState* state = nullptr;
  CSFXManager* sfx = nullptr;
  CSplineManager* spline = nullptr;
  CSplineCamera* camera = nullptr;
};

}  // namespace flight
