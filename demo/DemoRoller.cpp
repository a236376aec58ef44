// The roller ball: while the demo world runs, the physics floor is shown
// from above on the left of the screen, 6 screen units a world unit, with
// the ball where the ball watch last saw it.
#include "demo/DemoBallWatch.h"
#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/sprite.h"
#include "display/view.h"

namespace {

constexpr float kScreenPerUnit = 6.0f;
constexpr float kFloorX = 40.0f, kFloorHalf = 10.0f;      // the floor's centre and half size, world units
constexpr float kCentreX = -160.0f, kCentreY = -20.0f;  // where its centre is shown

void rollerRender() {
  if (!demoRollerSeen) return;
  _TBTexture* checker = demoTexture("checker");
  if (!checker) return;
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  const float side = 2.0f * kFloorHalf * kScreenPerUnit;
  bdDrawSprite2D(checker, kCentreX - 0.5f * side, kCentreY - 0.5f * side, side, side, 0.0f, 40, 40, 40, 128, 1.0f,
                 0.05f);
  const float x = kCentreX + (demoRollerX - kFloorX) * kScreenPerUnit;
  const float y = kCentreY - demoRollerZ * kScreenPerUnit;  // +z away from the viewer, shown upwards
  bdDrawSprite2D(checker, x - 3.0f, y - 3.0f, 6.0f, 6.0f, 0.0f, 128, 96, 32, 128, 0.25f, 0.25f);
}

}  // namespace

extern const DemoSection demoRollerSection = {"roller", nullptr, nullptr, rollerRender, nullptr};
