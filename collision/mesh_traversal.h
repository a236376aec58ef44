// Walking collision meshes: a shape's swept box finds the cells or tree nodes
// it meets and each triangle there is tested with the shape's per-triangle
// test; results merge into one output (by time, by depth or in order) and
// contacts on an edge or vertex a neighbouring triangle shares are dropped.
// Also the per-instance node lists, the box face and edge filters, mesh
// instances, and the two procedures every shape-against-mesh test follows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "collision/collision_mesh.h"

/// What one shape-against-mesh test hands to the walkers.
struct _TBCollisionParameters {
  const float* motionA;
  const float* reciprocalMotionA;  // filled only by the tests that use it
  const float* motionB;
  const float* startA;
  int flags;
  _TBCollision* out;
  int max;
  const void* shape;  // A, in mesh space
  int count;          // records written so far
  float boxMin[4];    // A's swept box, in mesh space
  float boxMax[4];
};

/// Grid cells: (minimum, maximum, parameters) -> non-zero to skip the box.
typedef int (*TBCollisionCellCheck)(const float* min, const float* max, _TBCollisionParameters* p);
/// Tree nodes: (box, parameters) -> non-zero to skip the box.
typedef int (*TBCollisionNodeCheck)(const _TBCollisionAABox* box, _TBCollisionParameters* p);
/// A sub-mesh of a hierarchy with its world matrix: non-zero stops the walk.
typedef int (*TBCollisionHierarchyCallback)(const float world[4][4], _TBCollisionMesh* subMesh,
                                            _TBActorNodeInstance* node, void* userData);

extern int useFastAABBMeshNodeLists;  // 1: instances keep node lists
extern int bRemoveRedundant;          // 1: bRemoveRedundantTriangleCollisions drops shared-edge contacts
extern const int bCollisionBoxLineList[12][2];

/// Tests triangle index of the mesh against p's shape unless its plane misses the swept box; the records merge
/// into p's output. Returns p's count, or 0 when culled.
int bCollideMeshTriangle(const _TBCollisionMesh* mesh, int triangle, TBCollisionTest test, _TBCollisionParameters* p);
/// Walks a cell grid: p's count restarts at 0. Returns 0; the result is p's count.
int bCollideCellBasedMesh(const _TBCollisionMesh* mesh, TBCollisionCellCheck check, TBCollisionTest test,
                          _TBCollisionParameters* p);
/// Walks a box tree, or an instance's node list when it is valid for p's box. Returns 0.
int bCollideAABBMesh(const _TBCollisionMesh* mesh, TBCollisionNodeCheck check, TBCollisionTest test,
                     _TBCollisionParameters* p);
/// Walks the children of node, whose box is minimum to maximum; only strict overlaps count. Returns 0.
int bCollideAABBMeshNodes(const _TBCollisionMesh* mesh, const _TBCollisionMeshNode* node, const float* min,
                          const float* max, TBCollisionNodeCheck check, TBCollisionTest test,
                          _TBCollisionParameters* p);
/// Up to maxEntries tree nodes and triangles whose boxes meet query (world boxes of an unrotated mesh), refined from
/// an instance's cached list when it is valid; validity (or null) gets the box within which the list holds.
int bcGetAABBMeshNodesIntersectingBox(const _TBCollisionMesh* mesh, const _TBCollisionAABox* query,
                                      signed char maxEntries, _TBCollMeshNodeInfo* list, _TBCollisionAABox* validity,
                                      int keepLeafParents, int store);
/// Drops up to maxRemovals records whose vertex or edge lies in another record's triangle. Returns the number.
int bRemoveRedundantTriangleCollisions(const _TBCollisionMesh* mesh, _TBCollision* records, int* count,
                                       int maxRemovals);
/// p's shape against the six faces of box, keeping contacts on the faces. 1 when p's output is full.
int bCollideAABoxPlanes(const _TBCollisionAABox* box, TBCollisionTest planeTest, _TBCollisionParameters* p);
/// p's shape against the twelve edges of box, keeping contacts whose normal leaves the box. 1 when full.
int bCollideAABoxLines(const _TBCollisionAABox* box, TBCollisionTest lineTest, _TBCollisionParameters* p);
/// A placed copy of source's header (in instance, or a new heap block when null) that counts itself in the
/// source's instance count; position and orientation (each may be null) place the new instance. NULL with a
/// log line when the block cannot be had.
_TBCollisionMeshInstance* bcCollisionMeshInstanceCreate(_TBCollisionMeshInstance* instance,
                                                        _TBCollisionMesh* source, const float* position,
                                                        const float* orientation);

/// What a shape of the box, capsule, cone, cylinder and segment families supplies to the common procedure of
/// its test against a mesh (bCollideShapeMesh).
struct TBShapeMeshProcedure {
  int type;  // A's EBCollisionType: its bounds and its entry of bColPrimTriFuncList
  /// A moved by offset (x, y, z) into moved (room for any shape record).
  void (*translate)(const void* shape, const float* offset, void* moved);
  /// A rotated mesh: the test of A's oriented twin against the mesh, with A as given.
  TBCollisionTest rotated;
  /// A's oriented twin for a hierarchy's sub-meshes (null: A is oriented already).
  void (*twin)(const void* shape, void* out);
  TBCollisionHierarchyCallback hierarchy;  // kind 2
};
constexpr size_t BCOLL_SHAPE_ROOM = 256;  // bytes a moved copy or a twin may take

/// The common body of bcCollide<X>Mesh for the shapes of TBShapeMeshProcedure: a rotated mesh goes to the oriented
/// twin's test; a translated one takes A into mesh space; the kind's walker runs; 0x10 orders the records by
/// depth; contact points and A positions return to world space.
int bCollideShapeMesh(const TBShapeMeshProcedure& procedure, const void* a, const _TBCollisionMesh* mesh,
                      const float* motionA, const float* motionB, const float* startA, int flags, _TBCollision* out,
                      int max);

/// How bCollideShapeMeshInMeshSpace orders the records it found.
enum : int {
  BCOLL_MESH_BY_TIME = 0,     // by time of impact under BCOLLFLAG_TIME
  BCOLL_MESH_KEEP_ORDER = 1,  // as the walk found them
  BCOLL_MESH_BY_DEPTH = 2,    // deepest first under BCOLLFLAG_DEPTH, before they return to world space
};

/// What a shape taken into mesh space by the world-to-mesh matrix (the point, sphere, triangle, segment and the
/// oriented shapes) supplies to the common procedure of its test against a mesh (bCollideShapeMeshInMeshSpace).
struct TBMeshSpaceProcedure {
  int type;  // A's EBCollisionType: its bounds and its entry of bColPrimTriFuncList
  /// A taken through the matrix m (points with their w, directions by the 3x3 part) into out.
  void (*transform)(const void* shape, const float m[4][4], void* out);
  TBCollisionTest triangleTest;            // null: A's entry of bColPrimTriFuncList
  TBCollisionHierarchyCallback hierarchy;  // kind 2
  TBCollisionTest meshTest;                // A's own test against a mesh, run on each sub-mesh
  int order = BCOLL_MESH_BY_TIME;
  /// How far beyond its box A's triangle test reaches when A is at rest (the point's bcEpsilon): its box is
  /// grown by that much, so the walk and the plane cull keep the triangles the test would accept.
  float restReach = 0.0f;
};

/// The common body of the tests of those shapes against a mesh: A, its start and its motion go into mesh space
/// with the world-to-mesh matrix; the kind's walker runs; the records return to world space, ordered as the
/// procedure says.
int bCollideShapeMeshInMeshSpace(const TBMeshSpaceProcedure& procedure, const void* a, const _TBCollisionMesh* mesh,
                                 const float* motionA, const float* motionB, const float* startA, int flags,
                                 _TBCollision* out, int max);
/// The body of those shapes' sub-mesh callbacks: A into the sub-mesh's space, its test against the sub-mesh into the
/// rest of p's output, the new records back to world space. 1 (stop) when p's output is full.
int bCollideShapeSubMesh(const TBMeshSpaceProcedure& procedure, const float world[4][4], _TBCollisionMesh* subMesh,
                         _TBCollisionParameters* p);
