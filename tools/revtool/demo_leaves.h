// The demo's pictures for falling leaves and the wind cone, RGBA and white so
// vertex colours tint them: a 2 × 2 sheet of four leaves, each a pointed oval
// with a midrib, turned a quarter further than the last (64×64), and two
// streaky wind textures that tile in both directions (64×64 each).
#pragma once
#include <string>

namespace revtool {

/// Writes leaves.png, windcone1.png and windcone2.png.
bool writeDemoLeaves(const std::string& dir, std::string* error);

}  // namespace revtool
