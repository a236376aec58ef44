// A chase camera of the class's defaults behind a still target at the origin,
// in a world of walls, with helpers to turn the target and run frames.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "game/cameras/CChaseCamera.h"
#include "game/core/PowLookUpTables.h"
#include "tests/cameras/camera_fixture.h"
#include "tests/support/player_world.h"

namespace chase {
inline constexpr float kPi = 3.1415927f;

// Four tall walls standing `r` from the origin on every side.
inline std::vector<tools::WorldNode> ring(float r) {
  const float length = 2.0f * r + 20.0f;
  using player_world::wall;
  return {wall("East", r, 0, 0, 10, 2000, length), wall("West", -r, 0, 0, 10, 2000, length),
          wall("North", 0, 0, r, length, 2000, 10), wall("South", 0, 0, -r, length, 2000, 10)};
}

struct ChaseTest : CameraWorldTest {
  void SetUp() override {
    CameraWorldTest::SetUp();
    PowLookUpTablesInit();
  }
  /// A still target at the origin facing yaw 0 and a current chase camera of the class's defaults behind it.
  CChaseCamera* chase(const std::vector<tools::WorldNode>& scenery = {},
                      const std::vector<tools::WorldNode>& more = {}) {
    build(scenery, more);
    target = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    target->currentTransform = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
    sector->AttachSiblingNode(target, nullptr);
    auto* c = static_cast<CChaseCamera*>(
        camera<CChaseCameraNode>([](TECCameraBaseParameters&) {}, &fChaseCameraDescriptor)->m_pxCamera);
    c->SetWorld(game);
    c->SetTarget(target);
    c->m_unCameraFlags |= CAMERABASE_CURRENT;
    c->Reset(CCameraBase::RESET_BEHIND, 0.0f);
    return c;
  }
  void turnTarget(float yaw) {
    float* q = target->currentTransform->rotation;
    q[0] = q[2] = 0.0f;
    q[1] = std::sin(-yaw / 2.0f);  // the behind yaw of this rotation is `yaw`
    q[3] = std::cos(-yaw / 2.0f);
  }
  static float distance(const float* a, const float* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  }
  void frames(CChaseCamera* c, int n) {
    for (int i = 0; i < n; ++i) c->Update(1.0f);
  }
  CFWorldNode* target = nullptr;
};

}  // namespace chase
