// The engine's global random generator (one state word shared by every user).
#pragma once

/// State word of the global generator.
extern unsigned int bHoldRand;

/// Next value of the global generator, 0 to 32767.
inline int bkRandomDraw() {
  bHoldRand = bHoldRand * 214013u + 2531011u;
  return static_cast<int>((bHoldRand >> 16) & 0x7fffu);
}
