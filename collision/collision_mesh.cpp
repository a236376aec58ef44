/*
 * Turns a stored collision mesh into a single heap block and answers box and triangle queries on
 * it. bDecodeCollisionMesh runs one Decoder over the data twice: the first pass checks offsets,
 * counts and indices and adds up the sizes, the second writes into the block just allocated. For a
 * tree, planQuads and QuadFill also regroup the two-way nodes into four-lane quads and lay out the
 * leaf triangles in visiting order. Once loaded, the position and orientation setters keep the
 * flags, matrix and inverse in step. The box query brings its box into mesh space, searches the
 * grid or tree there and returns the triangles in world space.
 */
#include "collision/collision_mesh.h"

#include "collision/mesh_local.h"

#include <cmath>
#include <cstring>

#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/package.h"

namespace {

// Offsets of a stored record.
constexpr size_t kRecordSize = 0x1F0;
// Byte offsets from the start of a record. kIndex depends on the kind: it leads to the cells of a
// grid, the nodes of a tree or the first sub-mesh of a hierarchy.
constexpr size_t kCells = 0x020, kFlags = 0x02C, kCellSize = 0x030, kKind = 0x03C, kMin = 0x040, kMax = 0x050,
                 kVertices = 0x060, kNormals = 0x064, kTriangles = 0x068, kIndex = 0x06C, kNext = 0x070,
                 kChildren = 0x07C, kVertexCount = 0x080, kTriangleCount = 0x088, kPosition = 0x090,
                 kOrientation = 0x0A0, kLinearVelocity = 0x0B0, kAngularVelocity = 0x0C0, kLastMatrix = 0x0D0,
                 kMatrix = 0x110, kInverse = 0x150, kInertia = 0x190, kCentreOfMass = 0x1D0, kVolume = 0x1E0;
// Sizes in the file, which need not match the structs in memory. A stored triangle is four 16-bit
// words, a 32-bit word and a flag byte, 13 bytes that are read, in a stride of 16.
constexpr size_t kTriangleSize = 16, kCellSize16 = 16, kNodeSize = 12, kVectorSize = 12;
// Other flag bits in a record are dropped on loading.
constexpr uint32_t kStoredFlags = BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED | BCOLLMESH_CONVEX;
// Bounds the recursion of record and bFixupHierarchyNode through child rings.
constexpr int kMaxHierarchyDepth = 16;
constexpr int kMaxSubMeshes = 256;
constexpr uint64_t kMaxCells = 1u << 20;
constexpr size_t kCacheLine = 64;  // the block's alignment: leaf triangles lie one to a line
constexpr uint32_t kMaxTriangles = 65536;  // triangle references are 16 bits wide

// Checks a stored mesh and decodes it. The same walk runs twice: once to check
// and size everything, once to fill the block.
struct Decoder {
  BEReader file;
  bool sizing = true;
  // Null while sizing. Its start must be aligned to the largest alignment that take is asked for,
  // because take aligns offsets and not addresses.
  uint8_t* block = nullptr;
  size_t used = 0;
  // The first reason for refusal; null means that nothing has failed. Functions that return
  // pointers need it, since they also return null when sizing succeeds.
  const char* why = nullptr;
  // Offsets of the sub-mesh records met so far in this pass, across all rings and depths.
  uint32_t subMeshAt[kMaxSubMeshes];
  int subMeshes = 0;
  // One bit per node index. Child references are 16 bits wide, so 65536 bits cover them all.
  uint64_t nodeSeen[65536 / 64];
  uint32_t leafCount = 0;  // triangle children of tree nodes

  // Hands out the next aligned piece of the block, or null while sizing. Both passes must make the
  // same calls in the same order, or the second outgrows the first. The alignment must be a power
  // of two: with 100 bytes used and alignment 16 the piece starts at 112, and three 12-byte items
  // bring used to 148.
  template <typename T>
  T* take(size_t count, size_t align = 16) {
    used = (used + align - 1) & ~(align - 1);
    T* p = sizing ? nullptr : reinterpret_cast<T*>(block + used);
    used += count * sizeof(T);
    return p;
  }
  // Keeps the first reason, which lies closest to the cause, and returns false so that a check can
  // refuse and return in one statement.
  bool refuse(const char* reason) {
    if (!why) why = reason;
    return false;
  }
  // This and the two readers below work on a copy of the reader, so they leave the position of
  // file alone.
  uint32_t u32(size_t at) {
    BEReader r = file;
    r.seek(at);
    return r.u32();
  }
  float f32(size_t at) {
    BEReader r = file;
    r.seek(at);
    return r.f32();
  }
  void floats(size_t at, float* out, int n) {
    BEReader r = file;
    r.seek(at);
    for (int i = 0; i < n; ++i) out[i] = r.f32();
  }

  // Checks the record at offset at and, when m is not null, fills m. A null m means the sizing
  // pass. top marks the outermost record, which alone may be a hierarchy or of an inert kind.
  bool record(size_t at, _TBCollisionMesh* m, bool top, int depth);
  // Checks one kind 0 or 1 record's arrays and index and, on the filling pass, decodes them into m.
  bool bFixupCollisionNode(size_t at, int kind, _TBCollisionMesh* m);
  bool cells(size_t at, uint32_t triangles, _TBCollisionMesh* m);
  bool tree(size_t at, uint32_t triangles, _TBCollisionMesh* m);
  bool treeNode(size_t nodesAt, uint32_t index, uint32_t triangles, int depth, uint32_t& highest);
  _TBCollisionMeshNode fileNode(size_t nodesAt, uint32_t index) {
    BEReader r = file.sub(nodesAt + size_t(index) * kNodeSize, kNodeSize);
    _TBCollisionMeshNode n;
    n.flags = r.u8();
    r.skip(1);
    for (uint8_t& q : n.inset) q = r.u8();
    n.child[0] = r.u16();
    n.child[1] = r.u16();
    return n;
  }
  // A ring of sub-meshes from its first record, each with its child ring, depth first.
  _TBCollisionMesh* bFixupHierarchyNode(uint32_t firstAt, int depth);
};

bool finite(float f) { return std::isfinite(f); }

// The bound that passes a strict overlap test exactly when both bounds do (NaN passes none).
float bothBelow(float a, float b) { return a != a || b != b ? NAN : a < b ? a : b; }
float bothAbove(float a, float b) { return a != a || b != b ? NAN : a > b ? a : b; }

// Indexed by child number, 0 for A and 1 for B: the flag that says the child is a triangle and not
// a node.
constexpr uint8_t kLeaf[2] = {BCOLLNODE_A_TRIANGLE, BCOLLNODE_B_TRIANGLE};

// How a tree node's subtree stands in k lanes of a quad (k = 1..4) with the fewest quads below: found bottom up
// for every node, so the quads come out as full as the tree allows.
struct QuadPlan {
  uint16_t cost[4];  // quads needed below the lanes
  uint8_t split[4];  // lanes given to child A, child B taking the rest; 0: the node is one lane, a quad of its own
};

// Plans the subtree of tree node index (whose plan entries are filled children first).
void planQuads(Decoder* decoder, size_t nodesAt, uint32_t index, QuadPlan* plans) {
  const _TBCollisionMeshNode n = decoder->fileNode(nodesAt, index);
  // Children come first because their costs feed this node's plan.
  for (int c = 0; c < 2; ++c)
    if (!(n.flags & kLeaf[c])) planQuads(decoder, nodesAt, n.child[c], plans);
  // Quads needed below child c when it may use k lanes. A triangle needs none, however many lanes
  // it is offered.
  auto lanes = [&](int c, int k) { return (n.flags & kLeaf[c]) ? 0 : int(plans[n.child[c]].cost[k - 1]); };
  // The node as a quad of its own: its children in at most four lanes.
  int own = 1 << 30, ownSplit = 1;
  // Tries each share of four lanes. If both children are nodes holding two triangles, each costs 1
  // in one lane but 0 in two, so the shares 1+1, 1+2 and 2+2 cost 2, 1 and 0. The split becomes 2
  // and all four triangles fit in one quad.
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; a + b <= 4; ++b)
      if (lanes(0, a) + lanes(1, b) < own) own = lanes(0, a) + lanes(1, b), ownSplit = a;
  QuadPlan& plan = plans[index];
  for (int k = 1; k <= 4; ++k) {
    // The fallback is to keep the node as one lane that points to its own quad, one more than that
    // quad needs below it. A split is taken only if it is strictly cheaper, so a tie keeps the
    // node whole.
    int best = own + 1, split = 0;
    for (int a = 1; a < k; ++a)
      for (int b = 1; a + b <= k; ++b)
        if (lanes(0, a) + lanes(1, b) < best) best = lanes(0, a) + lanes(1, b), split = a;
    plan.cost[k - 1] = uint16_t(best);
    plan.split[k - 1] = uint8_t(split);
  }
  // The children's lanes of the node's own quad go where a single lane's split would stand.
  plan.split[0] = uint8_t(ownSplit);
}

// A lane of a quad being laid out: child c of a tree node, with the child's decoded box and the box the lane
// tests, cut to every box above it inside the quad.
struct QuadLane {
  _TBCollisionMeshNode node;
  int c;
  BCollisionLanes min, max, testMin, testMax;
};

// What the walk reads of a tree, laid out in visiting order; with no arrays it only counts.
struct QuadFill {
  Decoder* decoder;
  size_t nodesAt;
  const QuadPlan* plans;
  const _TBCollisionMesh* mesh;
  _TBCollisionMeshQuadNode* quads;
  _TBCollisionTriangle* leafTriangles;
  _TBCollisionMeshLeaf* leaves;
  uint32_t quadCount = 0, leafCount = 0;
  bool nested = true;  // every child's decoded box within its parent's, and none turned inside out

  // Numbers the triangle in visiting order and returns its quad entry. The same triangle index
  // reached from two leaves gets two copies. The arrays are written only when present, which also
  // keeps the counting run from touching mesh, null while sizing.
  uint32_t leaf(uint16_t triangle) {
    if (leaves) {
      bCollisionMeshTriangle(mesh, triangle, &leafTriangles[leafCount]);
      _TBCollisionMeshLeaf& l = leaves[leafCount];
      l.userWord = mesh->triangles[triangle].userWord;
      l.index = triangle;
      l.flags = mesh->triangles[triangle].flags;
    }
    return BCOLLQUAD_TRIANGLE | leafCount++;
  }
  // Adds the lanes that child e stands in when given k of them.
  void lanes(const QuadLane& e, int k, QuadLane* out, int& count) {
    // Zero means that the child stays one lane: it is a triangle, has only one lane, or is cheaper
    // whole. The k == 1 test is needed because split[0] holds the split for the node's own quad.
    const int split = (e.node.flags & kLeaf[e.c]) || k == 1 ? 0 : plans[e.node.child[e.c]].split[k - 1];
    if (split == 0) {
      out[count++] = e;
      return;
    }
    // The node gives up its lane and its children share the k lanes, which may split again further
    // down.
    const _TBCollisionMeshNode inner = decoder->fileNode(nodesAt, e.node.child[e.c]);
    children(inner, e.min, e.max, e.testMin, e.testMax, split, k - split, out, count);
  }
  void children(const _TBCollisionMeshNode& node, BCollisionLanes min, BCollisionLanes max, BCollisionLanes testMin,
                BCollisionLanes testMax, int a, int b, QuadLane* out, int& count) {
    // Child boxes are decoded from the parent's full decoded box. The cut test box goes along
    // separately, since decoding from it would give different children.
    BCollisionLanes childMin[2], childMax[2];
    bCollisionMeshChildLanes(&node, min, max, childMin, childMax);
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < 3; ++k)
        nested = nested && min[k] <= childMin[c][k] && childMin[c][k] <= childMax[c][k] && childMax[c][k] <= max[k];
      QuadLane l{node, c, childMin[c], childMax[c], childMin[c], childMax[c]};
      // A node folded into the quad above has no lane of its own, so its box would go untested.
      // Cutting each child's test box to it keeps that test: a child from 2 to 9 under a box from
      // 0 to 6 is tested as 2 to 6.
      for (int k = 0; k < 3; ++k) {
        l.testMin[k] = bothAbove(testMin[k], childMin[c][k]);
        l.testMax[k] = bothBelow(testMax[k], childMax[c][k]);
      }
      lanes(l, c == 0 ? a : b, out, count);
    }
  }
  uint32_t quad(uint32_t index, BCollisionLanes min, BCollisionLanes max);
};

// Lays out the quad over tree node index, whose decoded box is min to max, and everything below it.
uint32_t QuadFill::quad(uint32_t index, BCollisionLanes min, BCollisionLanes max) {
  // The number is taken before anything below is visited, so the root is quad 0 and a quad comes
  // before those under it.
  const uint32_t at = quadCount++;
  const _TBCollisionMeshNode node = decoder->fileNode(nodesAt, index);
  const int a = plans[index].split[0];
  QuadLane lanes[4];
  int count = 0;
  // The node's own box bounds nothing: its children's boxes are tested as they are.
  const BCollisionLanes open = BCollisionLanes{} + INFINITY;
  children(node, min, max, -open, open, a, 4 - a, lanes, count);
  uint32_t entry[4] = {0, 0, 0, 0};
  // The counting and the filling run visit lanes in this same order, so the numbers given out by
  // leaf and quad agree between them.
  for (int i = 0; i < count; ++i) {
    const QuadLane& l = lanes[i];
    entry[i] = (l.node.flags & kLeaf[l.c]) ? leaf(l.node.child[l.c]) : quad(l.node.child[l.c], l.min, l.max);
  }
  // The counting run stops here; it needs only the numbers.
  if (!quads) return at;
  _TBCollisionMeshQuadNode& q = quads[at];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 4; ++i) {
      // An unused lane gets a box turned inside out, from plus to minus infinity, which no overlap
      // test passes, so its entry of 0 is not followed.
      q.min[k][i] = i < count ? lanes[i].testMin[k] : INFINITY;
      q.max[k][i] = i < count ? lanes[i].testMax[k] : -INFINITY;
    }
  std::memcpy(q.entry, entry, sizeof q.entry);
  return at;
}

bool Decoder::record(size_t at, _TBCollisionMesh* m, bool top, int depth) {
  if (!file.fits(at, kRecordSize)) return refuse("has a record outside the entry");
  const int32_t kind = int32_t(u32(at + kKind));
  if (m) {
    // Zeroing leaves the array pointers and counts empty for records that hold no grid, tree or
    // triangles, and the queries rely on that.
    std::memset(m, 0, sizeof *m);
    for (int k = 0; k < 3; ++k) {
      m->cells[k] = int32_t(u32(at + kCells + 4 * k));
      m->cellSize[k] = f32(at + kCellSize + 4 * k);
    }
    m->flags = u32(at + kFlags) & kStoredFlags;
    m->kind = kind;
    floats(at + kMin, m->min, 4);
    floats(at + kMax, m->max, 3);
    m->max[3] = 1.0f;
    floats(at + kPosition, m->position, 4);
    floats(at + kOrientation, m->orientation, 4);
    floats(at + kLinearVelocity, m->linearVelocity, 4);
    floats(at + kAngularVelocity, m->angularVelocity, 4);
    floats(at + kLastMatrix, &m->lastMatrix[0][0], 16);
    floats(at + kMatrix, &m->matrix[0][0], 16);
    floats(at + kInverse, &m->inverse[0][0], 16);
    floats(at + kInertia, &m->inertia[0][0], 16);
    floats(at + kCentreOfMass, m->centreOfMass, 4);
    m->volume = f32(at + kVolume);
    // Marks the one mesh that bDeleteCollisionMesh may free. Sub-meshes lie inside the top mesh's
    // block and get 0.
    m->loaded = top ? 1 : 0;
  }
  // Tree boxes are decoded downwards from this box and grid ranges are measured from its minimum,
  // so one bad coordinate would spread to everything below.
  for (size_t k = 0; k < 3; ++k)
    if (!finite(f32(at + kMin + 4 * k)) || !finite(f32(at + kMax + 4 * k))) return refuse("has a box that is not finite");
  if (kind == BCOLLMESH_CELLGRID || kind == BCOLLMESH_TREE) return bFixupCollisionNode(at, kind, m);
  if (!top) return refuse("has a sub-mesh that is neither a cell grid nor a tree");
  if (kind != BCOLLMESH_HIERARCHY) return true;  // inert: holds its placement, has no triangles
  const uint32_t first = u32(at + kIndex);
  _TBCollisionMesh* subMeshes = first ? bFixupHierarchyNode(first, depth) : nullptr;
  // A null ring is normal while sizing, so only why tells whether the sub-meshes were refused.
  if (why) return false;
  if (m) m->subMeshes = subMeshes;
  return true;
}

bool Decoder::bFixupCollisionNode(size_t at, int kind, _TBCollisionMesh* m) {
  const uint32_t vertexCount = u32(at + kVertexCount), triangleCount = u32(at + kTriangleCount);
  // These offsets count from the start of the entry, not from the record, unlike the cell lists
  // further down.
  const uint32_t verticesAt = u32(at + kVertices), normalsAt = u32(at + kNormals), trianglesAt = u32(at + kTriangles);
  if (triangleCount > kMaxTriangles) return refuse("has more triangles than 16-bit references reach");
  if ((vertexCount && !verticesAt) || (triangleCount && !trianglesAt)) return refuse("counts an array it does not hold");
  if (!file.fitsArray(verticesAt, vertexCount, kVectorSize)) return refuse("has vertices outside the entry");
  if (!file.fitsArray(trianglesAt, triangleCount, kTriangleSize)) return refuse("has triangles outside the entry");
  // The normal count is derived from the triangles as the highest index used plus one: normals 0,
  // 4 and 2 need an array of 5. Without triangles it stays 0 and no normals are asked for.
  uint32_t normalCount = 0;
  for (uint32_t t = 0; t < triangleCount; ++t) {
    BEReader r = file.sub(trianglesAt + size_t(t) * kTriangleSize, kTriangleSize);
    const uint16_t v0 = r.u16(), v1 = r.u16(), v2 = r.u16(), n = r.u16();
    if (v0 >= vertexCount || v1 >= vertexCount || v2 >= vertexCount) return refuse("has a vertex index out of range");
    if (uint32_t(n) + 1 > normalCount) normalCount = uint32_t(n) + 1;
  }
  if (normalCount && !normalsAt) return refuse("counts an array it does not hold");
  if (!file.fitsArray(normalsAt, normalCount, kVectorSize)) return refuse("has a normal index out of range");

  auto* vertices = take<float[3]>(vertexCount);
  auto* normals = take<float[3]>(normalCount);
  auto* triangles = take<_TBCollisionMeshTriangle>(triangleCount);
  if (m) {
    for (uint32_t v = 0; v < vertexCount; ++v) floats(verticesAt + size_t(v) * kVectorSize, vertices[v], 3);
    for (uint32_t n = 0; n < normalCount; ++n) floats(normalsAt + size_t(n) * kVectorSize, normals[n], 3);
    for (uint32_t t = 0; t < triangleCount; ++t) {
      BEReader r = file.sub(trianglesAt + size_t(t) * kTriangleSize, kTriangleSize);
      _TBCollisionMeshTriangle& out = triangles[t];
      for (uint16_t& v : out.vertex) v = r.u16();
      out.normal = r.u16();
      out.userWord = r.u32();
      out.flags = r.u8();
    }
    // These must be set before tree runs, because QuadFill::leaf reads the vertices, normals and
    // triangles through m.
    m->vertices = vertices;
    m->normals = normals;
    m->triangles = triangles;
    m->vertexCount = vertexCount;
    m->normalCount = normalCount;
    m->triangleCount = triangleCount;
  }
  return kind == BCOLLMESH_CELLGRID ? cells(at, triangleCount, m) : tree(at, triangleCount, m);
}

bool Decoder::cells(size_t at, uint32_t triangles, _TBCollisionMesh* m) {
  const uint32_t cellsAt = u32(at + kIndex);
  uint64_t total = 1;
  for (size_t k = 0; k < 3; ++k) {
    const int32_t n = int32_t(u32(at + kCells + 4 * k));
    const float size = f32(at + kCellSize + 4 * k);
    if (n < 1) return refuse("has a cell count below 1");
    if (!finite(size) || size < 0.0f) return refuse("has a cell size that is negative or not finite");
    // The limit is tested after each axis, so the product cannot overflow: at most 2^20 so far
    // times a count below 2^31 stays under 2^51.
    total *= uint64_t(n);
    if (total > kMaxCells) return refuse("has too many cells");
  }
  if (!cellsAt) return true;  // no grid: nothing is ever found in it
  if (!file.fitsArray(cellsAt, total, kCellSize16)) return refuse("has cells outside the entry");
  auto* cellArray = take<_TBCollisionMeshCell>(total);
  uint64_t entries = 0;
  for (uint64_t c = 0; c < total; ++c) {
    BEReader r = file.sub(cellsAt + c * kCellSize16, kCellSize16);
    const uint32_t base = r.u32();
    const int32_t count = r.s32();
    const uint32_t listAt = r.u32();
    if (count < 0) return refuse("has a cell with a negative count");
    // Lists are record-relative; each must lie in the entry, and together no more than the entry holds.
    entries += uint64_t(count);
    if (entries * 2 > file.size()) return refuse("has cell lists larger than the entry");
    if (count && !listAt) return refuse("counts an array it does not hold");
    if (count && !file.fitsArray(at + size_t(listAt), uint32_t(count), 2)) return refuse("has a cell list outside the entry");
    BEReader list = file.sub(at + size_t(listAt), size_t(count) * 2);
    uint16_t* out = take<uint16_t>(uint32_t(count));
    for (int32_t e = 0; e < count; ++e) {
      const uint16_t entry = list.u16();
      // Cell entries are relative to the cell's base and wrap at 16 bits, as in the grid query:
      // base 65530 with entry 10 means triangle 4. The wrapped value is what must lie within the
      // triangles.
      if (((base + entry) & 0xFFFFu) >= triangles) return refuse("has a cell entry beyond the triangles");
      if (out) out[e] = entry;
    }
    if (cellArray) cellArray[c] = {base, count, out};
  }
  if (m) m->cellArray = cellArray;
  return true;
}

// Walks the tree depth first from node index, checking each node before descending. It leaves the
// count of triangle children in leafCount and the largest index met in highest, from which tree
// sizes its arrays.
bool Decoder::treeNode(size_t nodesAt, uint32_t index, uint32_t triangles, int depth, uint32_t& highest) {
  if (depth > BCOLLMESH_MAXTREEDEPTH) return refuse("has a tree deeper than the walkers allow");
  if (!file.fits(nodesAt + size_t(index) * kNodeSize, kNodeSize)) return refuse("has a node outside the entry");
  // Catches loops as well as shared subtrees. Either would make the later recursive walks, which
  // keep no such record, repeat work or never end.
  if (nodeSeen[index / 64] >> (index % 64) & 1) return refuse("has a tree node reached twice");
  nodeSeen[index / 64] |= uint64_t(1) << (index % 64);
  if (index > highest) highest = index;
  BEReader r = file.sub(nodesAt + size_t(index) * kNodeSize, kNodeSize);
  const uint8_t flags = r.u8();
  if (flags & BCOLLNODE_A_TRIANGLE) ++leafCount;
  if (flags & BCOLLNODE_B_TRIANGLE) ++leafCount;
  // Moves to byte 8 of the node, where the two child references lie.
  r.skip(7);
  const uint16_t child[2] = {r.u16(), r.u16()};
  for (int c = 0; c < 2; ++c) {
    if (flags & (c == 0 ? BCOLLNODE_A_TRIANGLE : BCOLLNODE_B_TRIANGLE)) {
      if (child[c] >= triangles) return refuse("has a leaf beyond the triangles");
    } else if (!treeNode(nodesAt, child[c], triangles, depth + 1, highest)) {
      return false;
    }
  }
  return true;
}

bool Decoder::tree(size_t at, uint32_t triangles, _TBCollisionMesh* m) {
  const uint32_t nodesAt = u32(at + kIndex);
  if (!nodesAt) return true;  // no tree: nothing is ever found in it
  // Each tree has its own node numbering, so marks left by an earlier sub-mesh would cause false
  // refusals.
  std::memset(nodeSeen, 0, sizeof nodeSeen);
  leafCount = 0;
  // The root is node 1, not node 0.
  uint32_t highest = 1;
  if (!treeNode(nodesAt, 1, triangles, 0, highest)) return false;
  // Nodes keep their file indices, so child references need no renumbering. A tree using nodes 1,
  // 2 and 7 gets 8 entries, node 0 and the gaps included, all inside the entry because the highest
  // one is.
  const uint32_t count = highest + 1;
  float box[2][4];
  floats(at + kMin, box[0], 3);
  floats(at + kMax, box[1], 3);
  box[0][3] = box[1][3] = 1.0f;
  const BCollisionLanes min = bCollisionLoadLanes(box[0]), max = bCollisionLoadLanes(box[1]);
  // The plan lives only while the tree is laid out.
  auto* plans = static_cast<QuadPlan*>(
      bkHeapAllocEx(unsigned(count * sizeof(QuadPlan)), __FILE__, __LINE__, 0x2009, bGetCurrentGroup(), 4));
  if (!plans) return refuse("found no memory to lay out its tree");
  planQuads(this, nodesAt, 1, plans);
  // A run without arrays finds the number of quads. It is repeated on the filling pass so that
  // take is asked for the same sizes both times.
  QuadFill counted{this, nodesAt, plans, m, nullptr, nullptr, nullptr};
  counted.quad(1, min, max);
  auto* nodes = take<_TBCollisionMeshNode>(count);
  auto* quads = take<_TBCollisionMeshQuadNode>(counted.quadCount);
  auto* leafTriangles = take<_TBCollisionTriangle>(leafCount, kCacheLine);
  auto* leaves = take<_TBCollisionMeshLeaf>(leafCount);
  // A null array here means the sizing pass: the space has been counted and only the plan has to
  // be released.
  if (!nodes) {
    bkHeapFree(plans);
    return true;
  }
  // The two-way nodes are kept beside the quads because the box query walks them.
  for (uint32_t n = 0; n < count; ++n) nodes[n] = fileNode(nodesAt, n);
  m->nodes = nodes;
  m->nodeCount = count;
  QuadFill fill{this, nodesAt, plans, m, quads, leafTriangles, leaves};
  fill.quad(1, min, max);
  bkHeapFree(plans);
  m->quads = quads;
  m->quadCount = fill.quadCount;
  m->leafTriangles = leafTriangles;
  m->leaves = leaves;
  m->leafCount = fill.leafCount;
  m->quadsNested = fill.nested ? 1u : 0u;
  return true;
}

// Follows next from the first record until it leads back there, linking each mesh to the one
// before it. For records A and B, A's next is set when B is reached and B's next is set to A at
// the close; a lone record points to itself. Returns the head of the ring, or null when sizing or
// refused.
_TBCollisionMesh* Decoder::bFixupHierarchyNode(uint32_t firstAt, int depth) {
  if (depth > kMaxHierarchyDepth) return refuse("has sub-meshes nested too deep"), nullptr;
  _TBCollisionMesh *first = nullptr, *previous = nullptr;
  uint32_t at = firstAt;
  for (;;) {
    // The comparison covers all sub-meshes of this pass, so a record shared between two rings is
    // refused as well as a ring that loops back to a later member.
    for (int i = 0; i < subMeshes; ++i)
      if (subMeshAt[i] == at) return refuse("has a sub-mesh ring that does not close"), nullptr;
    if (subMeshes == kMaxSubMeshes) return refuse("has too many sub-meshes"), nullptr;
    subMeshAt[subMeshes++] = at;
    _TBCollisionMesh* m = take<_TBCollisionMesh>(1);
    if (!record(at, m, false, depth)) return nullptr;
    if (previous) previous->next = m;
    else first = m;
    const uint32_t childrenAt = u32(at + kChildren);
    if (childrenAt) {
      _TBCollisionMesh* children = bFixupHierarchyNode(childrenAt, depth + 1);
      if (why) return nullptr;
      if (m) m->children = children;
    }
    const uint32_t next = u32(at + kNext);
    if (next == firstAt) {
      if (m) m->next = first;
      return first;
    }
    if (!next) return refuse("has a sub-mesh ring that does not close"), nullptr;
    at = next;
    previous = m;
  }
}

void refuseLine(unsigned crc, const char* why) {
  bkPrintf("bLoadCollisionMeshByCRC: ERROR - collision mesh 0x%08X %s\n", crc, why);
}

// Call after the flags and matrix have been updated: with neither flag set the matrix is not read
// and the inverse is the identity.
void updateInverse(_TBCollisionMesh* m) {
  if (m->flags & (BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED)) bmVanillaMatInverseNonSingular(m->inverse, m->matrix);
  else std::memcpy(m->inverse, bIdentityMatrix, sizeof m->inverse);
}

bool placed(const _TBCollisionMesh* m) { return m->flags & (BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED); }

// Moves a triangle in place from mesh to world space. A normal is a direction, so translation
// leaves it alone and only a rotated mesh changes it.
void toWorld(const _TBCollisionMesh* m, _TBCollisionTriangle* t) {
  if (!placed(m)) return;
  for (float* v : t->vertex) bmVanillaMatMultiplyVector2(v, m->matrix, v);
  if (m->flags & BCOLLMESH_ROTATED) bmVanillaMatMultiply33Vector2(t->normal, m->matrix, t->normal);
}

void vertexBox(const _TBCollisionMesh* m, const _TBCollisionMeshTriangle& t, float* min, float* max) {
  for (int k = 0; k < 3; ++k) min[k] = max[k] = m->vertices[t.vertex[0]][k];
  for (int i = 1; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      const float c = m->vertices[t.vertex[i]][k];
      if (c < min[k]) min[k] = c;
      if (c > max[k]) max[k] = c;
    }
  min[3] = max[3] = 1.0f;
}

// Touching counts as overlap: 0 to 1 meets 1 to 2. A NaN bound fails both comparisons and so does
// not separate the boxes.
bool overlapClosed(const float* minA, const float* maxA, const float* minB, const float* maxB) {
  for (int k = 0; k < 3; ++k)
    if (maxA[k] < minB[k] || minA[k] > maxB[k]) return false;
  return true;
}

// The working record of the triangles-within-a-box query.
struct _TBTriListInfo {
  _TBCollisionAABox box;
  // Triangles written so far. It must be below max whenever report is called.
  int count;
  int max;
  _TBCollisionTriangle* out;
  int* indices;
  _TBCollisionAABox* boxes;
};

// Appends without checking for room, so callers stop as soon as count reaches max, and the public
// query returns early when max is not positive.
void report(const _TBCollisionMesh* m, unsigned index, const float* min, const float* max, _TBTriListInfo* info) {
  _TBCollisionTriangle& t = info->out[info->count];
  bCollisionMeshTriangle(m, index, &t);
  toWorld(m, &t);
  if (info->indices) info->indices[info->count] = int(index);
  // The box is stored in mesh space even though the triangle beside it has been moved to world
  // space.
  if (info->boxes) {
    std::memcpy(info->boxes[info->count].min, min, 16);
    std::memcpy(info->boxes[info->count].max, max, 16);
  }
  ++info->count;
}

// Returns 1 once the output is full, which unwinds the whole recursion. Child boxes exist only
// relative to their parent's, so the decoded box is passed down with each node. A triangle is
// reported when its leaf box meets the query box; its own vertices are not tested.
int bReturnTrianglesWithinAABoxAABBMeshNodes(const _TBCollisionMesh* m, const _TBCollisionMeshNode* node,
                                              const float* boxMin, const float* boxMax, _TBTriListInfo* info) {
  float childMin[2][4], childMax[2][4];
  bCollisionMeshChildBoxes(node, boxMin, boxMax, childMin, childMax);
  for (int c = 0; c < 2; ++c) {
    if (!overlapClosed(childMin[c], childMax[c], info->box.min, info->box.max)) continue;
    if (node->flags & (c == 0 ? BCOLLNODE_A_TRIANGLE : BCOLLNODE_B_TRIANGLE)) {
      report(m, node->child[c], childMin[c], childMax[c], info);
      if (info->count >= info->max) return 1;
    } else if (bReturnTrianglesWithinAABoxAABBMeshNodes(m, &m->nodes[node->child[c]], childMin[c], childMax[c],
                                                         info)) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

// Finds the cells from first up to but not including end that lo to hi touches, and returns 0 if
// there are none. With minimum 0, size 2 and 5 cells, 3 to 7 gives first 1 and end 4, so cells 1
// to 3. A range wholly past the grid, 20 to 21, clamps both to 5 and is empty; NaN gives 0 and 0.
int bCollisionMeshCellRange(const _TBCollisionMesh* m, int axis, float lo, float hi, int* first, int* end) {
  const int count = m->cells[axis];
  const float size = m->cellSize[axis];
  // A size of 0 means that the axis is not divided: its one cell spans the whole box, and there is
  // nothing to divide by.
  if (size == 0.0f) {
    *first = 0;
    *end = 1;
    return 1;
  }
  // Clamped as floats, so that a coordinate far outside (or not a number) never overflows the conversion.
  const float f = std::floor((lo - m->min[axis]) / size), e = std::floor((hi - m->min[axis]) / size) + 1.0f;
  *first = f >= 0.0f ? (f < float(count) ? int(f) : count) : 0;
  *end = e >= 0.0f ? (e < float(count) ? int(e) : count) : 0;
  return *end > *first;
}

namespace {

// Returns 1 when the output is full and 0 otherwise. The box must already be in mesh space. Unlike
// the tree walk, it tests the box of each triangle's own vertices.
int bReturnTrianglesWithinAABoxCellBasedMesh(const _TBCollisionMesh* m, _TBTriListInfo* info) {
  if (!m->cellArray || !overlapClosed(info->box.min, info->box.max, m->min, m->max)) return 0;
  int first[3], end[3];
  for (int k = 0; k < 3; ++k)
    if (!bCollisionMeshCellRange(m, k, info->box.min[k], info->box.max[k], &first[k], &end[k])) return 0;
  float cellMin[4] = {0, 0, 0, 1}, cellMax[4] = {0, 0, 0, 1};
  for (int ix = first[0]; ix < end[0]; ++ix) {
    bCollisionMeshCellSpan(m, 0, ix, &cellMin[0], &cellMax[0]);
    for (int iy = first[1]; iy < end[1]; ++iy) {
      bCollisionMeshCellSpan(m, 1, iy, &cellMin[1], &cellMax[1]);
      for (int iz = first[2]; iz < end[2]; ++iz) {
        bCollisionMeshCellSpan(m, 2, iz, &cellMin[2], &cellMax[2]);
        if (!overlapClosed(cellMin, cellMax, info->box.min, info->box.max)) continue;
        // Cells are stored with z running fastest, then y, then x. In a grid of 4 by 3 by 2, cell
        // (1, 2, 1) is number (1 * 3 + 2) * 2 + 1 = 11.
        const _TBCollisionMeshCell& cell = m->cellArray[(ix * m->cells[1] + iy) * m->cells[2] + iz];
        for (int e = 0; e < cell.count; ++e) {
          const unsigned index = (cell.base + cell.entries[e]) & 0xFFFFu;
          float min[4], max[4];
          vertexBox(m, m->triangles[index], min, max);
          if (overlapClosed(min, max, info->box.min, info->box.max)) {
            _TBCollisionTriangle t;
            bCollisionMeshTriangle(m, index, &t);
            toWorld(m, &t);
            // A triangle may be listed in several cells, so the results so far are searched before
            // it is added. With an index array the index decides; without one, the world vertices
            // and normal are compared byte by byte, which is why t is moved to world space first.
            bool seen = false;
            for (int i = 0; i < info->count && !seen; ++i)
              seen = info->indices ? info->indices[i] == int(index)
                                   : std::memcmp(&info->out[i], &t, sizeof t) == 0;
            if (!seen) report(m, index, min, max, info);
          }
          if (info->count >= info->max) return 1;
        }
      }
    }
  }
  return 0;
}

}  // namespace

// Gives one cell's extent along an axis. The last cell ends at the mesh's maximum instead of a
// full size on: with 5 cells of size 2 over 0 to 9, cell 4 spans 8 to 9, not 8 to 10.
void bCollisionMeshCellSpan(const _TBCollisionMesh* m, int axis, int index, float* start, float* finish) {
  const float size = m->cellSize[axis];
  if (size == 0.0f) {
    *start = m->min[axis];
    *finish = m->max[axis];
    return;
  }
  *start = m->min[axis] + float(index) * size;
  *finish = index == m->cells[axis] - 1 ? m->max[axis] : *start + size;
}

void bCollisionMeshChildBoxes(const _TBCollisionMeshNode* node, const float* parentMin, const float* parentMax,
                              float childMin[2][4], float childMax[2][4]) {
  BCollisionLanes min[2], max[2];
  bCollisionMeshChildLanes(node, bCollisionLoadLanes(parentMin), bCollisionLoadLanes(parentMax), min, max);
  for (int c = 0; c < 2; ++c) {
    std::memcpy(childMin[c], &min[c], 16);
    std::memcpy(childMax[c], &max[c], 16);
  }
}

// Copies a triangle out in mesh space. The index is not checked, so the caller must keep it below
// triangleCount. The fourth words are set to 1 so that no word is left undefined, which the byte
// comparison in the grid query needs.
void bCollisionMeshTriangle(const _TBCollisionMesh* m, unsigned int index, _TBCollisionTriangle* out) {
  const _TBCollisionMeshTriangle& t = m->triangles[index];
  for (int i = 0; i < 3; ++i) {
    std::memcpy(out->vertex[i], m->vertices[t.vertex[i]], 12);
    out->vertex[i][3] = 1.0f;
  }
  std::memcpy(out->normal, m->normals[t.normal], 12);
  out->normal[3] = 1.0f;
}

// Returns the decoded mesh, or null after printing the reason. Nothing in the result points into
// data, so the caller may release the bytes afterwards.
_TBCollisionMesh* bDecodeCollisionMesh(const unsigned char* data, int size, unsigned int crc) {
  if (!data || size <= 0) {
    refuseLine(crc, "is empty");
    return nullptr;
  }
  Decoder d;
  d.file = BEReader(data, size_t(size));
  // The top mesh must be the first piece taken on both passes: it then sits at the very start of
  // the block, and its address is the one to hand back to the heap.
  _TBCollisionMesh* top = d.take<_TBCollisionMesh>(1);
  if (!d.record(0, top, true, 0)) {
    refuseLine(crc, d.why);
    return nullptr;
  }
  // Keeps the total within what the cast to unsigned can hold.
  if (d.used > 0x7FFFFFFFu) {
    refuseLine(crc, "is too large");
    return nullptr;
  }
  const size_t total = d.used;
  auto* block = static_cast<uint8_t*>(
      bkHeapAllocEx(unsigned(total), __FILE__, __LINE__, 0x2009, bGetCurrentGroup(), int(kCacheLine)));
  if (!block) {
    bkPrintf("bLoadCollisionMeshByCRC: ERROR - out of memory for collision mesh 0x%08X\n", crc);
    return nullptr;
  }
  d.sizing = false;
  d.block = block;
  d.used = 0;
  // Left as it was, the list from the first pass would make every sub-mesh look already visited.
  d.subMeshes = 0;
  top = d.take<_TBCollisionMesh>(1);
  d.record(0, top, true, 0);
  return top;
}

_TBCollisionMesh* bLoadCollisionMeshByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  unsigned char* data = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!data) {
    refuseLine(crc, "could not be read");
    return nullptr;
  }
  _TBCollisionMesh* mesh = bDecodeCollisionMesh(data, size, crc);
  // The bytes are freed whether or not decoding succeeded, except for a package with the image
  // bit, whose data is left alone.
  if (!(package->id & BPACKAGE_IMAGE)) bkHeapFree(data);
  return mesh;
}

// Accepts null and does nothing for a sub-mesh. Freeing the top mesh releases its sub-meshes and
// all arrays with it.
void bDeleteCollisionMesh(_TBCollisionMesh* mesh) {
  if (mesh && mesh->loaded) bkHeapFree(mesh);
}

void bcCollisionMeshSetPosition(_TBCollisionMesh* mesh, const float* position) {
  std::memcpy(mesh->position, position, sizeof mesh->position);
  // Other kinds only record the position; their flags, matrix and inverse stay as loaded.
  if (mesh->kind != BCOLLMESH_CELLGRID && mesh->kind != BCOLLMESH_TREE) return;
  for (int k = 0; k < 3; ++k) mesh->matrix[3][k] = position[k];
  // The flag lets later queries skip the translation altogether, so it must be cleared again when
  // the mesh returns to the origin.
  if (position[0] != 0.0f || position[1] != 0.0f || position[2] != 0.0f) mesh->flags |= BCOLLMESH_TRANSLATED;
  else mesh->flags &= ~BCOLLMESH_TRANSLATED;
  updateInverse(mesh);
}

void bcCollisionMeshSetOrientation(_TBCollisionMesh* mesh, const float* quaternion) {
  std::memcpy(mesh->orientation, quaternion, sizeof mesh->orientation);
  if (mesh->kind != BCOLLMESH_CELLGRID && mesh->kind != BCOLLMESH_TREE) return;
  bmVanillaQuatToMatrix33(mesh->matrix, quaternion);
  bool turned = false;
  // The comparison is exact. The negated identity quaternion, though it describes the same turn,
  // counts as rotated and merely takes the longer path.
  for (int k = 0; k < 4; ++k) turned |= quaternion[k] != bIdentityQuaternion[k];
  if (turned) mesh->flags |= BCOLLMESH_ROTATED;
  else mesh->flags &= ~BCOLLMESH_ROTATED;
  updateInverse(mesh);
}

void bcMeshGetBounds(const _TBCollisionMesh* mesh, _TBCollisionAABox* out, const float* motion, const float*,
                     const float*) {
  const float a = std::sqrt(mesh->min[0] * mesh->min[0] + mesh->min[1] * mesh->min[1] + mesh->min[2] * mesh->min[2]);
  const float b = std::sqrt(mesh->max[0] * mesh->max[0] + mesh->max[1] * mesh->max[1] + mesh->max[2] * mesh->max[2]);
  const float r = a > b ? a : b;
  for (int k = 0; k < 3; ++k) {
    out->min[k] = mesh->position[k] - r;
    out->max[k] = mesh->position[k] + r;
    // Only the side that the motion heads for grows: a motion of 3 along x moves the maximum by 3
    // and leaves the minimum, while -3 does the opposite.
    if (motion) {
      if (motion[k] >= 0.0f) out->max[k] += motion[k];
      else out->min[k] += motion[k];
    }
  }
}

void bcMeshGetStaticBounds(const _TBCollisionMesh* mesh, _TBCollisionAABox* out) {
  // An unplaced mesh returns its stored box and a translated one the same box shifted. Only a
  // rotated mesh needs its corners transformed.
  if (!placed(mesh)) {
    std::memcpy(out->min, mesh->min, 16);
    std::memcpy(out->max, mesh->max, 16);
    return;
  }
  if (!(mesh->flags & BCOLLMESH_ROTATED)) {
    for (int k = 0; k < 3; ++k) {
      out->min[k] = mesh->min[k] + mesh->position[k];
      out->max[k] = mesh->max[k] + mesh->position[k];
    }
    return;
  }
  float m[4][4];
  bmVanillaQuatToMatrix(m, mesh->orientation);
  for (int k = 0; k < 3; ++k) m[3][k] = mesh->position[k];
  // The bits of c choose the corner: c = 5, binary 101, takes the maximum x, the minimum y and the
  // maximum z. Corner 0 initialises the result, so the caller's old contents do not matter.
  for (int c = 0; c < 8; ++c) {
    const float corner[4] = {(c & 1) ? mesh->max[0] : mesh->min[0], (c & 2) ? mesh->max[1] : mesh->min[1],
                             (c & 4) ? mesh->max[2] : mesh->min[2], 1.0f};
    float w[4];
    bmVanillaMatMultiplyVector2(w, m, corner);
    for (int k = 0; k < 3; ++k) {
      if (c == 0 || w[k] < out->min[k]) out->min[k] = w[k];
      if (c == 0 || w[k] > out->max[k]) out->max[k] = w[k];
    }
  }
}

int bcCollisionMeshTrianglesWithinAABox(const _TBCollisionMesh* mesh, const _TBCollisionAABox* box,
                                        _TBCollisionTriangle* out, int max, int* indices, _TBCollisionAABox* boxes,
                                        int boxInMeshSpace) {
  // Also protects report, which writes before the count is compared with the limit.
  if (max <= 0) return 0;
  _TBTriListInfo info{*box, 0, max, out, indices, boxes};
  if (!boxInMeshSpace) {
    // Placement turns the mesh first and then moves it, so the way back subtracts the position
    // before undoing the turn. With position 10 on an axis, a world range of 11 to 13 becomes 1 to
    // 3.
    if (mesh->flags & BCOLLMESH_TRANSLATED)
      for (int k = 0; k < 3; ++k) {
        info.box.min[k] -= mesh->position[k];
        info.box.max[k] -= mesh->position[k];
      }
    if (mesh->flags & BCOLLMESH_ROTATED) {
      float centre[4], half[4], turned[4], inv[4][4];
      for (int k = 0; k < 3; ++k) {
        centre[k] = (info.box.min[k] + info.box.max[k]) * 0.5f;
        half[k] = (info.box.max[k] - info.box.min[k]) * 0.5f;
      }
      bmVanillaQuatInvToMatrix33(inv, mesh->orientation);
      bmVanillaMatMultiply33Vector2(turned, inv, centre);
      std::memcpy(centre, turned, 12);
      bmVanillaMatMultiply33Vector2(turned, inv, half);
      for (int k = 0; k < 3; ++k) {
        info.box.min[k] = centre[k] - std::fabs(turned[k]);
        info.box.max[k] = centre[k] + std::fabs(turned[k]);
      }
    }
  }
  // Other kinds return 0: a hierarchy has no triangles of its own, and its sub-meshes are not
  // searched from here.
  if (mesh->kind == BCOLLMESH_TREE) {
    if (mesh->nodes && overlapClosed(info.box.min, info.box.max, mesh->min, mesh->max))
      bReturnTrianglesWithinAABoxAABBMeshNodes(mesh, &mesh->nodes[1], mesh->min, mesh->max, &info);
  } else if (mesh->kind == BCOLLMESH_CELLGRID) {
    bReturnTrianglesWithinAABoxCellBasedMesh(mesh, &info);
  }
  return info.count;
}

// Returns 0 and writes nothing for an index out of range. Each output may be null. The triangle
// comes back in mesh space unless world space is asked for.
int bcCollisionMeshTriangleGetInfo(const _TBCollisionMesh* mesh, unsigned int index, _TBCollisionTriangle* out,
                                   int* userWord, int* triangleFlags, EBCollisionSpaceRefType space) {
  if (index >= mesh->triangleCount) return 0;
  const _TBCollisionMeshTriangle& t = mesh->triangles[index];
  if (userWord) *userWord = int(t.userWord);
  // The flag byte is returned in the top byte of the word: 0x03 becomes 0x03000000. The shift is
  // done unsigned so that a set high bit does not overflow an int.
  if (triangleFlags) *triangleFlags = int(uint32_t(t.flags) << 24);
  if (out) {
    bCollisionMeshTriangle(mesh, index, out);
    if (space == BCOLLSPACE_WORLD) toWorld(mesh, out);
  }
  return 1;
}
