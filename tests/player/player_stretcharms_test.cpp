// The stretch arms: a free reach out over 0.4 s and back with a wiggle, the
// hand that shows from the fifth frame, an arm pulled back before it has a
// shape, and a pickup ahead fetched or, collected meanwhile, put back.
#include <cmath>

#include "display/primitive.h"
#include "framework/CFSystem.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/props/CPickup.h"
#include "game/props/CPickupManager.h"
#include "game/props/CRefPointGrappleTarget.h"
#include "kernel/maths/quaternion.h"
#include "tests/support/player_props.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct StretchArmsTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
    if (gameWorld) gameWorld->m_pxPickupManager = nullptr;
    pickup.RemoveEntry();
    PlayerWorldTest::TearDown();
  }
  void startWorld(const std::vector<tools::WorldNode>& bodies = {}) {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true, bodies);
    start();
    ground(true);
  }
  /// One frame of the state and the arms, as the player's update runs them.
  void frame() {
    snivvet->stateSystem.pendingState = nullptr;
    snivvet->states.StretchArms.Update();
    for (CStretchArm& arm : snivvet->arms) arm.Update();
  }
  const char* pending() const {
    return snivvet->stateSystem.pendingState ? snivvet->stateSystem.pendingState->name : "";
  }
  CountingPickup pickup;
};

TEST_F(StretchArmsTest, AFreeReachGoesOutOverFourTenthsOfASecondWigglesBackAndReturnsToMove) {
  startWorld();
  enter(&snivvet->states.StretchArms);
  EXPECT_EQ(snivvet->states.StretchArms.mode, STRETCHARMS_REACH);
  EXPECT_NE(snivvet->movementFlags & MOVEFLAG_SLOW_TURN, 0u);
  int out = 0;
  while (snivvet->arms[0].phase == STRETCHARM_EXTENDING && out < 60) {
    frame();
    ++out;
  }
  EXPECT_GE(out, 24);  // 0.4 s of 60ths, give or take the rounding
  EXPECT_LE(out, 25);
  EXPECT_EQ(snivvet->arms[1].phase, STRETCHARM_RETRACTING);
  const CStretchArm& right = snivvet->arms[0];
  EXPECT_NEAR(right.shape[right.frameIndex][STRETCHARM_POINTS - 1][2], 0.03f + 0.94f * 39.0f / 40.0f, 1e-3f);
  // Back within the wiggle's time and a little more, the wiggle swapping sides every frame.
  int back = 0, lastSign = right.wiggleSign;
  while (!*pending() && back < 60) {
    frame();
    ++back;
    if (right.phase == STRETCHARM_RETRACTING) {
      EXPECT_EQ(right.wiggleSign, -lastSign);
      lastSign = right.wiggleSign;
    }
  }
  EXPECT_GE(back, 15);
  EXPECT_LE(back, 25);
  EXPECT_STREQ(pending(), "Move");
  snivvet->movementFlags |= MOVEFLAG_SLOW_TURN;
  snivvet->Update();
  EXPECT_NE(snivvet->movementFlags & MOVEFLAG_SLOW_TURN, 0u);  // arms already in: the bit is not theirs
}

TEST_F(StretchArmsTest, TheHandShowsFromTheFifthFrame) {
  startWorld({fadingPillar("Hand", 0.0f, 500.0f, 0.0f, 2.0f, 2.0f, 2.0f)});
  CPropBase* hand = as<CPropBase>("Hand");
  ASSERT_NE(hand, nullptr);
  CStretchArm arm;
  arm.GlobalInit(nullptr, hand, nullptr, nullptr, 0);
  arm.StartArm(300.0f, nullptr, nullptr);
  for (int f = 1; f <= 6; ++f) {
    SCOPED_TRACE(f);
    arm.Update();
    EXPECT_EQ((hand->nodeFlags & FNODE_SHOWN) != 0, f >= 5);
  }
}

TEST_F(StretchArmsTest, AnArmPulledBackBeforeItHasAShapeIsBackAtOnce) {
  startWorld();
  CStretchArm arm(1);
  arm.StartArm(300.0f, nullptr, nullptr);
  arm.Retract();
  EXPECT_EQ(arm.Update(), 0);
  EXPECT_EQ(arm.phase, STRETCHARM_IDLE);
}

TEST_F(StretchArmsTest, APickupAheadIsFetchedAndOneCollectedMeanwhileGoesBack) {
  for (bool collected : {false, true}) {
    SCOPED_TRACE(collected);
    startWorld({fadingPillar("Gem", 0.0f, 0.0f, -200.0f, 2.0f, 2.0f, 2.0f)});
    CPickupManager manager(gameWorld);
    gameWorld->m_pxPickupManager = &manager;
    pickup.collections = 0;
    pickup.node = as<CFWorldNodeAdvanced>("Gem");
    ASSERT_NE(pickup.node, nullptr);
    manager.m_xActive.AddEntry(&pickup, 1);
    enter(&snivvet->states.StretchArms);
    CMainCharacterStateStretchArms& s = snivvet->states.StretchArms;
    EXPECT_EQ(s.mode, STRETCHARMS_FETCH);
    EXPECT_EQ(s.pickup, &pickup);
    EXPECT_EQ(snivvet->stretchArmsTarget, &pickup);
    EXPECT_EQ(pickup.StartCollection(), 0);  // the arms fetch it: no flight of its own
    EXPECT_EQ(snivvet->arms[0].target[2], -200.0f);
    while (snivvet->arms[0].phase != STRETCHARM_RETRACTING) frame();
    float* at = pickup.node->currentTransform->position;
    at[2] = -150.0f;  // carried some way
    if (collected) manager.m_xCollected.AddEntry(&pickup, 1);
    frame();
    EXPECT_EQ(at[2], collected ? -200.0f : -150.0f);
    EXPECT_EQ(s.pickup, collected ? nullptr : &pickup);
    // Leaving with the pickup still held collects it where it was.
    at[2] = -120.0f;
    enter(&snivvet->states.Move);
    EXPECT_EQ(pickup.collections, collected ? 0 : 1);
    EXPECT_EQ(at[2], collected ? -120.0f : -200.0f);
    EXPECT_EQ(snivvet->stretchArmsTarget, nullptr);
    pickup.RemoveEntry();
    gameWorld->m_pxPickupManager = nullptr;
    TearDown();
    SetUp();
  }
}
TEST_F(StretchArmsTest, AGrapplePointAheadIsSwungFromOnlyWhenGrantedAndAReleaseJustPastTheBottomJumps) {
  for (bool granted : {false, true}) {
    SCOPED_TRACE(granted);
    startWorld();
    CGrappleTargetManager manager;
    gameWorld->m_pxGrappleTargetManager = &manager;
    auto* target = static_cast<CRefPointGrappleTarget*>(NodeFactory_CRefPointGrappleTarget());
    ASSERT_NE(target, nullptr);
    target->currentTransform = bkNew(0x100D) CFTransform(0u);
    float f[4];
    snivvet->facingDirection(f);
    const float* from = snivvet->currentTransform->position;
    for (int k = 0; k < 3; ++k) target->currentTransform->position[k] = from[k] + 300.0f * f[k];
    target->currentTransform->position[1] = from[1] + 200.0f;
    // Its own forward axis along the line from the player: taken from side 0.
    bmVanillaQuatYRotation(target->currentTransform->rotation, std::atan2(f[0], f[2]));
    target->nodeFlags |= FNODE_ENABLED;
    manager.AddEntry(target, 1);
    snivvet->grantedMoves = granted ? 0xFFFFFFFFu : ~STRETCHARMS_SWING_MOVE;
    enter(&snivvet->states.StretchArms);
    CMainCharacterStateStretchArms& s = snivvet->states.StretchArms;
    if (!granted) {
      EXPECT_EQ(s.mode, STRETCHARMS_REACH);
    } else {
      EXPECT_EQ(s.mode, STRETCHARMS_APPROACH);
      EXPECT_EQ(s.grappleTarget, target);
      EXPECT_EQ(s.approachSide, 0);
      EXPECT_EQ(snivvet->movementFlags & MOVEFLAG_ENABLED, 0u);
      // The hands 25 either side of the point.
      const float* at = target->currentTransform->position;
      for (CStretchArm& arm : snivvet->arms) {
        EXPECT_EQ(arm.hasTarget, 1);
        const float d[3] = {arm.target[0] - at[0], arm.target[1] - at[1], arm.target[2] - at[2]};
        EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), STRETCHARMS_HAND_SPREAD, 0.01f);
      }
      for (int i = 0; i < 30; ++i)
        for (CStretchArm& arm : snivvet->arms) arm.Update();
      for (CStretchArm& arm : snivvet->arms) EXPECT_EQ(arm.phase, STRETCHARM_HOLDING);  // out and holding on
      // Swinging: the rope shortens toward the stretch length at 6 a 60th, and no release before the bottom.
      s.mode = STRETCHARMS_SWING;
      s.ropeLength = 400.0f;
      s.ropeTargetLength = 300.0f;
      s.ropeRate = STRETCHARMS_ROPE_RATE;
      s.swingAngle = 2.0f;
      s.swingRate = 0.01f;
      frame();
      EXPECT_FLOAT_EQ(s.ropeLength, 394.0f);
      EXPECT_STREQ(pending(), "");
      // Just past the bottom on its side: into Jump, falling, with the double jump, the arms coming back.
      s.swingAngle = -0.05f;
      frame();
      EXPECT_STREQ(pending(), "Jump");
      EXPECT_EQ(snivvet->stateSystem.changeParameter, MAINCHARACTER_CHANGE_FALL);
      EXPECT_EQ(snivvet->states.Jump.secondJumpAllowed, 1);
      for (CStretchArm& arm : snivvet->arms) EXPECT_EQ(arm.phase, STRETCHARM_RETRACTING);
      EXPECT_NE(snivvet->movementFlags & MOVEFLAG_KEEP_VERTICAL, 0u);
    }
    enter(&snivvet->states.Move);
    target->RemoveEntry();
    gameWorld->m_pxGrappleTargetManager = nullptr;
    target->Delete();
    TearDown();
    SetUp();
  }
}

TEST(StretchArmPlacement, TheArmRunsFromTheShoulderToTheTargetAndKeepsItsFrameWhereNoneCanBeMade) {
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  CStretchArm arm(0);
  const float target[4] = {0.0f, 100.0f, -200.0f, 1.0f};
  arm.StartArm(300.0f, target, nullptr);
  for (int i = 0; i < 30; ++i) arm.Update();  // out and holding on
  ASSERT_EQ(arm.phase, STRETCHARM_HOLDING);
  const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float shoulder[4] = {0.0f, 100.0f, 0.0f, 1.0f};
  arm.PreRenderUpdate(identity, shoulder);
  const float* tip = arm.world[arm.frameIndex][STRETCHARM_POINTS - 1];
  const float reach = arm.shape[arm.frameIndex][STRETCHARM_POINTS - 1][2];
  EXPECT_NEAR(tip[2], -200.0f * reach, 1.0f);
  EXPECT_NEAR(tip[1], 100.0f, 10.0f);
  float kept[4];
  for (int k = 0; k < 4; ++k) kept[k] = arm.rotation[k];
  // A target straight along the right vector, then one at the shoulder: the frame stays as it was.
  for (float x : {150.0f, 0.0f}) {
    SCOPED_TRACE(x);
    arm.target[0] = x, arm.target[1] = 100.0f, arm.target[2] = 0.0f;
    arm.PreRenderUpdate(identity, shoulder);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(arm.rotation[k], kept[k]) << k;
    }
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(arm.world[arm.frameIndex][STRETCHARM_POINTS - 1][k]));
  }
}

// An arm sent out 300 from a shoulder 100 up, six frames on: its last frames have a shape to draw.
void reachFromTheShoulder(CStretchArm& arm) {
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  arm.StartArm(300.0f, nullptr, nullptr);
  const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float shoulder[4] = {0.0f, 100.0f, 0.0f, 1.0f};
  for (int f = 0; f < 6; ++f) {
    arm.Update();
    arm.PreRenderUpdate(identity, shoulder);
  }
}

TEST(StretchArmDrawing, FourFramesNewestFirstTwoVerticesAPointHalvingAlphaAndFadedTrailEnds) {
  CStretchArm arm(0);
  reachFromTheShoulder(arm);
  const float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  _TBPrimVertex strip[2 * STRETCHARM_POINTS];
  for (int pass = 0; pass < 4; ++pass) {
    SCOPED_TRACE(pass);
    const int n = arm.BuildStrip(pass, up, strip);
    ASSERT_EQ(n, 2 * STRETCHARM_POINTS);
    const int alpha = 127 >> pass;  // 127, 63, 31, 15
    EXPECT_EQ(strip[n / 2].a, alpha);
    EXPECT_EQ(strip[0].a, pass == 0 ? alpha : 0);
    EXPECT_EQ(strip[n - 1].a, pass == 0 ? alpha : 0);
    EXPECT_EQ(strip[4].a, pass == 0 ? alpha : alpha * 4 / 10);
    EXPECT_EQ(strip[n / 2].ny, 1.0f);
    const float uv[][3] = {{0, 0.0f, 1.0f}, {1, 0.0f, 0.0f}, {2, 0.5f, 1.0f}, {3, 0.5f, 0.0f},
                           {float(n - 2), 1.0f, 1.0f}, {float(n - 1), 1.0f, 0.0f}};
    for (const auto& row : uv) {
      EXPECT_EQ(strip[int(row[0])].u, row[1]) << row[0];
      EXPECT_EQ(strip[int(row[0])].v, row[2]) << row[0];
    }
  }
  // A frame not yet drawn gives no strip.
  CStretchArm fresh(1);
  fresh.StartArm(300.0f, nullptr, nullptr);
  fresh.Update();
  EXPECT_EQ(fresh.BuildStrip(1, up, strip), 0);
}

// The strips are yellow, or dark olive while the progress's arm-colour bonus is set.
TEST(StretchArmDrawing, TheArmColourBonusGivesTheArmsTheirOwnColour) {
  CStretchArm arm(0);
  reachFromTheShoulder(arm);
  const float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  CGameProgress progress;
  CGameProgress* kept = g_globalData.m_pxGameProgress;
  g_globalData.m_pxGameProgress = &progress;
  _TBPrimVertex strip[2 * STRETCHARM_POINTS];
  struct Case {
    int32_t bonus;
    uint8_t r, g, b;
  } cases[] = {{0, 127, 127, 0}, {1, 60, 68, 42}};
  for (const Case& c : cases) {
    progress.m_bArmColourBonus = c.bonus;
    ASSERT_GT(arm.BuildStrip(0, up, strip), 0);
    EXPECT_EQ(strip[2].r, c.r) << c.bonus;
    EXPECT_EQ(strip[2].g, c.g) << c.bonus;
    EXPECT_EQ(strip[2].b, c.b) << c.bonus;
  }
  g_globalData.m_pxGameProgress = kept;
}
}  // namespace
}  // namespace player_world
