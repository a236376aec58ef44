/*
 * Lends the demo mode three hooks that drive the first remote: one sets up its detectors and a
 * rumble controller, one runs per update, and one tears the controller down. A detected strike
 * becomes a short rumble, and swipes, strikes and changes of rumble strength are logged. The hooks
 * share the variables below.
 */
#include "game/core/gDemoMotion.h"

#include "demo/DemoInput.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CQLController.h"
#include "game/core/CRevolutionController.h"
#include "game/core/GameNew.h"
#include "input/rumble.h"
#include "kernel/debug.h"

namespace {

// Created by start and deleted by stop; while it is null, strikes and rumble are skipped.
CQLController* rumbler = nullptr;
// A negative index means there is no detector, and update checks for that before indexing.
int swipeDetector = -1;
int strikeDetector = -1;
int strengthLogged = 0;

void start() {
  rumbler = GAME_NEW CQLController();
  if (rumbler) {
    rumbler->pad = 0;
    rumbler->rumbleEnabled = 1;
  }
  strengthLogged = 0;
  CRevolutionController& remote = CRevolutionController::ms_Controllers[0];
  remote.Init();
  remote.pointerWanted = 1;
  // The giant form's up-and-down swipe.
  swipeDetector = remote.CreateSwipeDetector(CONTROLLERPART_REMOTE, 1, -0.98f, 0.7f, 2.75f, 125, 0, 1.0f,
                                             CRevolutionController::SwipeDetector::DIRECTION_BOTH);
  strikeDetector = remote.CreateStrikeDetector(CONTROLLERPART_REMOTE);
}

void update(float dt60) {
  CRevolutionController& remote = CRevolutionController::ms_Controllers[0];
  // Comes first, so the detector flags read below belong to this update.
  remote.Update(dt60, false);
  const int shaken = remote.shakeDuration[CONTROLLERPART_REMOTE];
  if (swipeDetector >= 0 && remote.swipeDetectors[swipeDetector].swipedThisFrame)
    bkPrintf("CDemoMode: swipe %d, shake duration %d\n", remote.swipeDetectors[swipeDetector].swipeCount, shaken);
  // Swipes are logged even without a rumble controller.
  if (!rumbler) return;
  if (strikeDetector >= 0 && remote.strikeDetectors[strikeDetector].struckThisFrame) {
    if (CControllerRumble* rumble = GAME_NEW CControllerRumble()) {
      rumble->amplitude = 1.0f;
      rumble->duration = 0.25f;
      rumble->motorMask = 1;
      rumbler->AddRumble(rumble);
      bkPrintf("CDemoMode: strike, shake duration %d\n", shaken);
    }
  }
  // Runs after AddRumble, so a strike's rumble is already queued for this update.
  rumbler->Update();
  // Logs only when the strength differs from the last one logged, not on every update.
  if (biFFLastStrength(0) != strengthLogged) {
    strengthLogged = biFFLastStrength(0);
    bkPrintf("CDemoMode: rumble strength of port 0: %d\n", strengthLogged);
  }
}

void stop() {
  if (!rumbler) return;
  rumbler->StopRumble();
  delete rumbler;
  rumbler = nullptr;
}

}  // namespace

void gLendDemoMotion() { demoMotionHooks = {start, update, stop}; }
