// The giant form's figure as a glTF 2.0 file of our own making: the demo
// figure's body and walk, with the bones the giant's attacks read (the
// elbows and fingers its punches sweep, the pupil its laser leaves from, the
// foot its stomp lands on) and its overlay clips: three punches standing and
// moving, the laser standing and moving, the bump, the growl's wind-up and
// roar, and the stomp's start, wobble, landing and failure. Their events are
// data/demo/generated/giant.events.
#pragma once
#include <string>

namespace revtool {

/// The giant's glTF text, its buffer embedded as a data URI.
std::string demoGiantGltf();

}  // namespace revtool
