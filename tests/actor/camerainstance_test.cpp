// Camera instances and extra systems: the view update with and without a
// current camera, the control kinds it evaluates, deletion of the current
// camera, controls read from an argument list, and extra systems releasing
// their items last to first.
#include <cmath>
#include <cstdarg>
#include <vector>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "actor/camerainstance.h"
#include "display/view.h"
#include "kernel/maths/matrix.h"
#include "tests/display/display_fixture.h"
#include "tests/support/actor_rings.h"

namespace {

// A camera of the test's own, in the engine's list only while it lives: the fixture's tear-down walks the list,
// which must not reach a camera whose stack frame is gone.
struct LinkedCamera : _TBCameraInstance {
  LinkedCamera() : _TBCameraInstance() { linkCameraInstance(this); }
  ~LinkedCamera() { baDeleteCameraInstance(this); }
  LinkedCamera(const LinkedCamera&) = delete;
  LinkedCamera& operator=(const LinkedCamera&) = delete;
};

struct CameraTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    bInitCameraRings();
  }
  void TearDown() override {
    baDeleteCameraInstance(nullptr);
    baDeleteExtraSystem(nullptr);
    DisplayTest::TearDown();
  }
};

void setControl(_TBCameraInstanceControl* c, ...) {
  va_list args;
  va_start(args, c);
  SetCameraControl(c, args);
  va_end(args);
}

TEST_F(CameraTest, WithoutACurrentCameraTheViewStaysAsItIs) {
  LinkedCamera c;
  bdSetViewPosition(1, 2, 3);
  const _TBViewInfo before = bViewInfo;
  EXPECT_EQ(bUpdateViewFromCamera(), 0);
  EXPECT_EQ(std::memcmp(&before, &bViewInfo, sizeof before), 0);
}

TEST_F(CameraTest, TheCurrentCameraSetsPositionLookFieldOfViewAndClipPlanes) {
  LinkedCamera c;
  setControl(&c.position, int(BCAMERACONTROL_POINT), 0.0, 0.0, -10.0, 0.0);
  const float target[3] = {0, 0, 0};
  setControl(&c.orientation, int(BCAMERACONTROL_POINTREF), target, 0.0);
  c.fov[0] = 1.0f;
  c.fov[1] = 0.75f;
  c.nearClip = 5.0f;
  c.farClip = 900.0f;
  currentCamera = &c;
  EXPECT_EQ(bUpdateViewFromCamera(), 1);
  EXPECT_EQ(bViewInfo.position[2], -10.0f);
  EXPECT_NEAR(bViewInfo.cameraOrientation[2][2], 1.0f, 1e-5f);  // looking along +z
  EXPECT_EQ(bViewInfo.hFov, 1.0f);
  EXPECT_EQ(bViewInfo.vFov, 0.75f);
  EXPECT_EQ(bViewInfo.nearClip, 5.0f);
  EXPECT_EQ(bViewInfo.farClip, 900.0f);
  // Angles: the position and the orientation the display's own setter makes.
  setControl(&c.orientation, int(BCAMERACONTROL_ANGLES), 0.0, 0.5, 0.0, int(BVIEWROTATION_ZXY));
  EXPECT_EQ(bUpdateViewFromCamera(), 1);
  const _TBViewInfo mine = bViewInfo;
  bdSetViewOrientation(0.0f, 0.5f, 0.0f, BVIEWROTATION_ZXY);
  EXPECT_EQ(std::memcmp(mine.viewRotation, bViewInfo.viewRotation, sizeof mine.viewRotation), 0);
}

TEST_F(CameraTest, ControlsEvaluateTheirPointsAndExtras) {
  float m[4][4];
  bmVanillaMatTranslate(m, 100, 0, 0);
  _TBActorNodeInstance node{};
  bmVanillaMatTranslate(node.objectMatrix, 0, 50, 0);
  _TBCameraInstanceControl c{};
  float p[3], extra = 0;
  // A node control without a node: the offset in the referenced matrix's space alone.
  setControl(&c, int(BCAMERACONTROL_NODE), &m[0], static_cast<_TBActorNodeInstance*>(nullptr), 1.0, 2.0, 3.0, 0.25);
  EvalCameraControl(p, &extra, &c);
  EXPECT_EQ(p[0], 101.0f);
  EXPECT_EQ(p[1], 2.0f);
  EXPECT_EQ(p[2], 3.0f);
  EXPECT_EQ(extra, 0.25f);
  // With a node: its object matrix first.
  setControl(&c, int(BCAMERACONTROL_NODE), &m[0], &node, 1.0, 2.0, 3.0, 0.25);
  EvalCameraControl(p, &extra, &c);
  EXPECT_EQ(p[1], 52.0f);
  // Floats arrive as doubles.
  setControl(&c, int(BCAMERACONTROL_POINT), 1.5, -2.25, 1e10, 0.125);
  EvalCameraControl(p, &extra, &c);
  EXPECT_EQ(p[0], 1.5f);
  EXPECT_EQ(p[1], -2.25f);
  EXPECT_EQ(p[2], 1e10f);
  EXPECT_EQ(extra, 0.125f);
  // A callback writes what it likes; an orientation-only type writes nothing.
  setControl(&c, int(BCAMERACONTROL_CALLBACK),
             static_cast<TBCameraControlCallback>([](float* point, float* e, void* user) {
               point[0] = point[1] = point[2] = *static_cast<float*>(user);
               *e = 9;
             }),
             static_cast<void*>(&m[3][0]));
  EvalCameraControl(p, &extra, &c);
  EXPECT_EQ(p[2], 100.0f);
  EXPECT_EQ(extra, 9.0f);
  setControl(&c, int(BCAMERACONTROL_QUATERNION), 0.0, 0.0, 0.0, 1.0);
  p[0] = -1;
  EvalCameraControl(p, &extra, &c);
  EXPECT_EQ(p[0], -1.0f);
}

TEST_F(CameraTest, DeletingTheCurrentCameraLeavesNone) {
  LinkedCamera a, b;
  currentCamera = &b;
  baDeleteCameraInstance(&a);
  EXPECT_EQ(currentCamera, &b);
  baDeleteCameraInstance(&b);
  EXPECT_EQ(currentCamera, nullptr);
  EXPECT_EQ(cameraList.next, &cameraList);
  EXPECT_EQ(bUpdateViewFromCamera(), 0);
}

std::vector<intptr_t> released;
std::vector<int> countsSeen;
std::vector<int> deleted;

TEST_F(CameraTest, AnExtraSystemReleasesItsItemsLastToFirst) {
  released.clear();
  countsSeen.clear();
  deleted.clear();
  _TBExtraSystem* s = linkExtraSystem(
      4,
      [](_TBExtraSystem* system, void* item) {
        released.push_back(reinterpret_cast<intptr_t>(item));
        countsSeen.push_back(system->activeCount);
      },
      [](_TBExtraSystem*, int deleting) { deleted.push_back(deleting); });
  ASSERT_NE(s, nullptr);
  for (int k = 0; k < 3; ++k) {
    s->items[k] = reinterpret_cast<void*>(intptr_t(k));
    s->slots[k] = 7;
  }
  s->activeCount = 3;
  s->secondCount = 2;
  baResetExtraSystem(nullptr);
  EXPECT_EQ(released, (std::vector<intptr_t>{2, 1, 0}));
  EXPECT_EQ(countsSeen, (std::vector<int>{2, 1, 0}));  // each call sees the count without its item
  EXPECT_EQ(s->activeCount, 0);
  EXPECT_EQ(s->secondCount, 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s->slots[k], 0u);
  // Without items, nothing is touched; deletion tells its callback and unlinks.
  s->slots[0] = 5;
  baResetExtraSystem(s);
  EXPECT_EQ(s->slots[0], 5u);
  baDeleteExtraSystem(s);
  EXPECT_EQ(deleted, (std::vector<int>{1}));
  EXPECT_EQ(bExtraSystemList.next, &bExtraSystemList);
}

}  // namespace
