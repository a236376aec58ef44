#include "tools/revtool/demo_halftone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {

bool writeDemoHalftone(const std::string& dir, std::string* error) {
  constexpr int kSize = 64, kCell = 16;
  std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Distance from the middle of the texel's cell, in cells: a dot of radius 0.35 with a soft rim.
      const double dx = (x % kCell + 0.5) / kCell - 0.5, dy = (y % kCell + 0.5) / kCell - 0.5;
      const double grey = std::clamp((0.35 - std::hypot(dx, dy)) / 0.08, 0.0, 1.0);
      uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
      p[0] = p[1] = p[2] = uint8_t(std::lround(255.0 * grey));
      p[3] = 255;
    }
  const std::string path = dir + "/halftone.png";
  if (hostPngWrite(path, kSize, kSize, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace revtool
