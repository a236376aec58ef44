// The demo's sky pictures: six 64×64 box faces (a day-blue dome over a pale
// horizon, each side with hills of its own colour so a turning box shows),
// the sun's 32×32 disc and a 64×64 atlas of four lens reflections (2 × 2).
#pragma once
#include <string>

namespace revtool {

/// Writes sky_top.png, sky_bottom.png, sky_nx.png, sky_px.png, sky_pz.png, sky_nz.png, sun.png and lens.png.
bool writeDemoSky(const std::string& dir, std::string* error);

}  // namespace revtool
