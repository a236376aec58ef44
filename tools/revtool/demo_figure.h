// The demo's animated figure as a glTF 2.0 file of our own making: a body
// skinned to six joints (hips, spine, head, two arms, legs) under a node
// "motion", with a walk loop that moves "motion" forward and a wave.
#pragma once
#include <string>

namespace revtool {

/// Clips beyond the walk, the wave and the grow (and the face of a talking figure).
enum class FigureClips {
  none,
  winch,  // "winchflat" and "winchend"
  shop,   // the shop's: "jumblesuck" (pulling the prize machine's lever), the reactions "scared", "shock" and
          // "happy" to a picture, and "dance" to a track
  talk,   // no "grow": a dark mouth on the head's face, which the one morph target opens (the speech sets its
          // weight), the body white
  punch,  // the player's two punches, played in turn: "punchright", then "punchleft"
  push,   // its "walk" a push against something ahead: in place, leaning in, both arms forward, the legs
          // driving (the train stoppers' pushing set, which lends the player's actor its clips)
};

/// The figure's glTF text, its buffer embedded as a data URI. With weights 2 or 3 each vertex is also bound
/// to its joint's parent (and grandparent), as a model for two-weight and blended skins. With shoulders the arm
/// joints are named "lshoulder" and "rshoulder", where the player's stretch arms leave from. The scale sizes
/// the body, its joints and the walk's steps (the giant level's people are small).
std::string demoFigureGltf(int weights = 1, bool shoulders = false, FigureClips extra = FigureClips::none,
                           float scale = 1.0f);

}  // namespace revtool
