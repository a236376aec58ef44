// The demo's pictures for halos, laser beams and shockwaves, RGBA and white
// so vertex colours tint them: a soft halo with a bright core (64×64), the
// beam (32×64: an end cap fading out on the upper half, the body tile, a
// bright line across with soft edges and a faint ripple, on the lower), a
// muzzle disc of four blades (64×64) and a thin ring with soft edges
// (128×128).
#pragma once
#include <string>

namespace revtool {

/// Writes halo.png, laser.png, muzzle.png and ring.png.
bool writeDemoHalos(const std::string& dir, std::string* error);

}  // namespace revtool
