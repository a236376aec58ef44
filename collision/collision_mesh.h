// Collision meshes (resource type 7, "CMES"). Until the collision subsystem
// exists its loader refuses every entry, so packages that hold meshes still
// load everything else.
#pragma once
#include "kernel/resource.h"

struct _TBCollisionMesh {
  _TBResourceInfo info;
};

/// Load function of "CMES" entries: NULL (with a log line) until meshes are decoded.
_TBCollisionMesh* bLoadCollisionMeshByCRC(_TBPackageIndex* package, unsigned int crc);
/// Delete function of type 7: frees the mesh.
void bDeleteCollisionMesh(_TBCollisionMesh* mesh);
