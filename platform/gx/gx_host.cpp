/*
 * Reads and fills the embedded frame buffer directly, drawing the queued triangles first, so a
 * read sees them and a fill is not overdrawn by them later.
 */
#include "platform/gx/gx_host.h"

#include "platform/gx/gx_internal.h"

namespace {
bool inside(int x, int y) { return x >= 0 && y >= 0 && x < gxh::kEfbWidth && y < gxh::kEfbHeight; }
}  // namespace

GXColor hostGxEfbPixel(int x, int y) {
  gxh::flushRaster();
  if (!inside(x, y)) return {0, 0, 0, 0};
  // Rows are 640 words long, red in the lowest byte: pixel (3, 2) is word 1283.
  const uint32_t v = gxh::efbColor[static_cast<size_t>(y) * gxh::kEfbWidth + x];
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

uint32_t hostGxEfbDepth(int x, int y) {
  gxh::flushRaster();
  return inside(x, y) ? gxh::efbDepth[static_cast<size_t>(y) * gxh::kEfbWidth + x] : 0;
}

std::vector<uint8_t> hostGxReadEfb(int x, int y, int width, int height) {
  gxh::flushRaster();
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0) return out;
  out.reserve(static_cast<size_t>(width) * height * 4);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      // Pixels outside the buffer come back as four zero bytes, so an overhanging rectangle still
      // yields width × height × 4 bytes.
      const GXColor c = hostGxEfbPixel(x + i, y + j);
      out.insert(out.end(), {c.r, c.g, c.b, c.a});
    }
  return out;
}

void hostGxFinish() { gxh::flushRaster(); }

void hostGxFillEfb(GXColor color, uint32_t depth) {
  gxh::flushRaster();
  const uint32_t word = static_cast<uint32_t>(color.r) | static_cast<uint32_t>(color.g) << 8 |
                        static_cast<uint32_t>(color.b) << 16 | static_cast<uint32_t>(color.a) << 24;
  for (uint32_t& v : gxh::efbColor) v = word;
  // Only the low 24 bits are kept: 0x1000000 is stored as 0, not as the farthest depth.
  for (uint32_t& z : gxh::efbDepth) z = depth & 0xFFFFFF;
}

void hostGxSetThreads(int threads) { gxh::setRasterThreads(threads); }
