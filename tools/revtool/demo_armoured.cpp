#include "tools/revtool/demo_armoured.h"

#include <string>
#include <vector>

#include "tools/revtool/gltf_figure.h"

namespace revtool {
namespace {

// The skeleton under "motion", 200 tall, its face on the +Z side (which the game reads as the figure's front):
// the demo figure's boxed joints, then the armour's bare bones.
const std::vector<FigureJoint> kJoints = {
    {"hips", -1, {0, 90, 0}, {22, 14, 12}, {0, 0, 0}, 0},
    {"spine", 0, {0, 105, 0}, {26, 36, 14}, {0, 36, 0}, 0},
    {"head", 1, {0, 180, 0}, {14, 16, 14}, {0, 16, 0}, 0},
    {"arm_l", 1, {-32, 165, 0}, {7, 36, 7}, {0, -34, 0}, 0},
    {"arm_r", 1, {32, 165, 0}, {7, 36, 7}, {0, -34, 0}, 0},
    {"legs", 0, {0, 80, 0}, {20, 40, 10}, {0, -40, 0}, 0},
    {"helmet", 2, {0, 204, 0}, {0, 0, 0}, {0, 0, 0}, 0},
    {"breastplate", 1, {0, 140, 22}, {0, 0, 0}, {0, 0, 0}, 0},
    {"pauldron", 4, {36, 168, 0}, {0, 0, 0}, {0, 0, 0}, 0},
};
constexpr int kSpine = 1, kHead = 2, kArmL = 3, kArmR = 4, kLegs = 5;

// A turn about -X takes a hanging arm forward (toward +Z); one about +X bows the head or leans the spine forward.
std::vector<FigureClip> clips() {
  const std::vector<float> second = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  const std::vector<float> half = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f};
  return {
      {"breathe", second, {figureSwing(kSpine, {0, 3, 0, 3, 0}, 1, 0, 0), figureSwing(kHead, {0, -3, 0, -3, 0}, 1, 0, 0)}},
      {"walk", second,
       {figureSwing(kArmL, {30, 0, -30, 0, 30}, 1, 0, 0), figureSwing(kArmR, {-30, 0, 30, 0, -30}, 1, 0, 0),
        figureSwing(kLegs, {-10, 0, 10, 0, -10}, 1, 0, 0)}},
      {"run", half,
       {figureSwing(kArmL, {50, 0, -50, 0, 50}, 1, 0, 0), figureSwing(kArmR, {-50, 0, 50, 0, -50}, 1, 0, 0),
        figureSwing(kSpine, {10, 10, 10, 10, 10}, 1, 0, 0), figureSwing(kLegs, {-20, 0, 20, 0, -20}, 1, 0, 0)}},
      // The wind-up raises the right arm high; the strike brings it down in front.
      {"attack_start", {0.0f, 0.15f, 0.3f}, {figureSwing(kArmR, {0, 90, 160}, -1, 0, 0)}},
      {"attack", {0.0f, 0.1f, 0.25f, 0.4f},
       {figureSwing(kArmR, {160, 60, 30, 0}, -1, 0, 0), figureSwing(kSpine, {0, 15, 15, 0}, 1, 0, 0)}},
      {"hit", {0.0f, 0.1f, 0.3f, 0.4f},
       {figureSwing(kSpine, {0, -20, -10, 0}, 1, 0, 0), figureSwing(kHead, {0, -20, -10, 0}, 1, 0, 0)}},
      {"blown", {0.0f, 0.1f, 0.3f, 0.5f}, {figureSwing(kSpine, {0, -30, -20, 0}, 1, 0, 0)}},
      {"dead", {0.0f, 0.2f, 0.5f}, {figureSwing(kSpine, {0, -40, -80}, 1, 0, 0)}},
  };
}

}  // namespace

std::string demoArmouredGltf() { return boxFigureGltf(kJoints, clips()); }

}  // namespace revtool
