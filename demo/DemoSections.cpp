// The showcase sections of the demo mode, in the order they run. Each
// subsystem that can be seen or heard adds one here (text, sprites, a lit
// textured mesh, a movie, music and sounds, input, a save).
#include <cmath>

#include "demo/DemoMode.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "framework/CFSystem.h"

namespace {
// Frame timing: the background slowly walks round the colour wheel, one turn
// every ten seconds of game time, so a capture shows that frames advance.
float backgroundHue = 0.0f;

void backgroundUpdate(float dt60) {
  backgroundHue = std::fmod(backgroundHue + dt60 / 600.0f, 1.0f);
  CFMode* mode = feModeStack ? feModeStack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_DEFAULT,
                                                                   FFOCUSSENSE_FROMBOTTOM)
                             : nullptr;
  if (!mode || !mode->displayContext) return;
  TFColourHSV hsv{backgroundHue, 0.6f, 0.35f};
  TFColour rgb{0, 0, 0, 0};
  fuHSVtoRGB(rgb, hsv);
  int32_t* c = mode->displayContext->flipColour;
  c[0] = rgb.r;
  c[1] = rgb.g;
  c[2] = rgb.b;
  c[3] = 127;
}
}  // namespace

const DemoSection demoSections[] = {
    {"background", nullptr, backgroundUpdate, nullptr, nullptr},
};
const int demoSectionCount = static_cast<int>(sizeof demoSections / sizeof demoSections[0]);
