// The falling box: while the demo world runs, its box is shown from the side
// on the left of the screen, a square of 16 units a world unit over a grey
// strip for the ground, as high as the box watch last saw it.
#include "demo/DemoBoxWatch.h"
#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/sprite.h"
#include "display/view.h"

namespace {

constexpr float kScreenPerUnit = 16.0f;
constexpr float kX = -280.0f, kGround = -100.0f;

void boxRender() {
  if (!demoBoxSeen || demoBoxHeight < -1.0f) return;
  _TBTexture* checker = demoTexture("checker");
  if (!checker) return;
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdDrawSprite2D(checker, kX - 30.0f, kGround - 4.0f, 60.0f, 4.0f, 0.0f, 40, 40, 40, 128, 1.0f, 0.05f);
  const float bottom = kGround + (demoBoxHeight - 0.5f) * kScreenPerUnit;
  bdDrawSprite2D(checker, kX - 0.5f * kScreenPerUnit, bottom, kScreenPerUnit, kScreenPerUnit, 0.0f, 128, 128, 128,
                 128, 0.25f, 0.25f);
}

}  // namespace

extern const DemoSection demoBoxSection = {"box", nullptr, nullptr, boxRender, nullptr};
