#include "tools/revtool/demo_leaves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979;

/// A white picture of w × h texels whose alpha comes from the texel's centre in 0-1 coordinates.
bool save(const std::string& path, int w, int h, const std::function<double(double u, double v)>& alpha,
          std::string* error) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      const double a = std::clamp(alpha((x + 0.5) / w, (y + 0.5) / h), 0.0, 1.0);
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(std::lround(255.0 * a));
    }
  if (hostPngWrite(path, w, h, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

/// A leaf in its cell's 0-1 coordinates along the diagonal, turned by `turn`: a pointed oval and a midrib.
double leaf(double u, double v, double turn) {
  const double x0 = u - 0.5, y0 = v - 0.5;
  const double c = std::cos(turn), s = std::sin(turn);
  const double x = x0 * c - y0 * s, y = x0 * s + y0 * c;
  const double along = x / 0.45;
  if (std::fabs(along) >= 1.0) return 0.0;
  const double half = 0.22 * std::pow(1.0 - along * along, 0.8);
  if (std::fabs(y) >= half) return 0.0;
  const double rib = std::fabs(y) < 0.015 ? 0.6 : 1.0;
  return rib;
}

double leaves(double u, double v) {
  const int column = std::min(1, int(u * 2.0)), row = std::min(1, int(v * 2.0));
  const int cell = row * 2 + column;
  return leaf(u * 2.0 - column, v * 2.0 - row, kPi / 4.0 + cell * kPi / 2.0);
}

/// Soft streaks along v that wrap in u and v.
double streaks(double u, double v, double bands, double wobble) {
  const double a = 0.5 + 0.5 * std::sin(2.0 * kPi * (bands * u + wobble * std::sin(2.0 * kPi * v)));
  return 0.15 + 0.6 * a * a;
}

}  // namespace

bool writeDemoLeaves(const std::string& dir, std::string* error) {
  return save(dir + "/leaves.png", 64, 64, leaves, error) &&
         save(dir + "/windcone1.png", 64, 64, [](double u, double v) { return streaks(u, v, 3.0, 0.15); }, error) &&
         save(dir + "/windcone2.png", 64, 64, [](double u, double v) { return streaks(u, v, 5.0, -0.1); }, error);
}

}  // namespace revtool
