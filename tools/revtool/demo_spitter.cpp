#include "tools/revtool/demo_spitter.h"

#include <string>
#include <vector>

#include "tools/revtool/gltf_figure.h"

namespace revtool {
namespace {

// The skeleton under "motion", 130 tall standing: the body, the head on it with the snout in front (the game
// reads the +Z side as the figure's face) and the arms. The body's translation sinks the whole figure below
// the floor while it hides.
const std::vector<FigureJoint> kJoints = {
    {"body", -1, {0, 40, 0}, {30, 40, 25}, {0, 0, 0}, 0},
    {"head", 0, {0, 80, 0}, {26, 22, 24}, {0, 22, 0}, 0},
    {"snout", 1, {0, 96, 24}, {10, 8, 8}, {0, 0, 6}, 0},
    {"arm_l", 0, {-34, 70, 0}, {6, 24, 6}, {0, -22, 0}, 0},
    {"arm_r", 0, {34, 70, 0}, {6, 24, 6}, {0, -22, 0}, 0},
};
constexpr int kBody = 0, kHead = 1, kArmL = 3, kArmR = 4;
constexpr float kStandY = 40.0f, kHiddenY = -100.0f;  // the body joint's height standing and hidden

/// The body joint's translation keys at those heights.
AnimChannel bodyHeights(const std::vector<float>& heights) {
  std::vector<float> v;
  for (float y : heights) v.insert(v.end(), {0.0f, y, 0.0f});
  return {figureNodeOf(kBody), "translation", v};
}

// A turn about +X bows the head (toward +Z), one about -X rears it back; one about Z raises an arm sideways.
std::vector<FigureClip> clips() {
  const std::vector<float> half = {0.0f, 0.25f, 0.5f};
  const std::vector<float> second = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  return {
      {"hiding", half, {bodyHeights({kHiddenY, kHiddenY, kHiddenY})}},
      {"stand", half, {bodyHeights({kHiddenY, kStandY + 10.0f, kStandY})}},
      // The spit (the event at 0.4 s): the head rears back, then snaps forward.
      {"attack", {0.0f, 0.25f, 0.4f, 0.6f},
       {figureSwing(kHead, {0, -30, 25, 0}, 1, 0, 0), bodyHeights({kStandY, kStandY, kStandY, kStandY})}},
      {"look", second,
       {figureSwing(kHead, {0, 40, 0, -40, 0}, 0, 1, 0), bodyHeights({kStandY, kStandY, kStandY, kStandY, kStandY})}},
      {"taunt_start", half,
       {figureSwing(kArmL, {0, 60, 120}, 0, 0, -1), figureSwing(kArmR, {0, 60, 120}, 0, 0, 1),
        bodyHeights({kStandY, kStandY, kStandY})}},
      {"taunt", half,
       {figureSwing(kArmL, {120, 150, 120}, 0, 0, -1), figureSwing(kArmR, {120, 150, 120}, 0, 0, 1),
        figureSwing(kHead, {0, 15, 0}, 0, 0, 1), bodyHeights({kStandY, kStandY + 8.0f, kStandY})}},
      {"taunt_end", half,
       {figureSwing(kArmL, {120, 60, 0}, 0, 0, -1), figureSwing(kArmR, {120, 60, 0}, 0, 0, 1),
        bodyHeights({kStandY, kStandY, kStandY})}},
      {"hide", half, {bodyHeights({kStandY, kStandY + 10.0f, kHiddenY})}},
      {"hit", half, {figureSwing(kHead, {0, -35, 0}, 1, 0, 0), bodyHeights({kStandY, kStandY - 10.0f, kStandY})}},
      {"hit_death", second,
       {figureSwing(kBody, {0, -30, -60, -80, -90}, 1, 0, 0),
        bodyHeights({kStandY, kStandY, kStandY - 10.0f, kStandY - 25.0f, kStandY - 30.0f})}},
  };
}

}  // namespace

std::string demoSpitterGltf() { return boxFigureGltf(kJoints, clips()); }

}  // namespace revtool
