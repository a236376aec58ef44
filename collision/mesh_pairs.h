// Pair tests whose first shape is a collision mesh: each mesh-against-shape
// test reverses the pair and runs the shape's own test against the mesh (the
// dispatch table's cell for it); mesh against plane works on the vertices;
// mesh against mesh runs each triangle of a cell-grid mesh against the other,
// or, when both are convex, searches for a separating axis.
#pragma once
#include "collision/collision.h"
#include "collision/collision_mesh.h"

#define BC_MESH_TEST(name, B)                                                                                  \
  int name(const _TBCollisionMesh* mesh, const B* b, const float* motionMesh, const float* motionB,            \
           const float* startMesh, int flags, _TBCollision* out, int max)

BC_MESH_TEST(bcCollideMeshPoint, _TBCollisionPoint);
BC_MESH_TEST(bcCollideMeshLine, _TBCollisionLine);
/// With 0x4 each record's normal is the triangle's own.
BC_MESH_TEST(bcCollideMeshTriangle, _TBCollisionTriangle);
/// A sphere smaller than bcMinimumSize is tested as its centre point.
BC_MESH_TEST(bcCollideMeshSphere, _TBCollisionSphere);
BC_MESH_TEST(bcCollideMeshAABox, _TBCollisionAABox);
BC_MESH_TEST(bcCollideMeshBox, _TBCollisionBox);
BC_MESH_TEST(bcCollideMeshAACylinder, _TBCollisionAACylinder);
BC_MESH_TEST(bcCollideMeshCylinder, _TBCollisionCylinder);
BC_MESH_TEST(bcCollideMeshAACone, _TBCollisionAACone);
BC_MESH_TEST(bcCollideMeshCone, _TBCollisionCone);
BC_MESH_TEST(bcCollideMeshAACapsule, _TBCollisionAACapsule);
BC_MESH_TEST(bcCollideMeshCapsule, _TBCollisionCapsule);
/// The mesh's vertices against the half-space: one record per vertex inside, or one swept record for the vertex
/// nearest the plane when the mesh moves and the plane does not.
BC_MESH_TEST(bcCollideMeshPlane, _TBCollisionPlane);
/// Each triangle of a cell-grid mesh A against mesh B; both convex: bcCollideMeshMeshConvex.
BC_MESH_TEST(bcCollideMeshMesh, _TBCollisionMesh);
/// Separating-axis search over the two vertex sets (at rest; motions and max not read): 0, or 1 record.
BC_MESH_TEST(bcCollideMeshMeshConvex, _TBCollisionMesh);

/// Smallest and largest dot(vertex, axis) in world space; the index of the first vertex with the largest.
int bProjectMeshOntoVector(float* outMin, float* outMax, const _TBCollisionMesh* mesh, const float* axis);
