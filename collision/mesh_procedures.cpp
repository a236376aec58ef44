// The two procedures of the shape-against-mesh tests: one moves the shape by
// the mesh position and hands rotated meshes to the oriented twin; the other
// (point, sphere, triangle) takes the shape through the world-to-mesh matrix.
#include <cstring>

#include "collision/mesh_hierarchy.h"
#include "collision/mesh_traversal.h"
#include "kernel/maths/matrix.h"

namespace {

bool placed(const _TBCollisionMesh* m) { return m->flags & (BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED); }

// Room for a moved copy of any shape record.
struct alignas(16) ShapeRoom {
  // The copies are written through the procedure's callbacks, so a shape record larger than
  // BCOLL_SHAPE_ROOM would overrun this.
  unsigned char bytes[BCOLL_SHAPE_ROOM];
};

// Sets the box that the walkers cull cells, nodes and triangles against. It must be taken from the
// shape in the same space as the mesh's vertices, hence after any move; a type without a bounds
// function gets a box of zeros.
void sweptBox(int type, const void* shape, const float* motion, _TBCollisionParameters* p) {
  _TBCollisionAABox box{};
  if (TBCollisionBoundsFunction bounds = bColPrimBoundsList[type]) bounds(shape, &box, motion, nullptr, nullptr);
  std::memcpy(p->boxMin, box.min, 16);
  std::memcpy(p->boxMax, box.max, 16);
  p->boxMin[3] = p->boxMax[3] = 1.0f;
}

void walk(const _TBCollisionMesh* mesh, TBCollisionTest test, TBCollisionHierarchyCallback hierarchy,
          _TBCollisionParameters* p) {
  switch (mesh->kind) {
    case BCOLLMESH_CELLGRID:
      if (test) bCollideCellBasedMesh(mesh, nullptr, test, p);
      break;
    case BCOLLMESH_TREE:
      if (test) bCollideAABBMesh(mesh, nullptr, test, p);
      break;
    case BCOLLMESH_HIERARCHY:
      // Each sub-mesh is handed to the callback with p as its user data, so the whole walk shares
      // one output array and count.
      if (hierarchy)
        bTraverseCollisionHierarchyNode(mesh, mesh->subMeshes, mesh->actor, bCollisionMeshActorRoot(mesh), hierarchy,
                                        p);
      break;
    default:
      break;
  }
}

void pointToWorld(const float m[4][4], float* v) {
  bmVanillaMatMultiplyVector2(v, m, v);
  v[3] = 1.0f;
}
void recordsToWorld(const float m[4][4], int flags, _TBCollision* records, int n) {
  for (int i = 0; i < n; ++i) {
    if (flags & BCOLLFLAG_POINT) pointToWorld(m, records[i].point);
    if (flags & BCOLLFLAG_NORMAL) bmVanillaMatMultiply33Vector2(records[i].normal, m, records[i].normal);
    if (flags & BCOLLFLAG_POSITION) pointToWorld(m, records[i].positionA);
  }
}

}  // namespace

int bCollideShapeMesh(const TBShapeMeshProcedure& procedure, const void* a, const _TBCollisionMesh* mesh,
                      const float* motionA, const float* motionB, const float* startA, int flags, _TBCollision* out,
                      int max) {
  if (max <= 0) return 0;
  _TBCollisionParameters p{};
  p.motionA = motionA;
  p.motionB = motionB;
  // Without a start position the leading floats of the shape record serve as one.
  p.startA = startA ? startA : static_cast<const float*>(a);
  p.flags = flags;
  p.out = out;
  p.max = max;
  p.shape = a;
  // Moving by an offset cannot undo a rotation, so the oriented test takes over with the original
  // arguments. Without one there is no contact.
  if (mesh->flags & BCOLLMESH_ROTATED)
    return procedure.rotated ? procedure.rotated(a, mesh, motionA, motionB, startA, flags, out, max) : 0;
  const bool translated = mesh->flags & BCOLLMESH_TRANSLATED;
  ShapeRoom moved, twin;
  float start[4];
  // Shape and start shift by the same offset, while the motion stays as it is, since a translation
  // does not change directions. A mesh at x = 10 turns a shape at x = 12 into one at x = 2.
  if (translated) {
    const float offset[3] = {-mesh->position[0], -mesh->position[1], -mesh->position[2]};
    procedure.translate(a, offset, moved.bytes);
    std::memcpy(start, p.startA, sizeof start);
    for (int k = 0; k < 3; ++k) start[k] += offset[k];
    p.shape = moved.bytes;
    p.startA = start;
  }
  sweptBox(procedure.type, p.shape, motionA, &p);
  // The twin replaces the shape only after the box was taken, because the bounds function for
  // procedure.type reads the original record layout.
  if (mesh->kind == BCOLLMESH_HIERARCHY && procedure.twin) {
    procedure.twin(p.shape, twin.bytes);
    p.shape = twin.bytes;
  }
  walk(mesh, bColPrimTriFuncList[procedure.type], procedure.hierarchy, &p);
  if (flags & BCOLLFLAG_DEPTH) bcOrderCollisions(out, p.count, 1);
  // Only places move back; times, depths and normals are the same in both spaces.
  if (translated)
    for (int i = 0; i < p.count; ++i)
      for (int k = 0; k < 3; ++k) {
        if (flags & BCOLLFLAG_POINT) out[i].point[k] += mesh->position[k];
        if (flags & BCOLLFLAG_POSITION) out[i].positionA[k] += mesh->position[k];
      }
  return p.count;
}

int bCollideShapeMeshInMeshSpace(const TBMeshSpaceProcedure& procedure, const void* a, const _TBCollisionMesh* mesh,
                                 const float* motionA, const float* motionB, const float* startA, int flags,
                                 _TBCollision* out, int max) {
  if (max <= 0) return 0;
  _TBCollisionParameters p{};
  p.motionA = motionA;
  p.motionB = motionB;
  p.startA = startA ? startA : static_cast<const float*>(a);
  p.flags = flags;
  p.out = out;
  p.max = max;
  p.shape = a;
  ShapeRoom moved;
  float start[4], motion[4];
  const bool inMeshSpace = placed(mesh);
  if (inMeshSpace) {
    procedure.transform(a, mesh->inverse, moved.bytes);
    p.shape = moved.bytes;
    std::memcpy(start, p.startA, sizeof start);
    bmVanillaMatMultiplyVectorWithW(mesh->inverse, start);
    p.startA = start;
    if (motionA) {
      // The motion is a direction, so only the 3x3 part applies; the inverse's translation would
      // bend the sweep.
      bmVanillaMatMultiply33Vector2(motion, mesh->inverse, motionA);
      motion[3] = 1.0f;
      p.motionA = motion;
    }
  }
  sweptBox(procedure.type, p.shape, p.motionA, &p);
  // A shape at rest searches a box grown by restReach on each side, so triangles just outside its
  // bounds are still tested.
  if (!p.motionA)
    for (int k = 0; k < 3; ++k) {
      p.boxMin[k] -= procedure.restReach;
      p.boxMax[k] += procedure.restReach;
    }
  // The procedure's own triangle test takes precedence over the table's entry for the type.
  walk(mesh, procedure.triangleTest ? procedure.triangleTest : bColPrimTriFuncList[procedure.type],
       procedure.hierarchy, &p);
  if (procedure.order == BCOLL_MESH_BY_DEPTH && (flags & BCOLLFLAG_DEPTH)) bcOrderCollisions(out, p.count, 1);
  if (inMeshSpace) recordsToWorld(mesh->matrix, flags, out, p.count);
  // Exchange sort, earliest first: times 0.6, 0.2, 0.4 become 0.2, 0.6, 0.4 and then 0.2, 0.4,
  // 0.6.
  if (procedure.order == BCOLL_MESH_BY_TIME && (flags & BCOLLFLAG_TIME))
    for (int i = 0; i < p.count; ++i)
      for (int j = i + 1; j < p.count; ++j)
        if (out[j].time < out[i].time) {
          const _TBCollision t = out[i];
          out[i] = out[j];
          out[j] = t;
        }
  return p.count;
}

int bCollideShapeSubMesh(const TBMeshSpaceProcedure& procedure, const float world[4][4], _TBCollisionMesh* subMesh,
                         _TBCollisionParameters* p) {
  float inverse[4][4], start[4], motion[4];
  // Needs an invertible world matrix. Shape, start and motion go into locals, so p keeps the
  // untouched originals for the next sub-mesh of the walk.
  bmVanillaMatInverseNonSingular(inverse, world);
  ShapeRoom moved;
  procedure.transform(p->shape, inverse, moved.bytes);
  const float* startA = nullptr;
  if (p->startA) {
    std::memcpy(start, p->startA, sizeof start);
    bmVanillaMatMultiplyVectorWithW(inverse, start);
    startA = start;
  }
  const float* motionA = nullptr;
  if (p->motionA) {
    bmVanillaMatMultiply33Vector2(motion, inverse, p->motionA);
    motion[3] = 1.0f;
    motionA = motion;
  }
  _TBCollision* out = p->out + p->count;
  // The test gets the room left: with max 8 and 5 records present it may write 3. Only these new
  // records are converted, as the earlier ones went through their own sub-mesh's matrix.
  const int n = procedure.meshTest(moved.bytes, subMesh, motionA, nullptr, startA, p->flags, out, p->max - p->count);
  recordsToWorld(world, p->flags, out, n);
  p->count += n;
  // A full output stops the hierarchy walk.
  return p->count >= p->max ? 1 : 0;
}
