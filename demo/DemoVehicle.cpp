// The vehicle: while the demo world runs, its chassis and wheels are shown
// from above in the upper right of the screen, 10 units a world unit, its
// front (-z) up, on a dark square of its ground.
#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "demo/DemoVehicle.h"
#include "display/sprite.h"
#include "display/view.h"

#include <cmath>

namespace {

constexpr float kScreenPerUnit = 10.0f;
constexpr float kX = 186.0f, kY = 110.0f;  // where the world's (0, 0) is shown
constexpr float kGroundSize = 120.0f;

float screenX(float x) { return kX + x * kScreenPerUnit; }
float screenY(float z) { return kY - z * kScreenPerUnit; }

void vehicleRender() {
  if (!demoVehicleView.seen) return;
  _TBTexture* checker = demoTexture("checker");
  if (!checker) return;
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  bdDrawSprite2D(checker, kX - 0.5f * kGroundSize, kY - 0.3f * kGroundSize, kGroundSize, kGroundSize, 0.0f,
                 30, 36, 30, 128, 1.0f, 1.0f);
  // The chassis's x axis on the screen gives its turn; a sprite turns about its centre.
  const float angle = std::atan2(-demoVehicleView.axis[1], demoVehicleView.axis[0]);
  const float w = 2.0f * kScreenPerUnit, h = 4.0f * kScreenPerUnit;
  bdDrawSprite2D(checker, screenX(demoVehicleView.chassis[0]) - 0.5f * w, screenY(demoVehicleView.chassis[1]) - 0.5f * h,
                 w, h, angle, 150, 60, 40, 128, 0.5f, 1.0f);
  const float d = 0.9f * kScreenPerUnit;  // a wheel's diameter
  for (const auto& wheel : demoVehicleView.wheels)
    bdDrawSprite2D(checker, screenX(wheel[0]) - 0.3f * d, screenY(wheel[1]) - 0.5f * d, 0.6f * d, d, angle, 200, 200,
                   200, 128, 0.25f, 0.25f);
}

}  // namespace

extern const DemoSection demoVehicleSection = {"vehicle", nullptr, nullptr, vehicleRender, nullptr};
