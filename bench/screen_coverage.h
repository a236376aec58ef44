// The share of the 640 x 480 screen a drawing covers, so that a benchmark's
// drawn frames can show they draw what they claim.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gx/gx_host.h"

/// Fills the frame black, runs the drawing and counts the pixels it left not black.
template <class Draw>
double ScreenCoverage(Draw draw) {
  hostGxFillEfb(GXColor{0, 0, 0, 0}, 0xFFFFFF);
  draw();
  const std::vector<uint8_t> rgba = hostGxReadEfb(0, 0, 640, 480);
  size_t covered = 0;
  for (size_t p = 0; p < rgba.size(); p += 4) covered += (rgba[p] | rgba[p + 1] | rgba[p + 2]) != 0;
  return double(covered) / (640.0 * 480.0);
}
