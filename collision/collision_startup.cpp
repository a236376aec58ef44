/*
 * Gives the kernel the load and delete functions for collision-mesh resources.
 */
#include "collision/collision_startup.h"

#include "collision/collision_mesh.h"
#include "kernel/resource.h"

void bInitCollision() {
  bkRegisterResourceType<_TBCollisionMesh, bLoadCollisionMeshByCRC, bDeleteCollisionMesh>(EBRESTYPE_COLLISIONMESH);
}
