// The dome level's models and pictures: a sky dome, a horizon band and a
// cloud shell, each a shell round its origin seen from inside, and a grass
// tuft of crossed blades standing on y = 0, one unit high.
#pragma once
#include <string>

namespace revtool {

/// Writes skydome.gltf, horizonband.gltf, cloudshell.gltf and grasstuft.gltf with their pictures domesky.png,
/// horizon.png, clouds.png and grass.png.
bool writeDemoDome(const std::string& dir, std::string* error);

}  // namespace revtool
