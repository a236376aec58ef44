// Collision meshes (resource type 7, "CMES"): triangle geometry with a
// spatial index, a cell grid (kind 0) or a quantised box tree (kind 1), or a
// hierarchy of such sub-meshes placed by the nodes of an actor (kind 2).
//
// The file is big-endian and untrusted. The loader checks every offset,
// count, index, ring and tree, then decodes the whole mesh (sub-meshes and
// arrays) into one engine-heap block of native records; the block is the
// loader's, whatever the file's storage word says.
//
// File layout (offsets from the record's start; a record is 0x1F0 bytes):
//   0x000 storage word (not read)        0x020 cell counts x, y, z (int)
//   0x02C state flags (0x1, 0x2 and 0x8, 0x80000000 are run-time; 0x4 convex)
//   0x030 cell sizes x, y, z (float)     0x03C kind (0, 1, 2; others inert)
//   0x040 box minimum (4 floats)         0x050 box maximum x, y, z; 0x05C actor link (0)
//   0x060 vertex array offset            0x064 normal array offset
//   0x068 triangle array offset          0x06C cells (0) / nodes (1) / first sub-mesh (2)
//   0x070 next sub-mesh of the ring      0x074, 0x078 further links (not read)
//   0x07C first sub-mesh of the child ring
//   0x080 vertex count (u32)             0x088 triangle count (u32)
//   0x08C instance count (0)             0x090 position, 0x0A0 orientation
//   0x0B0 linear and 0x0C0 angular velocity; 0x0D0 previous matrix; 0x110 mesh-to-world
//   0x150 world-to-mesh; 0x190 inertia tensor; 0x1D0 centre of mass; 0x1E0 volume
// Offsets are from the start of the file, 0 = none, except the cell lists'
// offsets, which are from the start of the record that owns the cell array.
// Vertices and normals: 12 bytes (x, y, z). Triangles: 16 bytes (vertex
// indices 0-2 and the normal index, u16; user word u32; flags byte; 3 unread).
// Cells: 16 bytes (base u32, count int, list offset u32, unread), cell
// (ix, iy, iz) at (ix * ny + iy) * nz + iz; entry m names triangle
// (base + entry) mod 65536. Nodes: 12 bytes (flags, unread, six insets,
// child A and child B u16); node 1 is the root, its box the mesh's box.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "kernel/resource.h"

struct _TBActorInstance;
struct _TBActorNodeInstance;

// State flags.
constexpr uint32_t BCOLLMESH_TRANSLATED = 0x1;
constexpr uint32_t BCOLLMESH_ROTATED = 0x2;
constexpr uint32_t BCOLLMESH_CONVEX = 0x4;
constexpr uint32_t BCOLLMESH_INSTANCE = 0x8;
constexpr uint32_t BCOLLMESH_CALLERSTORAGE = 0x80000000u;

enum EBCollisionMeshKind { BCOLLMESH_CELLGRID = 0, BCOLLMESH_TREE = 1, BCOLLMESH_HIERARCHY = 2 };
/// Which space bcCollisionMeshTriangleGetInfo answers in.
enum EBCollisionSpaceRefType { BCOLLSPACE_MESH = 0, BCOLLSPACE_WORLD = 1 };

struct _TBCollisionMeshTriangle {
  uint16_t vertex[3];
  uint16_t normal;
  uint32_t userWord;
  uint8_t flags;  // bits 4-6: edges 0-2 are inner edges; handed to the triangle tests in flag bits 24-31
};

struct _TBCollisionMeshCell {
  uint32_t base;
  int32_t count;
  const uint16_t* entries;  // count offsets from base
};

// Tree node flags.
constexpr uint8_t BCOLLNODE_MINX_A = 0x01, BCOLLNODE_MAXX_A = 0x02, BCOLLNODE_MINY_A = 0x04,
                  BCOLLNODE_MAXY_A = 0x08, BCOLLNODE_MINZ_A = 0x10, BCOLLNODE_MAXZ_A = 0x20,
                  BCOLLNODE_A_TRIANGLE = 0x40, BCOLLNODE_B_TRIANGLE = 0x80;

struct _TBCollisionMeshNode {
  uint8_t flags;
  uint8_t inset[6];    // minimum x, y, z, maximum x, y, z, in 255ths of the parent's extent
  uint16_t child[2];   // A, B: a triangle index or a node index by the flags
};

/// The box tree as the walk reads it, made at load: a node stands for a tree node and its children, and holds the
/// boxes of what lies two levels below it (one level where a child is a triangle), axis by axis in four lanes, in
/// the order the tree visits them. Each box is already cut to its parent's, so one strict overlap per lane answers
/// for both levels. Empty lanes hold an empty box.
struct alignas(16) _TBCollisionMeshQuadNode {
  float min[3][4];     // [axis][lane]
  float max[3][4];
  uint32_t entry[4];   // a quad node index, or BCOLLQUAD_TRIANGLE | a leaf's place
};
constexpr uint32_t BCOLLQUAD_TRIANGLE = 0x80000000u;  // with a leaf's place in the leaf array

/// What the records take from a tree leaf's stored triangle; beside each leaf's triangle, which lies ready in mesh
/// space (w = 1), one cache line to a leaf, in the order the walk meets the leaves.
struct _TBCollisionMeshLeaf {
  uint32_t userWord;
  uint16_t index;
  uint8_t flags;
};

struct _TBCollisionMesh {
  _TBResourceInfo info;
  int32_t cells[3];
  uint32_t flags;
  float cellSize[3];  // 0: one cell spans the box along that axis
  int32_t kind;
  float min[4];
  float max[4];
  _TBActorInstance* actor;           // hierarchy: the controlling actor instance, or null
  _TBActorNodeInstance* actorNode;   // sub-mesh: the node it was last placed by
  const float (*vertices)[3];
  const float (*normals)[3];
  const _TBCollisionMeshTriangle* triangles;
  const _TBCollisionMeshCell* cellArray;  // kind 0
  const _TBCollisionMeshNode* nodes;      // kind 1; nodes[1] is the root
  _TBCollisionMesh* subMeshes;            // kind 2: the first of the top ring
  _TBCollisionMesh* next;                 // sub-mesh: the next of its ring (the last leads to the first)
  _TBCollisionMesh* children;             // sub-mesh: the first of its child ring, or null
  uint32_t vertexCount;
  uint32_t normalCount;
  uint32_t nodeCount;
  uint32_t triangleCount;
  int32_t instanceCount;
  float position[4];
  float orientation[4];
  float linearVelocity[4];
  float angularVelocity[4];
  float lastMatrix[4][4];
  float matrix[4][4];   // mesh to world
  float inverse[4][4];  // world to mesh
  float inertia[4][4];
  float centreOfMass[4];
  float volume;
  int32_t loaded;  // 1 on the record the loader made: bDeleteCollisionMesh frees its block
  const _TBCollisionMeshQuadNode* quads;  // kind 1: the tree as the walk reads it; quads[0] stands for the root
  uint32_t quadCount;
  const _TBCollisionTriangle* leafTriangles;  // kind 1: what the quads' triangle lanes name
  const _TBCollisionMeshLeaf* leaves;
  uint32_t leafCount;
  /// kind 1: every tree box lies inside its parent's, as decoded, so the quads' boxes are the tree's own and a
  /// segment that meets one meets every box above it.
  uint32_t quadsNested;
};

/// One entry of an instance's cached node list.
struct _TBCollMeshNodeInfo {
  const _TBCollisionMeshNode* node;  // null for a triangle entry
  uint16_t triangle;
  uint8_t depth;   // below the root
  uint32_t flags;  // BCOLLNODEINFO_FULL, BCOLLNODEINFO_TRIANGLE
  float min[4];
  float max[4];
};
constexpr uint32_t BCOLLNODEINFO_FULL = 0x1;      // both children meet the query but the list had no room
constexpr uint32_t BCOLLNODEINFO_TRIANGLE = 0x2;

/// A placed copy of a mesh's header that shares the source's geometry.
struct _TBCollisionMeshInstance : _TBCollisionMesh {
  _TBCollisionMesh* source;
  _TBCollMeshNodeInfo* nodeList;
  int32_t nodeListCount;
  _TBCollisionAABox* validity;
};

/// Loads and decodes one "CMES" entry; NULL (with a log line) when the package has none or it is bad.
_TBCollisionMesh* bLoadCollisionMeshByCRC(_TBPackageIndex* package, unsigned int crc);
/// Decodes a CMES image (size bytes); NULL with a log line naming crc when it is bad.
_TBCollisionMesh* bDecodeCollisionMesh(const unsigned char* data, int size, unsigned int crc);
/// Frees a mesh the loader made; other records are left alone.
void bDeleteCollisionMesh(_TBCollisionMesh* mesh);

/// Places the mesh: position (four floats) and, for kinds 0 and 1, the matrix row, flag 0x1 and the inverse.
void bcCollisionMeshSetPosition(_TBCollisionMesh* mesh, const float* position);
/// Turns the mesh: quaternion and, for kinds 0 and 1, the matrix's 3x3, flag 0x2 and the inverse.
void bcCollisionMeshSetOrientation(_TBCollisionMesh* mesh, const float* quaternion);
/// World box holding the mesh at any orientation over a move; the last two arguments are not read.
void bcMeshGetBounds(const _TBCollisionMesh* mesh, _TBCollisionAABox* out, const float* motion, const float*,
                     const float*);
/// World box of the mesh at rest.
void bcMeshGetStaticBounds(const _TBCollisionMesh* mesh, _TBCollisionAABox* out);
/// The triangles whose boxes meet the box (closed intervals), in world space when the mesh is placed;
/// indices and boxes (mesh space) may be null. Returns the number written, at most max (0 when max <= 0).
int bcCollisionMeshTrianglesWithinAABox(const _TBCollisionMesh* mesh, const _TBCollisionAABox* box,
                                        _TBCollisionTriangle* out, int max, int* indices, _TBCollisionAABox* boxes,
                                        int boxInMeshSpace);
/// One triangle by index: 1, or 0 when index is not below the triangle count. Outputs may be null.
int bcCollisionMeshTriangleGetInfo(const _TBCollisionMesh* mesh, unsigned int index, _TBCollisionTriangle* out,
                                   int* userWord, int* triangleFlags, EBCollisionSpaceRefType space);
