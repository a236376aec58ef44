// The camera manager: cuts, the previous node, one-shot cameras and their
// return, the hold mask with the projectiles a held player ends, and switches that would recurse without end.
#include <string>

#include "game/props/CProjectileManager.h"
#include "simulation/body.h"
#include "tests/cameras/camera_fixture.h"
#include "tests/support/player_world.h"

namespace {
using Manager = CameraWorldTest;

// A one-shot camera of `time` seconds that returns by a cut.
auto oneShot(float time) {
  return [=](TECCameraBaseParameters& s) {
    s.oneShot = 1;
    s.oneShotTime = time;
    s.returnSwitchType = 0;
  };
}

// Its return node, set once the class's node values have been resolved at fix-up.
void returnTo(CCameraBaseNode* n, CFWorldNode* back) {
  fCameraBaseSettings(n->entityClass)->returnToNode = 1;
  fCameraBaseSettings(n->entityClass)->returnNode.node = back;
}

TEST_F(Manager, ACutMakesTheNodeActiveAndReturnsTheOneBefore) {
  CCameraBaseNode* a = camera();
  CCameraBaseNode* b = camera();
  EXPECT_EQ(manager->SwitchToCamera(nullptr, 0, 0, 1.0f, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(manager->SwitchToCamera(a, 0, 0, 1.0f, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(manager->GetActiveCamera(), a);
  EXPECT_EQ(game->viewports[0].cameraNode, a);
  EXPECT_NE(a->nodeFlags & FNODE_ENABLED, 0u);
  EXPECT_NE(a->m_pxCamera->m_unCameraFlags & CAMERABASE_CURRENT, 0u);
  EXPECT_EQ(manager->SwitchToCamera(b, 1, 0, 1.0f, 0, 0, 0, 0, 0), a);  // no transition camera: a cut
  EXPECT_EQ(manager->GetActiveCamera(), b);
  EXPECT_EQ(manager->m_pxPreviousNode, a);
  EXPECT_EQ(a->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
  EXPECT_EQ(a->pollingFlags & FPOLL_UPDATE, 0u);
  EXPECT_NE(b->pollingFlags & FPOLL_UPDATE, 0u);
  EXPECT_EQ(a->m_pxCamera->m_unCameraFlags & CAMERABASE_CURRENT, 0u);
}

TEST_F(Manager, OtherSwitchTypesChangeOnlyThePreviousNode) {
  CCameraBaseNode* a = camera();
  CCameraBaseNode* b = camera(oneShot(2.0f));
  manager->SwitchToCamera(a, 0, 0, 1.0f, 0, 0, 0, 0, 0);
  for (int type : {2, -1}) {
    manager->m_pxPreviousNode = nullptr;
    manager->m_boChangedThisFrame = 0;
    EXPECT_EQ(manager->SwitchToCamera(b, type, 0, 1.0f, 0, 0, 0, 0, 0), a);
    EXPECT_EQ(manager->GetActiveCamera(), a);
    EXPECT_EQ(manager->m_pxPreviousNode, a);
    EXPECT_EQ(manager->m_boChangedThisFrame, 0);
    EXPECT_EQ(manager->m_fOneShotTimeLeft, 2.0f);  // the one-shot's time is taken all the same
    EXPECT_EQ(manager->m_boOneShotRunning, 0);
  }
  // A direct switch to the active node cuts to it again.
  manager->m_boChangedThisFrame = 0;
  EXPECT_EQ(manager->SwitchToCamera(a, 0, 0, 1.0f, 0, 0, 0, 0, 0), a);
  EXPECT_EQ(manager->m_boChangedThisFrame, 1);
}

TEST_F(Manager, AOneShotOfTimeZeroReturnsWithinTheCall) {
  CCameraBaseNode* a = camera();
  CCameraBaseNode* shot = camera(oneShot(0.0f));
  manager->SwitchToCamera(a, 0, 0, 1.0f, 0, 0, 0, 0, 0);
  EXPECT_EQ(manager->SwitchToCamera(shot, 0, 0, 1.0f, 0, 0, 0, 0, 0), a);
  EXPECT_EQ(manager->GetActiveCamera(), a);
  EXPECT_EQ(manager->m_pxPreviousNode, shot);  // the nested return switch began on the one-shot
  EXPECT_EQ(manager->m_boOneShotRunning, 0);
}

TEST_F(Manager, AOneShotCountsDownAndReturnsToItsReturnNode) {
  CCameraBaseNode* a = camera();
  CCameraBaseNode* home = camera();
  CCameraBaseNode* shot = camera(oneShot(0.06f));
  returnTo(shot, home);
  manager->SwitchToCamera(a, 0, 0, 1.0f, 0, 0, 0, 0, 0);
  manager->SwitchToCamera(shot, 0, 0, 1.0f, 0, 0, 0, 0, 0);
  EXPECT_EQ(manager->m_boOneShotRunning, 1);
  game->Update_Main();
  game->Update_Main();
  EXPECT_EQ(manager->GetActiveCamera(), shot);  // the cut and two frames: 3/60 s of 0.06 s
  game->Update_Main();
  game->Update_Main();
  EXPECT_EQ(manager->GetActiveCamera(), home);
  EXPECT_EQ(manager->m_pxPreviousNode, shot);
  // A node without a class never counts down.
  CCameraBaseNode* plain = classless();
  manager->SwitchToCamera(plain, 0, 0, 1.0f, 0, 0, 0, 0, 0);
  EXPECT_EQ(manager->m_boOneShotRunning, 0);
}

TEST_F(Manager, OneShotsReturningToThemselvesOrEachOtherWaitAFrame) {
  for (int pair = 0; pair < 2; ++pair) {
    SCOPED_TRACE(pair ? "two returning to each other" : "one returning to itself");
    CCameraBaseNode* first = camera(oneShot(0.0f));
    CCameraBaseNode* second = pair ? camera(oneShot(0.0f)) : first;
    returnTo(first, second);
    returnTo(second, first);
    std::string log = LogOf([&] { manager->SwitchToCamera(first, 0, 0, 1.0f, 0, 0, 0, 0, 0); });
    EXPECT_EQ(manager->m_nSwitchDepth, 0);
    EXPECT_EQ(manager->m_boPending, 1);
    const int logged = pair ? 0 : 1;  // logged once for the run
    EXPECT_EQ(log.find("switches nested too deep") != std::string::npos ? 1 : 0, logged) << log;
    log = LogOf([&] { game->Update_Main(); });  // the waiting switch runs, and waits again
    EXPECT_EQ(log.find("nested too deep"), std::string::npos);
    EXPECT_EQ(manager->m_boPending, 1);
    EXPECT_TRUE(manager->GetActiveCamera() == first || manager->GetActiveCamera() == second);
    manager->m_boPending = 0;
  }
}

struct THoldCase {
  uint32_t holds;
  uint32_t mask;
};
constexpr THoldCase kHolds[] = {
    {0, 0xFFFFFFFFu},
    {CAMERAHOLD_SIMULATION | CAMERAHOLD_PLAYER, 0xFFFFFFFFu},  // without apply holds nothing is held
    {CAMERAHOLD_APPLY, 0xF0000000u},
    {CAMERAHOLD_APPLY | CAMERAHOLD_SIMULATION, 0x70000000u},
    {CAMERAHOLD_APPLY | CAMERAHOLD_PLAYER, 0xD0000000u},
    {CAMERAHOLD_APPLY | CAMERAHOLD_CHARACTERS, 0xB0000000u},
    {CAMERAHOLD_APPLY | CAMERAHOLD_SPLINES, 0xE0000000u},
    {CAMERAHOLD_APPLY | CAMERAHOLD_SIMULATION | CAMERAHOLD_PLAYER | CAMERAHOLD_CHARACTERS | CAMERAHOLD_SPLINES, 0},
};

// Holding the player also ends every live projectile, of every kind.
TEST_F(Manager, TheActiveCamerasHoldFlagsMakeTheHoldMask) {
  CProjectileManager projectiles;
  g_globalData.m_pxProjectileManager = &projectiles;
  CPropProjectile shots[2];
  shots[1].kind = 9;
  for (const THoldCase& c : kHolds) {
    SCOPED_TRACE(c.holds);
    for (CPropProjectile& shot : shots) shot.nodeFlags |= FNODE_ENABLED;  // in play
    projectiles.m_axActive[0].AddEntry(&shots[0], 1);
    projectiles.m_axActive[9].AddEntry(&shots[1], 1);
    CCameraBaseNode* n = camera();
    n->m_pxCamera->m_unHoldFlags = c.holds;
    game->m_unActiveMask = 0x12345678u;
    manager->ActivateCamera(n);
    EXPECT_EQ(game->m_unActiveMask, c.mask);
    const bool ended = !(c.mask & CAMERA_RUN_PLAYER);
    EXPECT_EQ(projectiles.FirstActive(0) == nullptr, ended);
    EXPECT_EQ(projectiles.FirstActive(9) == nullptr, ended);
    EXPECT_EQ(projectiles.m_axFree[9].count, ended ? 1 : 0);
    for (CPropProjectile& s : shots) s.RemoveEntry();
  }
  g_globalData.m_pxProjectileManager = nullptr;
  // A node without a game camera releases every hold; the cutscene lock keeps the mask as it is.
  auto* plain = bkNew(0x100D) CFWorldNodeCamera();
  sector->AttachSiblingNode(plain, nullptr);
  manager->ActivateCamera(plain);
  EXPECT_EQ(game->m_unActiveMask, 0xFFFFFFFFu);
  game->m_boHoldLocked = 1;
  manager->ActivateCamera(nodes[1]);
  EXPECT_EQ(game->m_unActiveMask, 0xFFFFFFFFu);
  game->m_boHoldLocked = 0;
}

TEST_F(Manager, HeldSimulationStopsEveryPropsBodies) {
  tools::WorldSimBodyClass crate;
  tools::WorldNode n = simnode::bodyNode("Crate", crate, 0, 100, 0);
  n.entityClass = player_world::classRecord(fGameObjectDescriptor, [](CFEntityClass*) {});
  n.className = "CPropGameObject";
  build({n});
  _TBBody* body = object("Crate")->body;
  ASSERT_NE(body, nullptr);
  struct {
    uint32_t holds;
    bool stopped;
  } cases[] = {{CAMERAHOLD_APPLY | CAMERAHOLD_PLAYER, false}, {CAMERAHOLD_APPLY | CAMERAHOLD_SIMULATION, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holds);
    body->velocity[0] = 30.0f;
    CCameraBaseNode* held = camera();
    held->m_pxCamera->m_unHoldFlags = c.holds;
    manager->ActivateCamera(held);
    EXPECT_EQ(body->velocity[0] == 0.0f, c.stopped);
  }
}

TEST_F(Manager, TheClassesHoldValuesReachTheCamera) {
  CCameraBaseNode* n = camera([](TECCameraBaseParameters& s) {
    s.holdWorld = 1;
    s.holdObjects = 0;
    s.holdPlayer = 3;  // only the low bit counts
    s.holdEnemies = 2;
    s.keepRoomSettings = 1;
  });
  EXPECT_EQ(n->m_pxCamera->m_unHoldFlags, CAMERAHOLD_APPLY | CAMERAHOLD_PLAYER | CAMERAHOLD_SPLINES);
  manager->ActivateCamera(n);
  EXPECT_EQ(game->m_unActiveMask, 0xC0000000u);  // the player and the splines held
  EXPECT_EQ(g_globalData.m_boSkipRequiredSectors, 1);
}
}  // namespace
