// The buoyancy pool: while the demo world runs, the pool is shown from the
// side at the bottom of the screen, 24 screen units a world unit: its walls
// and floor, the crate as high and as turned as the pool watch last saw it,
// and the water over it, see-through, up to its surface.
#include <initializer_list>

#include "demo/DemoCommon.h"
#include "demo/DemoMode.h"
#include "demo/DemoPoolWatch.h"
#include "display/sprite.h"
#include "display/view.h"

namespace {

constexpr float kScreenPerUnit = 24.0f;
constexpr float kScreenX = 20.0f;        // the pool's middle
constexpr float kScreenFloor = -220.0f;  // the pool's floor
constexpr float kCrateWidth = 1.0f, kCrateHeight = 0.5f;
constexpr float kWall = 4.0f;  // screen units

void poolRender() {
  if (!demoPoolSeen) return;
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  const float middle = 0.5f * (demoPoolLeft + demoPoolRight);
  const float inside = (demoPoolRight - demoPoolLeft) * kScreenPerUnit;
  const float left = kScreenX - 0.5f * inside;
  const float surface = kScreenFloor + (demoPoolWater - demoPoolFloor) * kScreenPerUnit;
  const float wallTop = surface + 0.5f * kScreenPerUnit;
  bdDrawSprite2D(nullptr, left - kWall, kScreenFloor - kWall, inside + 2.0f * kWall, kWall, 0.0f, 120, 120, 120,
                 255, 0.0f, 0.0f);
  for (float x : {left - kWall, left + inside})
    bdDrawSprite2D(nullptr, x, kScreenFloor, kWall, wallTop - kScreenFloor, 0.0f, 120, 120, 120, 255, 0.0f, 0.0f);
  const float w = kCrateWidth * kScreenPerUnit, h = kCrateHeight * kScreenPerUnit;
  bdDrawSprite2D(nullptr, kScreenX + (demoPoolCrateX - middle) * kScreenPerUnit - 0.5f * w,
                 kScreenFloor + (demoPoolCrateY - demoPoolFloor) * kScreenPerUnit - 0.5f * h, w, h,
                 demoPoolCrateTurn, 170, 110, 50, 255, 0.0f, 0.0f);
  bdDrawSprite2D(nullptr, left, kScreenFloor, inside, surface - kScreenFloor, 0.0f, 70, 160, 240, 88, 0.0f, 0.0f);
}

}  // namespace

extern const DemoSection demoPoolSection = {"pool", nullptr, nullptr, poolRender, nullptr};
