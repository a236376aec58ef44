/*
 * Turns a plain weighted triangle mesh into one of two soft skin forms that the actor writer can
 * store. Both builders first split the triangles into groups of at most ten bones and return a
 * skin with no batches if that split fails. Where a corner carries matrix bytes, they come from
 * the bone's slot in its group's own list, so corners are emitted group by group. A shared last
 * step describes the groups as a single batch with one primitive each, in the same order as the
 * data.
 */
#include "tools/actr_skin.h"

#include <algorithm>
#include <cstring>

#include "display/primitive.h"

namespace tools {
namespace {

constexpr int kMaxPrimBones = 10;
constexpr uint8_t kTriangles = 0x90 | 1;  // triangle list, vertex format 1

struct Group {
  std::vector<uint8_t> bones;
  std::vector<uint32_t> corners;  // vertex indices, three a triangle
  int slotOf(uint8_t bone) const {
    const auto it = std::find(bones.begin(), bones.end(), bone);
    return it == bones.end() ? -1 : int(it - bones.begin());
  }
};

// Triangles in order, a new primitive whenever the next one would bring an eleventh bone.
bool group(const SkinMesh& m, std::vector<Group>& out) {
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    std::vector<uint8_t> need;
    for (int c = 0; c < 3; ++c) {
      // at() throws on an index beyond the vertices, so the later loops over the corners can index
      // without a check.
      const SkinVertex& v = m.vertices.at(m.triangles[t + size_t(c)]);
      for (int k = 0; k < m.weights; ++k)
        if (std::find(need.begin(), need.end(), v.bone[k]) == need.end()) need.push_back(v.bone[k]);
    }
    if (need.size() > size_t(kMaxPrimBones)) return false;
    if (out.empty()) out.emplace_back();
    size_t added = 0;
    for (uint8_t b : need) added += out.back().slotOf(b) < 0 ? 1 : 0;
    // Nine bones held and two new ones would make eleven, so a new group starts with just this
    // triangle's bones. A bone used on both sides is then listed in both groups.
    if (out.back().bones.size() + added > size_t(kMaxPrimBones)) out.emplace_back();
    Group& g = out.back();
    for (uint8_t b : need)
      if (g.slotOf(b) < 0) g.bones.push_back(b);
    for (int c = 0; c < 3; ++c) g.corners.push_back(m.triangles[t + size_t(c)]);
  }
  return true;
}

void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

// A component of 1.0 becomes 64 and 0.7071 becomes 45, the fraction dropped; clamping first keeps
// the conversion within a signed byte.
int8_t normalByte(float f) { return int8_t(std::clamp(f * 64.0f, -128.0f, 127.0f)); }

void batchOf(ActrSoftSkin& s, const SkinMesh& m, const std::vector<Group>& groups) {
  s.batches.push_back({int32_t(groups.size()), {m.texture, 0}});
  s.solidCount = 1;
  for (const Group& g : groups) {
    ActrPrim p;
    p.type = uint8_t(BDPRIMTYPE_TRIANGLELIST + 1);
    p.wrap = m.wrap;
    p.vertexCount = uint16_t(g.corners.size());
    p.bones = g.bones;
    s.prims.push_back(p);
  }
}

}  // namespace

int actrDLSkinVertexType(int weights) {
  return weights == 1 ? BVERTTYPE_DISPLAYLIST_1BONE_INDEXED : BVERTTYPE_DISPLAYLIST_INDEXED;
}

ActrSoftSkin actrDLSkin(const SkinMesh& m) {
  ActrSoftSkin s;
  std::vector<Group> groups;
  if (!group(m, groups)) return s;
  s.maxWeights = uint8_t(m.weights);
  s.flags = 0x2 | (m.weights == 1 ? 0x10 : 0);
  const size_t record = m.weights == 1 ? 16 : 32;
  for (const SkinVertex& v : m.vertices) {
    s.arrays.positions.insert(s.arrays.positions.end(), v.position, v.position + 3);
    for (float n : v.normal) s.arrays.normals.push_back(normalByte(n));
    s.arrays.texCoords.insert(s.arrays.texCoords.end(), v.uv, v.uv + 2);
    s.arrays.colours.insert(s.arrays.colours.end(), v.colour, v.colour + 4);
    for (const float* xyz : {v.position, v.normal}) {
      std::vector<uint8_t>& out = xyz == v.position ? s.sourcePositions : s.sourceNormals;
      std::vector<uint8_t> r(record, 0);
      std::memcpy(r.data(), xyz, 12);
      for (int k = 0; k < m.weights; ++k) {
        // Source records hold the mesh's own bone numbers, not group slots, since one record
        // serves all groups that use the vertex.
        r[12 + size_t(k)] = v.bone[k];
        if (m.weights > 1) std::memcpy(&r[16 + 4 * size_t(k)], &v.weight[k], 4);
      }
      out.insert(out.end(), r.begin(), r.end());
    }
  }
  s.positionCount = s.normalCount = int32_t(m.vertices.size());
  for (const Group& g : groups) {
    const uint32_t offset = uint32_t(s.displayList.size());
    s.displayList.push_back(kTriangles);
    put16(s.displayList, uint32_t(g.corners.size()));
    for (uint32_t i : g.corners) {
      if (m.weights == 1) s.displayList.push_back(uint8_t(3 * g.slotOf(m.vertices[i].bone[0])));
      // The four arrays run in parallel with one entry a vertex, so the same index is repeated for
      // each.
      for (int a = 0; a < 4; ++a) put16(s.displayList, i);
    }
    while (s.displayList.size() & 31) s.displayList.push_back(0);
    // One single-weight triangle takes 3 header bytes and 27 corner bytes, so two zeros pad it to
    // 32. The recorded length includes them, and the next segment starts on a multiple of 32.
    s.segments.push_back({offset, uint32_t(s.displayList.size()) - offset});
  }
  batchOf(s, m, groups);
  return s;
}

ActrSoftSkin actrBlendedSkin(const SkinMesh& m) {
  ActrSoftSkin s;
  std::vector<Group> groups;
  if (!group(m, groups)) return s;
  s.maxWeights = uint8_t(m.weights);
  for (const Group& g : groups)
    for (uint32_t i : g.corners) {
      const SkinVertex& v = m.vertices[i];
      uint8_t out[52] = {};
      std::memcpy(out, v.position, 12);
      std::memcpy(out + 12, v.weight, 12);
      for (int k = 0; k < 3; ++k) out[24 + k] = k < m.weights ? uint8_t(3 * g.slotOf(v.bone[k])) : 0;
      // With two weights in slots 1 and 4 the four bytes are 3, 12, 0 and 3.
      out[27] = out[24];
      std::memcpy(out + 28, v.normal, 12);
      std::memcpy(out + 40, v.colour, 4);
      std::memcpy(out + 44, v.uv, 8);
      s.vertices.insert(s.vertices.end(), out, out + 52);
      ++s.vertexCount;
    }
  batchOf(s, m, groups);
  return s;
}

}  // namespace tools
