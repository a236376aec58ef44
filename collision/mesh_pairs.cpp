/*
 * Answers mesh-first collision queries, largely by turning them round: reversed() looks up the
 * other shape's test in bColFuncList, feeds it negated motions and rewrites the records so that
 * the mesh is A again. The plane test instead carries the plane into mesh space, loops over the
 * vertices there and ends in toWorld. Mesh against mesh either feeds world-space triangles to the
 * triangle's test or, for two convex meshes, steers an axis with bProjectMeshOntoVector. The rows
 * at the end offer the tests and the bounds functions to the dispatch table.
 */
#include "collision/mesh_pairs.h"

#include <cmath>
#include <cstring>

#include "collision/pair_table.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {

// With neither flag set the vertices count as world coordinates already, and the mesh's matrix and
// inverse stay unread.
bool placed(const _TBCollisionMesh* m) { return m->flags & (BCOLLMESH_TRANSLATED | BCOLLMESH_ROTATED); }
float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A mesh without triangles yields 0 instead of a read past the array.
uint32_t userWordOf(const _TBCollisionMesh* m, unsigned triangle) {
  return triangle < m->triangleCount ? m->triangles[triangle].userWord : 0;
}

// The shape's own test against a mesh with the pair reversed and the results turned back to the mesh as A.
// reportedMesh: A's mesh becomes the one the shape's test names in B's block (a hierarchy's sub-mesh).
int reversed(int typeB, const _TBCollisionMesh* mesh, const void* b, const float* motionMesh, const float* motionB,
             const float* startMesh, int flags, int innerFlags, _TBCollision* out, int max,
             bool reportedMesh = false) {
  const TBCollisionTest test = bColFuncList[typeB][BCOLLTYPE_MESH];
  // An empty table cell counts as no contact.
  if (!test || max <= 0) return 0;
  const float* start = startMesh ? startMesh : bIdentityVector;
  float negMesh[4], negB[4];
  const float *motionShape = nullptr, *motionOther = nullptr;
  // The shape plays A here, so it takes the mesh's motion with the sign turned: a mesh moving by
  // (4, 0, 0) past a still shape meets it when the shape moving by (-4, 0, 0) meets a still mesh.
  // A null motion stays null.
  if (motionMesh) {
    for (int k = 0; k < 3; ++k) negMesh[k] = -motionMesh[k];
    negMesh[3] = 1.0f;
    motionShape = negMesh;
  }
  if (motionB) {
    for (int k = 0; k < 3; ++k) negB[k] = -motionB[k];
    negB[3] = 1.0f;
    motionOther = negB;
  }
  const int n = test(b, mesh, motionShape, motionOther, start, innerFlags, out, max);
  for (int i = 0; i < n; ++i) {
    _TBCollision& r = out[i];
    // The normal is turned only when the inner test was asked for one; otherwise the field holds
    // nothing that test was told to write.
    if (flags & innerFlags & BCOLLFLAG_NORMAL)
      for (int k = 0; k < 3; ++k) r.normal[k] = -r.normal[k];
    // The test saw the mesh standing still, so point and position are carried along the mesh's
    // motion to the time of contact. With motion (4, 0, 0) and time 0.25 the point moves by 1 in x
    // and positionA becomes start + 1 in x.
    if (motionMesh) {
      for (int k = 0; k < 3; ++k) {
        if (flags & BCOLLFLAG_POINT) r.point[k] += motionMesh[k] * r.time;
        if (flags & BCOLLFLAG_POSITION) r.positionA[k] = start[k] + motionMesh[k] * r.time;
      }
    }
    // The mesh details sit in B's block after the reversed test, so they must be copied to A
    // before B's are cleared.
    r.a.mesh = reportedMesh ? r.b.mesh : mesh;
    r.b.mesh = nullptr;
    r.a.triangle = r.b.triangle;
    r.a.part = r.b.part;
    r.b.triangle = r.b.part = 0;
    if (flags & BCOLLFLAG_USERWORD) {
      r.a.userWord = r.b.userWord;
      r.b.userWord = 0;
    }
  }
  return n;
}

// Converts just the fields the flags ask for. Normals go through the 3x3 part alone, so the
// translation does not touch them.
void toWorld(const _TBCollisionMesh* m, int flags, _TBCollision* records, int n) {
  if (!placed(m)) return;
  for (int i = 0; i < n; ++i) {
    if (flags & BCOLLFLAG_POINT) bmVanillaMatMultiplyVector2(records[i].point, m->matrix, records[i].point);
    if (flags & BCOLLFLAG_NORMAL) bmVanillaMatMultiply33Vector2(records[i].normal, m->matrix, records[i].normal);
    if (flags & BCOLLFLAG_POSITION) bmVanillaMatMultiplyVector2(records[i].positionA, m->matrix, records[i].positionA);
  }
}

void vertexInWorld(const _TBCollisionMesh* m, unsigned index, float* out) {
  const float v[4] = {m->vertices[index][0], m->vertices[index][1], m->vertices[index][2], 1.0f};
  if (placed(m)) bmVanillaMatMultiplyVector2(out, m->matrix, v);
  else std::memcpy(out, v, sizeof v);
}

void markA(_TBCollision& r, const _TBCollisionMesh* mesh, int flags) {
  r.a.mesh = mesh;
  r.a.triangle = 0;
  if (flags & BCOLLFLAG_USERWORD) r.a.userWord = userWordOf(mesh, 0);
}

}  // namespace

// The plain case: the same flags serve as outer and inner flags, so a requested normal comes from
// the shape's test and is turned round.
#define BC_REVERSED(name, B, type) \
  BC_MESH_TEST(name, B) { return reversed(type, mesh, b, motionMesh, motionB, startMesh, flags, flags, out, max); }
BC_REVERSED(bcCollideMeshPoint, _TBCollisionPoint, BCOLLTYPE_POINT)
BC_REVERSED(bcCollideMeshLine, _TBCollisionLine, BCOLLTYPE_LINE)
BC_REVERSED(bcCollideMeshAABox, _TBCollisionAABox, BCOLLTYPE_AABOX)
BC_REVERSED(bcCollideMeshBox, _TBCollisionBox, BCOLLTYPE_BOX)
BC_REVERSED(bcCollideMeshAACylinder, _TBCollisionAACylinder, BCOLLTYPE_AACYLINDER)
BC_REVERSED(bcCollideMeshCylinder, _TBCollisionCylinder, BCOLLTYPE_CYLINDER)
BC_REVERSED(bcCollideMeshAACone, _TBCollisionAACone, BCOLLTYPE_AACONE)
BC_REVERSED(bcCollideMeshCone, _TBCollisionCone, BCOLLTYPE_CONE)
BC_REVERSED(bcCollideMeshAACapsule, _TBCollisionAACapsule, BCOLLTYPE_AACAPSULE)
BC_REVERSED(bcCollideMeshCapsule, _TBCollisionCapsule, BCOLLTYPE_CAPSULE)
#undef BC_REVERSED

BC_MESH_TEST(bcCollideMeshTriangle, _TBCollisionTriangle) {
  // The inner test runs without the normal flag, which also keeps reversed() from negating the
  // field; the triangle's normal is then copied in as it stands.
  const int n = reversed(BCOLLTYPE_TRIANGLE, mesh, b, motionMesh, motionB, startMesh, flags, flags & ~BCOLLFLAG_NORMAL,
                         out, max);
  if (flags & BCOLLFLAG_NORMAL)
    for (int i = 0; i < n; ++i) std::memcpy(out[i].normal, b->normal, sizeof out[i].normal);
  return n;
}

BC_MESH_TEST(bcCollideMeshSphere, _TBCollisionSphere) {
  // The substitute point carries only a position, and its records name the whole mesh.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    std::memcpy(centre.position, b->centre, sizeof centre.position);
    return bcCollideMeshPoint(mesh, &centre, motionMesh, motionB, startMesh, flags, out, max);
  }
  // The sphere's test names the mesh it really hit, so for a hierarchy the record keeps the
  // sub-mesh instead of the mesh passed in.
  return reversed(BCOLLTYPE_SPHERE, mesh, b, motionMesh, motionB, startMesh, flags, flags, out, max, true);
}

BC_MESH_TEST(bcCollideMeshPlane, _TBCollisionPlane) {
  if (max <= 0) return 0;
  const float* start = startMesh ? startMesh : bIdentityVector;
  // Cleared first because the loop below only adds bits to it.
  out[0].started = 0;
  float n[4] = {b->normal[0], b->normal[1], b->normal[2], 1.0f}, d = b->d, from[4], motion[4];
  std::memcpy(from, start, sizeof from);
  if (motionMesh) std::memcpy(motion, motionMesh, sizeof motion);
  if (placed(mesh)) {
    // A plane cannot go through the matrix as normal and distance, so one of its points is carried
    // over and d measured again. Plane y = 1 against an unrotated mesh at (0, 5, 0): point (0, 1,
    // 0) becomes (0, -4, 0) and d becomes -4. The point n * d lies on the plane only for a normal
    // of unit length.
    const float onPlane[4] = {n[0] * d, n[1] * d, n[2] * d, 1.0f};
    float p[4];
    bmVanillaMatMultiply33Vector2(n, mesh->inverse, b->normal);
    bmVanillaMatMultiplyVector2(p, mesh->inverse, onPlane);
    d = dot3(p, n);
    if (motionMesh) bmVanillaMatMultiply33Vector2(motion, mesh->inverse, motionMesh);
    bmVanillaMatMultiplyVectorWithW(mesh->inverse, from);
  }
  n[3] = motion[3] = 1.0f;
  int count = 0;
  float nearest = 0.0f;
  unsigned nearestAt = 0;
  for (unsigned v = 0; v < mesh->vertexCount; ++v) {
    const float* at = mesh->vertices[v];
    const float c = dot3(n, at);
    // On or behind the plane counts as inside. With d = 0 a vertex at c = -0.3 gives depth 0.3,
    // and one at c = 0 gives depth 0.
    if (c <= d) {
      if (motionMesh || motionB) {
        out[0].started |= BCOLL_STARTED;
        // With this flag the caller learns only that the shapes overlap at the start: one record
        // is returned with just its started bits written.
        if (flags & BCOLLFLAG_STOPATSTART) return 1;
      }
      _TBCollision& r = out[count];
      if (flags & BCOLLFLAG_POINT) {
        std::memcpy(r.point, at, 12);
        r.point[3] = 1.0f;
      }
      if (flags & BCOLLFLAG_TIME) r.time = 0.0f;
      if (flags & BCOLLFLAG_NORMAL) std::memcpy(r.normal, n, sizeof r.normal);
      if (flags & BCOLLFLAG_POSITION) std::memcpy(r.positionA, from, sizeof r.positionA);
      if (flags & BCOLLFLAG_DEPTH) r.depth = d - c;
      markA(r, mesh, flags);
      if (++count == max) break;
    } else if (count == 0 && (v == 0 || c < nearest)) {
      // The nearest vertex matters only for the sweep, which runs when no vertex is inside, so
      // tracking ends with the first contact.
      nearest = c;
      nearestAt = v;
    }
  }
  if (count == 0 && motionMesh && !motionB && mesh->vertexCount) {
    // Here nearest > d, so passing this check makes w negative and the division below cannot hit
    // zero. With d = 0, nearest = 2 and w = -4 the contact comes at t = 0.5; w = -1 falls short
    // and returns 0.
    const float w = dot3(motion, n);
    if (w > d - nearest) return 0;
    _TBCollision& r = out[0];
    const float t = (flags & (BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_POSITION)) ? (d - nearest) / w : 0.0f;
    if (flags & (BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_POSITION)) r.time = t;
    if (flags & BCOLLFLAG_NORMAL) std::memcpy(r.normal, n, sizeof r.normal);
    for (int k = 0; k < 3; ++k) {
      if (flags & BCOLLFLAG_POINT) r.point[k] = mesh->vertices[nearestAt][k] + motion[k] * t;
      if (flags & BCOLLFLAG_POSITION) r.positionA[k] = from[k] + motion[k] * t;
    }
    if (flags & BCOLLFLAG_POINT) r.point[3] = 1.0f;
    if (flags & BCOLLFLAG_DEPTH) r.depth = 0.0f;
    markA(r, mesh, flags);
    count = 1;
  }
  // Everything above was written in mesh space, the normal included, so one conversion at the end
  // serves both kinds of record.
  toWorld(mesh, flags, out, count);
  return count;
}

BC_MESH_TEST(bcCollideMeshMesh, _TBCollisionMesh) {
  const float* start = startMesh ? startMesh : bIdentityVector;
  if ((mesh->flags & BCOLLMESH_CONVEX) && (b->flags & BCOLLMESH_CONVEX))
    return bcCollideMeshMeshConvex(mesh, b, motionMesh, motionB, start, flags, out, max);
  // Unless both meshes are convex, A must be a cell grid; other combinations report no contact.
  if (mesh->kind != BCOLLMESH_CELLGRID ||
      (b->kind != BCOLLMESH_CELLGRID && b->kind != BCOLLMESH_TREE && b->kind != BCOLLMESH_HIERARCHY))
    return 0;
  const TBCollisionTest test = bColFuncList[BCOLLTYPE_TRIANGLE][BCOLLTYPE_MESH];
  int count = 0;
  for (unsigned i = 0; i < mesh->triangleCount && count < max; ++i) {
    _TBCollisionTriangle t;
    bcCollisionMeshTriangleGetInfo(mesh, i, &t, nullptr, nullptr, BCOLLSPACE_WORLD);
    // Each triangle writes behind the earlier records and gets only the room left, so the total
    // cannot pass max.
    const int n = test(&t, b, motionMesh, motionB, start, flags, out + count, max - count);
    for (int r = count; r < count + n; ++r) {
      // Both links are overwritten, so B is named as the mesh passed in even where the triangle's
      // test named a sub-mesh.
      out[r].a.mesh = mesh;
      out[r].b.mesh = b;
      out[r].a.triangle = uint16_t(i);
      if (flags & BCOLLFLAG_USERWORD) out[r].a.userWord = mesh->triangles[i].userWord;
    }
    count += n;
  }
  // Each call could order only its own triangle's records, so the joined list is ordered again.
  if (flags & BCOLLFLAG_DEPTH) bcOrderCollisions(out, count, 1);
  return count;
}

BC_MESH_TEST(bcCollideMeshMeshConvex, _TBCollisionMesh) {
  (void)motionMesh, (void)motionB;  // a test at rest
  if (max <= 0 || !mesh->vertexCount || !b->vertexCount) return 0;
  const float* start = startMesh ? startMesh : bIdentityVector;
  float axis[4] = {b->position[0] - mesh->position[0], b->position[1] - mesh->position[1],
                   b->position[2] - mesh->position[2], 0.0f};
  if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f) {
    // Meshes at the same position give no direction to start from, so the search begins along x.
    axis[0] = 1.0f;
  } else {
    bmVanillaVectorNorm(axis, axis);
  }
  float minA, maxA, minB = 0.0f, maxB, negated[4] = {0, 0, 0, 0}, vA[4], vB[4];
  for (int pass = 1;; ++pass) {
    const int iA = bProjectMeshOntoVector(&minA, &maxA, mesh, axis);
    for (int k = 0; k < 3; ++k) negated[k] = -axis[k];
    float lowest;
    // The largest projection on the negated axis is the negative of B's smallest on the axis
    // itself. If that lies beyond A's largest, the axis separates the meshes; equal values still
    // count as contact.
    const int iB = bProjectMeshOntoVector(&lowest, &maxB, b, negated);
    minB = -maxB;
    if (minB > maxA) return 0;
    vertexInWorld(mesh, unsigned(iA), vA);
    vertexInWorld(b, unsigned(iB), vB);
    // Ten passes without a gap count as contact. Leaving after the vertices are fetched keeps vA,
    // vB, maxA and minB from the same pass for the record.
    if (pass == 10) break;
    float d[4] = {vB[0] - vA[0], vB[1] - vA[1], vB[2] - vA[2], 0.0f};
    bmVanillaVectorNorm(d, d);
    // Turns the axis part of the way towards the line from A's extreme vertex to B's, and
    // normalises it so that projections stay distances.
    float next[4] = {0.7f * axis[0] + 0.3f * d[0], 0.7f * axis[1] + 0.3f * d[1], 0.7f * axis[2] + 0.3f * d[2], 0.0f};
    bmVanillaVectorNorm(axis, next);
  }
  _TBCollision& r = out[0];
  if (flags & BCOLLFLAG_TIME) r.time = 0.0f;
  if (flags & BCOLLFLAG_NORMAL) {
    std::memcpy(r.normal, negated, sizeof r.normal);
    r.normal[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_POSITION) std::memcpy(r.positionA, start, sizeof r.positionA);
  // With A reaching 2 along the axis and B starting at 1.5, the depth is 0.5.
  if (flags & BCOLLFLAG_DEPTH) r.depth = maxA - minB;
  // The contact point lies midway between the two extreme vertices of the last pass.
  if (flags & BCOLLFLAG_POINT) {
    for (int k = 0; k < 3; ++k) r.point[k] = (vA[k] + vB[k]) * 0.5f;
    r.point[3] = 1.0f;
  }
  markA(r, mesh, flags);
  r.b.mesh = b;
  r.b.triangle = 0;
  if (flags & BCOLLFLAG_USERWORD) r.b.userWord = userWordOf(b, 0);
  return 1;
}

int bProjectMeshOntoVector(float* outMin, float* outMax, const _TBCollisionMesh* mesh, const float* axis) {
  float direction[4] = {axis[0], axis[1], axis[2], 0.0f};
  // Turning the axis once into mesh space replaces turning each vertex. The translation is added
  // afterwards along the world axis: vertices from -1 to 1 on a mesh at x = 5 give 4 to 6 along x.
  if (mesh->flags & BCOLLMESH_ROTATED) {
    const float conjugate[4] = {-mesh->orientation[0], -mesh->orientation[1], -mesh->orientation[2],
                                mesh->orientation[3]};
    bmVanillaQuatRotateVector2(direction, conjugate, axis);
  }
  int best = 0;
  float lo = 0.0f, hi = 0.0f;
  for (unsigned v = 0; v < mesh->vertexCount; ++v) {
    const float c = dot3(mesh->vertices[v], direction);
    if (v == 0 || c < lo) lo = c;
    // The strict comparison keeps the first of several equal vertices. Without vertices the index
    // stays 0, so a caller that uses it must check vertexCount beforehand.
    if (v == 0 || c > hi) {
      hi = c;
      best = int(v);
    }
  }
  if (mesh->flags & BCOLLMESH_TRANSLATED) {
    const float shift = dot3(mesh->position, axis);
    lo += shift;
    hi += shift;
  }
  *outMin = lo;
  *outMax = hi;
  return best;
}

namespace {
const TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_POINT, bcCollideMeshPoint),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_LINE, bcCollideMeshLine),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_TRIANGLE, bcCollideMeshTriangle),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_PLANE, bcCollideMeshPlane),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_MESH, bcCollideMeshMesh),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_SPHERE, bcCollideMeshSphere),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_AABOX, bcCollideMeshAABox),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_BOX, bcCollideMeshBox),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_AACYLINDER, bcCollideMeshAACylinder),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_CYLINDER, bcCollideMeshCylinder),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_AACONE, bcCollideMeshAACone),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_CONE, bcCollideMeshCone),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_AACAPSULE, bcCollideMeshAACapsule),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_CAPSULE, bcCollideMeshCapsule),
};
const TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_MESH, bcMeshGetBounds, bcMeshGetStaticBounds),
};
}  // namespace

const TBCollisionFamily bcMeshTests = BC_FAMILY("mesh", kRows, kBounds);
