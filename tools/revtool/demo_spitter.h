// The spitting enemy's figure as a glTF 2.0 file of our own making: a squat
// box creature (body, head with a snout, two short arms) with its face on the
// +Z side and the clips the spitter plays: sunk below the floor while hidden,
// popping up, the spit (its head rears back and snaps forward; the snout is
// the bone the spit leaves from), looking round, the taunt's start, loop and
// end, sinking back, and the flinch and the death. Their events are
// data/demo/generated/spitter.events.
#pragma once
#include <string>

namespace revtool {

/// The spitter's glTF text, its buffer embedded as a data URI.
std::string demoSpitterGltf();

}  // namespace revtool
