#include "tools/revtool/demo_giant.h"

#include <string>
#include <vector>

#include "tools/revtool/gltf_figure.h"

namespace revtool {
namespace {

// The skeleton under "motion": the figure's six boxed joints, then the bare bones of the attacks.
// The giant looks along -Z, where the pupil's Z axis is turned.
const std::vector<FigureJoint> kJoints = {
    {"hips", -1, {0, 90, 0}, {22, 14, 12}, {0, 0, 0}, 0},
    {"spine", 0, {0, 105, 0}, {26, 36, 14}, {0, 36, 0}, 0},
    {"head", 1, {0, 180, 0}, {14, 16, 14}, {0, 16, 0}, 0},
    {"arm_l", 1, {-32, 165, 0}, {7, 36, 7}, {0, -34, 0}, 0},
    {"arm_r", 1, {32, 165, 0}, {7, 36, 7}, {0, -34, 0}, 0},
    {"legs", 0, {0, 80, 0}, {20, 40, 10}, {0, -40, 0}, 0},
    {"pupil", 2, {0, 200, -15}, {0, 0, 0}, {0, 0, 0}, 180},
    {"lelbow", 3, {-32, 130, 0}, {0, 0, 0}, {0, 0, 0}, 0},
    {"lf1", 7, {-32, 95, 0}, {0, 0, 0}, {0, 0, 0}, 0},
    {"relbow", 4, {32, 130, 0}, {0, 0, 0}, {0, 0, 0}, 0},
    {"rf1", 9, {32, 95, 0}, {0, 0, 0}, {0, 0, 0}, 0},
    {"rfoot", 5, {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0},
};
constexpr int kHips = 0, kSpine = 1, kHead = 2, kArmL = 3, kArmR = 4, kLegs = 5;

// The clips. A turn about +X takes a hanging arm or leg forward (toward -Z), one about -X leans the spine or the
// head forward. A punch swings its arms out and back; a moving punch also leans.
std::vector<FigureClip> clips() {
  const std::vector<float> quarter = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  const std::vector<float> punch = {0.0f, 0.15f, 0.35f, 0.6f};
  const std::vector<double> jab = {0, 95, 95, 0};
  const std::vector<double> lean = {0, 12, 12, 0};
  std::vector<FigureClip> all = {
      {"walk",
       quarter,
       {{1, "translation", {0, 0, 0, 0, 0, 25, 0, 0, 50, 0, 0, 75, 0, 0, 100}},
        {figureNodeOf(kHips), "translation", {0, 90, 0, 0, 94, 0, 0, 90, 0, 0, 94, 0, 0, 90, 0}},
        figureSwing(kArmL, {30, 0, -30, 0, 30}, 1, 0, 0),
        figureSwing(kArmR, {-30, 0, 30, 0, -30}, 1, 0, 0),
        figureSwing(kLegs, {-10, 0, 10, 0, -10}, 1, 0, 0)}},
      {"punch1", punch, {figureSwing(kArmR, jab, 1, 0, 0)}},
      {"punch2", punch, {figureSwing(kArmL, jab, 1, 0, 0)}},
      {"punch3", punch, {figureSwing(kArmR, jab, 1, 0, 0), figureSwing(kArmL, jab, 1, 0, 0)}},
      {"runpunch1", punch, {figureSwing(kArmR, jab, 1, 0, 0), figureSwing(kSpine, lean, -1, 0, 0)}},
      {"runpunch2", punch, {figureSwing(kArmL, jab, 1, 0, 0), figureSwing(kSpine, lean, -1, 0, 0)}},
      {"runpunch3", punch, {figureSwing(kArmR, jab, 1, 0, 0), figureSwing(kArmL, jab, 1, 0, 0), figureSwing(kSpine, lean, -1, 0, 0)}},
      // The laser: the head bows a little while the beam is on.
      {"laser", {0.0f, 0.2f, 1.0f, 1.2f}, {figureSwing(kHead, {0, 10, 10, 0}, -1, 0, 0)}},
      {"runlaser", {0.0f, 0.2f, 1.0f, 1.2f}, {figureSwing(kHead, {0, 10, 10, 0}, -1, 0, 0), figureSwing(kSpine, lean, -1, 0, 0)}},
      {"bump", {0.0f, 0.15f, 0.4f}, {figureSwing(kSpine, {0, -20, 0}, -1, 0, 0)}},
      // The growl: a crouch with the arms drawn back, then the roar with the arms thrown up.
      {"growlstanding_start_rev", {0.0f, 0.5f, 1.5f},
       {figureSwing(kSpine, {0, 25, 25}, -1, 0, 0), figureSwing(kArmL, {0, -30, -30}, 1, 0, 0),
        figureSwing(kArmR, {0, -30, -30}, 1, 0, 0)}},
      {"rungrowl_start_rev", {0.0f, 0.5f, 1.5f},
       {figureSwing(kSpine, {0, 25, 25}, -1, 0, 0), figureSwing(kArmL, {0, -30, -30}, 1, 0, 0),
        figureSwing(kArmR, {0, -30, -30}, 1, 0, 0)}},
      {"growlstanding_rev", {0.0f, 0.2f, 0.8f, 1.0f},
       {figureSwing(kSpine, {25, -15, -15, 0}, -1, 0, 0), figureSwing(kArmL, {0, -150, -150, 0}, 0, 0, 1),
        figureSwing(kArmR, {0, 150, 150, 0}, 0, 0, 1), figureSwing(kHead, {0, -25, -25, 0}, -1, 0, 0)}},
      {"rungrowl_rev", {0.0f, 0.2f, 0.8f, 1.0f},
       {figureSwing(kSpine, {25, -15, -15, 0}, -1, 0, 0), figureSwing(kArmL, {0, -150, -150, 0}, 0, 0, 1),
        figureSwing(kArmR, {0, 150, 150, 0}, 0, 0, 1), figureSwing(kHead, {0, -25, -25, 0}, -1, 0, 0)}},
      // The stomp: the leg goes up and is held there, wobbles while held too long, falls back when it fails and
      // slams down when it lands.
      {"stompstart_wii", {0.0f, 0.3f, 1.2f}, {figureSwing(kLegs, {0, 50, 50}, 1, 0, 0)}},
      {"stompwobble_wii", {0.0f, 0.15f, 0.3f, 0.45f, 0.6f}, {figureSwing(kLegs, {50, 40, 55, 40, 50}, 1, 0, 0)}},
      {"stompfail_wii", {0.0f, 0.5f}, {figureSwing(kLegs, {50, 0}, 1, 0, 0)}},
      {"stompend_wii", {0.0f, 0.1f, 0.5f}, {figureSwing(kLegs, {50, 0, 0}, 1, 0, 0)}},
  };
  return all;
}

}  // namespace

std::string demoGiantGltf() { return boxFigureGltf(kJoints, clips()); }

}  // namespace revtool
