// Point, sphere and triangle against collision meshes.
#include "collision/primitive_mesh.h"

#include <cstring>
#include <utility>

#include "collision/collision_ray.h"
#include "collision/mesh_hierarchy.h"
#include "collision/point_tests.h"
#include "collision/primitive_local.h"
#include "kernel/maths/matrix.h"

using namespace bcprim;

namespace {

// Only the position is written. The function serves both as kPointInMesh's step into mesh space
// and as a direct call in the two walks below, which pass separate input and output records.
void PointThrough(const void* shape, const float m[4][4], void* out) {
  const auto* p = static_cast<const _TBCollisionPoint*>(shape);
  auto* o = static_cast<_TBCollisionPoint*>(out);
  bmVanillaMatMultiplyVector2(o->position, m, p->position);
}
// The radius is copied unscaled, so the result is the same sphere only while m keeps lengths.
void SphereThrough(const void* shape, const float m[4][4], void* out) {
  const auto* s = static_cast<const _TBCollisionSphere*>(shape);
  auto* o = static_cast<_TBCollisionSphere*>(out);
  bmVanillaMatMultiplyVector2(o->centre, m, s->centre);
  o->radius = s->radius;
}
// Vertices go through the whole matrix, but the normal only through its 3x3 part, since a
// direction must not pick up the translation. The normal is not normalised again, so m has to keep
// lengths.
void TriangleThrough(const void* shape, const float m[4][4], void* out) {
  const auto* t = static_cast<const _TBCollisionTriangle*>(shape);
  auto* o = static_cast<_TBCollisionTriangle*>(out);
  for (int i = 0; i < 3; ++i) bmVanillaMatMultiplyVector2(o->vertex[i], m, t->vertex[i]);
  Turn(o->normal, m, t->normal);
  o->normal[3] = 1.0f;
}

// At rest the point meets a triangle up to bcEpsilon off its plane.
const TBMeshSpaceProcedure kPointInMesh{BCOLLTYPE_POINT, PointThrough, nullptr, bCollideVoidPointCellBasedMesh,
                                        Untyped<bcCollidePointMesh>, BCOLL_MESH_BY_TIME, bcEpsilon};
const TBMeshSpaceProcedure kSphereInMesh{BCOLLTYPE_SPHERE, SphereThrough, nullptr, bCollideVoidSphereCellBasedMesh,
                                         Untyped<bcCollideSphereMesh>};
const TBMeshSpaceProcedure kTriangleInMesh{BCOLLTYPE_TRIANGLE, TriangleThrough, nullptr,
                                           bCollideVoidTriangleCellBasedMesh, Untyped<bcCollideTriangleMesh>};

// False means mesh space is world space: the callers then skip both the way in and RecordsToWorld.
bool Placed(const _TBCollisionMesh* m) { return (m->flags & (BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED)) != 0; }

// Touches only the fields the flags asked for. Time is a fraction of the motion and reads the same
// in both spaces; depth is left as it is, which holds for a matrix that keeps lengths.
void RecordsToWorld(const float m[4][4], int flags, _TBCollision* records, int n) {
  for (int i = 0; i < n; ++i) {
    if (flags & BCOLLFLAG_POINT) {
      bmVanillaMatMultiplyVector2(records[i].point, m, records[i].point);
      records[i].point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_NORMAL) Turn(records[i].normal, m, records[i].normal);
    if (flags & BCOLLFLAG_POSITION) {
      bmVanillaMatMultiplyVector2(records[i].positionA, m, records[i].positionA);
      records[i].positionA[3] = 1.0f;
    }
  }
}

// Reads every record's time, so call it only when BCOLLFLAG_TIME had the times written. Records of
// equal time may change order: 0.5, 0.5, 0.2 swaps the first with the last and so puts the first
// 0.5 behind the second.
void SortByTime(_TBCollision* out, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (out[j].time < out[i].time) std::swap(out[i], out[j]);
}

// A moving point against a box tree: only the nodes its path's segment touches are entered.
int PointThroughTree(const _TBCollisionPoint* a, const _TBCollisionMesh* mesh, const float* motionA,
                     const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // Zeroed so that count starts at 0; after the walk it is both the number of records to convert
  // and the result.
  _TBCollisionParameters p{};
  _TBCollisionPoint local = *a;
  float start[4], motion[4], reciprocal[4] = {0, 0, 0, 0};
  bmVanillaVectorCopy(start, startA ? startA : a->position);
  // Three floats are copied, so motionA need not have a fourth.
  Copy3(motion, motionA);
  motion[3] = 0.0f;
  const bool placed = Placed(mesh);
  if (placed) {
    PointThrough(a, mesh->inverse, &local);
    bmVanillaMatMultiplyVectorWithW(mesh->inverse, start);
    // The motion is a displacement, so it is turned but not translated, unlike the point and the
    // start.
    Turn(motion, mesh->inverse, motionA);
    motion[3] = 1.0f;
  }
  // Taken after the turn because it must match the mesh-space motion. An axis without motion gets
  // 0 instead of a division by zero: (2, 0, -4) gives (0.5, 0, -0.25).
  for (int k = 0; k < 3; ++k) reciprocal[k] = motion[k] == 0.0f ? 0.0f : 1.0f / motion[k];
  // The parameters point at locals of this function, so they are good only for the duration of the
  // walk.
  p.motionA = motion;
  p.reciprocalMotionA = reciprocal;
  p.motionB = motionB;
  p.startA = start;
  p.flags = flags;
  p.out = out;
  p.max = max;
  p.shape = &local;
  _TBCollisionAABox box;
  bcPointGetBounds(&local, &box, motion, nullptr, nullptr);
  std::memcpy(p.boxMin, box.min, sizeof p.boxMin);
  std::memcpy(p.boxMax, box.max, sizeof p.boxMax);
  p.boxMin[3] = p.boxMax[3] = 1.0f;
  bCollideAABBMesh(mesh, bMovingPointCollideBoundsCallback, bColPrimTriFuncList[BCOLLTYPE_POINT], &p);
  if (placed) RecordsToWorld(mesh->matrix, flags, out, p.count);
  if (flags & BCOLLFLAG_TIME) SortByTime(out, p.count);
  return p.count;
}

// The vertical query with A's reference point (the point when null).
int VerticalPointMesh(const _TBCollisionPoint* point, const _TBCollisionMesh* mesh, float dy, const float* startA,
                      int flags, _TBCollision* out, int max);

}  // namespace

int bcCollidePointMesh(const _TBCollisionPoint* a, const _TBCollisionMesh* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  // Tested ahead of the tree case, so a vertical move takes this path for every mesh kind. A
  // rotated mesh is excluded because the motion would no longer run along the mesh's y. A motion
  // of (0, 0, 0) also comes here, with dy 0; a null motion does not.
  if (motionA && motionA[0] == 0.0f && motionA[2] == 0.0f && !(b->flags & BCOLLMESH_ROTATED))
    return VerticalPointMesh(a, b, motionA[1], startA, flags, out, max);
  if (motionA && b->kind == BCOLLMESH_TREE) return PointThroughTree(a, b, motionA, motionB, startA, flags, out, max);
  return bCollideShapeMeshInMeshSpace(kPointInMesh, a, b, motionA, motionB, startA, flags, out, max);
}

// With no reference point given, the A positions are carried from the point itself.
int bcCollideVerticalPointMesh(const _TBCollisionPoint* point, const _TBCollisionMesh* mesh, float dy, int flags,
                               _TBCollision* out, int max) {
  return VerticalPointMesh(point, mesh, dy, nullptr, flags, out, max);
}

namespace {

// dy is used along the mesh's y without being turned, so the mesh must not be rotated:
// bcCollidePointMesh checks this first, and direct callers of bcCollideVerticalPointMesh have to
// see to it themselves.
int VerticalPointMesh(const _TBCollisionPoint* point, const _TBCollisionMesh* mesh, float dy, const float* startA,
                      int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  _TBCollisionPoint local = *point;
  float start[4];
  bmVanillaVectorCopy(start, startA ? startA : point->position);
  const bool placed = Placed(mesh);
  if (placed) {
    float inverse[4][4];
    bmVanillaMatInverseNonSingular(inverse, mesh->matrix);
    PointThrough(point, inverse, &local);
    // The multiplication uses w, and the translation applies in full only with w at 1.
    start[3] = 1.0f;
    bmVanillaMatMultiplyVectorWithW(inverse, start);
  }
  const float motion[4] = {0.0f, dy, 0.0f, 1.0f};
  _TBCollisionParameters p{};
  p.motionA = motion;
  p.startA = start;
  p.flags = flags;
  p.out = out;
  p.max = max;
  p.shape = &local;
  const float* at = local.position;
  // The query box is a line: no width in x and z, and in y the stretch travelled, with min below
  // max for either sign of dy. From y = 5 with dy = -3 it spans 2 to 5.
  p.boxMin[0] = p.boxMax[0] = at[0];
  p.boxMin[2] = p.boxMax[2] = at[2];
  p.boxMin[1] = dy < 0.0f ? at[1] + dy : at[1];
  p.boxMax[1] = dy < 0.0f ? at[1] : at[1] + dy;
  p.boxMin[3] = p.boxMax[3] = 1.0f;
  const TBCollisionTest vertical = Untyped<bCollideFastPointTriangleMovingVertical>;
  // Grid and tree run the vertical triangle test without a bounds callback. A hierarchy instead
  // hands its sub-meshes to the point callback, which works through kPointInMesh. Any other kind
  // leaves the count at 0.
  switch (mesh->kind) {
    case BCOLLMESH_CELLGRID:
      bCollideCellBasedMesh(mesh, nullptr, vertical, &p);
      break;
    case BCOLLMESH_TREE:
      bCollideAABBMesh(mesh, nullptr, vertical, &p);
      break;
    case BCOLLMESH_HIERARCHY:
      bTraverseCollisionHierarchyNode(mesh, mesh->subMeshes, mesh->actor, bCollisionMeshActorRoot(mesh),
                                      bCollideVoidPointCellBasedMesh, &p);
      break;
    default:
      break;
  }
  if (placed) RecordsToWorld(mesh->matrix, flags, out, p.count);
  if (flags & BCOLLFLAG_TIME) SortByTime(out, p.count);
  return p.count;
}

}  // namespace

// The result is passed straight on to the hierarchy walk, where 1 stops it.
int bCollideVoidPointCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                   void* parameters) {
  return bCollideShapeSubMesh(kPointInMesh, world, subMesh, static_cast<_TBCollisionParameters*>(parameters));
}

// Expects shape and motion in mesh space, as PointThroughTree sets them, and a motion that is not
// null.
int bMovingPointCollideBoundsCallback(const _TBCollisionAABox* box, _TBCollisionParameters* parameters) {
  const float* p = static_cast<const _TBCollisionPoint*>(parameters->shape)->position;
  const float* m = parameters->motionA;
  _TBCollRay ray{};
  bmVanillaVectorCopy(ray.start, p);
  for (int k = 0; k < 3; ++k) {
    ray.reciprocal[k] = parameters->reciprocalMotionA ? parameters->reciprocalMotionA[k] : 0.0f;
    // Ordered per axis so that a negative motion still gives min <= max: p = 5 and m = -3 give 2
    // to 5.
    ray.box.min[k] = m[k] < 0.0f ? p[k] + m[k] : p[k];
    ray.box.max[k] = m[k] < 0.0f ? p[k] : p[k] + m[k];
  }
  // The sense is turned round: a hit on the box returns 0, which lets the walk enter the node.
  return bcFastRayAABoxCheck(&ray, box) ? 0 : 1;
}

// Unlike the point, the sphere has no separate vertical or tree path; the shared mesh-space
// routine handles every mesh kind.
int bcCollideSphereMesh(const _TBCollisionSphere* a, const _TBCollisionMesh* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMeshInMeshSpace(kSphereInMesh, a, b, motionA, motionB, startA, flags, out, max);
}

int bCollideVoidSphereCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                    void* parameters) {
  return bCollideShapeSubMesh(kSphereInMesh, world, subMesh, static_cast<_TBCollisionParameters*>(parameters));
}

int bcCollideTriangleMesh(const _TBCollisionTriangle* a, const _TBCollisionMesh* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMeshInMeshSpace(kTriangleInMesh, a, b, motionA, motionB, startA, flags, out, max);
}

// Uses the same table as bcCollideTriangleMesh, so a sub-mesh gets the same conversion of vertices
// and normal.
int bCollideVoidTriangleCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                      void* parameters) {
  return bCollideShapeSubMesh(kTriangleInMesh, world, subMesh, static_cast<_TBCollisionParameters*>(parameters));
}
