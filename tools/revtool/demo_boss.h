// The rooftop boss's figure as a glTF 2.0 file of our own making: a big box
// figure with its face on the +Z side and the bones the boss reads (its pupil,
// which the eye laser leaves from along the pupil's Z axis, its neck, which the shrink
// ray aims at, its head and its right hand, where the thrown car hangs) and
// its clips: the laser, the car throw, the roar, the roof-shaking punch, the
// electrified shake, the three dodges and the hurt holds. Their events are
// data/demo/generated/boss.events.
#pragma once
#include <string>

namespace revtool {

/// The boss's glTF text, its buffer embedded as a data URI.
std::string demoBossGltf();

}  // namespace revtool
