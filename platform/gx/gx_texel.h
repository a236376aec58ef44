// Texel words of the tiled formats as linear RGBA (red in the low byte): what a
// load decodes, and what a copy to a texture knows it wrote.
#pragma once
#include <cstdint>

namespace gxh {

inline uint32_t rgba(int r, int gg, int b, int a) {
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(gg) << 8 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(a) << 24;
}

inline uint32_t from565(uint16_t v) {
  const int r = (v >> 11) & 31, gg = (v >> 5) & 63, b = v & 31;
  return rgba(r << 3 | r >> 2, gg << 2 | gg >> 4, b << 3 | b >> 2, 255);
}

inline uint32_t from5A3(uint16_t v) {
  if (v & 0x8000) {
    const int r = (v >> 10) & 31, gg = (v >> 5) & 31, b = v & 31;
    return rgba(r << 3 | r >> 2, gg << 3 | gg >> 2, b << 3 | b >> 2, 255);
  }
  const int a = (v >> 12) & 7, r = (v >> 8) & 15, gg = (v >> 4) & 15, b = v & 15;
  return rgba(r * 17, gg * 17, b * 17, a << 5 | a << 2 | a >> 1);
}

}  // namespace gxh
