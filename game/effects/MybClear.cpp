#include "game/effects/MybClear.h"

#include "display/gcDisplay.h"

void MybClear(int r, int g, int b, int a, float z, int unused, unsigned mask, int x, int y, int width, int height) {
  // The display's own clear already draws untextured, always passing, and restores what it sets.
  bClear(r, g, b, a, z, unused, mask & 0x1F, x, y, width, height);
}
