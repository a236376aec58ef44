/*
 * Builds a skinned, animated box figure and returns it as the text of a self-contained glTF 2.0
 * document, with its binary data embedded as a base64 URI. Geometry, skin matrices and clips all
 * pass through one shared buffer and one accessor list, and the accessor numbers gathered on the
 * way are written into the JSON at the end. Skeleton order ties the parts together: vertex joint
 * indices, inverse bind matrices, nodes and the skin's joint list all follow it.
 */
#include "tools/revtool/gltf_figure.h"

#include <cmath>
#include <cstdint>

namespace revtool {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// A parent is given as an index into skeleton, negative for none. Joint indices are stored in 8
// bits and vertex indices in 16, at 24 vertices a box, which bounds the size of the figure.
std::string boxFigureGltf(const std::vector<FigureJoint>& skeleton, const std::vector<FigureClip>& clips) {
  const int jointCount = int(skeleton.size());
  Buffer buf;
  Accessors acc;

  // The body: one box per boxed joint, each vertex bound wholly to its joint.
  std::vector<float> positions, normals;
  std::vector<uint8_t> joints;
  std::vector<float> weights;
  std::vector<uint16_t> indices;
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int j = 0; j < jointCount; ++j) {
    const FigureJoint& J = skeleton[j];
    // A zero first half extent marks a joint without a box; it still gets a node and an inverse
    // bind matrix below, so joint numbering has no gaps.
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
        // JOINTS_0 counts within the skin's joint list, not the node list, so the plain skeleton
        // index is right here.
        joints.insert(joints.end(), {uint8_t(j), 0, 0, 0});
        weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
      }
      // Two triangles share the diagonal from corner 0 to corner 3: with first = 4 they are 4, 5,
      // 7 and 4, 7, 6.
      indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 3), first, uint16_t(first + 3),
                                     uint16_t(first + 2)});
    }
  }
  const int vertexCount = int(positions.size() / 3);
  // glTF requires min and max on the POSITION accessor, hence the bounds kept in the loop.
  const int aPos = acc.add(buf.floats(positions), positions.size() * 4, kFloat, vertexCount, "VEC3",
                           ",\"min\":" + list({lo[0], lo[1], lo[2]}) + ",\"max\":" + list({hi[0], hi[1], hi[2]}));
  const int aNrm = acc.add(buf.floats(normals), normals.size() * 4, kFloat, vertexCount, "VEC3");
  const int aJnt = acc.add(buf.raw(joints), joints.size(), kUByte, vertexCount, "VEC4");
  const int aWgt = acc.add(buf.floats(weights), weights.size() * 4, kFloat, vertexCount, "VEC4");
  const int aIdx = acc.add(buf.shorts(indices), indices.size() * 2, kUShort, int(indices.size()), "SCALAR");

  // Inverse bind matrices: the inverse of each joint's bind place (its rest turn about Y, then its position).
  std::vector<float> inverseBind;
  for (const FigureJoint& J : skeleton) {
    const double a = -J.turn * kPi / 180.0;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    // R(-turn) · T(-at), column-major.
    const float x = -J.at[0], y = -J.at[1], z = -J.at[2];
    // The last column is the negated position after rotation. For turn 90 and at (1, 0, 0), c is 0
    // and s is -1, giving (0, 0, -1), which brings the joint's own position to the origin.
    const float m[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, c * x + s * z, y, -s * x + c * z, 1};
    inverseBind.insert(inverseBind.end(), m, m + 16);
  }
  const int aIbm = acc.add(buf.floats(inverseBind), inverseBind.size() * 4, kFloat, jointCount, "MAT4");

  std::string animations;
  for (const FigureClip& clip : clips) {
    // A clip needs at least one time, and its times must ascend from 0, since the accessor states
    // 0 as min and the last time as max.
    const float end = clip.times.back();
    const int aTime = acc.add(buf.floats(clip.times), clip.times.size() * 4, kFloat, int(clip.times.size()),
                              "SCALAR", ",\"min\":[0],\"max\":" + list({end}));
    animations += std::string(animations.empty() ? "" : ",") + animationGltf(buf, acc, clip.name, aTime, clip.channels);
  }

  // Body is node 0 and motion node 1, so joints start at node 2; motion's only child is node 2,
  // the first joint, which must therefore be the root.
  std::string nodes = "{\"name\":\"body\",\"mesh\":0,\"skin\":0},{\"name\":\"motion\",\"children\":[2]}";
  for (int j = 0; j < jointCount; ++j) {
    const FigureJoint& J = skeleton[j];
    const float* from = J.parent < 0 ? nullptr : skeleton[J.parent].at;
    std::string children;
    for (int k = 0; k < jointCount; ++k)
      if (skeleton[k].parent == j) {
        if (!children.empty()) children += ',';
        children += std::to_string(figureNodeOf(k));
      }
    std::string rest;
    if (J.turn != 0.0f) {
      const std::vector<float> q = turnQuat(J.turn, 0, 1, 0);
      rest = ",\"rotation\":" + list({q[0], q[1], q[2], q[3]});
    }
    // Positions in the skeleton are absolute while node translations are relative to the parent: a
    // joint at height 1.5 under one at 1.0 gets 0.5.
    nodes += ",{\"name\":\"" + std::string(J.name) + "\",\"translation\":" +
             list({J.at[0] - (from ? from[0] : 0), J.at[1] - (from ? from[1] : 0), J.at[2] - (from ? from[2] : 0)}) +
             rest + (children.empty() ? "" : ",\"children\":[" + children + "]") + "}";
  }
  std::string jointList;
  for (int j = 0; j < jointCount; ++j) {
    if (j) jointList += ',';
    jointList += std::to_string(figureNodeOf(j));
  }

  // The buffer's length and contents are read only here, after the last clip has added its data.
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
