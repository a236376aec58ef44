// The demo disc's picture, sound and model sources, generated at build time so that
// no binary files live in the repository.
#pragma once
#include <string>

namespace revtool {

/// Writes checker.png, sprite.png, movie0N.png, chime.wav, the logo movies' logo0.wav to logo3.wav, music.wav,
/// figure.gltf, room.obj, ground.obj, the rag doll's ragdoll.simdata and ragdoll.actor, and the crate (crate.gltf, cratewood.png) with its lightmap layer
/// (crate.lmp.gltf, cratelight.png), and the home-button menu's data blocks (hbm_*.bin) into dir; false with error.
bool writeDemoSources(const std::string& dir, std::string* error);

}  // namespace revtool
