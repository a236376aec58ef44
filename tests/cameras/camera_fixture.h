// A level's world mode over the game's class table with the cameras started,
// a world of scenery bodies read from a script, and game camera nodes made in
// its sector, each with a private class.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFSystem.h"
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/props/CPropBase.h"
#include "game/props/CTriggerBoxManager.h"
#include "game/script/fWorldTables.h"
#include "world/fNodeFactories.h"
#include "tests/support/log_capture.h"
#include "tests/simulation/simnode_fixture.h"

struct CameraWorldTest : simnode::SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    frShutdownRuntime();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    gInitCameras();
    gInitProps();
    // The runtime's start dropped the node classes registered after the engine's.
    for (const char* name : {"CTriggerBoxCameraHint", "CPropScenic", "CPropGameObject", "CChaseCameraNode"})
      frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    g_globalData.m_pxCurrentWorld = game;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    manager = game->m_pxCameraManager;
    if (!game->m_pxTriggerBoxManager) game->m_pxTriggerBoxManager = g_levelManagerHooks.createTriggerBoxManager();
    build({});
  }
  void TearDown() override {
    game->SetViewportCamera(nullptr, 0);
    // The classes are the test's: the nodes let go of them before the world frees the nodes.
    for (CCameraBaseNode* n : nodes) n->entityClass = n->m_pxEntityClass = nullptr;
    for (CFEntityClass* c : classes) fDestroyEntityClass(c);
    SimNodeTest::TearDown();
  }
  /// The world "World" of these nodes (simulations, bodies) and more beside them, running; the cameras go into its
  /// sector.
  void build(const std::vector<tools::WorldNode>& scenery, const std::vector<tools::WorldNode>& more = {}) {
    for (CCameraBaseNode* n : nodes) n->entityClass = n->m_pxEntityClass = nullptr;
    nodes.clear();
    tools::WorldNode physics = simnode::simulationNode("Physics");
    physics.children = scenery;
    std::vector<tools::WorldNode> nodes{physics};
    nodes.insert(nodes.end(), more.begin(), more.end());
    const std::string log = LogOf([&] { ASSERT_TRUE(load({nodes})); });
    ASSERT_EQ(log.find("ERROR"), std::string::npos) << log;
    world->state = FWORLDSTATE_RUNNING;
    sector = world->sectorTable[0];
  }
  /// A camera node in the world's sector with a private "Camera Base" class (or none), fixed up on the first pass.
  template <class Node = CCameraBaseNode, class Edit>
  Node* camera(Edit edit, const TFEntityClassDescriptor* descriptor = &fCameraBaseDescriptor) {
    auto* n = bkNew(0x100D) Node();
    sector->AttachSiblingNode(n, nullptr);
    n->currentTransform = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
    n->camera = n->CreateCamera();
    if (descriptor) {
      n->entityClass = fCreateEntityClass(descriptor);
      classes.push_back(n->entityClass);
      edit(*fCameraBaseSettings(n->entityClass));
    }
    n->PostLoadFixup(game, fFirstFixupPassNumber);
    nodes.push_back(n);
    return n;
  }
  CCameraBaseNode* camera() {
    return camera([](TECCameraBaseParameters&) {});
  }
  /// A plain node at (x, y, z) in the sector, turned as the identity (facing -Z).
  CFWorldNode* placedNode(float x, float y, float z) {
    auto* n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    const float at[4] = {x, y, z, 1.0f};
    n->currentTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
    sector->AttachSiblingNode(n, nullptr);
    return n;
  }
  CCameraBaseNode* classless() {
    return camera([](TECCameraBaseParameters&) {}, nullptr);
  }

  CGameMode_World* game = nullptr;
  CFWorldSector* sector = nullptr;
  CCameraManager* manager = nullptr;
  std::vector<CCameraBaseNode*> nodes;
  std::vector<CFEntityClass*> classes;
};
