#include "collision/mesh_hierarchy.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {

// What the walk reads of the actor's node tree. Sibling chains may be rings: a chain ends when it comes back to
// its first node. The actor instance record holds no placement or bounding box yet: a node's matrix stands as its
// world matrix, and a tied hierarchy keeps its own box.
_TBActorNodeInstance* nextSibling(const _TBActorNodeInstance* node, const _TBActorNodeInstance* first) {
  return node->next == first ? nullptr : node->next;
}

}  // namespace

_TBActorNodeInstance* bCollisionMeshActorRoot(const _TBCollisionMesh* mesh) {
  return mesh->actor ? mesh->actor->rootNode : nullptr;
}

void bcCollisionMeshSetControllingActorInstance(_TBCollisionMesh* mesh, _TBActorInstance* actor) {
  mesh->actor = actor;
  if (!actor) return;
  std::memcpy(mesh->position, bIdentityVector, sizeof mesh->position);
  std::memcpy(mesh->orientation, bIdentityQuaternion, sizeof mesh->orientation);
  mesh->flags &= ~(BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED);
}

int bTraverseCollisionHierarchyNode(const _TBCollisionMesh* top, _TBCollisionMesh* firstOfRing,
                                    _TBActorInstance* actor, _TBActorNodeInstance* firstNode,
                                    TBCollisionHierarchyCallback callback, void* userData) {
  if (!firstOfRing) return 0;
  _TBActorNodeInstance* node = firstNode;
  _TBCollisionMesh* sub = firstOfRing;
  do {
    // With an actor, a sub-mesh past the end of its node chain has no matrix: it and the rest of the ring are
    // left out.
    if (actor && !node) return 0;
    float world[4][4];
    if (actor) std::memcpy(world, node->matrix, sizeof world);
    else std::memcpy(world, bIdentityMatrix, sizeof world);
    if (callback(world, sub, node, userData)) return 1;
    if (sub->children &&
        bTraverseCollisionHierarchyNode(top, sub->children, actor, node ? node->children : nullptr, callback, userData))
      return 1;
    sub = sub->next;
    if (node) node = nextSibling(node, firstNode);
  } while (sub != firstOfRing);
  return 0;
}

int collisionMeshRecordLastMatrices(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                    void*) {
  std::memcpy(subMesh->lastMatrix, world, sizeof subMesh->lastMatrix);
  subMesh->actorNode = node;
  return 0;
}

int collisionMeshCalcVelocities(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                void* userData) {
  const float s = *static_cast<const float*>(userData);
  std::memcpy(subMesh->matrix, world, sizeof subMesh->matrix);
  for (int k = 0; k < 3; ++k) subMesh->linearVelocity[k] = (world[3][k] - subMesh->lastMatrix[3][k]) * s;
  subMesh->linearVelocity[3] = 1.0f;
  const float z[4] = {0, 0, 1, 1};
  float a[4], b[4], axis[4], cross[4];
  bmVanillaMatMultiply33Vector2(a, subMesh->lastMatrix, z);
  bmVanillaMatMultiply33Vector2(b, world, z);
  a[3] = b[3] = 0.0f;
  cross[0] = b[1] * a[2] - b[2] * a[1];
  cross[1] = b[2] * a[0] - b[0] * a[2];
  cross[2] = b[0] * a[1] - b[1] * a[0];
  cross[3] = 0.0f;
  bmVanillaVectorNorm(axis, cross);  // too short: (0, 0, 0), no turn
  float cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  cosine = cosine < -1.0f ? -1.0f : cosine > 1.0f ? 1.0f : cosine;
  const float angle = std::acos(cosine);
  for (int k = 0; k < 3; ++k) subMesh->angularVelocity[k] = axis[k] * angle * s;
  return 0;
}
