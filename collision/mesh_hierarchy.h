// Hierarchy meshes (kind 2) driven by an actor instance: the sub-mesh tree is
// walked in step with the actor's node tree, each sub-mesh taking its node's
// world matrix; the walk also records each sub-mesh's matrix at the end of a
// simulation step and derives its velocities from the change at the next.
#pragma once
#include "collision/mesh_traversal.h"

/// Ties a hierarchy to an actor instance: placement reset, the actor's box taken. Null unties (box and
/// placement stay).
void bcCollisionMeshSetControllingActorInstance(_TBCollisionMesh* mesh, _TBActorInstance* actor);
/// Walks the ring from firstOfRing paired with the sibling chain from firstNode (each sub-mesh, then its child
/// ring, depth first), calling callback with each sub-mesh's world matrix. With an actor, sub-meshes beyond their
/// node chain are skipped. 1 when a callback stopped the walk, else 0.
int bTraverseCollisionHierarchyNode(const _TBCollisionMesh* top, _TBCollisionMesh* firstOfRing,
                                    _TBActorInstance* actor, _TBActorNodeInstance* firstNode,
                                    TBCollisionHierarchyCallback callback, void* userData);
/// Walk callback: the world matrix becomes the sub-mesh's previous matrix and the node its actor link. 0.
int collisionMeshRecordLastMatrices(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                    void* userData);
/// Walk callback: the world matrix becomes the current one; linear and angular velocities from the previous
/// matrix; userData points to the reciprocal of the step in seconds (usually 60). 0.
int collisionMeshCalcVelocities(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                void* userData);
/// The root node instance of the mesh's controlling actor, or null (no actor).
_TBActorNodeInstance* bCollisionMeshActorRoot(const _TBCollisionMesh* mesh);
