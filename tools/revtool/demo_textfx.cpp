/*
 * Computes four alpha pictures from formulas: each shape function turns u and v into an opacity,
 * and saveAlphaPicture writes the PNG for it. The writes are chained, so the first failure ends
 * the run.
 */
#include "tools/revtool/demo_textfx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/revtool/alpha_picture.h"

namespace revtool {
namespace {

/// Solid towards the disc, dissolving in bands towards the ray tips (v 0), so the alpha test eats it outside in.
double flash(double u, double v) {
  // Three whole cosine periods span u from 0 to 1, so the left and right edges agree and the strip
  // can repeat.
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
  // The product passes 1 until r * r is 0.5, so the blob stays solid to r of about 0.71 and then
  // fades.
  return r >= 1.0 ? 0.0 : std::min(1.0, 2.0 * (1.0 - r * r));
}

}  // namespace

bool writeDemoTextEffects(const std::string& dir, std::string* error) {
  return saveAlphaPicture(dir + "/textflash.png", 64, 64, flash, error, 0.2) && saveAlphaPicture(dir + "/textsprite.png", 32, 32, star, error, 0.8) &&
         saveAlphaPicture(dir + "/textsparkle.png", 32, 32, sparkle, error) && saveAlphaPicture(dir + "/textblob.png", 32, 32, blob, error);
}

}  // namespace revtool
