// The effects' world with spline managers read from its script and a camera
// node the level's camera manager holds active: for the effects that follow
// or are shaped by game splines.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineManager.h"
#include "nodes/CFWorldNodeCamera.h"
#include "tests/cameras/spline_fixture.h"
#include "tests/support/effects_fixture.h"

struct SplineEffectsTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    splines::useBuiltSplineClasses();
  }
  void TearDown() override {
    if (cameraNode) cameraNode->camera = nullptr;  // the fixture's camera
    if (ownManager) {
      game->m_pxCameraManager = nullptr;
      delete ownManager;
    }
    EffectsWorldTest::TearDown();
  }
  /// Loads these nodes; no error logged.
  void loadNodes(const std::vector<tools::WorldNode>& nodes) {
    std::string log;
    ASSERT_TRUE(load(nodes, &log)) << log;
    ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
    world->state = FWORLDSTATE_RUNNING;
  }
  CSplineManager* spline(const std::string& name) {
    return gSplineManagerOf(world->FindNodeByCrc(tools::worldNameCrc(name), nullptr, 1));
  }
  /// The level's camera manager holds a camera node over the fixture's camera.
  void activateCamera() {
    if (!game->m_pxCameraManager) game->m_pxCameraManager = ownManager = new CCameraManager(game);
    cameraNode = bkNew(0x100D) CFWorldNodeCamera();
    world->globalSector->AttachSiblingNode(cameraNode, nullptr);
    cameraNode->camera = camera;
    game->m_pxCameraManager->m_pxActiveNode = cameraNode;
  }
  void cameraAt(float x, float y, float z) {
    const float from[4] = {x, y, z, 1.0f}, to[4] = {x + 100.0f, y, z, 1.0f};
    placeCamera(from, to);
  }
  CCameraManager* ownManager = nullptr;
  CFWorldNodeCamera* cameraNode = nullptr;
};
