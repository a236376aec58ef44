#include "tools/revtool/demo_glows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/revtool/alpha_picture.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979;

/// One flake in its cell's own 0-1 coordinates, turned by `turn` radians: six arms and a core.
double flake(double u, double v, double turn) {
  const double x = u - 0.5, y = v - 0.5;
  const double r = std::hypot(x, y) / 0.45;
  if (r >= 1.0) return 0.0;
  const double a = std::atan2(y, x) + turn;
  // Distance from the nearest arm, as a fraction of the sixth of a turn between arms.
  const double sector = std::fabs(std::remainder(a, kPi / 3.0)) / (kPi / 6.0);
  const double arm = std::max(0.0, 1.0 - sector * (3.0 + 6.0 * r));
  const double core = std::max(0.0, 1.0 - r / 0.25);
  return std::min(1.0, std::max(arm * (1.0 - r * r), core));
}

double snowflakes(double u, double v) {
  const int column = std::min(3, int(u * 4.0)), row = std::min(1, int(v * 2.0));
  const int cell = row * 4 + column;
  return flake(u * 4.0 - column, v * 2.0 - row, cell * kPi / 24.0);
}

double glowDisc(double u, double v) {
  const double x = u - 0.5, y = v - 0.5;
  const double r = std::hypot(x, y) / 0.5;
  if (r >= 1.0) return 0.0;
  const double soft = (1.0 - r) * (1.0 - r);
  const double rays = 0.25 * std::pow(std::fabs(std::cos(4.0 * std::atan2(y, x))), 8.0) * (1.0 - r);
  return std::min(1.0, soft + rays);
}

}  // namespace

bool writeDemoGlows(const std::string& dir, std::string* error) {
  return saveAlphaPicture(dir + "/snowflakes.png", 128, 64, snowflakes, error) &&
         saveAlphaPicture(dir + "/glowdisc.png", 64, 64, glowDisc, error);
}

}  // namespace revtool
