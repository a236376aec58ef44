/*
 * Turns controller channels into the ball's position and the fire state. Start makes the
 * controller and puts the ball in place, each update polls the controller before moving the ball,
 * and stop deletes it, with the optional hooks called along the way.
 */
#include "demo/DemoInput.h"

#include <cmath>

#include "demo/DemoMode.h"
#include "framework/CFController.h"
#include "input/input.h"
#include "kernel/heap.h"

float demoBallX = 0.0f, demoBallY = -120.0f;
DemoMotionHooks demoMotionHooks = {};

// A controller whose "MoveX" and "MoveY" follow the stick and the d-pad.
namespace {
CFController* controller = nullptr;

_TFInputChannelDesc demoChannels[] = {
    {"MoveX", nullptr, 0, 0, 0, 0},
    {"MoveY", nullptr, 0, 0, 0, 0},
    {"Fire", nullptr, 0, 0, 0, 0},
};
// The first number of a row is an index into demoChannels, so several keys can feed one channel;
// the row with -1 ends the list.
_TFInputBindingDesc demoBindings[] = {
    {0, biMakeCode(BI_KEY_STICK_X, 0), 0, 0},
    {0, biMakeCode(BI_KEY_DPAD_RIGHT, 0), 0, 0},
    {0, biMakeCode(BI_KEY_DPAD_LEFT, 0, 0, BI_CODE_NEGATIVE), 0, 0},
    {1, biMakeCode(BI_KEY_STICK_Y, 0, 0, BI_CODE_NEGATIVE), 0, 0},
    {1, biMakeCode(BI_KEY_DPAD_UP, 0), 0, 0},
    {1, biMakeCode(BI_KEY_DPAD_DOWN, 0, 0, BI_CODE_NEGATIVE), 0, 0},
    {2, biMakeCode(BI_KEY_A, 0), 0, 0},
    {-1, 0, 0, 0},
};

void inputStart() {
  controller = bkNew(BHEAPTAG_NEW_FECORE) CFController();
  controller->CreateControllerMap(0, 3, demoChannels, demoBindings);
  demoBallX = 0.0f;
  demoBallY = -120.0f;
  if (demoMotionHooks.start) demoMotionHooks.start();
}

void inputStop() {
  if (demoMotionHooks.stop) demoMotionHooks.stop();
  delete controller;
  controller = nullptr;
}

float channelValue(int index) {
  const _TBIInputChannel* c = controller ? controller->Channel(index) : nullptr;
  // A missing channel or a zero maximum reads as 0, which also avoids dividing by zero.
  return c && c->max ? float(c->value) / float(c->max) : 0.0f;
}

void inputUpdate(float dt60) {
  if (!controller) return;
  if (demoMotionHooks.update) demoMotionHooks.update(dt60);
  controller->Update();
  // With dt60 at 1 and the channel at 1, the ball moves 4 units: from 298 it would reach 302 and
  // is held at 300.
  demoBallX = std::fmax(-300.0f, std::fmin(300.0f, demoBallX + 4.0f * dt60 * channelValue(0)));
  demoBallY = std::fmax(-220.0f, std::fmin(220.0f, demoBallY + 4.0f * dt60 * channelValue(1)));
}
}  // namespace

bool demoFire() { return channelValue(2) > 0.5f; }

extern const DemoSection demoInputSection = {"input", inputStart, inputUpdate, nullptr, inputStop};
