// The LAN camera: where it stands beyond its anchor on the line from its
// target, raised or lowered by its angle, facing the target; the fading props
// in its view and around it; what writes its transform at once and what only
// computes; and the class values checked at fix-up.
#include <cmath>
#include <limits>
#include <string>

#include "game/cameras/CLANCamera.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/props/CFadePropMesh.h"
#include "kernel/maths/quaternion.h"
#include "tests/cameras/camera_fixture.h"
#include "tests/support/player_world.h"

namespace {
struct LANCamera : CameraWorldTest {
  void SetUp() override {
    CameraWorldTest::SetUp();
    PowLookUpTablesInit();
  }
  /// A LAN camera with the world, on a target at the origin and an anchor 1000 along -Z.
  CLANCamera* lan(float distance, float elevation, int lower) {
    CCameraBaseNode* n = camera<CLANCameraNode>([](TECCameraBaseParameters&) {}, &fLANCameraDescriptor);
    auto* c = static_cast<CLANCamera*>(n->m_pxCamera);
    c->SetWorld(game);
    target = placedNode(0.0f, 0.0f, 0.0f);
    c->SetTarget(target);
    anchor = placedNode(0.0f, 0.0f, -1000.0f);
    c->m_pxAnchorNode = anchor;
    c->m_pxAnchorTransform = anchor->currentTransform;
    c->m_fAnchorDistance = distance;
    c->m_fElevation = elevation;
    c->m_boLower = lower;
    return c;
  }
  CPropBase* prop(const char* name) { return gPropBaseOf(world->FindNode(name, nullptr, 0)); }
  CFWorldNode* target = nullptr;
  CFWorldNode* anchor = nullptr;
};

// Distance 0 stands on the anchor whatever the angle; 45 degrees raises the camera (or lowers it with the flag)
// beyond the anchor as seen from the target. The camera faces the target as the base's look-at tracker would.
TEST_F(LANCamera, StandsBeyondTheAnchorAtItsAngleFacingTheTarget) {
  const float s = 500.0f * 0.70710678f;
  struct Case {
    float distance, elevation;
    int lower;
    float eye[3];
  } cases[] = {{0.0f, 45.0f, 0, {0.0f, 0.0f, -1000.0f}},
               {0.0f, 80.0f, 1, {0.0f, 0.0f, -1000.0f}},
               {500.0f, 45.0f, 0, {0.0f, s, -1000.0f - s}},
               {500.0f, 45.0f, 1, {0.0f, -s, -1000.0f - s}},
               {500.0f, 0.0f, 0, {0.0f, 0.0f, -1500.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance + c.elevation + float(c.lower));
    CLANCamera* cam = lan(c.distance, c.elevation, c.lower);
    cam->UpdateNewPosition(1.0f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(cam->m_afWorkingPosition[k], c.eye[k], 0.05f) << k;
    CCameraBase* base = camera()->m_pxCamera;
    base->SetTarget(target);
    for (int k = 0; k < 3; ++k) base->m_afWorkingPosition[k] = c.eye[k];
    base->TrackTarget(1.0f, 1);
    EXPECT_NEAR(std::fabs(bmVanillaQuatDot(base->m_afWorkingRotation, cam->m_afWorkingRotation)), 1.0f, 1e-4f);
  }
}

// Without an anchor, or with the target on the anchor, the camera keeps what it had.
TEST_F(LANCamera, WithoutALineToStandOnItStaysAsItWas) {
  CLANCamera* cam = lan(500.0f, 45.0f, 0);
  const float kept[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  for (int k = 0; k < 4; ++k) cam->m_afWorkingPosition[k] = kept[k];
  target->currentTransform->position[2] = -1000.0f;
  cam->UpdateNewPosition(1.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(cam->m_afWorkingPosition[k], kept[k]);
  cam->m_pxAnchorTransform = nullptr;
  target->currentTransform->position[2] = 0.0f;
  cam->UpdateNewPosition(1.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(cam->m_afWorkingPosition[k], kept[k]);
}

// Set-up writes the new place to the transform at once; an update and a reset only compute it, and it is
// written at the next update while current.
TEST_F(LANCamera, SetupWritesAtOnceAndUpdatesOnTheNextFrame) {
  CLANCamera* cam = lan(500.0f, 0.0f, 0);
  cam->SetupCamera(0, 1);
  EXPECT_NEAR(cam->transform->position[2], -1500.0f, 0.05f);
  EXPECT_EQ(cam->m_unCameraFlags & CAMERABASE_CURRENT, 0u);
  anchor->currentTransform->position[2] = -2000.0f;
  cam->m_unCameraFlags |= CAMERABASE_CURRENT;
  cam->Update(1.0f);
  EXPECT_NEAR(cam->m_afWorkingPosition[2], -2500.0f, 0.05f);
  EXPECT_NEAR(cam->transform->position[2], -1500.0f, 0.05f);
  cam->Update(1.0f);
  EXPECT_NEAR(cam->transform->position[2], -2500.0f, 0.05f);
  anchor->currentTransform->position[2] = -3000.0f;
  cam->Reset(CCameraBase::RESET_PLACE, 0.0f);
  EXPECT_NEAR(cam->m_afWorkingPosition[2], -3500.0f, 0.05f);
  EXPECT_NEAR(cam->transform->position[2], -2500.0f, 0.05f);
  cam->Update(1.0f);
  EXPECT_NEAR(cam->transform->position[2], -3500.0f, 0.05f);
}

// Both fading props on the line to the target fade in one frame; one within the near plane's distance and 4
// behind the camera fades too.
TEST_F(LANCamera, FadingPropsInTheViewAndAroundTheCameraFade) {
  build({player_world::fadingPillar("Near", 0.0f, 0.0f, -400.0f, 200.0f, 200.0f, 20.0f),
         player_world::fadingPillar("Far", 0.0f, 0.0f, -700.0f, 200.0f, 200.0f, 20.0f),
         player_world::fadingPillar("Behind", 0.0f, 0.0f, -1515.0f, 100.0f, 100.0f, 20.0f)});
  CLANCamera* cam = lan(500.0f, 0.0f, 0);
  cam->SetClipPlanes(10.0f, 5000.0f);  // the sphere of 14 about the camera at z -1500 reaches "Behind"
  cam->Update(1.0f);
  for (const char* name : {"Near", "Far", "Behind"}) {
    SCOPED_TRACE(name);
    CPropBase* p = prop(name);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->fade, nullptr);
    EXPECT_EQ(p->fade->cameraFadeRequested, 1);
  }
}

// Class values that are not numbers take the defaults at fix-up, logged; the lower flag is kept signed.
TEST_F(LANCamera, ClassValuesThatAreNoNumbersTakeTheDefaults) {
  CLANCamera* cam = nullptr;
  const std::string log = LogOf([&] {
    cam = static_cast<CLANCamera*>(camera<CLANCameraNode>(
                                       [](TECCameraBaseParameters& b) {
                                         auto& s = reinterpret_cast<TECLANCameraParameters&>(b);
                                         s.distance = std::numeric_limits<float>::quiet_NaN();
                                         s.elevation = std::numeric_limits<float>::infinity();
                                         s.elevationUp = 1;
                                       },
                                       &fLANCameraDescriptor)
                                       ->m_pxCamera);
  });
  EXPECT_EQ(cam->m_fAnchorDistance, 0.0f);
  EXPECT_EQ(cam->m_fElevation, 45.0f);
  EXPECT_EQ(cam->m_boLower, 1);
  EXPECT_EQ(cam->m_pxAnchorNode, nullptr);
  EXPECT_NE(log.find("CLANCameraNode: ERROR - anchor distance is not a number, 0 used\n"), std::string::npos) << log;
  EXPECT_NE(log.find("CLANCameraNode: ERROR - elevation is not a number, 45 used\n"), std::string::npos) << log;
}
}  // namespace
