// Collision meshes from 3D models: glTF 2.0 or OBJ (any format Assimp reads),
// every mesh of the scene in its node's placement, triangulated, as one kind 0
// or kind 1 "CMES" recipe. Assimp is a build-time dependency of the tools only.
#pragma once
#include <array>
#include <string>

#include "tools/cmes_writer.h"

namespace tools {

/// Reads the model at path into a cell grid (kind 0, cells of cellSize) or a box tree (kind 1). False with error.
bool cmesFromModel(const std::string& path, int kind, std::array<float, 3> cellSize, CmesMesh* out,
                   std::string* error);

}  // namespace tools
