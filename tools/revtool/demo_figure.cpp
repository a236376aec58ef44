#include "tools/revtool/demo_figure.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tools/revtool/gltf_text.h"

namespace revtool {
namespace {

// The skeleton: joints under "motion", each with its bind position (model
// space) and the box drawn around it (half sizes, centred a little above it).
struct Joint {
  const char* name;
  int parent;          // index in kJoints, -1: child of "motion"
  float at[3];         // bind position in model space
  float half[3];       // box half sizes
  float centre[3];     // box centre from the joint
};
const Joint kJoints[] = {
    {"hips", -1, {0, 90, 0}, {22, 14, 12}, {0, 0, 0}},
    {"spine", 0, {0, 105, 0}, {26, 36, 14}, {0, 36, 0}},
    {"head", 1, {0, 180, 0}, {14, 16, 14}, {0, 16, 0}},
    {"arm_l", 1, {-32, 165, 0}, {7, 36, 7}, {0, -34, 0}},
    {"arm_r", 1, {32, 165, 0}, {7, 36, 7}, {0, -34, 0}},
    {"legs", 0, {0, 80, 0}, {20, 40, 10}, {0, -40, 0}},
};
constexpr int kJointCount = sizeof kJoints / sizeof kJoints[0];

}  // namespace

std::string demoFigureGltf(int weightCount, bool shoulders, FigureClips extra, float scale) {
  Joint sized[kJointCount];
  for (int j = 0; j < kJointCount; ++j) {
    sized[j] = kJoints[j];
    for (int c = 0; c < 3; ++c) {
      sized[j].at[c] *= scale;
      sized[j].half[c] *= scale;
      sized[j].centre[c] *= scale;
    }
  }
  Buffer buf;
  Accessors acc;

  // The body: one box per joint, each vertex bound wholly to its joint.
  std::vector<float> positions, normals;
  std::vector<uint8_t> joints;
  std::vector<float> weights;
  std::vector<uint16_t> indices;
  // The morph target: the head's top corners pushed up and out; on a talking figure the mouth's lower corners
  // pulled down (the mouth open).
  std::vector<float> grown;
  std::vector<float> colours;  // a talking figure's: the body white, the mouth dark
  const bool talks = extra == FigureClips::talk;
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  // The joints' boxes, then a talking figure's mouth on the head's front (+z, the way its walk goes).
  const int boxCount = kJointCount + (talks ? 1 : 0);
  for (int box = 0; box < boxCount; ++box) {
    const bool mouth = box == kJointCount;
    const int j = mouth ? 2 : box;
    const Joint& J = sized[j];
    const float mouthHalf[3] = {6 * scale, 1.5f * scale, 1 * scale}, mouthCentre[3] = {0, 7 * scale, 14.5f * scale};
    const float* half = mouth ? mouthHalf : J.half;
    const float* centre = mouth ? mouthCentre : J.centre;
    for (int face = 0; face < 6; ++face) {
      const uint16_t first = uint16_t(positions.size() / 3);
      for (int corner = 0; corner < 4; ++corner) {
        float p[3], n[3];
        boxCorner(face, corner, half, p, n);
        for (int c = 0; c < 3; ++c) {
          const float at = J.at[c] + centre[c] + p[c];
          positions.push_back(at);
          normals.push_back(n[c]);
          if (talks) {
            grown.push_back(mouth && p[1] < 0 && c == 1 ? -6.0f * scale : 0.0f);
          } else {
            const bool top = j == 2 && p[1] > 0;
            grown.push_back(!top ? 0.0f : c == 1 ? 24.0f : c == 0 ? (p[0] > 0 ? 8.0f : -8.0f) : 0.0f);
          }
          lo[c] = std::fmin(lo[c], at);
          hi[c] = std::fmax(hi[c], at);
        }
        if (talks) colours.insert(colours.end(), {mouth ? 0.3f : 1.0f, mouth ? 0.05f : 1.0f, mouth ? 0.05f : 1.0f, 1.0f});
        // The joint itself, then its parent and grandparent (a joint under "motion" has none to share).
        const int parent = J.parent, grand = parent < 0 ? -1 : sized[parent].parent;
        if (weightCount >= 3 && grand >= 0) {
          joints.insert(joints.end(), {uint8_t(j), uint8_t(parent), uint8_t(grand), 0});
          weights.insert(weights.end(), {0.6f, 0.25f, 0.15f, 0.0f});
        } else if (weightCount >= 2 && parent >= 0) {
          joints.insert(joints.end(), {uint8_t(j), uint8_t(parent), 0, 0});
          weights.insert(weights.end(), {0.75f, 0.25f, 0.0f, 0.0f});
        } else {
          joints.insert(joints.end(), {uint8_t(j), 0, 0, 0});
          weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
        }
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
  const int aColour = talks ? acc.add(buf.floats(colours), colours.size() * 4, kFloat, vertexCount, "VEC4") : -1;
  // One morph target for the skins of one and two weights (the import takes none on blended vertices).
  const bool morphed = weightCount < 3;
  const int aGrow = morphed ? acc.add(buf.floats(grown), grown.size() * 4, kFloat, vertexCount, "VEC3",
                                      talks ? ",\"min\":[0," + std::to_string(-6.0f * scale) + ",0],\"max\":[0,0,0]"
                                            : std::string(",\"min\":[-8,0,0],\"max\":[8,24,0]"))
                            : -1;

  // Inverse bind matrices: the joints carry no rotation at bind, so each is a translation by −position.
  std::vector<float> inverseBind;
  for (const Joint& J : sized) {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -J.at[0], -J.at[1], -J.at[2], 1};
    inverseBind.insert(inverseBind.end(), m, m + 16);
  }
  const int aIbm = acc.add(buf.floats(inverseBind), inverseBind.size() * 4, kFloat, kJointCount, "MAT4");

  // Clips, sampled at five times a second apart of a quarter: "walk" moves "motion" forward
  // 100 units a second with the arms and legs swinging; "wave" raises the right arm and waves it.
  const std::vector<float> times = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  const int aTime = acc.add(buf.floats(times), times.size() * 4, kFloat, int(times.size()), "SCALAR",
                            ",\"min\":[0],\"max\":[1]");
  // glTF nodes: 0 body, 1 motion, 2 + j the joints.
  const auto rotations = rotationKeys;
  std::vector<AnimChannel> walk = {
      {1, "translation", {0, 0, 0, 0, 0, 25, 0, 0, 50, 0, 0, 75, 0, 0, 100}},
      {2, "translation", {0, 90, 0, 0, 94, 0, 0, 90, 0, 0, 94, 0, 0, 90, 0}},
      {5, "rotation", rotations({30, 0, -30, 0, 30}, 1, 0, 0)},
      {6, "rotation", rotations({-30, 0, 30, 0, -30}, 1, 0, 0)},
      {7, "rotation", rotations({-10, 0, 10, 0, -10}, 1, 0, 0)},
  };
  if (extra == FigureClips::push)
    walk = {
        {2, "translation", {0, 84, 0, 0, 88, 0, 0, 84, 0, 0, 88, 0, 0, 84, 0}},
        {3, "rotation", rotations({25, 25, 25, 25, 25}, 1, 0, 0)},
        {5, "rotation", rotations({-80, -85, -80, -85, -80}, 1, 0, 0)},
        {6, "rotation", rotations({-85, -80, -85, -80, -85}, 1, 0, 0)},
        {7, "rotation", rotations({-25, 0, 25, 0, -25}, 1, 0, 0)},
    };
  for (AnimChannel& c : walk)
    if (std::strcmp(c.path, "translation") == 0)
      for (float& v : c.values) v *= scale;
  const std::vector<AnimChannel> wave = {
      {6, "rotation", rotations({0, 150, 120, 150, 0}, 0, 0, 1)},
      {4, "rotation", rotations({0, 10, -10, 10, 0}, 0, 1, 0)},
  };
  std::string animations;
  // "grow": the morph target's weight rises from 0 to 1 over a second. A talking figure's mouth has no clip: its
  // speech sets it.
  const std::vector<AnimChannel> grow = {{0, "weights", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}}};
  std::vector<std::pair<const char*, const std::vector<AnimChannel>*>> clips = {{"walk", &walk}, {"wave", &wave}};
  if (morphed && !talks) clips.push_back({"grow", &grow});
  for (const auto& [name, channels] : clips)
    animations += std::string(animations.empty() ? "" : ",") + animationGltf(buf, acc, name, aTime, *channels);
  if (extra == FigureClips::winch) {
    // The winch: "winchflat", one turn of the handle (the winch sets its place, the clip never runs by
    // itself): leaning in, both arms forward, the hands going down and up again with the handle;
    // "winchend", a quarter second of keys, straightening up with the arms back down.
    const std::vector<AnimChannel> winch = {
        {3, "rotation", rotations({12, 12, 12, 12, 12}, 1, 0, 0)},
        {5, "rotation", rotations({-60, -80, -100, -80, -60}, 1, 0, 0)},
        {6, "rotation", rotations({-60, -80, -100, -80, -60}, 1, 0, 0)},
    };
    const std::vector<AnimChannel> winchEnd = {
        {3, "rotation", rotations({12, 6, 0, 0, 0}, 1, 0, 0)},
        {5, "rotation", rotations({-60, -30, 0, 0, 0}, 1, 0, 0)},
        {6, "rotation", rotations({-60, -30, 0, 0, 0}, 1, 0, 0)},
    };
    const std::vector<float> quarter = {0.0f, 0.0625f, 0.125f, 0.1875f, 0.25f};
    const int aQuarter = acc.add(buf.floats(quarter), quarter.size() * 4, kFloat, int(quarter.size()), "SCALAR",
                                 ",\"min\":[0],\"max\":[0.25]");
    animations += "," + animationGltf(buf, acc, "winchflat", aTime, winch);
    animations += "," + animationGltf(buf, acc, "winchend", aQuarter, winchEnd);
  }

  if (extra == FigureClips::shop) {
    // A second each: the lever pulled with both arms, leaning in; "scared" leans back with the arms thrown up;
    // "shock" throws the head back with the arms out; "happy" hops with both arms waving; "dance" sways the
    // hips and swings the arms in turn.
    const std::vector<AnimChannel> suck = {
        {3, "rotation", rotations({0, 15, 20, 15, 0}, 1, 0, 0)},
        {5, "rotation", rotations({0, -70, -100, -70, 0}, 1, 0, 0)},
        {6, "rotation", rotations({0, -70, -100, -70, 0}, 1, 0, 0)},
    };
    const std::vector<AnimChannel> scared = {
        {3, "rotation", rotations({0, -15, -15, -15, 0}, 1, 0, 0)},
        {5, "rotation", rotations({0, -150, -140, -150, 0}, 0, 0, 1)},
        {6, "rotation", rotations({0, 150, 140, 150, 0}, 0, 0, 1)},
    };
    const std::vector<AnimChannel> shock = {
        {4, "rotation", rotations({0, -30, -30, -30, 0}, 1, 0, 0)},
        {5, "rotation", rotations({0, -70, -70, -70, 0}, 0, 0, 1)},
        {6, "rotation", rotations({0, 70, 70, 70, 0}, 0, 0, 1)},
    };
    std::vector<AnimChannel> happy = {
        {2, "translation", {0, 90, 0, 0, 104, 0, 0, 90, 0, 0, 104, 0, 0, 90, 0}},
        {5, "rotation", rotations({0, -150, -120, -150, 0}, 0, 0, 1)},
        {6, "rotation", rotations({0, 150, 120, 150, 0}, 0, 0, 1)},
    };
    const std::vector<AnimChannel> dance = {
        {2, "rotation", rotations({0, 20, 0, -20, 0}, 0, 1, 0)},
        {5, "rotation", rotations({0, -100, 0, -20, 0}, 0, 0, 1)},
        {6, "rotation", rotations({0, 20, 0, 100, 0}, 0, 0, 1)},
    };
    for (AnimChannel& c : happy)
      if (std::strcmp(c.path, "translation") == 0)
        for (float& v : c.values) v *= scale;
    const std::vector<std::pair<const char*, const std::vector<AnimChannel>*>> shopClips = {
        {"jumblesuck", &suck}, {"scared", &scared}, {"shock", &shock}, {"happy", &happy}, {"dance", &dance}};
    for (const auto& [name, channels] : shopClips)
      animations += "," + animationGltf(buf, acc, name, aTime, *channels);
  }

  if (extra == FigureClips::punch) {
    // Half a second each: the arm thrown straight ahead, held at full reach a tenth of a second in, and drawn
    // back, the spine turning into the blow.
    const std::vector<float> half = {0.0f, 0.1f, 0.2f, 0.35f, 0.5f};
    const int aHalf = acc.add(buf.floats(half), half.size() * 4, kFloat, int(half.size()), "SCALAR",
                              ",\"min\":[0],\"max\":[0.5]");
    const std::vector<AnimChannel> right = {
        {6, "rotation", rotations({0, -90, -95, -60, 0}, 1, 0, 0)},
        {3, "rotation", rotations({0, 15, 15, 8, 0}, 0, 1, 0)},
    };
    const std::vector<AnimChannel> left = {
        {5, "rotation", rotations({0, -90, -95, -60, 0}, 1, 0, 0)},
        {3, "rotation", rotations({0, -15, -15, -8, 0}, 0, 1, 0)},
    };
    animations += "," + animationGltf(buf, acc, "punchright", aHalf, right);
    animations += "," + animationGltf(buf, acc, "punchleft", aHalf, left);
  }

  std::string nodes = "{\"name\":\"body\",\"mesh\":0,\"skin\":0},{\"name\":\"motion\",\"children\":[2]}";
  for (int j = 0; j < kJointCount; ++j) {
    const Joint& J = sized[j];
    const float* from = J.parent < 0 ? nullptr : sized[J.parent].at;
    std::string children;
    for (int k = 0; k < kJointCount; ++k)
      if (sized[k].parent == j) {
        if (!children.empty()) children += ',';
        children += std::to_string(2 + k);
      }
    std::string name = J.name;
    if (shoulders && name == "arm_l") name = "lshoulder";
    if (shoulders && name == "arm_r") name = "rshoulder";
    nodes += ",{\"name\":\"" + name + "\",\"translation\":" +
             list({J.at[0] - (from ? from[0] : 0), J.at[1] - (from ? from[1] : 0), J.at[2] - (from ? from[2] : 0)}) +
             (children.empty() ? "" : ",\"children\":[" + children + "]") + "}";
  }
  std::string jointList;
  for (int j = 0; j < kJointCount; ++j) {
    if (j) jointList += ',';
    jointList += std::to_string(2 + j);
  }
  return "{\"asset\":{\"version\":\"2.0\",\"generator\":\"revtool demo-sources\"},\"scene\":0,"
         "\"scenes\":[{\"nodes\":[0,1]}],\"nodes\":[" + nodes + "],"
         "\"meshes\":[{\"name\":\"body\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(aPos) +
         ",\"NORMAL\":" + std::to_string(aNrm) + ",\"JOINTS_0\":" + std::to_string(aJnt) +
         ",\"WEIGHTS_0\":" + std::to_string(aWgt) +
         (talks ? ",\"COLOR_0\":" + std::to_string(aColour) : std::string()) + "},\"indices\":" + std::to_string(aIdx) +
         (morphed ? ",\"targets\":[{\"POSITION\":" + std::to_string(aGrow) + "}]" : std::string()) + "}]" +
         (morphed ? ",\"weights\":[0]" : "") + "}],"
         "\"skins\":[{\"joints\":[" + jointList + "],\"inverseBindMatrices\":" + std::to_string(aIbm) +
         ",\"skeleton\":1}],\"animations\":[" + animations + "],"
         "\"buffers\":[{\"byteLength\":" + std::to_string(buf.data().size()) +
         ",\"uri\":\"data:application/octet-stream;base64," + base64(buf.data()) + "\"}],"
         "\"bufferViews\":[" + acc.views + "],\"accessors\":[" + acc.accessors + "]}\n";
}

}  // namespace revtool
