// The `actor` manifest line's importer: a glTF 2.0 model read with Assimp
// (linked into revtool only) turned into an "ACTR" actor, with events from a
// side file of ours (format in tools/README.md).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace revtool {

/// The actor of the model file, events from eventsPath (empty: none); clipsOnly leaves the meshes and the skin
/// out (an actor of clips for an animation package); false with error.
bool importGltfActor(const std::string& modelPath, const std::string& eventsPath, bool clipsOnly,
                     std::vector<uint8_t>* out, std::string* error);

}  // namespace revtool
