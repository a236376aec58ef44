// The chase camera on the player's character, read from a world script: the
// player's stick turns it while camera control is held and the reticule lets
// it; a hint box over the player draws it in, through the pillar between
// them, which fades.
#include <cmath>

#include "game/cameras/CCameraManager.h"
#include "game/cameras/CChaseCamera.h"
#include "game/cameras/ReticuleHooks.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/core/PowLookUpTables.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CPropBase.h"
#include "kernel/maths/angle.h"
#include "tests/support/player_world.h"

namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";
uint32_t g_reticuleFlags = RETICULE_CAMERACONTROL;
uint32_t g_reticuleSet = 0, g_reticuleCleared = 0;
float g_reticuleValues[2] = {};

struct ChasePlayer : player_world::PlayerWorldTest {
  void SetUp() override {
    gInitCameras();
    PlayerWorldTest::SetUp();
    PowLookUpTablesInit();
    g_reticuleHooks.isReticule = [](CFWorldNode*) { return 1; };
    g_reticuleHooks.displayFlags = [](CFWorldNode*) { return g_reticuleFlags; };
    g_reticuleHooks.changeDisplayFlags = [](CFWorldNode*, uint32_t set, uint32_t clear) {
      g_reticuleSet = set;
      g_reticuleCleared = clear;
    };
    g_reticuleHooks.setDisplayValues = [](CFWorldNode*, float first, float second) {
      g_reticuleValues[0] = first;
      g_reticuleValues[1] = second;
    };
  }
  void TearDown() override {
    g_reticuleHooks = {};
    gameWorld->SetViewportCamera(nullptr, 0);
    PlayerWorldTest::TearDown();
  }
  /// The player, the chase camera "Chase" behind it (cut to) and the reticule; more nodes and bodies beside.
  CChaseCamera* load(std::vector<tools::WorldNode> more = {}, const std::vector<tools::WorldNode>& bodies = {}) {
    tools::WorldNode reticule;
    reticule.name = "dpd-reticule";
    more.push_back(player_world::chaseCamera("Chase", "Snivvet", {0.0f, 200.0f, 500.0f}));
    more.push_back(reticule);
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, player_world::playerPad(), more, 0, true, bodies);
    start();
    auto* node = static_cast<CFWorldNodeCamera*>(this->node("Chase"));
    gameWorld->m_pxCameraManager->SwitchToCamera(node, SWITCHCAM_CUT, 0, 0.0f, 0, 0, 0, 0, 0);
    return static_cast<CChaseCamera*>(CCameraBase::OfNode(node));
  }
  float yawAfter(CChaseCamera* c, int frames) {
    for (int i = 0; i < frames; ++i) {
      c->Input(1.0f);
      c->Update(1.0f);
    }
    return c->m_fCurrentYaw;
  }
};

TEST_F(ChasePlayer, ThePlayersStickTurnsTheCameraWhileCameraControlIsHeld) {
  CChaseCamera* c = load();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_pxTarget, snivvet);
  EXPECT_EQ(c->m_pxSecondaryNode, snivvet);
  ASSERT_EQ(c->m_pxReticule, node("dpd-reticule"));
  // Hidden at fix-up; the camera leaving the screen hides it, on screen it follows the pointer and shows.
  EXPECT_EQ(c->m_pxReticule->nodeFlags & FNODE_SHOWN, 0u);
  c->UnsetAsCurrentCamera();
  EXPECT_EQ(g_reticuleSet, RETICULE_HIDDEN);
  EXPECT_EQ(g_reticuleValues[0], 0.0f);
  EXPECT_EQ(g_reticuleValues[1], 128.0f);
  c->SetAsCurrentCamera();
  EXPECT_EQ(g_reticuleSet, RETICULE_FOLLOWPOINTER);
  EXPECT_EQ(g_reticuleCleared, RETICULE_HIDDEN);
  const float start = c->m_fCurrentYaw;
  channel(0)->value = 16380;  // half right
  EXPECT_NEAR(yawAfter(c, 10), start, 1e-4f);  // camera control not held: the stick only walks
  channel(11)->value = 1;
  const float turned = yawAfter(c, 10);
  EXPECT_NE(c->m_unChaseFlags & CHASE_MANUALRIGHT, 0u);
  EXPECT_GT(std::fabs(bmVanillaFindShortestAngleSigned(start, turned)), 0.05f);
  g_reticuleFlags = 0;  // the reticule takes the stick back
  c->Input(1.0f);
  EXPECT_EQ(c->m_unChaseFlags & CHASE_MANUALDIRECTIONS, 0u);
  g_reticuleFlags = RETICULE_CAMERACONTROL;
}

TEST_F(ChasePlayer, AHintBoxDrawsTheCameraInThroughAPillarThatFades) {
  TECTriggerBoxCameraHintParameters hint{};
  hint.turnSpeed = 1;
  hint.setDistance = 1;
  hint.distance = 200.0f;
  CChaseCamera* c = load({player_world::hintBox("Hint", {0.0f, 0.0f, 0.0f}, 100.0f, hint)},
                         {player_world::fadingPillar("Pillar", 0, 150, 300, 400, 600, 20)});
  ASSERT_NE(c, nullptr);
  CPropBase* pillar = gPropBaseOf(node("Pillar"));
  ASSERT_NE(pillar, nullptr);
  ASSERT_GT(c->m_afCurrentPosition[2], 320.0f);  // behind the pillar: it did not stop the reset
  CTriggerBoxManager* boxes = gameWorld->m_pxTriggerBoxManager;
  ASSERT_NE(boxes, nullptr);
  for (int i = 0; i < 90; ++i) {
    boxes->Update();
    c->Update(1.0f);
  }
  EXPECT_EQ(c->m_unChaseFlags & CHASE_LOSLOST, 0u);
  const float dx = c->m_afIdealPosition[0] - c->m_afRawTracking[0];
  const float dz = c->m_afIdealPosition[2] - c->m_afRawTracking[2];
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 200.0f, 10.0f);
  // The camera is in front of the pillar now; while it was behind, the pillar faded.
  EXPECT_LT(c->m_afCurrentPosition[2], 290.0f);
  EXPECT_EQ(pillar->fade->cameraFadeRequested, 1);
}

// A camera fade holds a prop at the floor's 0.15; while the active camera's class stops prop fades, a prop
// (and a grapple target's restore) shows its actor alpha whatever the camera fade says.
TEST_F(ChasePlayer, ACameraWhoseClassStopsPropFadesLeavesPropsAtTheirActorAlpha) {
  load();
  TECCameraBaseParameters* chase = fCameraBaseSettings(node("Chase")->entityClass);
  ASSERT_NE(chase, nullptr);
  struct Case {
    uint8_t noPropFade;
    float actorAlpha, cameraFactor, shown;
  };
  for (const Case& c : {Case{0, 1.0f, 0.0f, 0.15f}, Case{0, 1.0f, 0.5f, 0.575f}, Case{0, 0.1f, 0.0f, 0.1f},
                        Case{1, 1.0f, 0.0f, 1.0f}, Case{1, 0.5f, 0.0f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << int(c.noPropFade) << " " << c.actorAlpha << " " << c.cameraFactor);
    chase->noPropFade = c.noPropFade;
    EXPECT_NEAR(PropCameraFadedAlpha(c.actorAlpha, c.cameraFactor), c.shown, 1e-6f);
  }
  chase->noPropFade = 0;
}
}  // namespace
