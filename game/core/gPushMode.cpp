#include "game/core/gPushMode.h"

#include "framework/CFModeStack.h"
#include "kernel/debug.h"

void gPushMode(CFMode* mode) {
  if (!mode) return;
  bkPrintf("gPushMode: \"%s\"\n", mode->className);
  feModeStack->Push(mode, nullptr);
}
