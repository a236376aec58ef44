#include "collision/collision_mesh.h"

#include "kernel/debug.h"

_TBCollisionMesh* bLoadCollisionMeshByCRC(_TBPackageIndex*, unsigned int crc) {
  bkPrintf("bLoadCollisionMeshByCRC: ERROR - collision meshes are not supported yet, entry 0x%08X refused\n", crc);
  return nullptr;
}

void bDeleteCollisionMesh(_TBCollisionMesh* mesh) { delete mesh; }
