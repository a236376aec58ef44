/*
 * Keeps the demo's frame counter, looks up the display context through the mode stack and sets up
 * flat drawing. The fade section zeroes the counter at its start and steps it once an update, so
 * the counter follows that section's updates.
 */
#include "demo/DemoCommon.h"

#include "demo/DemoMode.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"

int demoFrame = 0;

CFDisplayContext* demoContext() {
  CFMode* mode = feModeStack ? feModeStack->FindFirstVisibleMode(FMODESTACKFOCUS_RENDER, FMODEBEHAVIOUR_DEFAULT,
                                                                   FFOCUSSENSE_FROMBOTTOM)
                             : nullptr;
  return mode ? mode->displayContext : nullptr;
}

void demoFlatStates() {
  bdSetViewIdentity();
  bdSetupView();
  bdSetIdentityObjectMatrix();
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
}

// Display context: the background fades in from black over a second and a
// half, from the first update (the mode is on the stack by then).
namespace {
void fadeStart() { demoFrame = 0; }

void fadeUpdate(float) {
  // Goes on just for the update that makes the counter 1, so the fade is asked for once and not
  // restarted every frame.
  if (++demoFrame != 1) return;
  CFDisplayContext* context = demoContext();
  if (!context) return;
  context->SetFlipColour(0, 0, 0, 127, FCHANGE_IMMEDIATE, 0.0f);
  // Eases from the black set at once above; the order of the two calls gives the fade its starting
  // colour.
  context->SetFlipColour(30, 50, 90, 127, FCHANGE_EASEOUT, 90.0f);
}
}  // namespace

extern const DemoSection demoFadeSection = {"fade", fadeStart, fadeUpdate, nullptr, nullptr};
