// The side-on camera: where it stands beside its target's track and how it
// faces the look-at point, the other side, the distance scale's easing, the
// snap on activation, the prop that fades in its view (never the target's own
// body), the class values checked at fix-up and the two script verbs.
#include <cmath>
#include <limits>
#include <string>

#include "game/cameras/CCamera2_5D.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/props/CFadePropMesh.h"
#include "game/script/actions/fActionVerbs.h"
#include "kernel/maths/quaternion.h"
#include "tests/cameras/camera_fixture.h"
#include "tests/support/player_world.h"

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct SideOn : CameraWorldTest {
  void SetUp() override {
    CameraWorldTest::SetUp();
    PowLookUpTablesInit();
  }
  /// A side-on camera node of a private class, its side-on values edited, with the world and `target`.
  template <class Edit>
  CCamera2_5D* sideOn(CFWorldNode* target, Edit edit) {
    CCameraBaseNode* n = camera<CCamera2_5DNode>(
        [&](TECCameraBaseParameters& base) { edit(reinterpret_cast<TECCamera2_5DParameters&>(base)); },
        &fCamera2_5DDescriptor);
    auto* c = static_cast<CCamera2_5D*>(n->m_pxCamera);
    c->SetWorld(game);
    c->SetTarget(target);
    return c;
  }
  CCamera2_5D* sideOn(CFWorldNode* target) {
    return sideOn(target, [](TECCamera2_5DParameters&) {});
  }
  static void expectNear3(const float* a, const float* b, float tolerance = 0.01f) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "component " << k;
  }
};

// The eye stands the distance to the right of the track (its direction crossed with up) and the height above
// it, looking at the point the look height above the track point; the other side mirrors the eye across the
// track and looks at the same point. The rotation is the one the base's look-at tracker gives from that eye.
TEST_F(SideOn, StandsBesideTheTrackAndLooksAtThePointAboveIt) {
  struct Case {
    uint8_t otherSide;
    float eye[3];
  } cases[] = {{0, {1100.0f, 400.0f, 50.0f}}, {1, {-900.0f, 400.0f, 50.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.otherSide));
    CFWorldNode* target = placedNode(100.0f, 0.0f, 50.0f);
    CCamera2_5D* cam = sideOn(target, [&](TECCamera2_5DParameters& s) { s.oppositeSide = c.otherSide; });
    EXPECT_EQ(cam->m_fDistance, 1000.0f);
    cam->SetCameraPosition(1.0f);
    expectNear3(cam->m_afWorkingPosition, c.eye);
    const float look[3] = {100.0f, 150.0f, 50.0f};
    expectNear3(cam->m_afLookAtPoint, look);
    // The base tracker standing at the same eye, tracking the point 150 above the target.
    CCameraBase* base = camera()->m_pxCamera;
    base->SetTarget(target);
    base->m_fTargetHeightOffset = 150.0f;
    for (int k = 0; k < 3; ++k) base->m_afWorkingPosition[k] = c.eye[k];
    base->TrackTarget(1.0f, 1);
    const float dot = bmVanillaQuatDot(base->m_afWorkingRotation, cam->m_afWorkingRotation);
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
  }
}

// A target turned to face +X puts the eye on the other axis; the view offset is taken in the camera's frame.
TEST_F(SideOn, TheTracksDirectionTurnsTheSideAndTheOffsetTurnsWithTheView) {
  CFWorldNode* target = placedNode(0.0f, 0.0f, 0.0f);
  float* q = target->currentTransform->rotation;
  q[1] = -0.70710678f;  // a quarter turn about y: facing +X
  q[3] = 0.70710678f;
  CCamera2_5D* cam = sideOn(target);
  cam->SetCameraPosition(1.0f);
  float facing[4];
  bmVanillaQuatToDirection(facing, q, nullptr);
  const float eye[3] = {-facing[2] * 1000.0f, 400.0f, facing[0] * 1000.0f};
  expectNear3(cam->m_afWorkingPosition, eye);
  EXPECT_NEAR(std::fabs(eye[2]), 1000.0f, 0.01f);
  cam->m_afViewOffset[0] = 100.0f;
  cam->SetCameraPosition(1.0f);
  float right[4];
  const float x[4] = {100.0f, 0.0f, 0.0f, 1.0f};
  float look[4];
  bmVanillaQuatMultiply(look, cam->m_afViewRotation, cam->m_afWorkingRotation);  // the identity view rotation
  bmVanillaQuatRotateVector2(right, look, x);
  const float moved[3] = {eye[0] + right[0], eye[1] + right[1], eye[2] + right[2]};
  expectNear3(cam->m_afWorkingPosition, moved);
}

// The distance scale eases toward its target at the rate, by at most the limit a sixtieth: rate and limit 1 take
// 0.5 in one frame, limit 0.1 five frames, rate 0.5 halves the rest each frame.
TEST_F(SideOn, TheDistanceScaleEasesWithinItsLimit) {
  struct Case {
    float rate, limit;
    int frames;
    float after;
  } cases[] = {{1.0f, 1.0f, 1, 0.5f}, {1.0f, 0.1f, 4, 0.6f}, {1.0f, 0.1f, 5, 0.5f}, {0.5f, 1.0f, 2, 0.625f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    CCamera2_5D* cam = sideOn(placedNode(0.0f, 0.0f, 0.0f));
    cam->m_fTargetDistanceScale = 0.5f;
    cam->m_fDistanceRate = c.rate;
    cam->m_fDistanceLimit = c.limit;
    for (int i = 0; i < c.frames; ++i) cam->Update(1.0f);
    EXPECT_NEAR(cam->m_fDistanceScale, c.after, 1e-4f);
  }
}

// Updates move the track point 5% of the way a frame; activation places the camera on a far target at once.
TEST_F(SideOn, UpdatesFollowAtFivePercentAndActivationSnaps) {
  CFWorldNode* target = placedNode(0.0f, 0.0f, 0.0f);
  CCamera2_5D* cam = sideOn(target);
  target->currentTransform->position[2] = -2000.0f;
  cam->Update(1.0f);
  EXPECT_NEAR(cam->m_afTrackPoint[2], -100.0f, 0.01f);
  cam->SetAsCurrentCamera();
  EXPECT_NEAR(cam->m_afTrackPoint[2], -2000.0f, 0.01f);
  EXPECT_NE(cam->m_unCameraFlags & CAMERABASE_CURRENT, 0u);
  const float eye[3] = {1000.0f, 400.0f, -2000.0f};
  expectNear3(cam->transform->position, eye);
  // A reset stops tracking and snaps again.
  cam->m_unCameraFlags |= CAMERABASE_TRACKING;
  target->currentTransform->position[0] = 300.0f;
  cam->Reset(CCameraBase::RESET_BEHIND, 0.0f);
  EXPECT_EQ(cam->m_unCameraFlags & CAMERABASE_TRACKING, 0u);
  EXPECT_NEAR(cam->m_afTrackPoint[0], 300.0f, 0.01f);
}

// A fading prop between the eye and the look-at point fades; the same prop as the camera's target never does.
TEST_F(SideOn, APropInTheViewFadesButNotTheTarget) {
  build({player_world::fadingPillar("Pillar", 500.0f, 200.0f, 0.0f, 20.0f, 600.0f, 400.0f)});
  CPropBase* pillar = gPropBaseOf(world->FindNode("Pillar", nullptr, 0));
  ASSERT_NE(pillar, nullptr);
  ASSERT_NE(pillar->fade, nullptr);
  CCamera2_5D* cam = sideOn(placedNode(0.0f, 0.0f, 0.0f));
  cam->SetCameraPosition(1.0f);
  cam->CheckCameraLOS();
  EXPECT_EQ(pillar->fade->cameraFadeRequested, 1);

  build({player_world::fadingPillar("Pillar", 0.0f, 100.0f, 0.0f, 60.0f, 600.0f, 60.0f)});
  pillar = gPropBaseOf(world->FindNode("Pillar", nullptr, 0));
  ASSERT_NE(pillar, nullptr);
  cam = sideOn(pillar);
  cam->SetCameraPosition(1.0f);
  cam->CheckCameraLOS();
  EXPECT_EQ(pillar->fade->cameraFadeRequested, 0);
}

// Values that are not numbers take the defaults at fix-up, logged.
TEST_F(SideOn, ClassValuesThatAreNoNumbersTakeTheDefaults) {
  CCamera2_5D* cam = nullptr;
  const std::string log = LogOf([&] {
    cam = sideOn(placedNode(0.0f, 0.0f, 0.0f), [](TECCamera2_5DParameters& s) {
      s.distance = kNaN;
      s.cameraHeight = 250.0f;
      s.lookAtHeight = std::numeric_limits<float>::infinity();
    });
  });
  EXPECT_EQ(cam->m_fDistance, 1000.0f);
  EXPECT_EQ(cam->m_fHeight, 250.0f);
  EXPECT_EQ(cam->m_fLookHeight, 150.0f);
  EXPECT_NE(log.find("CCamera2_5DNode: ERROR - distance is not a number, 1000 used\n"), std::string::npos) << log;
  EXPECT_NE(log.find("CCamera2_5DNode: ERROR - look-at height is not a number, 150 used\n"), std::string::npos);
}

// The offsets verb sets the view offset (w 1) and the rotation from degrees; the distance verb the target scale
// and the rate in percent, the rate clamped to 0-100. Values that are no numbers are refused, logged; nodes of
// other kinds are left alone.
TEST_F(SideOn, TheScriptVerbsSetOffsetsAndDistances) {
  CCamera2_5D* cam = sideOn(placedNode(0.0f, 0.0f, 0.0f));
  CFWorldNode* node = cam->m_pxOwnerNode;
  CFSet2_5DCameraOffsets offsets;
  offsets.parameters.camera.node = node;
  const float o[3] = {10.0f, 20.0f, 30.0f}, r[3] = {0.0f, 90.0f, 0.0f};
  for (int k = 0; k < 3; ++k) offsets.parameters.offset[k] = o[k], offsets.parameters.rotation[k] = r[k];
  EXPECT_EQ(LogOf([&] { Set2_5DCameraOffsets(&offsets); }), "");
  expectNear3(cam->m_afViewOffset, o, 0.0f);
  EXPECT_EQ(cam->m_afViewOffset[3], 1.0f);
  float expected[4];
  bmVanillaEulerToQuatYXZ(expected, 0.0f, 90.0f * 0.017453292f, 0.0f);
  EXPECT_NEAR(std::fabs(bmVanillaQuatDot(expected, cam->m_afViewRotation)), 1.0f, 1e-5f);
  offsets.parameters.rotation[2] = kNaN;
  EXPECT_NE(LogOf([&] { Set2_5DCameraOffsets(&offsets); }).find("Set2_5DCameraOffsets: ERROR - "), std::string::npos);
  EXPECT_NEAR(std::fabs(bmVanillaQuatDot(expected, cam->m_afViewRotation)), 1.0f, 1e-5f);

  struct Case {
    float first, second;
    float scale, rate;
    bool logged;
  } cases[] = {{50.0f, 10.0f, 0.5f, 0.1f, false},
               {200.0f, 150.0f, 2.0f, 1.0f, true},
               {80.0f, -5.0f, 0.8f, 0.0f, true},
               {kNaN, 10.0f, 0.8f, 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    CFSet2_5DCameraDistance distance;
    distance.parameters.node.node = node;
    distance.parameters.first = c.first;
    distance.parameters.second = c.second;
    const std::string log = LogOf([&] { Set2_5DCameraDistance(&distance); });
    EXPECT_EQ(log.find("Set2_5DCameraDistance: ERROR - ") != std::string::npos, c.logged) << log;
    EXPECT_NEAR(cam->m_fTargetDistanceScale, c.scale, 1e-6f);
    EXPECT_NEAR(cam->m_fDistanceRate, c.rate, 1e-6f);
  }
  // A plain camera, or a side-on class on a node that made a plain camera, is not a side-on camera.
  CCameraBaseNode* plain = camera([](TECCameraBaseParameters&) {}, &fCamera2_5DDescriptor);
  offsets.parameters.camera.node = plain;
  offsets.parameters.rotation[2] = 0.0f;
  EXPECT_EQ(LogOf([&] { Set2_5DCameraOffsets(&offsets); }), "");
}
}  // namespace
