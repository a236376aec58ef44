// The camera actions over a level's camera manager and game camera nodes:
// switches and activations, the field of view, a new target with and without
// a snap, the tracking switches, the shake that falls with distance, values
// refused with a log line, and the verbs of the side-on and rail cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/CFCameraContext.h"
#include "game/cameras/CRailCamera.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/script/actions/fActionVerbs.h"
#include "tests/cameras/camera_fixture.h"

namespace {
// A camera context that records the shakes it is asked for.
struct WobbleRecorder : CFCameraContext {
  WobbleRecorder() : CFCameraContext("CFCameraContext") {}
  void Wobble(float amplitude, float duration, int kind, float frequency) override {
    ++calls;
    last[0] = amplitude;
    last[1] = duration;
    last[2] = frequency;
    lastKind = kind;
  }
  int calls = 0;
  float last[3] = {};
  int lastKind = 0;
};

struct CameraActions : CameraWorldTest {
  void TearDown() override {
    if (recorder) {
      game->cameraContext = saved;
      recorder->Release();
    }
    g_globalData.m_pxCurrentWorld = game;
    CameraWorldTest::TearDown();
  }
  WobbleRecorder* record() {
    recorder = bkNew(0x100D) WobbleRecorder();
    saved = game->cameraContext;
    game->cameraContext = recorder;
    return recorder;
  }
  CFWorldNode* placed(float x) {
    auto* n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    sector->AttachSiblingNode(n, nullptr);
    const float at[4] = {x, 0.0f, 0.0f, 1.0f};
    n->currentTransform = bkNew(0x100D) CFTransform(at, 0);
    return n;
  }
  WobbleRecorder* recorder = nullptr;
  CFCameraContext* saved = nullptr;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// Types 0 and 1 cut (the level has no transition camera), other types change only the previous node; the node
// active already, a node that is no camera or none leave everything as it was.
TEST_F(CameraActions, SwitchesGoThroughTheManager) {
  struct Case {
    int32_t type;
    bool switched;
  } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CCameraBaseNode* from = camera();
    CCameraBaseNode* to = camera();
    manager->ActivateCamera(from);
    CFSwitchToCamera verb;
    verb.parameters.camera.node = to;
    verb.parameters.switchType = c.type;
    verb.parameters.blendTime = 1.0f;
    EXPECT_EQ(LogOf([&] { SwitchToCamera(&verb); }), "");
    EXPECT_EQ(manager->GetActiveCamera(), c.switched ? to : from);
    EXPECT_EQ(manager->m_pxPreviousNode, from);
  }
  CCameraBaseNode* active = manager->GetActiveCamera() == nodes.back() ? nodes.back() : nodes[nodes.size() - 2];
  CFWorldNode* plain = placed(0.0f);
  for (CFWorldNode* n : {static_cast<CFWorldNode*>(active), plain, static_cast<CFWorldNode*>(nullptr)}) {
    manager->m_boChangedThisFrame = 0;
    manager->m_pxPreviousNode = nullptr;
    CFSwitchToCamera verb;
    verb.parameters.camera.node = n;
    SwitchToCamera(&verb);
    EXPECT_EQ(manager->m_boChangedThisFrame, 0);  // no activation ran
    EXPECT_EQ(manager->m_pxPreviousNode, nullptr);
    EXPECT_EQ(manager->GetActiveCamera(), active);
  }
}

// A blend time that is no number is refused with a log line; without a level nothing happens.
TEST_F(CameraActions, BadSwitchesAreRefused) {
  CCameraBaseNode* from = camera();
  CCameraBaseNode* to = camera();
  manager->ActivateCamera(from);
  CFSwitchToCamera verb;
  verb.parameters.camera.node = to;
  verb.parameters.switchType = 1;
  for (float time : {kNaN, std::numeric_limits<float>::infinity()}) {
    verb.parameters.blendTime = time;
    const std::string log = LogOf([&] { SwitchToCamera(&verb); });
    EXPECT_NE(log.find("SwitchToCamera: ERROR - blend time "), std::string::npos) << log;
    EXPECT_NE(log.find(" refused: not a number of seconds\n"), std::string::npos) << log;
    EXPECT_EQ(manager->GetActiveCamera(), from);
  }
  verb.parameters.blendTime = 0.5f;
  g_globalData.m_pxCurrentWorld = nullptr;
  SwitchToCamera(&verb);
  CFActivateCamera activate;
  activate.parameters.node.node = to;
  ActivateCamera(&activate);
  EXPECT_EQ(manager->GetActiveCamera(), from);
  g_globalData.m_pxCurrentWorld = game;
  ActivateCamera(&activate);
  EXPECT_EQ(manager->GetActiveCamera(), to);
  // The camera stack's verbs do nothing.
  CFPushCamera push;
  push.parameters.node.node = from;
  push.parameters.flag = 1;
  CFPushOneShotCamera pushOneShot;
  pushOneShot.parameters.camera.node = from;
  CFPopCamera pop;
  EXPECT_EQ(LogOf([&] { PushCamera(&push), PushOneShotCamera(&pushOneShot), PopCamera(&pop); }), "");
  EXPECT_EQ(manager->GetActiveCamera(), to);
}

// The field of view is the camera's working one and applied at once; values the projection cannot make are
// refused with a log line and change nothing.
TEST_F(CameraActions, TheFieldOfViewIsCheckedAndApplied) {
  CCameraBaseNode* n = camera();
  CCameraBase* c = n->m_pxCamera;
  struct Case {
    float fov;
    bool taken;
  } cases[] = {{60.0f, true}, {35.5f, true}, {0.0f, false}, {-10.0f, false}, {180.0f, false}, {kNaN, false}};
  float expected = c->m_fWorkingFov;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fov);
    CFSetCameraFOV verb;
    verb.parameters.node.node = n;
    verb.parameters.value = k.fov;
    const std::string log = LogOf([&] { SetCameraFOV(&verb); });
    if (k.taken) expected = k.fov;
    EXPECT_EQ(c->m_fWorkingFov, expected);
    EXPECT_EQ(c->m_fLastAppliedFov, expected);
    EXPECT_FLOAT_EQ(c->hFov, expected);
    EXPECT_EQ(log.find("SetCameraFOV: ERROR - field of view ") != std::string::npos, !k.taken) << log;
  }
  // A node without a game camera: nothing, and no word.
  CFSetCameraFOV verb;
  verb.parameters.node.node = placed(0.0f);
  verb.parameters.value = 0.0f;
  EXPECT_EQ(LogOf([&] { SetCameraFOV(&verb); }), "");
}

// The share of the shake: whole inside the full-strength distance, linear to nothing at the far one.
TEST_F(CameraActions, TheShakeFallsWithDistance) {
  struct Case {
    float d, maxDistance, percent, scale;
  } cases[] = {{400.0f, 1000.0f, 50.0f, 1.0f}, {750.0f, 1000.0f, 50.0f, 0.5f}, {1000.0f, 1000.0f, 50.0f, 0.0f},
               {1500.0f, 1000.0f, 50.0f, 0.0f}, {999.0f, 1000.0f, 100.0f, 1.0f}, {0.0f, 1000.0f, 100.0f, 1.0f},
               {500.0f, 1000.0f, 0.0f, 0.5f},   {kNaN, 1000.0f, 50.0f, 0.0f},   {0.0f, 0.0f, 50.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    EXPECT_FLOAT_EQ(gWobbleScale(c.d, c.maxDistance, c.percent), c.scale);
  }
  // Through the level's camera context: the amplitude scaled, duration, kind and frequency as given.
  WobbleRecorder* shakes = record();
  CFWorldNode* a = placed(0.0f);
  CFDistanceScaledCameraWobble verb;
  verb.parameters = {{a->nameCrc, a, nullptr}, {0, nullptr, nullptr}, 1000.0f, 80.0f, 50.0f, 2.5f, 6.0f, 2};
  for (float x : {400.0f, 750.0f, 1000.0f}) {
    SCOPED_TRACE(x);
    CFWorldNode* b = placed(x);
    verb.parameters.nodeB.node = b;
    const int before = shakes->calls;
    DistanceScaledCameraWobble(&verb);
    if (x >= 1000.0f) {
      EXPECT_EQ(shakes->calls, before);
      continue;
    }
    ASSERT_EQ(shakes->calls, before + 1);
    EXPECT_NEAR(shakes->last[0], x < 500.0f ? 80.0f : 40.0f, 0.5f);  // the distance is an approximation
    EXPECT_EQ(shakes->last[1], 2.5f);
    EXPECT_EQ(shakes->last[2], 6.0f);
    EXPECT_EQ(shakes->lastKind, 2);
  }
  // Either node missing: nothing. Values that are not finite, or a negative amplitude or duration: refused.
  const int before = shakes->calls;
  verb.parameters.nodeB.node = nullptr;
  EXPECT_EQ(LogOf([&] { DistanceScaledCameraWobble(&verb); }), "");
  verb.parameters.nodeB.node = placed(10.0f);
  verb.parameters.nodeA.node = nullptr;
  EXPECT_EQ(LogOf([&] { DistanceScaledCameraWobble(&verb); }), "");
  verb.parameters.nodeA.node = a;
  for (int field = 0; field < 4; ++field) {
    SCOPED_TRACE(field);
    TFVerbDistanceScaledCameraWobble& p = verb.parameters;
    p.maxDistance = 1000.0f, p.amplitude = 80.0f, p.duration = 2.5f, p.frequency = 6.0f;
    if (field == 0) p.maxDistance = kNaN;
    if (field == 1) p.amplitude = -1.0f;
    if (field == 2) p.duration = -0.5f;
    if (field == 3) p.frequency = std::numeric_limits<float>::infinity();
    const std::string log = LogOf([&] { DistanceScaledCameraWobble(&verb); });
    EXPECT_NE(log.find("DistanceScaledCameraWobble: ERROR - amplitude "), std::string::npos) << log;
  }
  EXPECT_EQ(shakes->calls, before);
}

// The new target is tracked from now on; a snap turns the camera onto it at once and writes its transform,
// the camera counting as current only for the step. A missing camera or target changes nothing.
TEST_F(CameraActions, ANewTargetIsTrackedAndSnappedTo) {
  for (int8_t snap : {0, 1}) {
    SCOPED_TRACE(int(snap));
    CCameraBaseNode* n = camera();
    CCameraBase* c = n->m_pxCamera;
    c->m_afWorkingPosition[2] = -500.0f;
    CFWorldNode* target = placed(500.0f);
    CFSetCameraTarget verb;
    verb.parameters.camera.node = n;
    verb.parameters.target.node = target;
    verb.parameters.snap = snap;
    const float before[4] = {c->m_afCurrentTrackingRotation[0], c->m_afCurrentTrackingRotation[1],
                             c->m_afCurrentTrackingRotation[2], c->m_afCurrentTrackingRotation[3]};
    SetCameraTarget(&verb);
    EXPECT_EQ(c->m_pxTarget, target);
    EXPECT_NE(c->m_unCameraFlags & CAMERABASE_TRACKING, 0u);
    EXPECT_EQ(c->m_unCameraFlags & CAMERABASE_CURRENT, 0u);
    bool turned = false;
    for (int k = 0; k < 4; ++k) turned = turned || c->m_afCurrentTrackingRotation[k] != before[k];
    EXPECT_EQ(turned, snap != 0);
    if (snap)
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(c->m_afCurrentTrackingRotation[k], c->m_afDesiredTrackingRotation[k]);
        EXPECT_EQ(c->transform->rotation[k], c->m_afWorkingRotation[k]);
      }
    // No target: the camera keeps the one it has.
    verb.parameters.target.node = nullptr;
    SetCameraTarget(&verb);
    EXPECT_EQ(c->m_pxTarget, target);
  }
}

// The tracking switch follows the low bit of `tracking`; the reversed one is taken only when `tracking` is not 0.
// Only a node of a camera class is touched.
TEST_F(CameraActions, TrackingSwitches) {
  struct Case {
    uint32_t start;
    uint8_t tracking, reversed;
    uint32_t flags;
  } cases[] = {
      {CAMERABASE_TRACKING | CAMERABASE_REVERSED, 0, 0, CAMERABASE_REVERSED},
      {0, 1, 1, CAMERABASE_TRACKING | CAMERABASE_REVERSED},
      {CAMERABASE_REVERSED, 1, 0, CAMERABASE_TRACKING},
      {0, 2, 3, CAMERABASE_REVERSED},  // not 0, its low bit clear
      {CAMERABASE_TRACKING, 0, 1, 0},
  };
  constexpr uint32_t kBoth = CAMERABASE_TRACKING | CAMERABASE_REVERSED;
  CCameraBaseNode* n = camera();
  CCameraBaseNode* bare = classless();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tracking);
    CFSetCameraTrackingState verb;
    verb.parameters = {{0, n, nullptr}, c.tracking, c.reversed};
    n->m_pxCamera->m_unCameraFlags = (n->m_pxCamera->m_unCameraFlags & ~kBoth) | c.start;
    SetCameraTrackingState(&verb);
    EXPECT_EQ(n->m_pxCamera->m_unCameraFlags & kBoth, c.flags);
    verb.parameters.camera.node = bare;
    bare->m_pxCamera->m_unCameraFlags = (bare->m_pxCamera->m_unCameraFlags & ~kBoth) | c.start;
    SetCameraTrackingState(&verb);
    EXPECT_EQ(bare->m_pxCamera->m_unCameraFlags & kBoth, c.start);
  }
}

// The side-on and rail cameras' verbs act only on their own kinds; on a rail camera the two speeds are set, the
// spline speed on the camera alone while it has no timeline. A speed that is not a number is refused, logged.
TEST_F(CameraActions, SideOnAndRailVerbsTestTheKind) {
  CCameraBaseNode* plain = camera();
  CCameraBaseNode* sideOn = camera([](TECCameraBaseParameters&) {}, &fCamera2_5DDescriptor);
  CCameraBaseNode* rail = camera<CRailCameraNode>([](TECCameraBaseParameters&) {}, &fRailCameraDescriptor);
  auto* railCamera = static_cast<CRailCamera*>(rail->m_pxCamera);
  CFSet2_5DCameraOffsets offsets;
  CFSet2_5DCameraDistance distance;
  CFSetRailCameraSplineSpeed speed;
  CFSetRailCameraOrientationSpeed orientation;
  speed.parameters.value = 250.0f;
  orientation.parameters.value = 0.5f;
  auto runAll = [&](CFWorldNode* sideOnNode, CFWorldNode* railNode) {
    offsets.parameters.camera.node = distance.parameters.node.node = sideOnNode;
    speed.parameters.node.node = orientation.parameters.node.node = railNode;
    return LogOf([&] {
      Set2_5DCameraOffsets(&offsets);
      Set2_5DCameraDistance(&distance);
      SetRailCameraSplineSpeed(&speed);
      SetRailCameraOrientationSpeed(&orientation);
    });
  };
  EXPECT_EQ(runAll(plain, sideOn), "");
  EXPECT_EQ(plain->m_pxCamera->m_fRotationTrackingRate, 0.1f);
  EXPECT_EQ(runAll(rail, plain), "");
  EXPECT_EQ(railCamera->m_fSplineSpeed, 0.0f);
  EXPECT_EQ(runAll(sideOn, rail), "");
  EXPECT_EQ(railCamera->m_fSplineSpeed, 250.0f);
  EXPECT_EQ(railCamera->m_fRotationTrackingRate, 0.5f);
  speed.parameters.value = orientation.parameters.value = kNaN;
  const std::string log = runAll(sideOn, rail);
  EXPECT_NE(log.find("SetRailCameraSplineSpeed: ERROR - speed nan refused: not a number\n"), std::string::npos) << log;
  EXPECT_NE(log.find("SetRailCameraOrientationSpeed: ERROR - speed nan refused"), std::string::npos) << log;
  EXPECT_EQ(railCamera->m_fSplineSpeed, 250.0f);
  EXPECT_EQ(railCamera->m_fRotationTrackingRate, 0.5f);
}
