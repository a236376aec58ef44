// Brings the kernel pieces and a headless display up once for the display's fuzz targets.
#pragma once
#include "display/gcDisplay.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "platform/vi/vi_host.h"

/// A target whose pictures are small may ask for a display to match: each flip clears and copies it whole.
inline void fuzzStartDisplayOnce(int width = 640, int height = 480) {
  static bool started = false;
  if (started) return;
  started = true;
  bkInitCRCTable();
  hostViSetHeadless(true);
  bInitHeap(nullptr, 8u << 20);
  bInitResourceTree();
  bInitDisplay();
  bdOpenDisplay(width, height, 32, 24, BDISPLAYFLAG_NTSC);
}
