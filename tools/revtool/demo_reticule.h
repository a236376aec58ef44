// The demo's pictures of the pointer reticule, 128×128 RGBA, row 0 at the top:
// the ring (a white band with four notches), the indicator (orange, brighter
// toward each quarter's outer corner, so that a wedge glows at the ring's
// edge) and the arrow (a white arrowhead pointing up).
#pragma once
#include <string>

namespace revtool {

/// Writes reticlering.png, reticlewedge.png and reticlearrow.png.
bool writeDemoReticule(const std::string& dir, std::string* error);

}  // namespace revtool
