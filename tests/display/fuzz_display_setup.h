// Brings the kernel pieces and a headless display up once for the display's fuzz targets.
#pragma once
#include "display/gcDisplay.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "platform/gx/gx_host.h"
#include "platform/vi/vi_host.h"

/// A target whose pictures are small may ask for a display to match: each flip clears and copies it whole.
inline void fuzzStartDisplayOnce(int width = 640, int height = 480) {
  static bool started = false;
  if (started) return;
  started = true;
  bkInitCRCTable();
  hostViSetHeadless(true);
  // No decoded textures kept between inputs: a mutated texture is new each time, so the cache would only grow
  // (to its 128 MB), and an input that leaves an entry behind is one libFuzzer runs again to look for a leak.
  hostGxSetTextureCacheLimit(0);
  bInitHeap(nullptr, 8u << 20);
  bInitResourceTree();
  bInitDisplay();
  bdOpenDisplay(width, height, 32, 24, BDISPLAYFLAG_NTSC);
}

/// Ends an input's drawing: the triangles still queued are drawn, so that the raster's queue (and the states it
/// keeps for them) do not carry over into the next input, which libFuzzer would take for a leak and scan after.
struct FuzzDrawingEnd {
  ~FuzzDrawingEnd() { hostGxFinish(); }
};
