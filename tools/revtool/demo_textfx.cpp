#include "tools/revtool/demo_textfx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {
namespace {

/// A white picture of w × h texels whose alpha comes from the texel's centre in 0-1 coordinates.
bool save(const std::string& path, int w, int h, const std::function<double(double u, double v)>& alpha,
          std::string* error, double rim = 0.0) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      const double a = std::clamp(alpha((x + 0.5) / w, (y + 0.5) / h), 0.0, 1.0);
      // Faint texels are darker, by `rim` at the edge: an outline that shows on a flash of the same colour.
      p[0] = p[1] = p[2] = uint8_t(std::lround(255.0 * (1.0 - rim * (1.0 - std::min(1.0, 2.0 * a)))));
      p[3] = uint8_t(std::lround(255.0 * a));
    }
  if (hostPngWrite(path, w, h, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

/// Solid towards the disc, dissolving in bands towards the ray tips (v 0), so the alpha test eats it outside in.
double flash(double u, double v) {
  const double bands = 0.5 + 0.5 * std::cos(6.2831853 * 3.0 * u);
  return std::min(1.0, 0.35 + 0.65 * v + 0.2 * bands * (1.0 - v));
}

double star(double u, double v) {
  const double x = std::fabs(u - 0.5) * 2.0, y = std::fabs(v - 0.5) * 2.0;
  const double arms = std::max(1.0 - x - 4.0 * y, 1.0 - y - 4.0 * x);
  const double core = 1.0 - std::hypot(x, y) / 0.45;
  return std::max(0.0, std::max(arms, core));
}

double sparkle(double u, double v) {
  const double x = std::fabs(u - 0.5) * 2.0, y = std::fabs(v - 0.5) * 2.0;
  return std::max(0.0, std::max((1.0 - x) * (1.0 - 8.0 * y), (1.0 - y) * (1.0 - 8.0 * x)));
}

double blob(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) / 0.5;
  return r >= 1.0 ? 0.0 : std::min(1.0, 2.0 * (1.0 - r * r));
}

}  // namespace

bool writeDemoTextEffects(const std::string& dir, std::string* error) {
  return save(dir + "/textflash.png", 64, 64, flash, error, 0.2) && save(dir + "/textsprite.png", 32, 32, star, error, 0.8) &&
         save(dir + "/textsparkle.png", 32, 32, sparkle, error) && save(dir + "/textblob.png", 32, 32, blob, error);
}

}  // namespace revtool
