/*
 * Forwards pushes of game modes to the engine's mode stack and searches that stack by address, so
 * another object of the same class is no match.
 */
#include "game/core/gPushMode.h"

#include "framework/CFModeStack.h"
#include "kernel/debug.h"

void gPushMode(CFMode* mode) {
  if (!mode) return;
  bkPrintf("gPushMode: \"%s\"\n", mode->className);
  feModeStack->Push(mode, nullptr);
}

bool gModeOnStack(const CFMode* mode) {
  if (!mode || !feModeStack) return false;
  for (int i = 0; i < feModeStack->Count(); ++i)
    if (feModeStack->ModeAt(i) == mode) return true;
  return false;
}
