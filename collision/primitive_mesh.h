// The point, sphere and triangle against collision meshes: the shape, its
// start and its motion go into mesh space with the world-to-mesh matrix, the
// mesh's walker runs the shape's per-triangle test, and the records come back
// to world space (in time order with BCOLLFLAG_TIME).
#pragma once
#include "collision/collision_mesh.h"
#include "collision/mesh_traversal.h"
#include "collision/pair_test.h"

/// A point moving straight along y against an unrotated mesh takes the vertical query.
BC_PAIR_TEST(bcCollidePointMesh, _TBCollisionPoint, _TBCollisionMesh);
BC_PAIR_TEST(bcCollideSphereMesh, _TBCollisionSphere, _TBCollisionMesh);
BC_PAIR_TEST(bcCollideTriangleMesh, _TBCollisionTriangle, _TBCollisionMesh);

/// The point moving by dy along y against a mesh, with the fast vertical per-triangle test.
int bcCollideVerticalPointMesh(const _TBCollisionPoint* point, const _TBCollisionMesh* mesh, float dy, int flags,
                               _TBCollision* out, int max);

// The sub-mesh callbacks of hierarchy meshes; parameters is the walk's _TBCollisionParameters. 1 stops the walk.
int bCollideVoidPointCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                   void* parameters);
int bCollideVoidSphereCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                    void* parameters);
int bCollideVoidTriangleCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh,
                                      _TBActorNodeInstance* node, void* parameters);

/// The box-tree walk's check for a moving point: 1 (skip the node) when the point's path misses the box.
int bMovingPointCollideBoundsCallback(const _TBCollisionAABox* box, _TBCollisionParameters* parameters);
