// Cameras and the camera context: blends, field-of-view changes, the view
// they set up, the wobble, which cameras are driven, and their lifetimes.
#include "framework/CFCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "kernel/resource.h"
#include "platform/os/os_time.h"
#include "platform/vi/vi_host.h"
#include "tests/support/log_capture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

struct Cameras : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    hostViReset();
    hostClockUseFake(true, 0);
    LogCapture quiet;
    ASSERT_EQ(bInitHeap(nullptr, 2u << 20), 1);
    bInitResourceTree();
    ASSERT_EQ(bInitDisplay(), 1);
    ASSERT_EQ(bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC), 1);
    bdSetAspectRatio(4, 3);
    savedSeconds = CFSystem::deltaTSeconds;
    fCurrentCamera = nullptr;
  }
  void TearDown() override {
    CFSystem::deltaTSeconds = savedSeconds;
    fCurrentCamera = nullptr;
    LogOf([] {
      bdCloseDisplay();
      bShutdownDisplay();
      bShutdownHeap();
    });
    hostClockUseFake(false);
    hostViReset();
  }
  // A camera placed at p, turned by `yaw` radians about y, in the context (which holds it).
  static CFCamera* place(CFCameraContext& ctx, float x, float y, float z, float yaw = 0.0f,
                         unsigned int flags = FCAMERA_DEFAULT_FLAGS) {
    CFCamera* c = new CFCamera("CFCamera", flags);
    c->transform->position[0] = x;
    c->transform->position[1] = y;
    c->transform->position[2] = z;
    bmVanillaEulerToQuatYXZ(c->transform->rotation, 0.0f, yaw, 0.0f);
    ctx.AddCamera(c);
    c->Release();  // the context's reference keeps it
    return c;
  }
  // A world point in the view set up last.
  static void inView(const float* p, float out[4]) {
    const float in[4] = {p[0], p[1], p[2], 1.0f};
    bdXFormWorldToView(out, in, 1);
  }
  float savedSeconds = 0.0f;
};

TEST_F(Cameras, ALinearBlendIsHalfwayAfterHalfItsSeconds) {
  CFCameraContext ctx("CFCameraContext");
  CFCamera* a = place(ctx, 0, 0, 0);
  CFCamera* b = place(ctx, 100, 40, -20, 1.0f);
  a->SetFov(50, 0, FCHANGE_IMMEDIATE, 0);
  ctx.SetActiveCamera(a, FCHANGE_NONE, 0);
  ctx.SetActiveCamera(b, FCHANGE_LINEAR, 2.0f);
  EXPECT_EQ(a->activeCount, 0);  // deactivated at once
  EXPECT_EQ(b->activeCount, 1);
  EXPECT_EQ(b->blendSource, a);
  EXPECT_EQ(a->refCount, 2);  // the context's and the blend's
  EXPECT_FLOAT_EQ(b->hFov, 50.0f);  // the view starts from the old camera's field of view

  // Blends count CFSystem::deltaTSeconds, whatever the update's time step is.
  CFSystem::deltaTSeconds = 0.25f;
  for (int i = 0; i < 4; ++i) ctx.fUpdate(100.0f);
  ctx.SetupView();
  EXPECT_EQ(fCurrentCamera, b);
  EXPECT_NEAR(bViewInfo.position[0], 50.0f, 1e-4);
  EXPECT_NEAR(bViewInfo.position[1], 20.0f, 1e-4);
  EXPECT_NEAR(bViewInfo.position[2], -10.0f, 1e-4);
  // Half way round as well: the view's forward axis points at yaw 0.5.
  float half[4];
  bmVanillaEulerToQuatYXZ(half, 0.0f, 0.5f, 0.0f);
  float m[4][4];
  bmVanillaQuatToMatrix(m, half);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(bViewInfo.cameraOrientation[2][c], m[2][c], 1e-5) << c;

  for (int i = 0; i < 4; ++i) ctx.fUpdate(1.0f);  // 2 s: not yet past the duration
  EXPECT_EQ(b->blendSource, a);
  ctx.fUpdate(1.0f);
  EXPECT_EQ(b->blendState, FCHANGE_NONE);
  EXPECT_EQ(b->blendSource, nullptr);
  EXPECT_EQ(a->refCount, 1);
  ctx.SetupView();
  EXPECT_FLOAT_EQ(bViewInfo.position[0], 100.0f);
  EXPECT_FLOAT_EQ(bViewInfo.position[2], -20.0f);
  EXPECT_FLOAT_EQ(b->hFov, 70.0f);  // back to its own
}

TEST_F(Cameras, FieldOfViewChanges) {
  const double vertical90 = 2.0 * std::atan(std::tan(45.0 * kDeg) * 3.0 / 4.0) / kDeg;
  struct Case {
    const char* name;
    float h, v;
    EFChangeType type;
    float duration;
    float wantH, wantV;  // right after the call
    EFChangeType wantState;
  };
  const Case cases[] = {
      {"immediate, vertical from the aspect", 90, -1, FCHANGE_IMMEDIATE, 0, 90, float(vertical90), FCHANGE_NONE},
      {"code 0 changes nothing", 30, 20, FCHANGE_NONE, 10, 70, 0, FCHANGE_NONE},
      {"linear starts from the current value", 90, 0, FCHANGE_LINEAR, 10, 70, 0, FCHANGE_LINEAR},
      {"no duration applies at once", 60, 45, FCHANGE_LINEAR, 0, 60, 45, FCHANGE_NONE},
      {"ease out without a duration", 60, 0, FCHANGE_EASEOUT, 0, 60, 0, FCHANGE_NONE},
      {"a negative duration applies at once", 80, 0, FCHANGE_EASEIN, -3, 80, 0, FCHANGE_NONE},
  };
  for (const Case& c : cases) {
    CFCamera camera;
    camera.SetFov(c.h, c.v, c.type, c.duration);
    EXPECT_NEAR(camera.hFov, c.wantH, 1e-4) << c.name;
    EXPECT_NEAR(camera.vFov, c.wantV, 1e-4) << c.name;
    EXPECT_EQ(camera.fovState, c.wantState) << c.name;
  }

  // The display gets the angles in radians.
  CFCameraContext ctx("CFCameraContext");
  CFCamera* cam = place(ctx, 0, 0, 0);
  cam->SetFov(90, -1, FCHANGE_IMMEDIATE, 0);
  ctx.SetActiveCamera(cam, FCHANGE_NONE, 0);
  ctx.SetupView();
  EXPECT_NEAR(bViewInfo.hFov, 90 * kDeg, 1e-6);
  EXPECT_NEAR(bViewInfo.vFov, vertical90 * kDeg, 1e-5);

  // A timed change advances by the update's step: a quarter after 2.5 of 10.
  cam->SetFov(110, 0, FCHANGE_LINEAR, 10);
  ctx.fUpdate(2.5f);
  EXPECT_FLOAT_EQ(cam->hFov, 95.0f);
  for (int i = 0; i < 3; ++i) ctx.fUpdate(2.5f);
  EXPECT_FLOAT_EQ(cam->hFov, 110.0f);
  EXPECT_EQ(cam->fovState, FCHANGE_NONE);
}

TEST_F(Cameras, ABlendWithoutDurationReturnsToTheOwnFieldOfViewAtOnce) {
  CFCameraContext ctx("CFCameraContext");
  CFCamera* a = place(ctx, 0, 0, 0);
  CFCamera* b = place(ctx, 10, 0, 0);
  a->SetFov(40, 0, FCHANGE_IMMEDIATE, 0);
  ctx.SetActiveCamera(a, FCHANGE_NONE, 0);
  ctx.SetActiveCamera(b, FCHANGE_EASEINOUT, 0.0f);
  EXPECT_FLOAT_EQ(b->hFov, 70.0f);
  EXPECT_EQ(b->fovState, FCHANGE_NONE);
  ctx.SetupView();  // no blend time: this camera's own placement, not a division by zero
  EXPECT_FLOAT_EQ(bViewInfo.position[0], 10.0f);
}

TEST_F(Cameras, ACameraThatLeavesTheFieldOfViewAloneSetsSeventyDegrees) {
  CFCameraContext ctx("CFCameraContext");
  CFCamera* managing = place(ctx, 0, 0, 0);
  CFCamera* plain = place(ctx, 0, 0, 0, 0.0f, FCAMERA_SETS_CLIP_PLANES | FCAMERA_UPDATE_WHEN_ACTIVE);
  bdSetFOV(1.0f, 0.0f);
  ctx.SetActiveCamera(managing, FCHANGE_NONE, 0);
  EXPECT_FLOAT_EQ(bViewInfo.hFov, 1.0f);  // left for its SetupView
  ctx.SetActiveCamera(plain, FCHANGE_NONE, 0);
  EXPECT_NEAR(bViewInfo.hFov, 70 * kDeg, 1e-6);
  EXPECT_NEAR(bViewInfo.vFov, 2.0 * std::atan(std::tan(35 * kDeg) * 0.75), 1e-5);
  // Its clip planes still reach the display.
  plain->SetClipPlanes(5, 800);
  ctx.SetupView();
  EXPECT_FLOAT_EQ(bViewInfo.nearClip, 5.0f);
  EXPECT_FLOAT_EQ(bViewInfo.farClip, 800.0f);
}

TEST_F(Cameras, WobbleShakesSidewaysAndDiesOutInItsDuration) {
  CFCameraContext ctx("CFCameraContext");
  CFCamera* cam = place(ctx, 5, 6, 7, 0.8f);
  ctx.SetActiveCamera(cam, FCHANGE_NONE, 0);
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  ctx.Wobble(-2, 1, FWOBBLE_HORIZONTAL, 5);
  float view[4];
  for (int frame = 1; frame <= 61; ++frame) {
    ctx.fUpdate(1.0f);
    ctx.SetupView();
    // Where the camera really is, seen from the shaken view: along the view's x axis only.
    inView(cam->transform->position, view);
    const double t = frame / 60.0;
    const double amplitude = std::fmax(0.0, 2.0 - 2.0 * t);
    const double x = amplitude * std::sin(2.0 * kPi * 5.0 * t);
    EXPECT_NEAR(view[0], -x, 2e-4) << "frame " << frame;
    EXPECT_NEAR(view[1], 0.0, 1e-4) << "frame " << frame;
    EXPECT_NEAR(view[2], 0.0, 1e-4) << "frame " << frame;
  }
  EXPECT_EQ(ctx.wobbleType, FWOBBLE_NONE);
  EXPECT_EQ(ctx.wobbleOffset[0], 0.0f);
  EXPECT_FLOAT_EQ(bViewInfo.position[0], 5.0f);
  EXPECT_FLOAT_EQ(bViewInfo.position[2], 7.0f);
}

TEST_F(Cameras, VerticalAndRandomWobble) {
  CFCameraContext ctx("CFCameraContext");
  CFCamera* cam = place(ctx, 0, 0, 0);
  ctx.SetActiveCamera(cam, FCHANGE_NONE, 0);
  CFSystem::deltaTSeconds = 0.05f;
  ctx.Wobble(1, 2, FWOBBLE_VERTICAL, 5);  // a quarter cycle per update
  ctx.fUpdate(1.0f);
  EXPECT_FLOAT_EQ(ctx.wobbleOffset[0], 0.0f);
  EXPECT_NEAR(ctx.wobbleOffset[1], 0.975f, 1e-5);

  ctx.Wobble(3, 2, FWOBBLE_RANDOM, 0);
  float seen = 0.0f;
  for (int i = 0; i < 20; ++i) {
    ctx.fUpdate(1.0f);
    EXPECT_LE(std::fabs(ctx.wobbleOffset[0]), ctx.wobbleAmplitude);
    EXPECT_LE(std::fabs(ctx.wobbleOffset[1]), ctx.wobbleAmplitude);
    EXPECT_EQ(ctx.wobbleOffset[2], 0.0f);
    seen = std::fmax(seen, std::fabs(ctx.wobbleOffset[0]));
  }
  EXPECT_GT(seen, 0.0f);
  ctx.Wobble(3, 0, FWOBBLE_RANDOM, 0);  // no duration: gone at the next update
  ctx.fUpdate(1.0f);
  EXPECT_EQ(ctx.wobbleType, FWOBBLE_NONE);
  EXPECT_EQ(ctx.wobbleAmplitude, 0.0f);
}

// Records what the context asks of it.
class RecordingCamera : public CFCamera {
 public:
  RecordingCamera(const char* name, unsigned int flags, std::vector<std::string>* log)
      : CFCamera(name, flags), log(log) {}
  void Input(float) override { log->push_back(std::string(className) + ":Input"); }
  void Update(float dt) override {
    log->push_back(std::string(className) + ":Update");
    CFCamera::Update(dt);
  }
  std::vector<std::string>* log;
};

TEST_F(Cameras, WhichCamerasTheContextDrives) {
  std::vector<std::string> log;
  CFCameraContext ctx("CFCameraContext");
  const struct {
    const char* name;
    unsigned int flags;
  } made[] = {
      {"always", FCAMERA_UPDATE_ALWAYS},
      {"whenActive", FCAMERA_UPDATE_WHEN_ACTIVE},
      {"active", FCAMERA_UPDATE_WHEN_ACTIVE},
      {"plain", 0},
  };
  CFCamera* cams[4];
  for (int i = 0; i < 4; ++i) {
    cams[i] = new RecordingCamera(made[i].name, made[i].flags, &log);
    ctx.AddCamera(cams[i]);
    cams[i]->Release();
  }
  ctx.SetActiveCamera(cams[2], FCHANGE_NONE, 0);
  ctx.fInput(1.0f);
  ctx.fUpdate(1.0f);
  const std::vector<std::string> want = {"always:Input", "active:Input", "always:Update", "active:Update"};
  EXPECT_EQ(log, want);

  // An active camera without the flag is updated only while it blends.
  log.clear();
  CFSystem::deltaTSeconds = 0.5f;
  ctx.SetActiveCamera(cams[3], FCHANGE_LINEAR, 1.0f);
  for (int i = 0; i < 4; ++i) ctx.fUpdate(1.0f);  // the blend ends when 1.5 s have passed
  EXPECT_EQ(log, (std::vector<std::string>{"always:Update", "plain:Update", "always:Update", "plain:Update",
                                           "always:Update", "plain:Update", "always:Update"}));
}

TEST_F(Cameras, LifetimesOfCamerasAndContexts) {
  // A camera deleted while active frees the context's active slot and fCurrentCamera.
  auto* ctx = new CFCameraContext("CFCameraContext");
  CFCamera* a = place(*ctx, 1, 0, 0);
  CFCamera* b = place(*ctx, 2, 0, 0);
  ctx->SetActiveCamera(a, FCHANGE_NONE, 0);
  ctx->SetupView();
  EXPECT_EQ(fCurrentCamera, a);
  a->Release();
  EXPECT_EQ(ctx->activeCamera, nullptr);
  EXPECT_EQ(fCurrentCamera, nullptr);
  EXPECT_EQ(ctx->anchor.next, b);
  EXPECT_EQ(b->next, &ctx->anchor);

  // A camera kept by someone else outlives the context, detached from it.
  b->AddRef();
  ctx->SetActiveCamera(b, FCHANGE_NONE, 0);
  delete ctx;
  EXPECT_EQ(b->refCount, 1);
  EXPECT_EQ(b->context, nullptr);
  EXPECT_EQ(b->next, b);
  EXPECT_EQ(b->activeCount, 0);
  b->Release();
}

TEST_F(Cameras, ACameraDeletedMidBlendIsNoLongerTheBlendsSource) {
  // A world node deletes its camera whoever holds it; the camera blending from it ends its blend.
  auto* ctx = new CFCameraContext("CFCameraContext");
  CFCamera* a = place(*ctx, 0, 0, 0);
  CFCamera* b = place(*ctx, 100, 0, 0);
  ctx->SetActiveCamera(a, FCHANGE_NONE, 0);
  ctx->SetActiveCamera(b, FCHANGE_LINEAR, 2.0f);
  ASSERT_EQ(b->blendSource, a);
  delete a;
  EXPECT_EQ(b->blendSource, nullptr);
  EXPECT_EQ(b->blendState, FCHANGE_NONE);
  ctx->SetupView();
  EXPECT_FLOAT_EQ(bViewInfo.position[0], 100.0f);
  delete ctx;  // lets b go, reading no blend source
}

TEST_F(Cameras, ReplicationAndSharedTransforms) {
  CFCamera source("CFCamera", FCAMERA_MANAGES_FOV);
  source.userWord = 9;
  source.SetFov(80, 10, FCHANGE_LINEAR, 4);
  source.SetClipPlanes(2, 300);
  source.transform->position[1] = 33;

  CFCamera* copy = source.ReplicateCamera(nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->className, "CFCamera");
  EXPECT_EQ(copy->cameraFlags, FCAMERA_MANAGES_FOV);
  EXPECT_EQ(copy->userWord, 9);
  EXPECT_EQ(copy->fovState, FCHANGE_LINEAR);
  EXPECT_FLOAT_EQ(copy->targetHFov, 80.0f);
  EXPECT_FLOAT_EQ(copy->farClip, 300.0f);
  EXPECT_EQ(copy->transform, &copy->ownTransform);  // its own, with the placement copied
  EXPECT_FLOAT_EQ(copy->transform->position[1], 33.0f);

  // A shared transform is shared by the replica, each holding a reference.
  auto* shared = new CFTransform(FTRANSFORM_HAS_ROTATION);
  source.SetTransform(shared);
  shared->Release(FREF_STRONG);  // the camera's reference keeps it
  source.ReplicateCamera(copy);
  EXPECT_EQ(copy->transform, shared);
  EXPECT_EQ(shared->refs, 2);
  delete copy;
  EXPECT_EQ(shared->refs, 1);

  char name[8];
  source.GetName(name, sizeof name);
  EXPECT_STREQ(name, "Default");  // cut to the buffer
}

TEST_F(Cameras, AnImmediateBlendCopiesThePlacement) {
  CFCameraContext ctx("CFCameraContext");
  CFCamera* a = place(ctx, 4, 5, 6, 0.3f);
  CFCamera* b = place(ctx, 0, 0, 0);
  ctx.SetActiveCamera(a, FCHANGE_NONE, 0);
  ctx.SetActiveCamera(b, FCHANGE_IMMEDIATE, 1.0f);
  EXPECT_EQ(b->blendSource, nullptr);
  EXPECT_FLOAT_EQ(b->transform->position[2], 6.0f);
  EXPECT_FLOAT_EQ(b->transform->rotation[1], a->transform->rotation[1]);
  EXPECT_NE(b->transform->flags & FTRANSFORM_CHANGED, 0u);
}

TEST_F(Cameras, TheRegistryFactoryMakesADefaultCamera) {
  CFFactoryClass* made = ClassFactory_CFCamera();
  ASSERT_NE(made, nullptr);
  auto* cam = static_cast<CFCamera*>(made);
  EXPECT_EQ(cam->cameraFlags, 0xE0000000u);
  EXPECT_FLOAT_EQ(cam->hFov, 70.0f);
  EXPECT_FLOAT_EQ(cam->nearClip, 50.0f);
  EXPECT_EQ(cam->ownTransform.flags, 0x40100000u);
  made->Release();
}

}  // namespace
