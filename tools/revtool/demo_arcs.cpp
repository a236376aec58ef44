/*
 * Draws three white effect pictures from alpha formulas over 0-1 coordinates, each saved by the
 * shared picture writer; the first failed write stops the rest.
 */
#include "tools/revtool/demo_arcs.h"

#include <algorithm>
#include <cmath>

#include "tools/revtool/alpha_picture.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979;

/// Across the ribbon: a thin hot line with a soft fringe.
double arc(double, double v) {
  const double d = std::fabs(v - 0.5) / 0.5;
  // The cubic fringe reaches the edges while the core ends at d = 0.15: the middle sums to 2 and
  // is cut to 1, and d = 0.5 gives 0.125.
  return std::min(1.0, std::pow(1.0 - d, 3.0) + std::max(0.0, 1.0 - d / 0.15));
}

double arcGlow(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) / 0.5;
  if (r >= 1.0) return 0.0;
  return std::min(1.0, 0.7 * (1.0 - r) * (1.0 - r) + std::max(0.0, 1.0 - r / 0.25));
}

double ray(double u, double v) {
  const double side = std::pow(std::sin(kPi * u), 2.0);
  return side * std::pow(v, 1.5);
}

}  // namespace

bool writeDemoArcs(const std::string& dir, std::string* error) {
  return saveAlphaPicture(dir + "/arc.png", 16, 32, arc, error) &&
         saveAlphaPicture(dir + "/arcglow.png", 64, 64, arcGlow, error) &&
         saveAlphaPicture(dir + "/ray.png", 32, 64, ray, error);
}

}  // namespace revtool
