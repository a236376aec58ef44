/*
 * Serialises a collision mesh into one growing big-endian buffer. writeCollisionMesh checks the
 * whole input first, because the writers index vertices and narrow counts without looking again;
 * then each record is appended, followed by its vertices, normals, triangles and cell grid or box
 * tree. Links are offsets into the buffer and are patched into the record once their target has
 * been placed. Since an append may move the buffer, offsets are carried across appends and
 * pointers are taken only after them.
 */
#include "tools/cmes_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "kernel/bereader.h"

namespace tools {

namespace {

using Vec3 = std::array<float, 3>;

// The default is a point at the origin, which is also the box of a mesh without vertices.
struct Box {
  Vec3 min{0, 0, 0}, max{0, 0, 0};
};

void putFloat(std::vector<uint8_t>& out, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  bePut32(&out[at], v);
}
// Starts the new block on a 16-byte boundary and returns its offset: with 500 bytes present it
// begins at 512. The padding and the block are zeroed, so fields nobody writes read as 0.
size_t append(std::vector<uint8_t>& out, size_t bytes) {
  const size_t at = (out.size() + 15) & ~size_t(15);
  out.resize(at + bytes, 0);
  return at;
}

Box boxOf(const CmesMesh& m, const std::vector<uint32_t>& tris) {
  Box b;
  bool first = true;
  for (uint32_t t : tris)
    for (uint16_t v : m.triangles[t].vertex)
      for (int k = 0; k < 3; ++k) {
        const float c = m.vertices[v][k];
        if (first || c < b.min[k]) b.min[k] = c;
        if (first || c > b.max[k]) b.max[k] = c;
        // Cleared only after the third axis, so that the first vertex seeds all three components.
        if (k == 2) first = false;
      }
  return b;
}
// Covers every vertex, including those no triangle uses, so it can be larger than boxOf over all
// triangles.
Box vertexBox(const CmesMesh& m) {
  Box b;
  for (size_t i = 0; i < m.vertices.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      if (i == 0 || m.vertices[i][k] < b.min[k]) b.min[k] = m.vertices[i][k];
      if (i == 0 || m.vertices[i][k] > b.max[k]) b.max[k] = m.vertices[i][k];
    }
  return b;
}
Box unite(const Box& a, const Box& b) {
  Box u;
  for (int k = 0; k < 3; ++k) {
    u.min[k] = std::min(a.min[k], b.min[k]);
    u.max[k] = std::max(a.max[k], b.max[k]);
  }
  return u;
}

// The grid's cells along an axis and the range of cells an interval reaches, as the engine computes them.
int cellCount(float extent, float size) {
  // A cell size of 0, or a mesh flat along this axis, gives a single cell. Otherwise a partial
  // cell counts as a whole one: extent 10 with size 4 gives 3.
  if (size <= 0.0f || extent <= 0.0f) return 1;
  return std::max(1, int(std::ceil(extent / size)));
}
void cellRange(float lo, float hi, float min, float size, int count, int& first, int& last) {
  if (size <= 0.0f) {
    first = last = 0;
    return;
  }
  // The clamp matters at the far face: with extent 8 and size 4 there are 2 cells, and a point at
  // 8 would fall in cell 2, so it goes to cell 1.
  first = std::clamp(int(std::floor((lo - min) / size)), 0, count - 1);
  last = std::clamp(int(std::floor((hi - min) / size)), 0, count - 1);
}

// Insets in 255ths of the parent's extent, rounded so that the decoded side still holds the child:
// the engine decodes min + q * e / 255 and max - q * e / 255 in single precision.
uint8_t minInset(float parentMin, float parentMax, float childMin) {
  const float e = parentMax - parentMin;
  if (!(e > 0.0f)) return 0;
  // Parent 0 to 10 with child minimum 3 gives 76.5, floored to 76, which decodes to about 2.98 and
  // still holds the child. The loop then steps back if single-precision rounding put the decoded
  // side past the child.
  int q = std::clamp(int(std::floor((childMin - parentMin) / e * 255.0f)), 0, 255);
  while (q > 0 && parentMin + float(q) * e / 255.0f > childMin) --q;
  return uint8_t(q);
}
uint8_t maxInset(float parentMin, float parentMax, float childMax) {
  const float e = parentMax - parentMin;
  if (!(e > 0.0f)) return 0;
  // The mirror of minInset: for parent 0 to 10 and child maximum 7, q is 76 and the side decodes
  // to about 7.02.
  int q = std::clamp(int(std::floor((parentMax - childMax) / e * 255.0f)), 0, 255);
  while (q > 0 && parentMax - float(q) * e / 255.0f < childMax) --q;
  return uint8_t(q);
}

// inset holds three minimum sides, then three maximum sides. The low six flag bits tell which
// child each inset belongs to, set for child 0; 0x40 and 0x80 mark child 0 and child 1 as a
// triangle index instead of a node index.
struct TreeNode {
  uint8_t flags = 0;
  uint8_t inset[6] = {};
  uint16_t child[2] = {};
};

// Builds the node at index over tris, whose decoded box is parent; children follow in depth-first order.
void buildTree(const CmesMesh& m, std::vector<uint32_t> tris, const Box& parent, uint16_t index,
               std::vector<TreeNode>& nodes) {
  const Box exact = boxOf(m, tris);
  // Splits along the longest axis of the triangles' own box, not of the looser decoded parent.
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (exact.max[k] - exact.min[k] > exact.max[axis] - exact.min[axis]) axis = k;
  // The sum of the three coordinates is three times the centroid's, which sorts the same without a
  // division.
  auto centre = [&](uint32_t t) {
    float s = 0;
    for (uint16_t v : m.triangles[t].vertex) s += m.vertices[v][axis];
    return s;
  };
  std::stable_sort(tris.begin(), tris.end(), [&](uint32_t a, uint32_t b) { return centre(a) < centre(b); });
  std::vector<uint32_t> half[2];
  if (tris.size() == 1) {
    // Reached only for a mesh of one triangle, since the recursion stops at halves of one. A node
    // has two children, so both name that triangle.
    half[0] = half[1] = tris;
  } else {
    // Halving by count leaves neither side empty and keeps the depth logarithmic: 5 triangles
    // split into 2 and 3.
    const size_t mid = tris.size() / 2;
    half[0].assign(tris.begin(), tris.begin() + long(mid));
    half[1].assign(tris.begin() + long(mid), tris.end());
  }
  const Box child[2] = {boxOf(m, half[0]), boxOf(m, half[1])};
  TreeNode n;
  static const uint8_t kMinBit[3] = {0x01, 0x04, 0x10}, kMaxBit[3] = {0x02, 0x08, 0x20};
  Box decoded[2] = {parent, parent};
  for (int k = 0; k < 3; ++k) {
    const float e = parent.max[k] - parent.min[k];
    const uint8_t qMin[2] = {minInset(parent.min[k], parent.max[k], child[0].min[k]),
                             minInset(parent.min[k], parent.max[k], child[1].min[k])};
    const uint8_t qMax[2] = {maxInset(parent.min[k], parent.max[k], child[0].max[k]),
                             maxInset(parent.min[k], parent.max[k], child[1].max[k])};
    // One inset is stored per side, so it goes to the child that gains more and the other child
    // keeps the parent's side. With parent 0 to 10 and child minimums 0 and 5, the insets are 0
    // and 127: child 1 gets 127 and the flag bit stays clear. A tie goes to child 0.
    const int lo = qMin[0] >= qMin[1] ? 0 : 1, hi = qMax[0] >= qMax[1] ? 0 : 1;
    n.inset[k] = qMin[lo];
    n.inset[3 + k] = qMax[hi];
    if (lo == 0) n.flags |= kMinBit[k];
    if (hi == 0) n.flags |= kMaxBit[k];
    // The recursion receives these decoded boxes, not the exact ones, because the next level's
    // insets are fractions of what the reader will have computed.
    decoded[lo].min[k] = parent.min[k] + float(qMin[lo]) * e / 255.0f;
    decoded[hi].max[k] = parent.max[k] - float(qMax[hi]) * e / 255.0f;
  }
  for (int c = 0; c < 2; ++c) {
    if (half[c].size() == 1) {
      n.flags |= c == 0 ? 0x40 : 0x80;
      n.child[c] = uint16_t(half[c][0]);
    } else {
      // Both slots are reserved before either subtree is built. Indices fit in 16 bits: 65536
      // triangles make 65535 nodes, numbered from 1.
      n.child[c] = uint16_t(nodes.size());
      nodes.emplace_back();
    }
  }
  // n is built locally and stored here because emplace_back may have moved the vector.
  nodes[index] = n;
  for (int c = 0; c < 2; ++c)
    if (half[c].size() > 1) buildTree(m, half[c], decoded[c], n.child[c], nodes);
}

void putHeader(std::vector<uint8_t>& out, size_t at, const CmesMesh& m, const Box& box) {
  bePut32(&out[at + cmes::kFlags], m.flags & 0x4u);
  bePut32(&out[at + cmes::kKind], uint32_t(m.kind));
  for (int k = 0; k < 3; ++k) {
    putFloat(out, at + cmes::kMin + 4 * k, box.min[k]);
    putFloat(out, at + cmes::kMax + 4 * k, box.max[k]);
    putFloat(out, at + cmes::kCellSize + 4 * k, m.cellSize[k]);
    // One cell per axis is the default; writeGeometry overwrites it for a cell grid.
    bePut32(&out[at + cmes::kCells + 4 * k], 1);
  }
  putFloat(out, at + cmes::kMin + 12, 1.0f);
  putFloat(out, at + cmes::kPosition + 12, 1.0f);
  putFloat(out, at + cmes::kOrientation + 12, 1.0f);
  for (uint32_t matrix : {0x0D0u, cmes::kMatrix, cmes::kInverse, 0x190u})
    for (int i = 0; i < 4; ++i) putFloat(out, at + matrix + 20 * i, 1.0f);
  for (int k = 0; k < 3; ++k) putFloat(out, at + 0x1D0 + 4 * k, m.centreOfMass[k]);
  putFloat(out, at + 0x1DC, 1.0f);
  putFloat(out, at + 0x1E0, m.volume);
}

bool checkGeometry(const CmesMesh& m, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  // Sub-meshes pass through here too, so kind 2 is accepted only at the top.
  if (m.kind != 0 && m.kind != 1) return fail("a mesh with triangles is a cell grid or a tree");
  // 65536 entries are allowed because the highest index is then 65535.
  if (m.triangles.size() > 65536 || m.vertices.size() > 65536 || m.normals.size() > 65536)
    return fail("too many triangles, vertices or normals for 16-bit indices");
  for (const CmesTriangle& t : m.triangles) {
    for (uint16_t v : t.vertex)
      if (v >= m.vertices.size()) return fail("a triangle names a vertex that does not exist");
    if (t.normal >= m.normals.size()) return fail("a triangle names a normal that does not exist");
  }
  if (m.kind == 1 && m.triangles.empty()) return fail("a tree needs at least one triangle");
  // Written as a negated comparison so that NaN is refused as well.
  for (float s : m.cellSize)
    if (!(s >= 0.0f)) return fail("cell sizes are 0 or positive");
  return true;
}

// Writes one kind 0 or 1 record and its arrays; returns its offset.
size_t writeGeometry(std::vector<uint8_t>& out, const CmesMesh& m) {
  const size_t at = append(out, cmes::kRecordSize);
  const Box box = vertexBox(m);
  putHeader(out, at, m, box);
  bePut32(&out[at + cmes::kVertexCount], uint32_t(m.vertices.size()));
  bePut32(&out[at + cmes::kTriangleCount], uint32_t(m.triangles.size()));
  auto vectors = [&out](const std::vector<Vec3>& vs) -> size_t {
    // Offset 0 is where the first record lies, so it can stand for an absent array.
    if (vs.empty()) return 0;
    const size_t a = append(out, vs.size() * 12);
    for (size_t i = 0; i < vs.size(); ++i)
      for (int k = 0; k < 3; ++k) putFloat(out, a + i * 12 + 4 * size_t(k), vs[i][k]);
    return a;
  };
  // Each array is appended first: appending may move the buffer.
  const size_t vertices = vectors(m.vertices);
  bePut32(&out[at + cmes::kVertices], uint32_t(vertices));
  const size_t normals = vectors(m.normals);
  bePut32(&out[at + cmes::kNormals], uint32_t(normals));
  if (!m.triangles.empty()) {
    const size_t a = append(out, m.triangles.size() * cmes::kTriangleSize);
    bePut32(&out[at + cmes::kTriangles], uint32_t(a));
    for (size_t i = 0; i < m.triangles.size(); ++i) {
      uint8_t* p = &out[a + i * cmes::kTriangleSize];
      for (int v = 0; v < 3; ++v) bePut16(p + 2 * v, m.triangles[i].vertex[v]);
      bePut16(p + 6, m.triangles[i].normal);
      bePut32(p + 8, m.triangles[i].userWord);
      p[12] = m.triangles[i].flags;
    }
  }
  if (m.kind == 0) {
    int count[3];
    for (int k = 0; k < 3; ++k) {
      count[k] = cellCount(box.max[k] - box.min[k], m.cellSize[k]);
      bePut32(&out[at + cmes::kCells + 4 * size_t(k)], uint32_t(count[k]));
    }
    const size_t cells = size_t(count[0]) * size_t(count[1]) * size_t(count[2]);
    std::vector<std::vector<uint32_t>> lists(cells);
    for (uint32_t t = 0; t < m.triangles.size(); ++t) {
      const Box tb = boxOf(m, {t});
      int first[3], last[3];
      for (int k = 0; k < 3; ++k) cellRange(tb.min[k], tb.max[k], box.min[k], m.cellSize[k], count[k], first[k], last[k]);
      for (int x = first[0]; x <= last[0]; ++x)
        for (int y = first[1]; y <= last[1]; ++y)
          for (int z = first[2]; z <= last[2]; ++z) lists[(size_t(x) * count[1] + y) * count[2] + z].push_back(t);
    }
    const size_t table = append(out, cells * cmes::kCellRecordSize);
    bePut32(&out[at + cmes::kIndex], uint32_t(table));
    for (size_t c = 0; c < cells; ++c) {
      // An empty cell keeps its zeroed record, with a count of 0.
      if (lists[c].empty()) continue;
      const uint32_t base = lists[c].front();  // entries are offsets from the cell's first triangle
      const size_t list = append(out, lists[c].size() * 2);
      uint8_t* rec = &out[table + c * cmes::kCellRecordSize];
      bePut32(rec, base);
      bePut32(rec + 4, uint32_t(lists[c].size()));
      // Unlike the offsets in the header, this one is relative to the record's own start.
      bePut32(rec + 8, uint32_t(list - at));
      for (size_t e = 0; e < lists[c].size(); ++e) bePut16(&out[list + 2 * e], uint16_t(lists[c][e] - base));
    }
  } else {
    // Slot 0 stays zeroed and the root sits at index 1. The root's parent box is the one stored in
    // the header, as its insets are measured from that.
    std::vector<TreeNode> nodes(2);
    std::vector<uint32_t> all(m.triangles.size());
    std::iota(all.begin(), all.end(), 0u);
    buildTree(m, all, box, 1, nodes);
    const size_t a = append(out, nodes.size() * cmes::kNodeSize);
    bePut32(&out[at + cmes::kIndex], uint32_t(a));
    for (size_t n = 0; n < nodes.size(); ++n) {
      uint8_t* p = &out[a + n * cmes::kNodeSize];
      p[0] = nodes[n].flags;
      std::memcpy(p + 2, nodes[n].inset, 6);
      bePut16(p + 8, nodes[n].child[0]);
      bePut16(p + 10, nodes[n].child[1]);
    }
  }
  return at;
}

// Writes a ring of sub-meshes (and, depth first, their child rings); returns the first one's offset.
size_t writeRing(std::vector<uint8_t>& out, const std::vector<CmesMesh>& ring, Box& bounds, bool& any) {
  std::vector<size_t> at;
  for (const CmesMesh& m : ring) {
    at.push_back(writeGeometry(out, m));
    const Box b = vertexBox(m);
    // The first box replaces the default one; uniting with it would drag the origin into the
    // bounds.
    bounds = any ? unite(bounds, b) : b;
    any = true;
    if (!m.children.empty()) {
      const size_t children = writeRing(out, m.children, bounds, any);
      bePut32(&out[at.back() + cmes::kChildren], uint32_t(children));
    }
  }
  // Closes the ring: records A, B, C link A to B, B to C and C to A, and a lone record links to
  // itself. The ring must not be empty, which the callers check.
  for (size_t i = 0; i < at.size(); ++i) bePut32(&out[at[i] + cmes::kNext], uint32_t(at[(i + 1) % at.size()]));
  return at.front();
}

bool checkRing(const std::vector<CmesMesh>& ring, std::string* error) {
  for (const CmesMesh& m : ring)
    if (!checkGeometry(m, error) || !checkRing(m.children, error)) return false;
  return true;
}

}  // namespace

CmesMesh cmesFromTriangles(int kind, const std::vector<std::array<float, 3>>& positions,
                           const std::vector<std::array<uint32_t, 3>>& triangles) {
  CmesMesh m;
  m.kind = kind;
  m.vertices = positions;
  double sum[3] = {0, 0, 0}, area = 0;
  for (const auto& t : triangles) {
    // Every index must lie within positions and below 65536, since it reads positions here and is
    // stored in 16 bits below.
    const Vec3 &a = positions[t[0]], &b = positions[t[1]], &c = positions[t[2]];
    const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    Vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area keeps a zero normal and adds nothing to the centre of mass.
    if (len > 0)
      for (float& x : n) x /= len;
    CmesTriangle tri;
    tri.vertex = {uint16_t(t[0]), uint16_t(t[1]), uint16_t(t[2])};
    auto same = std::find(m.normals.begin(), m.normals.end(), n);
    // Taken before the push_back, which may invalidate the iterator. When nothing matched, this is
    // the slot the new normal is about to fill.
    tri.normal = uint16_t(same - m.normals.begin());
    if (same == m.normals.end()) m.normals.push_back(n);
    m.triangles.push_back(tri);
    // A thin shell of even density: each triangle weighs its area at its centroid.
    for (int k = 0; k < 3; ++k) sum[k] += len * (a[k] + b[k] + c[k]) / 3.0f;
    // len is twice the triangle's area, but the factor cancels in the division: lengths 2 and 6
    // with centroids at 0 and 4 give 24 / 8 = 3.
    area += len;
  }
  if (area > 0)
    for (int k = 0; k < 3; ++k) m.centreOfMass[k] = float(sum[k] / area);
  return m;
}

std::vector<uint8_t> writeCollisionMesh(const CmesMesh& mesh, std::string* error) {
  std::vector<uint8_t> out;
  if (mesh.kind == 2) {
    if (!mesh.triangles.empty()) {
      if (error) *error = "a hierarchy holds its triangles in its sub-meshes";
      return {};
    }
    if (!checkRing(mesh.children, error)) return {};
    // The top record is reserved first so that it lands at offset 0, but its header waits until
    // the ring has yielded the bounds.
    append(out, cmes::kRecordSize);
    Box bounds;
    bool any = false;
    const size_t first = mesh.children.empty() ? 0 : writeRing(out, mesh.children, bounds, any);
    putHeader(out, 0, mesh, bounds);
    bePut32(&out[cmes::kIndex], uint32_t(first));
    return out;
  }
  if (!checkGeometry(mesh, error)) return {};
  writeGeometry(out, mesh);
  return out;
}

}  // namespace tools
