// The demo's pictures and meshes for sprite batches and tint volumes: a 4 × 2
// sheet of a gold coin turning through half a turn (128×64), the sphere
// volume's front mesh (radius 500, facing out, white) and back mesh (the
// same sphere facing in, clear), with their two pictures.
#pragma once
#include <string>

namespace revtool {

/// Writes coins.png, tintwhite.png, tintclear.png, spherefront.gltf and sphereback.gltf.
bool writeDemoTints(const std::string& dir, std::string* error);

}  // namespace revtool
