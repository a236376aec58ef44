// The hanging chain: while the demo world runs, its chain is shown from the
// front on the left of the screen, 16 units to a world unit, each link a
// turned box hanging from a small square at the ball and socket, as the
// chain watch last saw it.
#include "demo/DemoChainWatch.h"
#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/sprite.h"
#include "display/view.h"

namespace {

constexpr float kScreenPerUnit = 16.0f;
constexpr float kPivotX = -210.0f, kPivotY = 135.0f;
// A link's box as the world script gives it, in world units.
constexpr float kLength = 0.8f, kThickness = 0.25f;

void chainRender() {
  if (!demoChainPose.seen) return;
  _TBTexture* checker = demoTexture("checker");
  if (!checker) return;
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdDrawSprite2D(checker, kPivotX - 3.0f, kPivotY - 3.0f, 6.0f, 6.0f, 0.0f, 200, 200, 200, 128, 0.05f, 0.05f);
  const float w = kLength * kScreenPerUnit, h = kThickness * kScreenPerUnit;
  for (int i = 0; i < kDemoChainLinks; ++i) {
    const float x = kPivotX + (demoChainPose.centre[i][0] - demoChainPose.pivot[0]) * kScreenPerUnit;
    const float y = kPivotY + (demoChainPose.centre[i][1] - demoChainPose.pivot[1]) * kScreenPerUnit;
    bdDrawSprite2D(checker, x - 0.5f * w, y - 0.5f * h, w, h, demoChainPose.angle[i], 128, 128, 128, 128, 0.5f,
                   0.125f);
  }
}

}  // namespace

extern const DemoSection demoChainSection = {"chain", nullptr, nullptr, chainRender, nullptr};
