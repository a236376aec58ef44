#include "tools/revtool/demo_story.h"

#include <cmath>

#include "tools/revtool/alpha_picture.h"

namespace revtool {

bool writeDemoStory(const std::string& dir, std::string* error) {
  // Never fully clear, so every texel shows by the last, lowest threshold.
  auto wipe = [](double u, double) { return 1.0 - 0.9 * u; };
  auto disc = [](double u, double v) {
    const double r = std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) / std::sqrt(0.5);
    return 1.0 - 0.9 * r;
  };
  return saveAlphaPicture(dir + "/storywipe.png", 64, 64, wipe, error) &&
         saveAlphaPicture(dir + "/storydisc.png", 64, 64, disc, error);
}

}  // namespace revtool
