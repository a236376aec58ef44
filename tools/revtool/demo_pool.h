// The bobbing level's sources: the floating crate, a cube of side 1 about its
// centre (so that it floats half under the surface and rocks about its
// middle) mapped onto "cratewood"; the pool's water, the crate's cube mapped
// onto the water's own picture; and the ripple ring a drift leaves on it.
#pragma once
#include <string>

namespace revtool {

/// Writes floatcrate.gltf, pool.gltf, ripple.png and water.png into dir.
bool writeDemoPool(const std::string& dir, std::string* error);

}  // namespace revtool
