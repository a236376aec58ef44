// The copy to the display's frame buffer: every pair of pixels becomes Y0 U Y1 V
// (the chroma of the pair's mean), whether the copied rows lie whole in the
// frame buffer (converted sixteen pixels at a time) or reach past its right
// edge (the last column repeats), for widths even and odd.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/gx/gx_internal.h"

namespace {

int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

TEST(DisplayCopyTest, PairsBecomeYuyvAcrossTheRow) {
  struct Case {
    uint16_t left, top, width, height;
  };
  const Case cases[] = {{0, 0, 640, 12}, {8, 3, 100, 5}, {5, 7, 37, 4}, {600, 0, 64, 3}, {630, 2, 17, 2}};
  for (const Case& c : cases) {
    GXInit(nullptr, 0);
    std::mt19937 rng(c.left * 7u + c.width);
    for (uint32_t& word : gxh::efbColor) word = static_cast<uint32_t>(rng());
    GXSetDispCopySrc(c.left, c.top, c.width, c.height);
    GXSetDispCopyDst(c.width, c.height);
    GXSetDispCopyYScale(1.0f);
    const int stride = ((c.width + 15) & ~15) * 2;
    std::vector<uint8_t> out(static_cast<size_t>(stride) * c.height, 0xEE);
    GXCopyDisp(out.data(), GX_FALSE);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; x += 2) {
        auto at = [&](int px) {
          const int col = c.left + (px < c.width ? px : c.width - 1);
          return gxh::efbColor[static_cast<size_t>(c.top + y) * gxh::kEfbWidth +
                               (col < gxh::kEfbWidth ? col : gxh::kEfbWidth - 1)];
        };
        const uint32_t a = at(x), b = at(x + 1);
        const int ar = a & 255, ag = (a >> 8) & 255, ab = (a >> 16) & 255;
        const int br = b & 255, bg = (b >> 8) & 255, bb = (b >> 16) & 255;
        const int r = (ar + br) >> 1, g = (ag + bg) >> 1, bl = (ab + bb) >> 1;
        const uint8_t* got = &out[static_cast<size_t>(y) * stride + x * 2];
        const int want[4] = {clampByte(16 + ((66 * ar + 129 * ag + 25 * ab + 128) >> 8)),
                             clampByte(128 + ((-38 * r - 74 * g + 112 * bl + 128) >> 8)),
                             clampByte(16 + ((66 * br + 129 * bg + 25 * bb + 128) >> 8)),
                             clampByte(128 + ((112 * r - 94 * g - 18 * bl + 128) >> 8))};
        const int bytes = x + 1 < c.width ? 4 : 2;  // an odd width's last pixel has no second half
        for (int k = 0; k < bytes; ++k)
          ASSERT_EQ(got[k], want[k]) << "copy " << c.left << "," << c.top << " " << c.width << "×" << c.height
                                     << ": byte " << k << " of the pair at " << x << "," << y;
      }
  }
}

}  // namespace
