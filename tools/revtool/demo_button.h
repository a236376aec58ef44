// The demo's push button as a glTF 2.0 file of our own making: a wide base and
// a cap on it, two rigid meshes, with the clips "idle", "press" (the cap sinks
// into the base) and "release" (it comes back up).
#pragma once
#include <string>

namespace revtool {

/// The button's glTF text, its buffer embedded as a data URI; both meshes are textured with the picture
/// `texture` (a PNG beside it).
std::string demoButtonGltf(const std::string& texture);

/// The cannon level's cannon: a base and a turret carrying the barrel, with a bare "muzzle" node at the
/// barrel's end; clips "idle" and "fire" (the turret dips and comes back).
std::string demoCannonGltf(const std::string& texture);

/// The cannon level's hit charger: a base and a core, with the clips "breathe", "charge" (the core sinks and
/// comes back) and "activated" (it rises).
std::string demoChargerGltf(const std::string& texture);

/// The door level's smart door: two posts and a lintel round a leaf 200 wide and 240 high, with the
/// transitions "open" (the leaf slides 210 aside), "close", "lock" (it sinks a little into its sill) and
/// "unlock", and the idles "open_breathe", "close_breathe" and "lock_breathe".
std::string demoDoorGltf(const std::string& texture);

/// The door level's checkpoint marker: a post whose cap "pop" throws up, and "endbreathe" keeps it there.
std::string demoMarkerGltf(const std::string& texture);

/// The turret level's gun turret: a base, a head on it carrying the barrel along +z, with a bare "barrelend" at
/// the barrel's mouth; the clips "closed" (the head sunk into the base), "unpack" (it rises), "breathe" (it stays
/// up), "shoot" (the barrel recoils and comes back) and "pack" (the head sinks again).
std::string demoTurretGltf(const std::string& texture);

/// The shop's prize machine: the crate's cube with a hopper on top, held up by "idle"; its clip "jumblesuck"
/// pulls the hopper down into the body and lets it come back.
std::string demoJumbleGltf(const std::string& texture);

/// What a destroyed turret leaves: its base with the head fallen on one side.
std::string demoTurretWreckGltf(const std::string& texture);

/// A cutscene's camera actor: a speck of a body and the bare node "cameranode" whose clip `clip` is a close shot
/// drawing in on the point (41.5, 1, 1), then, cut, a wide shot from higher up tracking sideways.
std::string demoCameraActorGltf(const std::string& texture, const char* clip);

}  // namespace revtool
