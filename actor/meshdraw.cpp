// Mesh drawing, the least the draw walk needs: a mesh's primitives drawn in
// batch order from its vertex buffer with the current object matrix.
// Textures, render modes and display-list meshes come with the full drawer.
#include "actor/actorinstance.h"
#include "display/primitive.h"

void bDrawMesh(_TBActorInstance*, _TBActorNodeInstance* node, int) {
  const _TBActorNode* a = node->actorNode;
  if (!a || !a->mesh.vertexBuffer) return;
  int first = 0;
  for (int32_t p = 0; p < a->mesh.primCount; ++p) {
    const _TBMeshPrim& prim = a->mesh.prims[p];
    if (prim.type > 0) bdDrawPrimitiveVB(prim.type - 1u, a->mesh.vertexBuffer, first, prim.vertexCount);
    first += prim.vertexCount;
  }
}
