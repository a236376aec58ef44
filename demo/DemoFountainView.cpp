// The particle fountain: while the demo world runs, the ground round the
// fountain is shown from the side in the middle of the screen, 24 screen
// units a world unit, with the light crate and every live particle.
#include "demo/DemoCommon.h"
#include "demo/DemoFountain.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/sprite.h"
#include "display/view.h"

namespace {

constexpr float kScreenPerUnit = 24.0f;
constexpr float kLeftX = 35.0f;                   // the world x shown at the left edge
constexpr float kScreenLeft = -60.0f, kGround = -60.0f;
constexpr float kCrateSize = 0.5f;

void fountainRender() {
  if (!demoFountainSeen) return;
  _TBTexture* checker = demoTexture("checker");
  if (!checker) return;
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdDrawSprite2D(checker, kScreenLeft, kGround - 4.0f, 5.0f * kScreenPerUnit, 4.0f, 0.0f, 40, 40, 40, 128, 1.0f,
                 0.05f);
  const float side = kCrateSize * kScreenPerUnit;
  bdDrawSprite2D(checker, kScreenLeft + (demoCrateX - kLeftX) * kScreenPerUnit - 0.5f * side,
                 kGround + (demoCrateY - 0.5f * kCrateSize) * kScreenPerUnit, side, side, 0.0f, 110, 80, 40, 128,
                 0.25f, 0.25f);
  for (int i = 0; i < demoFountainLive; ++i)
    bdDrawSprite2D(checker, kScreenLeft + (demoFountainX[i] - kLeftX) * kScreenPerUnit - 1.5f,
                   kGround + demoFountainY[i] * kScreenPerUnit - 1.5f, 3.0f, 3.0f, 0.0f, 60, 110, 128, 128, 0.05f,
                   0.05f);
}

}  // namespace

extern const DemoSection demoFountainSection = {"fountain", nullptr, nullptr, fountainRender, nullptr};
