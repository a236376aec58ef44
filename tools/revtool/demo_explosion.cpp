#include "tools/revtool/demo_explosion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {
namespace {

constexpr int kSize = 64;

/// A texel's grey level and alpha, each 0 to 1.
struct Texel {
  double grey, alpha;
};

/// A picture of kSize squared texels, each from the pixel's centre in 0-1 texture coordinates.
bool save(const std::string& path, const std::function<Texel(double u, double v)>& at, std::string* error) {
  std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Texel t = at((x + 0.5) / kSize, (y + 0.5) / kSize);
      uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
      p[0] = p[1] = p[2] = uint8_t(std::lround(255.0 * std::clamp(t.grey, 0.0, 1.0)));
      p[3] = uint8_t(std::lround(255.0 * std::clamp(t.alpha, 0.0, 1.0)));
    }
  if (hostPngWrite(path, kSize, kSize, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

/// A fixed lumpiness over the angle about (0.5, 0.5), so the puffs are not plain discs.
double lumps(double u, double v, double depth) {
  const double a = std::atan2(v - 0.5, u - 0.5);
  return 1.0 + depth * (0.6 * std::sin(5.0 * a) + 0.4 * std::sin(9.0 * a + 1.3));
}

/// Distance from (cu, cv) in units of r.
double from(double u, double v, double cu, double cv, double r) { return std::hypot(u - cu, v - cv) / r; }

Texel fireball(double u, double v) {
  const double d = from(u, v, 0.5, 0.5, 0.46 * lumps(u, v, 0.08));
  if (d >= 1.0) return {0.0, 0.0};
  // Lighter toward the top left, as lit from above; solid inside, soft at the rim.
  const double shade = 0.75 + 0.25 * std::clamp(1.0 - (u + v - 0.6), 0.0, 1.0);
  return {shade * (1.0 - 0.3 * d * d), std::min(1.0, 3.0 * (1.0 - d))};
}

Texel fire(double u, double v) {
  const double d = from(u, v, 0.5, 0.5, 0.45 * lumps(u, v, 0.15));
  if (d >= 1.0) return {0.0, 0.0};
  // Alpha falls from the middle out, so the alpha test's cut eats the flames from the rim inward.
  return {1.0 - 0.4 * d, 1.0 - d};
}

Texel streak(double u, double v) {
  if (v < 0.17) {
    // The head sprites: a bright spark about (0.375, 0.086) and a smaller one about (0.78, 0.04).
    const double big = from(u, v, 0.375, 0.086, 0.09), small = from(u, v, 0.78, 0.039, 0.04);
    const double a = std::max(std::max(0.0, 1.0 - big), std::max(0.0, 1.0 - small));
    return {1.0, a * a};
  }
  // The trail: bright along the middle of U, fading toward its far end in V.
  const double across = std::max(0.0, 1.0 - std::fabs(u - 0.5) * 2.0);
  const double along = std::clamp(1.0 - (v - 0.17) / 0.83, 0.0, 1.0);
  return {1.0, across * across * (0.3 + 0.7 * along)};
}

Texel glow(double u, double v) {
  // Four cells: the glow (top left), the flash (top right), the core (bottom left), the ground glow.
  const int cell = (u >= 0.5 ? 1 : 0) + (v >= 0.5 ? 2 : 0);
  const double cu = (cell & 1) ? 0.75 : 0.25, cv = (cell & 2) ? 0.75 : 0.25;
  const double d = std::min(1.0, from(u, v, cu, cv, 0.24));
  switch (cell) {
    case 0: return {1.0, (1.0 - d) * (1.0 - d)};
    case 1: return {1.0, std::pow(1.0 - d, 3.0)};
    case 2: return {1.0, d < 0.35 ? 1.0 : std::max(0.0, 1.0 - (d - 0.35) / 0.65)};
    default: return {1.0, 0.8 * (1.0 - d)};
  }
}

}  // namespace

bool writeDemoExplosion(const std::string& dir, std::string* error) {
  return save(dir + "/fireball.png", fireball, error) && save(dir + "/fire.png", fire, error) &&
         save(dir + "/streak.png", streak, error) && save(dir + "/glow.png", glow, error);
}

}  // namespace revtool
