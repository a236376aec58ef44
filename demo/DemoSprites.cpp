// Sprites: a small checker turns slowly in the top right corner; the ball
// moves on a flat orbit below the 3D scene, offset by the controller, and
// turns red while "Fire" is held. Its shadow lies under it, nearer when the
// ball is over the step than over the floor.
#include <cmath>

#include "demo/DemoCommon.h"
#include "demo/DemoInput.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/sprite.h"
#include "display/view.h"

namespace {
void spriteRender() {
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  if (_TBTexture* checker = demoTexture("checker")) {
    const float angle = float(demoFrame) * 0.01f;
    bdDrawSprite2D(checker, 224.0f, 144.0f, 72.0f, 72.0f, angle, 128, 128, 128, 128, 1.0f, 1.0f);
  }
  if (_TBTexture* ball = demoTexture("ball")) {
    const float t = float(demoFrame) * (2.0f * 3.14159265f / 240.0f);
    const float x = demoBallX + 200.0f * std::cos(t) - 24.0f, y = demoBallY - 60.0f + 16.0f * std::sin(t) - 24.0f;
    const bool fire = demoFire();
    if (demoBallDrop >= 0.0f) {
      // Screen y runs up: the shadow sits below the ball by its height over the ground.
      const float below = 20.0f + 12.0f * demoBallDrop;
      bdDrawSprite2D(ball, x + 6.0f, y - below + 18.0f, 36.0f, 12.0f, 0.0f, 0, 0, 0, 64, 1.0f, 1.0f);
    }
    bdDrawSprite2D(ball, x, y, 48.0f, 48.0f, 0.0f, 128, fire ? 40 : 128, fire ? 40 : 128, 128, 1.0f, 1.0f);
  }
}
}  // namespace

extern const DemoSection demoSpritesSection = {"sprites", nullptr, nullptr, spriteRender, nullptr};
