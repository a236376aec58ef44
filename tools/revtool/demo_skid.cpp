#include "tools/revtool/demo_skid.h"

#include <algorithm>
#include <cmath>

#include "tools/revtool/alpha_picture.h"

namespace revtool {

namespace {
constexpr int kRibs = 4;

// Ribs of rubber with grooves between, worn soft at the mark's two edges.
double tread(double u, double) {
  const double rib = std::fmod(u * kRibs, 1.0);
  const double groove = rib > 0.7 ? 0.2 : 1.0;
  const double edge = std::min(1.0, std::min(u, 1.0 - u) * 8.0);
  return 0.9 * groove * edge;
}
}  // namespace

bool writeDemoSkid(const std::string& dir, std::string* error) {
  // The marks are drawn subtractive, which takes the colour and not the alpha: the faint texels dark too.
  return saveAlphaPicture(dir + "/skid.png", 32, 8, tread, error, 1.0);
}

}  // namespace revtool
