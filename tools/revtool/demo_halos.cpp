#include "tools/revtool/demo_halos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/revtool/alpha_picture.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979;

double halo(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) / 0.5;
  if (r >= 1.0) return 0.0;
  return std::min(1.0, (1.0 - r) * (1.0 - r) + std::max(0.0, 1.0 - r / 0.2));
}

/// Across the beam: bright in the middle, soft to both edges.
double across(double u) { return std::pow(std::sin(kPi * u), 3.0); }

double laser(double u, double v) {
  if (v < 0.5) {
    // The cap: V 0 is the beam's very end, 0.49 where the body starts.
    const double t = std::clamp(v / 0.49, 0.0, 1.0);
    return across(u) * t;
  }
  // The body tile, repeating along U: a faint ripple.
  return across((v - 0.5) / 0.5) * (0.8 + 0.2 * std::cos(2.0 * kPi * 3.0 * u));
}

double muzzle(double u, double v) {
  const double x = u - 0.5, y = v - 0.5;
  const double r = std::hypot(x, y) / 0.5;
  if (r >= 1.0) return 0.0;
  const double blades = std::pow(std::fabs(std::cos(2.0 * std::atan2(y, x) + r * 2.0)), 6.0);
  return std::min(1.0, (1.0 - r) * (0.35 + 0.65 * blades) + std::max(0.0, 1.0 - r / 0.15));
}

double ring(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) / 0.5;
  const double d = std::fabs(r - 0.85) / 0.1;
  return d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - d);
}

}  // namespace

bool writeDemoHalos(const std::string& dir, std::string* error) {
  return saveAlphaPicture(dir + "/halo.png", 64, 64, halo, error) && saveAlphaPicture(dir + "/laser.png", 32, 64, laser, error) &&
         saveAlphaPicture(dir + "/muzzle.png", 64, 64, muzzle, error) && saveAlphaPicture(dir + "/ring.png", 128, 128, ring, error);
}

}  // namespace revtool
