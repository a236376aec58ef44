#include "tools/revtool/demo_leaves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/revtool/alpha_picture.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979;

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
  return saveAlphaPicture(dir + "/leaves.png", 64, 64, leaves, error) &&
         saveAlphaPicture(dir + "/windcone1.png", 64, 64, [](double u, double v) { return streaks(u, v, 3.0, 0.15); }, error) &&
         saveAlphaPicture(dir + "/windcone2.png", 64, 64, [](double u, double v) { return streaks(u, v, 5.0, -0.1); }, error);
}

}  // namespace revtool
