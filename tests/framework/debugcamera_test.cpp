// Debug cameras steered through their controllers by the remotes host: speeds,
// the pitch limit, yaw wrap, the swap of sticks, orientation changed from
// outside, the pivot's zoom limits, activation and replication.
#include "framework/CFDebugCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/CFSystem.h"
#include "input/channelMap.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "platform/os/os_time.h"
#include "platform/wpad/wpad_host.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

struct DebugCameras : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    hostClockUseFake(true, 0);
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bRvlPadChangeSettleDelay = 0;
    stick(0.0f, 0.0f);
    bInitInput(0);
    savedDebug60ths = CFSystem::deltaTDebug60ths;
    CFSystem::deltaTDebug60ths = 1.0f;
  }
  void TearDown() override {
    CFSystem::deltaTDebug60ths = savedDebug60ths;
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
    hostClockUseFake(false);
  }
  // The nunchuk stick of port 0 (y forward positive) and the remote's buttons for the next read.
  static void stick(float x, float y, uint32_t buttons = 0) {
    HostRemoteReading r;
    r.kind = HostRemoteKind::nunchuk;
    r.stickX = x;
    r.stickY = y;
    r.buttons = buttons;
    hostWpadSetReading(0, r);
  }
  // One frame: read the remotes, then steer.
  static void frame(CFCamera& camera) {
    hostClockAdvance(OS_TIMER_CLOCK / 60);
    biReadDevices(1.0f / 60.0f);
    camera.Input(123.0f);  // the argument is not used
  }
  // Turns the camera's transform to the angles, as someone outside would.
  static void turn(CFFlyAroundCamera& c, float pitch, float yaw) {
    bmVanillaEulerToQuatYXZ(c.transform->rotation, pitch, yaw, 0.0f);
  }
  float savedDebug60ths = 1.0f;
};

TEST_F(DebugCameras, TheFlyCameraMovesFiveUnitsPerSixtiethForward) {
  CFFlyAroundCamera cam(0);
  EXPECT_EQ(cam.swapSticks, 1);  // the configuration's default
  EXPECT_EQ(cam.invertY, 0);
  cam.Activate();
  stick(0.0f, 1.0f);
  frame(cam);
  // 0.2 of full scale, times the move rate, times the default factor 5.
  EXPECT_NEAR(cam.transform->position[2], 0.2 * 32760 * 0.00015262516 * 5, 1e-4);
  EXPECT_NEAR(cam.transform->position[2], 5.0, 1e-3);
  EXPECT_FLOAT_EQ(cam.pitch, 0.0f);
  frame(cam);
  EXPECT_NEAR(cam.transform->position[2], 10.0, 2e-3);
  // Half as long a frame, half as far.
  CFSystem::deltaTDebug60ths = 0.5f;
  frame(cam);
  EXPECT_NEAR(cam.transform->position[2], 12.5, 2e-3);

  // With the sticks not swapped the same push pitches the view instead.
  CFFlyAroundCamera plain(0);
  plain.swapSticks = 0;
  plain.Activate();
  CFSystem::deltaTDebug60ths = 1.0f;
  frame(plain);
  EXPECT_NEAR(plain.pitch, 0.2 * 32760 * 9.1575102e-06, 1e-5);
  EXPECT_FLOAT_EQ(plain.transform->position[2], 0.0f);
  plain.invertY = 1;
  frame(plain);
  EXPECT_NEAR(plain.pitch, 0.0, 1e-5);
}

TEST_F(DebugCameras, MovingFollowsTheWayTheViewFaces) {
  CFFlyAroundCamera cam(0);
  cam.Activate();
  turn(cam, 0.4f, 2.0f);
  stick(0.0f, 1.0f);
  frame(cam);
  // The step lies along the camera's forward (+z) axis.
  float forward[4];
  bmVanillaQuatToForwardVector(forward, cam.transform->rotation);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(cam.transform->position[i], 5.0f * forward[i], 2e-3) << i;
  EXPECT_NEAR(cam.pitch, 0.4f, 1e-5);  // continued from the outside turn
  EXPECT_NEAR(cam.yaw, 2.0f, 1e-5);
}

TEST_F(DebugCameras, PitchStopsShortOfARightAngleAndYawWraps) {
  CFFlyAroundCamera cam(0);
  cam.swapSticks = 0;
  cam.Activate();
  struct Case {
    const char* name;
    float stickY;
    float startPitch;
    float want;
  };
  const Case cases[] = {
      {"pushed down past the limit", 1.0f, 1.55f, FDEBUGCAM_PITCH_LIMIT},
      {"pulled up past the limit", -1.0f, -1.55f, -FDEBUGCAM_PITCH_LIMIT},
  };
  for (const Case& c : cases) {
    turn(cam, c.startPitch, 0.0f);
    stick(0.0f, c.stickY);
    for (int i = 0; i < 3; ++i) {
      frame(cam);
      EXPECT_EQ(cam.pitch, c.want) << c.name << " frame " << i;
    }
  }

  // Yaw from just above 0, turned right, comes out just below 2 pi.
  turn(cam, 0.0f, 0.01f);
  stick(1.0f, 0.0f);
  frame(cam);
  const float step = 0.2f * 32760 * 9.1575102e-06f;
  EXPECT_NEAR(cam.yaw, kTwoPi + 0.01f - step, 1e-5);
  stick(-1.0f, 0.0f);
  frame(cam);
  frame(cam);
  EXPECT_NEAR(cam.yaw, 0.01f + step, 1e-4);
}

TEST_F(DebugCameras, TheToggleChannelSwitchesSteeringOff) {
  CFFlyAroundCamera cam(0);
  cam.Activate();
  stick(0.0f, 1.0f);
  cam.controller.Channel(FDEBUGCAM_TOGGLEINPUT)->edge = 2;
  cam.Input(1.0f);
  EXPECT_EQ(cam.inputOn, 0);
  frame(cam);
  EXPECT_EQ(cam.transform->position[2], 0.0f);
}

TEST_F(DebugCameras, TheControllerListensOnlyWhileActive) {
  CFFlyAroundCamera cam(0);
  EXPECT_EQ(cam.controller.channelCount, FDEBUGCAM_CHANNELS);
  EXPECT_EQ(cam.controller.enabled, 0);
  EXPECT_STREQ(cam.controller.Channel(FDEBUGCAM_TOGGLEINPUT)->name, "ToggleInput");
  stick(0.0f, 1.0f);
  frame(cam);
  EXPECT_EQ(cam.transform->position[2], 0.0f);  // the map is disabled
  cam.Activate();
  cam.Activate();
  cam.Deactivate();
  frame(cam);
  EXPECT_GT(cam.transform->position[2], 4.0f);  // still active once
  cam.Deactivate();
  EXPECT_EQ(cam.controller.enabled, 0);
  EXPECT_EQ(cam.controller.Channel(FDEBUGCAM_ROTATEUPDOWN)->value, 0);
}

TEST_F(DebugCameras, ThePivotCameraZoomsBetweenItsLimitsAroundAFixedPivot) {
  CFPivotCamera cam(0);
  cam.Activate();
  auto pivot = [&cam](float out[4]) {
    float ahead[4] = {0.0f, 0.0f, cam.distance, 1.0f};
    bmVanillaVectorRotateXY(ahead, -cam.pitch, -cam.yaw);
    bmVanillaVectorAdd(out, cam.transform->position, ahead);
  };
  struct Case {
    const char* name;
    float stickY;
    float startDistance;
    float want;
  };
  const Case cases[] = {
      {"in by 10 per sixtieth", 1.0f, 500.0f, 490.0f},
      {"stops at the minimum", 1.0f, 5.0f, 1.0f},
      {"out by 10 per sixtieth", -1.0f, 500.0f, 510.0f},
      {"stops at the maximum", -1.0f, 99995.0f, 100000.0f},
  };
  for (const Case& c : cases) {
    cam.distance = c.startDistance;
    cam.transform->position[0] = cam.transform->position[1] = 0.0f;
    cam.transform->position[2] = -c.startDistance;
    stick(0.0f, c.stickY);
    frame(cam);
    EXPECT_NEAR(cam.distance, c.want, 1e-2) << c.name;
    float p[4];
    pivot(p);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], 0.0f, 2e-2) << c.name << " axis " << i;
  }

  // Turning orbits the same pivot: a fixed 0.05 rad step at full stick.
  cam.distance = 200.0f;
  cam.transform->position[2] = -200.0f;
  cam.swapSticks = 0;
  stick(1.0f, 0.0f);
  frame(cam);
  EXPECT_NEAR(cam.yaw, 0.05f, 1e-5);
  float p[4];
  pivot(p);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], 0.0f, 1e-2) << "axis " << i;
  const float d = std::sqrt(bmVanillaVectorSquaredDistance(p, cam.transform->position));
  EXPECT_NEAR(d, 200.0f, 1e-2);
}

TEST_F(DebugCameras, NamesFactoriesAndReplication) {
  CFFlyAroundCamera fly(2);
  fly.moveRate = 1.0f;
  fly.inputOn = 0;
  fly.pitch = 0.3f;
  char name[32];
  fly.GetName(name, sizeof name);
  EXPECT_STREQ(name, "Free Camera");
  EXPECT_STREQ(fly.className, "CFFlyAroundCamera");
  EXPECT_EQ(fly.cameraFlags, 0xE0000000u);
  auto* flyCopy = static_cast<CFFlyAroundCamera*>(fly.ReplicateCamera(nullptr));
  ASSERT_NE(flyCopy, nullptr);
  EXPECT_EQ(flyCopy->controller.pad, 2);  // the same player
  EXPECT_EQ(flyCopy->moveRate, 1.0f);
  EXPECT_EQ(flyCopy->inputOn, 0);
  EXPECT_EQ(flyCopy->pitch, 0.0f);  // angles are not copied
  delete flyCopy;

  CFPivotCamera pivot(1);
  pivot.secondRate = 7.0f;
  pivot.distance = 42.0f;
  pivot.invertX = 1;
  pivot.GetName(name, sizeof name);
  EXPECT_STREQ(name, "Pivot Camera");
  auto* pivotCopy = static_cast<CFPivotCamera*>(pivot.ReplicateCamera(nullptr));
  ASSERT_NE(pivotCopy, nullptr);
  EXPECT_EQ(pivotCopy->secondRate, 7.0f);
  EXPECT_EQ(pivotCopy->distance, 500.0f);  // neither the distance nor invert X
  EXPECT_EQ(pivotCopy->invertX, 0);
  delete pivotCopy;

  CFFactoryClass* made[] = {ClassFactory_CFFlyAroundCamera(), ClassFactory_CFPivotCamera()};
  EXPECT_STREQ(made[0]->className, "CFFlyAroundCamera");
  EXPECT_STREQ(made[1]->className, "CFPivotCamera");
  EXPECT_EQ(static_cast<CFFlyAroundCamera*>(made[0])->controller.pad, 0);
  for (CFFactoryClass* m : made) m->Release();
}

}  // namespace
