// The rag doll: while the demo world runs, its rag doll is shown from the
// front at the bottom right of the screen, 30 units to a world unit over a
// grey strip for the ground, each body a disc of its radius and each joint a
// bar between the two bodies it joins, as the rag doll watch last saw them.
#include <cmath>

#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "demo/DemoRagdollWatch.h"
#include "display/sprite.h"
#include "display/view.h"

namespace {

constexpr float kScreenPerUnit = 30.0f;
constexpr float kGroundX = 70.0f;  // the doll's ground, world units
constexpr float kCentreX = 220.0f, kGround = -222.0f;
constexpr float kBar = 4.0f;

float screenX(float x) { return kCentreX + (x - kGroundX) * kScreenPerUnit; }
float screenY(float y) { return kGround + y * kScreenPerUnit; }

void ragdollRender() {
  const TDemoRagdollPose& p = demoRagdollPose;
  if (!p.seen) return;
  _TBTexture* checker = demoTexture("checker");
  _TBTexture* ball = demoTexture("ball");
  if (!checker || !ball) return;
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdDrawSprite2D(checker, kCentreX - 85.0f, kGround - 4.0f, 170.0f, 4.0f, 0.0f, 40, 40, 40, 128, 1.0f, 0.05f);
  for (int j = 0; j < p.jointCount; ++j) {
    const float* a = p.centre[p.joined[j][0]];
    const float* b = p.centre[p.joined[j][1]];
    const float dx = (b[0] - a[0]) * kScreenPerUnit, dy = (b[1] - a[1]) * kScreenPerUnit;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float mx = 0.5f * (screenX(a[0]) + screenX(b[0])), my = 0.5f * (screenY(a[1]) + screenY(b[1]));
    bdDrawSprite2D(checker, mx - 0.5f * length, my - 0.5f * kBar, length, kBar, std::atan2(dy, dx), 200, 200, 200,
                   128, 0.05f, 0.05f);
  }
  for (int i = 0; i < p.bodyCount; ++i) {
    const float r = p.radius[i] * kScreenPerUnit;
    bdDrawSprite2D(ball, screenX(p.centre[i][0]) - r, screenY(p.centre[i][1]) - r, 2.0f * r, 2.0f * r, 0.0f, 128,
                   128, 128, 128, 1.0f, 1.0f);
  }
}

}  // namespace

extern const DemoSection demoRagdollSection = {"ragdoll", nullptr, nullptr, ragdollRender, nullptr};
