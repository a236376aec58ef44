#include "tools/revtool/demo_reticule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {
namespace {

constexpr int kSide = 128;
constexpr double kPi = 3.14159265358979;

struct Texel {
  double r, g, b, a;  // 0-1
};

bool save(const std::string& path, const std::function<Texel(double u, double v)>& texel, std::string* error) {
  std::vector<uint8_t> rgba(size_t(kSide) * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Texel t = texel((x + 0.5) / kSide, (y + 0.5) / kSide);
      uint8_t* p = &rgba[(size_t(y) * kSide + size_t(x)) * 4];
      const double c[4] = {t.r, t.g, t.b, t.a};
      for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(255.0 * std::clamp(c[k], 0.0, 1.0)));
    }
  if (hostPngWrite(path, kSide, kSide, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

Texel ring(double u, double v) {
  const double x = u - 0.5, y = v - 0.5;
  const double r = std::hypot(x, y);
  const double band = std::max(0.0, 1.0 - std::fabs(r - 0.40) / 0.07);
  // Four notches, at the top, bottom, left and right.
  const double a = std::atan2(y, x);
  const double notch = std::fabs(std::remainder(a, kPi / 2.0)) < 0.12 ? 0.3 : 1.0;
  return {1.0, 1.0, 1.0, std::min(1.0, 1.6 * band) * notch};
}

Texel wedge(double u, double v) {
  // Each quarter's own centre is where a wedge starts; its light grows toward the quarter's outer edge.
  const double qu = u < 0.5 ? u * 2.0 : (u - 0.5) * 2.0, qv = v < 0.5 ? v * 2.0 : (v - 0.5) * 2.0;
  const double d = std::max(std::fabs(qu - 0.5), std::fabs(qv - 0.5)) * 2.0;
  return {1.0, 0.55, 0.1, std::clamp((d - 0.35) / 0.65, 0.0, 1.0)};
}

Texel arrow(double u, double v) {
  // A head whose tip is at the top centre and whose base spans the lower part.
  const double x = std::fabs(u - 0.5), y = v;
  const bool head = y > 0.1 && y < 0.75 && x < (y - 0.1) * 0.6;
  return {1.0, 1.0, 0.6, head ? 1.0 : 0.0};
}

}  // namespace

bool writeDemoReticule(const std::string& dir, std::string* error) {
  return save(dir + "/reticlering.png", ring, error) && save(dir + "/reticlewedge.png", wedge, error) &&
         save(dir + "/reticlearrow.png", arrow, error);
}

}  // namespace revtool
