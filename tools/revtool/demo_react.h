// The demo's breakable crate, as glTF 2.0 text of our own making: three stage
// meshes that lose height and corners as the crate is broken down, and the
// broken crate, a low heap of boards; all mapped onto the 4-frame damage
// texture "cratedamage", whose frames show more and more cracks.
#pragma once
#include <string>

namespace revtool {

/// Writes reactcrate1.gltf, reactcrate2.gltf, reactcrate3.gltf, reactbroken.gltf and cratedamage0.png to
/// cratedamage3.png into dir; false with error.
bool writeDemoReactCrate(const std::string& dir, std::string* error);

}  // namespace revtool
