// The engine's global random generator as the input module draws from it.
#pragma once

#include "kernel/random.h"

/// Next value of the global generator, 0 to 32767.
inline int biRandomDraw() {
  bHoldRand = bHoldRand * 214013u + 2531011u;
  return static_cast<int>((bHoldRand >> 16) & 0x7fffu);
}
