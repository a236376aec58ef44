// The demo's effect pictures that are white with an alpha shape: each texel's
// alpha from a function of its centre in 0-1 coordinates.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {

/// A w × h picture written as PNG. With `rim` faint texels are darker, by `rim` at the edge: an outline that
/// shows on a flash of the same colour.
inline bool saveAlphaPicture(const std::string& path, int w, int h,
                             const std::function<double(double u, double v)>& alpha, std::string* error,
                             double rim = 0.0) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      const double a = std::clamp(alpha((x + 0.5) / w, (y + 0.5) / h), 0.0, 1.0);
      p[0] = p[1] = p[2] = uint8_t(std::lround(255.0 * (1.0 - rim * (1.0 - std::min(1.0, 2.0 * a)))));
      p[3] = uint8_t(std::lround(255.0 * a));
    }
  if (hostPngWrite(path, w, h, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

}  // namespace revtool
