// The armoured patroller's figure as a glTF 2.0 file of our own making: a
// box figure (hips, spine, head, arms, legs) with three bare bones where its
// armour pieces hang ("helmet" over the head, "breastplate" before the chest,
// "pauldron" on the right shoulder) and the patrolling enemy's clips: the
// breathing, the walk and run, the wind-up and strike, the flinch and the fall.
#pragma once
#include <string>

namespace revtool {

/// The patroller's glTF text, its buffer embedded as a data URI.
std::string demoArmouredGltf();

}  // namespace revtool
