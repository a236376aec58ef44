// The demo's pictures for electric arcs and the super nova, RGBA and white so
// vertex colours tint them: the arc ribbon (16×32: bright along its middle,
// soft to both edges across V), the glow sprite at an arc's ends (64×64: a
// soft disc with a hot core) and a super-nova ray (32×64: bright at the
// inner end, V 1, fading outward and to both sides).
#pragma once
#include <string>

namespace revtool {

/// Writes arc.png, arcglow.png and ray.png.
bool writeDemoArcs(const std::string& dir, std::string* error);

}  // namespace revtool
