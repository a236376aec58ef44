#include "tools/revtool/demo_boss.h"

#include <string>
#include <vector>

#include "tools/revtool/gltf_figure.h"

namespace revtool {
namespace {

// The skeleton under "motion", 400 tall: boxed hips, spine, neck, head, eye, arms and legs, and the bare hand.
// Its face is on the +Z side, which the game reads as its -Z: the side a character turned toward a point
// shows it. The eye is turned a half turn, so that its Z axis, along which the laser leaves, looks out too.
const std::vector<FigureJoint> kJoints = {
    {"hips", -1, {0, 150, 0}, {40, 25, 25}, {0, 0, 0}, 0},
    {"spine", 0, {0, 175, 0}, {50, 70, 30}, {0, 70, 0}, 0},
    {"neck", 1, {0, 315, 0}, {15, 12, 15}, {0, 12, 0}, 0},
    {"head", 2, {0, 340, 0}, {35, 35, 35}, {0, 35, 0}, 0},
    {"pupil", 3, {0, 385, 36}, {9, 9, 4}, {0, 0, 0}, 180},
    {"arm_l", 1, {-65, 310, 0}, {12, 70, 12}, {0, -65, 0}, 0},
    {"arm_r", 1, {65, 310, 0}, {12, 70, 12}, {0, -65, 0}, 0},
    {"rhand", 6, {65, 175, 0}, {0, 0, 0}, {0, 0, 0}, 0},
    {"legs", 0, {0, 150, 0}, {35, 75, 20}, {0, -75, 0}, 0},
};
constexpr int kSpine = 1, kHead = 3, kPupil = 4, kArmL = 5, kArmR = 6, kLegs = 8;

// The clips. A turn about -X takes a hanging arm forward (toward +Z), one about +X bows the head (the eye's Z axis
// down toward the roof) or leans the spine forward, one about Z leans the spine sideways.
std::vector<FigureClip> clips() {
  const std::vector<float> second = {0.0f, 0.25f, 0.75f, 1.0f};
  const std::vector<float> half = {0.0f, 0.25f, 0.5f};
  const std::vector<double> hold = {0, 60, 60, 0};
  return {
      {"idle5", second, {figureSwing(kHead, {0, 5, 5, 0}, 1, 0, 0)}},
      // The laser: the head bows toward the roof in front while the beam is on; the eye is held at its rest turn,
      // wherever its tracking of the player left it.
      {"rooftoplaser", {0.0f, 0.3f, 1.3f, 1.5f},
       {figureSwing(kHead, {0, 21, 21, 0}, 1, 0, 0), figureSwing(kPupil, {180, 180, 180, 180}, 0, 1, 0)}},
      // The throw: the right arm reaches down for the car, then swings it up over the head.
      {"rooftopcarthrow", {0.0f, 0.1f, 0.6f, 1.0f}, {figureSwing(kArmR, {0, -20, 150, 0}, -1, 0, 0)}},
      {"rooftopelectrified", {0.0f, 0.1f, 0.2f, 0.3f, 0.4f},
       {figureSwing(kSpine, {0, 10, -10, 10, 0}, 0, 0, 1), figureSwing(kHead, {0, -15, 15, -15, 0}, 0, 0, 1)}},
      {"growlstanding", second,
       {figureSwing(kArmL, {0, 150, 150, 0}, 0, 0, -1), figureSwing(kArmR, {0, 150, 150, 0}, 0, 0, 1),
        figureSwing(kHead, {0, -20, -20, 0}, 1, 0, 0)}},
      {"wakeypunch", {0.0f, 0.3f, 0.5f, 1.0f},
       {figureSwing(kArmR, {0, 160, 60, 0}, -1, 0, 0), figureSwing(kSpine, {0, 0, 20, 0}, 1, 0, 0)}},
      {"dodge_right", second, {figureSwing(kSpine, {0, 35, 35, 0}, 0, 0, -1)}},
      {"duck", second, {figureSwing(kSpine, {0, 50, 50, 0}, 1, 0, 0), figureSwing(kLegs, {0, -30, -30, 0}, 1, 0, 0)}},
      {"dodge_left", second, {figureSwing(kSpine, {0, 35, 35, 0}, 0, 0, 1)}},
      {"roofholdboth2right", half, {figureSwing(kArmR, {0, 60, 60}, -1, 0, 0), figureSwing(kArmL, {0, 60, 60}, -1, 0, 0)}},
      {"roofholdright", half, {figureSwing(kArmR, {60, 70, 60}, -1, 0, 0)}},
      {"roofholdboth2left", half, {figureSwing(kArmR, {0, 60, 60}, -1, 0, 0), figureSwing(kArmL, {0, 60, 60}, -1, 0, 0)}},
      {"roofholdleft", half, {figureSwing(kArmL, {60, 70, 60}, -1, 0, 0)}},
      {"roofholdleft2charge", half, {figureSwing(kArmL, {60, 0, 0}, -1, 0, 0)}},
      {"roofholdright2charge", half, {figureSwing(kArmR, {60, 0, 0}, -1, 0, 0)}},
      {"roofholdcharge", second, {figureSwing(kArmL, hold, -1, 0, 0), figureSwing(kArmR, hold, -1, 0, 0)}},
  };
}

}  // namespace

std::string demoBossGltf() { return boxFigureGltf(kJoints, clips()); }

}  // namespace revtool
