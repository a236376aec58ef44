// The demo's halftone dot pattern: a 64×64 tile of four by four soft white
// dots on black, which the screen pattern repeats across the screen and adds
// over what its layer draws.
#pragma once
#include <string>

namespace revtool {

/// Writes halftone.png.
bool writeDemoHalftone(const std::string& dir, std::string* error);

}  // namespace revtool
