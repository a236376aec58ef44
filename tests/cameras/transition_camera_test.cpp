// The transition camera: its blend curves, a blended switch through the
// manager (the transition node active meanwhile, the destination after the
// step that completes it), the blended view and field of view, one-shot
// countdowns that start at the blend's end, the blend's holds, and the
// switches that cut instead.
#include <cmath>

#include "game/cameras/CTransitionCamera.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "tests/cameras/camera_fixture.h"

namespace {
struct Transition : CameraWorldTest {
  void SetUp() override {
    CameraWorldTest::SetUp();
    blender = camera<CTransitionCameraNode>([](TECCameraBaseParameters&) {}, &fTransitionCameraDescriptor);
  }
  /// A camera node at (x, 0, 0) with its field of view.
  CCameraBaseNode* at(float x, float fov) {
    CCameraBaseNode* n = camera();
    n->m_pxCamera->transform->position[0] = x;
    n->m_pxCamera->m_fLastAppliedFov = fov;
    return n;
  }
  /// One blend frame of `seconds`.
  void step(float seconds) {
    CFSystem::deltaTSeconds = seconds;
    blender->TransitionCamera()->Update(1.0f);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
  }
  CTransitionCameraNode* blender = nullptr;
};
}  // namespace

TEST(BlendCurves, EachMethodEasesAsItSays) {
  constexpr float kPi = 3.1415927f;
  struct Case {
    int method;
    float u, factor;
  } cases[] = {
      {0, 0.0f, 0.0f},  {0, 0.5f, 0.5f},  {0, 1.0f, 1.0f},  {3, 0.25f, 0.5f * (1.0f - std::cos(kPi * 0.25f))},
      {1, 0.5f, 1.0f - std::cos(kPi * 0.25f)},              {2, 0.5f, std::sin(kPi * 0.25f)},
      {4, 0.5f, 0.5f},  {4, 0.25f, 0.5f * std::sin(kPi * 0.25f)}, {4, 0.75f, 1.0f - 0.5f * std::sin(kPi * 0.75f)},
      {5, 0.1f, 1.0f},  {-1, 0.1f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_NEAR(gBlendFactor(c.method, c.u), c.factor, 1e-6f);
  }
  EXPECT_FLOAT_EQ(gBlendFactor(4, 0.5f), gBlendFactor(4, 0.5000001f));  // 0.5 from both sides
}

// The first transition node fixed up is the manager's; a second one is not used.
TEST_F(Transition, TheFirstTransitionNodeIsTheManagers) {
  EXPECT_EQ(manager->m_pxTransitionNode, blender);
  camera<CTransitionCameraNode>([](TECCameraBaseParameters&) {}, &fTransitionCameraDescriptor);
  EXPECT_EQ(manager->m_pxTransitionNode, blender);
}

// During the blend the transition node is active and moves from the one view to the other along the curve, its
// field of view between the two; the step after the one that reaches the end activates the destination.
TEST_F(Transition, ABlendRunsThroughTheTransitionCamera) {
  CCameraBaseNode* from = at(0.0f, 60.0f);
  CCameraBaseNode* to = at(1000.0f, 40.0f);
  manager->ActivateCamera(from);
  EXPECT_EQ(manager->SwitchToCamera(to, SWITCHCAM_BLEND, 0, 1.0f, 0, 0, 0, 0, 0), from);
  EXPECT_EQ(manager->GetActiveCamera(), blender);
  EXPECT_EQ(manager->m_pxBlendDestination, to);
  CTransitionCamera* t = blender->TransitionCamera();
  t->Activate();  // as the camera context does for the viewport's new camera
  ASSERT_EQ(t->m_boRunning, 1);
  EXPECT_FLOAT_EQ(t->m_fLastAppliedFov, 60.0f);
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    step(0.25f);
    const float b = gBlendFactor(0, 0.25f * float(k));
    EXPECT_NEAR(t->transform->position[0], 1000.0f * b, 0.01f);
    EXPECT_NEAR(t->m_fLastAppliedFov, 60.0f * (1.0f - b) + 40.0f * b, 1e-4f);
    EXPECT_EQ(manager->GetActiveCamera(), blender);
  }
  EXPECT_EQ(t->m_boFinished, 1);
  step(0.25f);
  EXPECT_EQ(manager->GetActiveCamera(), to);
  EXPECT_EQ(t->m_boRunning, 0);
  EXPECT_EQ(t->m_pxFromNode, nullptr);
}

// A blend of no time, or of a curve that is no curve, completes on its first step; the destination follows a
// step later.
TEST_F(Transition, ABlendOfNoTimeEndsOnItsFirstStep) {
  struct Case {
    int method;
    float time;
  } cases[] = {{0, 0.0f}, {5, 2.0f}, {-1, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    CCameraBaseNode* from = at(0.0f, 60.0f);
    CCameraBaseNode* to = at(500.0f, 60.0f);
    manager->ActivateCamera(from);
    manager->SwitchToCamera(to, SWITCHCAM_BLEND, c.method, c.time, 0, 0, 0, 0, 0);
    blender->TransitionCamera()->Activate();
    step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(blender->TransitionCamera()->transform->position[0], 500.0f);
    EXPECT_EQ(manager->GetActiveCamera(), blender);
    step(1.0f / 60.0f);
    EXPECT_EQ(manager->GetActiveCamera(), to);
  }
}

// A one-shot camera blended in counts only from the blend's end.
TEST_F(Transition, AOneShotBlendedInCountsFromTheBlendsEnd) {
  CCameraBaseNode* from = at(0.0f, 60.0f);
  CCameraBaseNode* shot = camera([](TECCameraBaseParameters& s) {
    s.oneShot = 1;
    s.oneShotTime = 5.0f;
  });
  manager->ActivateCamera(from);
  manager->SwitchToCamera(shot, SWITCHCAM_BLEND, 0, 0.5f, 0, 0, 0, 0, 0);
  EXPECT_EQ(manager->m_boOneShotRunning, 0);
  blender->TransitionCamera()->Activate();
  for (int k = 0; k < 3 && manager->GetActiveCamera() != shot; ++k) step(0.5f);
  EXPECT_EQ(manager->GetActiveCamera(), shot);
  EXPECT_EQ(manager->m_boOneShotRunning, 1);
  EXPECT_FLOAT_EQ(manager->m_fOneShotTimeLeft, 4.5f);  // the one step run at the hand-over, of its frame's time
}

// The five switches are the transition camera's holds while it blends: holding the player clears its bit.
TEST_F(Transition, TheBlendsHoldsMakeTheHoldMask) {
  CCameraBaseNode* from = at(0.0f, 60.0f);
  CCameraBaseNode* to = at(100.0f, 60.0f);
  manager->ActivateCamera(from);
  manager->SwitchToCamera(to, SWITCHCAM_BLEND, 0, 1.0f, 1, 0, 1, 0, 3);
  EXPECT_EQ(blender->TransitionCamera()->m_unHoldFlags, CAMERAHOLD_APPLY | CAMERAHOLD_PLAYER | CAMERAHOLD_SPLINES);
  EXPECT_EQ(game->m_unActiveMask, CAMERA_RUN_OBJECTS | CAMERA_RUN_ENEMIES);
}

// A blend that could not run cuts: from no camera, or to a node without a game camera's view.
TEST_F(Transition, ABlendWithoutBothViewsCuts) {
  CCameraBaseNode* to = at(100.0f, 60.0f);
  manager->SwitchToCamera(to, SWITCHCAM_BLEND, 0, 1.0f, 0, 0, 0, 0, 0);  // nothing active yet
  EXPECT_EQ(manager->GetActiveCamera(), to);
  auto* plain = bkNew(0x100D) CFWorldNodeCamera();
  sector->AttachSiblingNode(plain, nullptr);
  manager->SwitchToCamera(plain, SWITCHCAM_BLEND, 0, 1.0f, 0, 0, 0, 0, 0);
  EXPECT_EQ(manager->GetActiveCamera(), plain);
  // Back from it: no view to blend from.
  manager->SwitchToCamera(to, SWITCHCAM_BLEND, 0, 1.0f, 0, 0, 0, 0, 0);
  EXPECT_EQ(manager->GetActiveCamera(), to);
}

// The blended field of view is taken from the two cameras' last applied values each step, so a destination
// whose field of view changes during the blend is followed.
TEST_F(Transition, TheBlendedFieldOfViewFollowsTheDestinationsChanges) {
  CCameraBaseNode* from = at(0.0f, 60.0f);
  CCameraBaseNode* to = at(1000.0f, 40.0f);
  manager->ActivateCamera(from);
  manager->SwitchToCamera(to, SWITCHCAM_BLEND, 0, 1.0f, 0, 0, 0, 0, 0);
  CTransitionCamera* t = blender->TransitionCamera();
  t->Activate();
  step(0.5f);
  EXPECT_NEAR(t->m_fLastAppliedFov, 50.0f, 1e-4f);
  to->m_pxCamera->m_fLastAppliedFov = 80.0f;
  step(0.25f);
  const float b = gBlendFactor(0, 0.75f);
  EXPECT_NEAR(t->m_fLastAppliedFov, 60.0f * (1.0f - b) + 80.0f * b, 1e-4f);
}
