// The demo's crate as glTF 2.0 text of our own making: a cube of side 1
// resting on y = 0, each face mapped whole onto texture "cratewood"; and its
// lightmap layer "crate.lmp", the same cube mapped onto "cratelight", which
// a lightmapped prop draws over it.
#pragma once
#include <string>

namespace revtool {

/// The cube's glTF text, its buffer embedded, its one material naming the picture at texture (a PNG beside it).
std::string demoCrateGltf(const std::string& texture);

}  // namespace revtool
