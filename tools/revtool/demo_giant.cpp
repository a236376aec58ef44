#include "tools/revtool/demo_giant.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The skeleton under "motion": the figure's six boxed joints, then the bare bones of the attacks.
struct Joint {
  const char* name;
  int parent;       // index in kJoints, -1: child of "motion"
  float at[3];      // bind position in model space
  float half[3];    // box half sizes; 0: no box
  float centre[3];  // box centre from the joint
  float turn;       // rest turn about Y, degrees
};
// The giant looks along -Z, where the pupil's Z axis is turned.
const Joint kJoints[] = {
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
constexpr int kJointCount = sizeof kJoints / sizeof kJoints[0];
constexpr int kHips = 0, kSpine = 1, kHead = 2, kArmL = 3, kArmR = 4, kLegs = 5;

struct Clip {
  const char* name;
  std::vector<float> times;  // seconds
  std::vector<AnimChannel> channels;
};

int nodeOf(int joint) { return 2 + joint; }  // glTF nodes: 0 body, 1 motion, 2 + j the joints

AnimChannel swing(int joint, const std::vector<double>& degrees, double x, double y, double z) {
  return {nodeOf(joint), "rotation", rotationKeys(degrees, x, y, z)};
}

// The clips. A turn about +X takes a hanging arm or leg forward (toward -Z), one about -X leans the spine or the
// head forward. A punch swings its arms out and back; a moving punch also leans.
std::vector<Clip> clips() {
  const std::vector<float> quarter = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  const std::vector<float> punch = {0.0f, 0.15f, 0.35f, 0.6f};
  const std::vector<double> jab = {0, 95, 95, 0};
  const std::vector<double> lean = {0, 12, 12, 0};
  std::vector<Clip> all = {
      {"walk",
       quarter,
       {{1, "translation", {0, 0, 0, 0, 0, 25, 0, 0, 50, 0, 0, 75, 0, 0, 100}},
        {nodeOf(kHips), "translation", {0, 90, 0, 0, 94, 0, 0, 90, 0, 0, 94, 0, 0, 90, 0}},
        swing(kArmL, {30, 0, -30, 0, 30}, 1, 0, 0),
        swing(kArmR, {-30, 0, 30, 0, -30}, 1, 0, 0),
        swing(kLegs, {-10, 0, 10, 0, -10}, 1, 0, 0)}},
      {"punch1", punch, {swing(kArmR, jab, 1, 0, 0)}},
      {"punch2", punch, {swing(kArmL, jab, 1, 0, 0)}},
      {"punch3", punch, {swing(kArmR, jab, 1, 0, 0), swing(kArmL, jab, 1, 0, 0)}},
      {"runpunch1", punch, {swing(kArmR, jab, 1, 0, 0), swing(kSpine, lean, -1, 0, 0)}},
      {"runpunch2", punch, {swing(kArmL, jab, 1, 0, 0), swing(kSpine, lean, -1, 0, 0)}},
      {"runpunch3", punch, {swing(kArmR, jab, 1, 0, 0), swing(kArmL, jab, 1, 0, 0), swing(kSpine, lean, -1, 0, 0)}},
      // The laser: the head bows a little while the beam is on.
      {"laser", {0.0f, 0.2f, 1.0f, 1.2f}, {swing(kHead, {0, 10, 10, 0}, -1, 0, 0)}},
      {"runlaser", {0.0f, 0.2f, 1.0f, 1.2f}, {swing(kHead, {0, 10, 10, 0}, -1, 0, 0), swing(kSpine, lean, -1, 0, 0)}},
      {"bump", {0.0f, 0.15f, 0.4f}, {swing(kSpine, {0, -20, 0}, -1, 0, 0)}},
      // The growl: a crouch with the arms drawn back, then the roar with the arms thrown up.
      {"growlstanding_start_rev", {0.0f, 0.5f, 1.5f},
       {swing(kSpine, {0, 25, 25}, -1, 0, 0), swing(kArmL, {0, -30, -30}, 1, 0, 0),
        swing(kArmR, {0, -30, -30}, 1, 0, 0)}},
      {"rungrowl_start_rev", {0.0f, 0.5f, 1.5f},
       {swing(kSpine, {0, 25, 25}, -1, 0, 0), swing(kArmL, {0, -30, -30}, 1, 0, 0),
        swing(kArmR, {0, -30, -30}, 1, 0, 0)}},
      {"growlstanding_rev", {0.0f, 0.2f, 0.8f, 1.0f},
       {swing(kSpine, {25, -15, -15, 0}, -1, 0, 0), swing(kArmL, {0, -150, -150, 0}, 0, 0, 1),
        swing(kArmR, {0, 150, 150, 0}, 0, 0, 1), swing(kHead, {0, -25, -25, 0}, -1, 0, 0)}},
      {"rungrowl_rev", {0.0f, 0.2f, 0.8f, 1.0f},
       {swing(kSpine, {25, -15, -15, 0}, -1, 0, 0), swing(kArmL, {0, -150, -150, 0}, 0, 0, 1),
        swing(kArmR, {0, 150, 150, 0}, 0, 0, 1), swing(kHead, {0, -25, -25, 0}, -1, 0, 0)}},
      // The stomp: the leg goes up and is held there, wobbles while held too long, falls back when it fails and
      // slams down when it lands.
      {"stompstart_wii", {0.0f, 0.3f, 1.2f}, {swing(kLegs, {0, 50, 50}, 1, 0, 0)}},
      {"stompwobble_wii", {0.0f, 0.15f, 0.3f, 0.45f, 0.6f}, {swing(kLegs, {50, 40, 55, 40, 50}, 1, 0, 0)}},
      {"stompfail_wii", {0.0f, 0.5f}, {swing(kLegs, {50, 0}, 1, 0, 0)}},
      {"stompend_wii", {0.0f, 0.1f, 0.5f}, {swing(kLegs, {50, 0, 0}, 1, 0, 0)}},
  };
  return all;
}

}  // namespace

std::string demoGiantGltf() {
  Buffer buf;
  Accessors acc;

  // The body: one box per boxed joint, each vertex bound wholly to its joint.
  std::vector<float> positions, normals;
  std::vector<uint8_t> joints;
  std::vector<float> weights;
  std::vector<uint16_t> indices;
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int j = 0; j < kJointCount; ++j) {
    const Joint& J = kJoints[j];
    if (J.half[0] == 0.0f) continue;
    for (int face = 0; face < 6; ++face) {
      const uint16_t first = uint16_t(positions.size() / 3);
      for (int corner = 0; corner < 4; ++corner) {
        float p[3], n[3];
        boxCorner(face, corner, J.half, p, n);
        for (int c = 0; c < 3; ++c) {
          const float at = J.at[c] + J.centre[c] + p[c];
          positions.push_back(at);
          normals.push_back(n[c]);
          lo[c] = std::fmin(lo[c], at);
          hi[c] = std::fmax(hi[c], at);
        }
        joints.insert(joints.end(), {uint8_t(j), 0, 0, 0});
        weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
      }
      indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first, uint16_t(first + 3),
                                     uint16_t(first + 2)});
    }
  }
  const int vertexCount = int(positions.size() / 3);
  const int aPos = acc.add(buf.floats(positions), positions.size() * 4, kFloat, vertexCount, "VEC3",
                           ",\"min\":" + list({lo[0], lo[1], lo[2]}) + ",\"max\":" + list({hi[0], hi[1], hi[2]}));
  const int aNrm = acc.add(buf.floats(normals), normals.size() * 4, kFloat, vertexCount, "VEC3");
  const int aJnt = acc.add(buf.raw(joints), joints.size(), kUByte, vertexCount, "VEC4");
  const int aWgt = acc.add(buf.floats(weights), weights.size() * 4, kFloat, vertexCount, "VEC4");
  const int aIdx = acc.add(buf.shorts(indices), indices.size() * 2, kUShort, int(indices.size()), "SCALAR");

  // Inverse bind matrices: the inverse of each joint's bind place (its rest turn about Y, then its position).
  std::vector<float> inverseBind;
  for (const Joint& J : kJoints) {
    const double a = -J.turn * kPi / 180.0;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    // R(-turn) · T(-at), column-major.
    const float x = -J.at[0], y = -J.at[1], z = -J.at[2];
    const float m[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, c * x + s * z, y, -s * x + c * z, 1};
    inverseBind.insert(inverseBind.end(), m, m + 16);
  }
  const int aIbm = acc.add(buf.floats(inverseBind), inverseBind.size() * 4, kFloat, kJointCount, "MAT4");

  std::string animations;
  for (const Clip& clip : clips()) {
    const float end = clip.times.back();
    const int aTime = acc.add(buf.floats(clip.times), clip.times.size() * 4, kFloat, int(clip.times.size()),
                              "SCALAR", ",\"min\":[0],\"max\":" + list({end}));
    animations += std::string(animations.empty() ? "" : ",") + animationGltf(buf, acc, clip.name, aTime, clip.channels);
  }

  std::string nodes = "{\"name\":\"body\",\"mesh\":0,\"skin\":0},{\"name\":\"motion\",\"children\":[2]}";
  for (int j = 0; j < kJointCount; ++j) {
    const Joint& J = kJoints[j];
    const float* from = J.parent < 0 ? nullptr : kJoints[J.parent].at;
    std::string children;
    for (int k = 0; k < kJointCount; ++k)
      if (kJoints[k].parent == j) {
        if (!children.empty()) children += ',';
        children += std::to_string(nodeOf(k));
      }
    std::string rest;
    if (J.turn != 0.0f) {
      const std::vector<float> q = turnQuat(J.turn, 0, 1, 0);
      rest = ",\"rotation\":" + list({q[0], q[1], q[2], q[3]});
    }
    nodes += ",{\"name\":\"" + std::string(J.name) + "\",\"translation\":" +
             list({J.at[0] - (from ? from[0] : 0), J.at[1] - (from ? from[1] : 0), J.at[2] - (from ? from[2] : 0)}) +
             rest + (children.empty() ? "" : ",\"children\":[" + children + "]") + "}";
  }
  std::string jointList;
  for (int j = 0; j < kJointCount; ++j) {
    if (j) jointList += ',';
    jointList += std::to_string(nodeOf(j));
  }

  return "{\"asset\":{\"version\":\"2.0\",\"generator\":\"revtool demo-sources\"},\"scene\":0,"
         "\"scenes\":[{\"nodes\":[0,1]}],\"nodes\":[" + nodes + "],"
         "\"meshes\":[{\"name\":\"body\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(aPos) +
         ",\"NORMAL\":" + std::to_string(aNrm) + ",\"JOINTS_0\":" + std::to_string(aJnt) +
         ",\"WEIGHTS_0\":" + std::to_string(aWgt) + "},\"indices\":" + std::to_string(aIdx) + "}]}],"
         "\"skins\":[{\"joints\":[" + jointList + "],\"inverseBindMatrices\":" + std::to_string(aIbm) +
         ",\"skeleton\":1}],\"animations\":[" + animations + "],"
         "\"buffers\":[{\"byteLength\":" + std::to_string(buf.data().size()) +
         ",\"uri\":\"data:application/octet-stream;base64," + base64(buf.data()) + "\"}],"
         "\"bufferViews\":[" + acc.views + "],\"accessors\":[" + acc.accessors + "]}\n";
}

}  // namespace revtool
