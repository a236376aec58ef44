// The triangle's queries, its tests against planes and boxes, the tests it
// answers the other way round, and its bounds.
#include "collision/triangle_tests.h"

#include <cmath>

#include "collision/list_tests.h"
#include "collision/point_tests.h"
#include "collision/primitive_local.h"
#include "collision/primitive_mesh.h"
#include "collision/sphere_triangle.h"

using namespace bcprim;

int bFurthestTrianglePointAlongVector(float* out, const float* direction, const _TBCollisionTriangle* triangle) {
  const float d0 = bmVanillaVectorDot(triangle->vertex[0], direction);
  const float d1 = bmVanillaVectorDot(triangle->vertex[1], direction);
  const float d2 = bmVanillaVectorDot(triangle->vertex[2], direction);
  // Callers add one to this index to get the vertex's EBTrianglePart.
  const int i = d0 > d1 ? (d2 > d0 ? 2 : 0) : (d2 > d1 ? 2 : 1);
  bmVanillaVectorCopy(out, triangle->vertex[i]);
  return i;
}

// Drops the point onto the plane and keeps that foot if it is inside; otherwise it picks one edge
// and clamps to it. The normal must have unit length for the drop to land in the plane. A point
// that ends on a vertex takes the vertex's fourth word too, so callers that need 1 there set it
// afterwards.
void bcClampPointToTriangle(const _TBCollisionTriangle* triangle, float* point) {
  const float* v0 = triangle->vertex[0];
  const float* n = triangle->normal;
  float rel[4], inPlane[4];
  bmVanillaVectorSub(rel, point, v0);
  bmVanillaVectorCMulAdd(rel, n, -bmVanillaVectorDot(rel, n));
  bmVanillaVectorAdd(inPlane, v0, rel);
  Barycentric q;
  if (!ProjectOntoTriangle(triangle, inPlane, &q)) return;
  if (q.inside) {
    Copy3(point, inPlane);
    return;
  }
  int s0 = 1, s1 = 2;  // edge v1-v2 unless the coordinates point at another
  if (!q.exchanged) {
    // The coordinate a is the weight of v1, so a negative a lies beyond edge v0-v2, and a negative
    // b beyond v0-v1. When both are negative, the exchanged flag decides which is looked at first.
    if (q.a < 0.0f) s0 = 0, s1 = 2;
    else if (q.b < 0.0f) s0 = 0, s1 = 1;
  } else {
    if (q.b < 0.0f) s0 = 0, s1 = 1;
    else if (q.a < 0.0f) s0 = 0, s1 = 2;
  }
  const float* a = triangle->vertex[s0];
  const float* b = triangle->vertex[s1];
  float e[4], ap[4];
  bmVanillaVectorSub(e, b, a);
  // The original point will do here: its offset from the plane is at right angles to the edge and
  // drops out of the dot product.
  bmVanillaVectorSub(ap, point, a);
  const float ee = bmVanillaVectorSquaredLen(e);
  // A fraction along the edge: e = (4, 0, 0) and ap = (1, 3, 0) give 4 / 16 = 0.25. An edge of no
  // length takes t = 0, which yields its first vertex.
  const float t = ee == 0.0f ? 0.0f : bmVanillaVectorDot(ap, e) / ee;
  if (t < 0.0f) bmVanillaVectorCopy(point, a);
  else if (t > 1.0f) bmVanillaVectorCopy(point, b);
  else bmVanillaVectorCMulAdd(point, e, t, a);
}

// Looks first for vertices already on or below the plane and sweeps only if there are none. The
// record is written before count is compared with max, so max must be at least 1.
int bcCollideTrianglePlane(const _TBCollisionTriangle* a, const _TBCollisionPlane* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (!startA) startA = a->vertex[0];
  out->started = 0;
  const bool moving = motionA || motionB;
  const float* n = b->normal;
  const float d = b->d;
  float di[3];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    di[i] = bmVanillaVectorDot(a->vertex[i], n);
    if (di[i] > d) continue;
    _TBCollision& r = out[count];
    r.started = 0;
    // Once MarkStarted answers true, the first touching vertex settles the result and the others
    // are not looked at.
    if (MarkStarted(moving, flags, &r)) return 1;
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(r.point, a->vertex[i]);
    if (flags & BCOLLFLAG_TIME) r.time = 0.0f;
    if (flags & BCOLLFLAG_NORMAL) Set3W(r.normal, n);
    if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(r.positionA, startA);
    if (flags & BCOLLFLAG_DEPTH) r.depth = d - di[i];
    if (++count == max) return count;
  }
  if (!moving || count) return count;
  // This also applies when A moves as well.
  if (motionB) return 0;  // a moving plane is not swept
  // All three vertices are above the plane here, so the lowest is the first to arrive. On a tie
  // the later index is taken and just that one vertex is reported.
  const int k = di[0] < di[1] ? (di[0] < di[2] ? 0 : 2) : (di[1] < di[2] ? 1 : 2);
  const float vn = bmVanillaVectorDot(motionA, n);
  // The right side is negative, so this rejects motion that is level, away from the plane or too
  // short, and the division below cannot meet a zero. With the vertex 3 above the plane, vn = -6
  // gives t = 0.5, while vn = -2 falls short.
  if (vn > d - di[k]) return 0;
  const float t = (d - di[k]) / vn;
  // Time is written for point and position requests too, even if the caller did not ask for it.
  if (flags & (BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_POSITION)) out->time = t;
  if (flags & BCOLLFLAG_NORMAL) Set3W(out->normal, n);
  if (flags & BCOLLFLAG_POINT) {
    bmVanillaVectorCMulAdd(out->point, motionA, t, a->vertex[k]);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCMulAdd(out->positionA, motionA, t, startA);
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  return 1;
}

int bcCollidePlaneTriangle(const _TBCollisionPlane* a, const _TBCollisionTriangle* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // With no startA, the reference position is the triangle's first vertex, although the plane is
  // A.
  const int n = ReversedPair(Untyped<bcCollideTrianglePlane>, a, b, motionA, motionB, startA ? startA : b->vertex[0],
                             flags, out, max, false);
  for (int i = 0; i < n; ++i) {
    out[i].b.part = out[i].a.part;
    out[i].a.part = BTRIPART_OTHER;
  }
  return n;
}

namespace {

// The triangle's part, found as B of the reverse test, moves to A's reference.
int Reversed(TBCollisionTest reverse, const _TBCollisionTriangle* a, const void* b, const float* motionA,
             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // The fallback to v0 is settled here, where a is still known to be a triangle; the reverse test
  // sees it as its B.
  const int n =
      ReversedPair(reverse, a, b, motionA, motionB, startA ? startA : a->vertex[0], flags, out, max, false);
  for (int i = 0; i < n; ++i) {
    // The part has to be read from b before b is overwritten on the next line.
    out[i].a.part = out[i].b.part;
    out[i].b.part = BTRIPART_OTHER;
  }
  return n;
}

// The table is read at each call, so the slot must hold a test by the time a pair is tested.
TBCollisionTest AgainstTriangle(int typeA) { return bColFuncList[typeA][BCOLLTYPE_TRIANGLE]; }

}  // namespace

int bcCollideTrianglePoint(const _TBCollisionTriangle* a, const _TBCollisionPoint* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Reversed(Untyped<bcCollidePointTriangle>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideTriangleLine(const _TBCollisionTriangle* a, const _TBCollisionLine* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Reversed(AgainstTriangle(BCOLLTYPE_LINE), a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideTriangleSphere(const _TBCollisionTriangle* a, const _TBCollisionSphere* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    // That call already goes through Reversed and its result is returned as it is; a second pass
    // would replace the triangle's part with BTRIPART_OTHER.
    return bcCollideTrianglePoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Reversed(Untyped<bcCollideSphereTriangle>, a, b, motionA, motionB, startA, flags, out, max);
}

// The table index typeB must match the type B: Reversed takes b as an untyped pointer, so the
// compiler cannot catch a mismatch.
#define BC_TRIANGLE_REVERSED(name, B, typeB)                                                                     \
  int name(const _TBCollisionTriangle* a, const B* b, const float* motionA, const float* motionB,             \
           const float* startA, int flags, _TBCollision* out, int max) {                                     \
    return Reversed(AgainstTriangle(typeB), a, b, motionA, motionB, startA, flags, out, max);                 \
  }
BC_TRIANGLE_REVERSED(bcCollideTriangleAACylinder, _TBCollisionAACylinder, BCOLLTYPE_AACYLINDER)
BC_TRIANGLE_REVERSED(bcCollideTriangleCylinder, _TBCollisionCylinder, BCOLLTYPE_CYLINDER)
BC_TRIANGLE_REVERSED(bcCollideTriangleAACone, _TBCollisionAACone, BCOLLTYPE_AACONE)
BC_TRIANGLE_REVERSED(bcCollideTriangleCone, _TBCollisionCone, BCOLLTYPE_CONE)
BC_TRIANGLE_REVERSED(bcCollideTriangleAACapsule, _TBCollisionAACapsule, BCOLLTYPE_AACAPSULE)
BC_TRIANGLE_REVERSED(bcCollideTriangleCapsule, _TBCollisionCapsule, BCOLLTYPE_CAPSULE)
#undef BC_TRIANGLE_REVERSED

int bcCollideTriangleBox(const _TBCollisionTriangle* a, const _TBCollisionBox* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // Settled before the triangle is turned, so that positionA is reported in world space.
  if (!startA) startA = a->vertex[0];
  const float* o = b->centre;
  const float* h = b->halfExtents;
  _TBCollisionAABox box;
  // The box keeps its world centre and only its rotation is removed, which is why points are
  // turned about o and not about the origin.
  for (int k = 0; k < 3; ++k) {
    box.min[k] = o[k] - h[k];
    box.max[k] = o[k] + h[k];
  }
  box.min[3] = box.max[3] = 1.0f;
  float m[4][4];
  bmVanillaQuatInvToMatrix33(m, b->orientation);
  _TBCollisionTriangle local;
  for (int i = 0; i < 3; ++i) {
    TurnAbout(local.vertex[i], m, a->vertex[i], o);
    local.vertex[i][3] = a->vertex[i][3];
  }
  Turn(local.normal, m, a->normal);
  local.normal[3] = a->normal[3];
  // The box wholly on one side of the triangle's plane, where they start.
  const float* ln = local.normal;
  const float rad = std::fabs(h[0] * ln[0]) + std::fabs(h[1] * ln[1]) + std::fabs(h[2] * ln[2]);
  float toCentre[4];
  bmVanillaVectorSub(toCentre, o, local.vertex[0]);
  const float s = bmVanillaVectorDot(toCentre, ln);
  // The centre's signed distance s is compared with the box's reach rad along the normal: s = 1.5
  // with rad = 1 leaves a gap of 0.5 and ends the test. Touching goes on to the full test.
  if (s + rad < 0.0f || s - rad > 0.0f) return 0;
  // With no start given, this call reports the turned triangle's v0 as the position; the loop
  // below puts startA in its place.
  const int n = bcCollideTriangleAABox(&local, &box, nullptr, nullptr, nullptr, flags, out, max);
  // Reuses m for the way back to world space, so nothing may be turned into the box's frame after
  // this. Depth needs no such step, as a rotation keeps lengths.
  bmVanillaQuatToMatrix33(m, b->orientation);
  for (int i = 0; i < n; ++i) {
    _TBCollision& r = out[i];
    if (MarkStarted(motionA || motionB, flags, &r)) return 1;
    // Input and output are the same array here and for the normal, so both helpers must read a
    // vector fully before they write it. The normal is a direction and is turned without the
    // pivot.
    if (flags & BCOLLFLAG_POINT) TurnAbout(r.point, m, r.point, o);
    if (flags & BCOLLFLAG_TIME) r.time = 0.0f;
    if (flags & BCOLLFLAG_NORMAL) Turn(r.normal, m, r.normal);
    if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(r.positionA, startA);
  }
  return n;
}

void bcTriangleGetStaticBounds(const _TBCollisionTriangle* triangle, _TBCollisionAABox* out) {
  // Starting both corners at v0 keeps min <= max throughout, so a value below min cannot also be
  // above max and the else is enough.
  bmVanillaVectorCopy(out->min, triangle->vertex[0]);
  bmVanillaVectorCopy(out->max, triangle->vertex[0]);
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i < 3; ++i) {
      const float v = triangle->vertex[i][k];
      if (v < out->min[k]) out->min[k] = v;
      else if (v > out->max[k]) out->max[k] = v;
    }
}

void bcTriangleGetBounds(const _TBCollisionTriangle* triangle, _TBCollisionAABox* out, const float* motionA,
                         const float*, const float*) {
  // The static box must be filled first, because the motion step extends what is already in out.
  bcTriangleGetStaticBounds(triangle, out);
  bcExtendBoundsByMotion(out, motionA);
}

namespace {

// Of these pairs only the plane is listed in both orders. The aligned box and triangle-triangle
// pairs have tables of their own.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_PLANE, bcCollideTrianglePlane),
    BC_PAIR(BCOLLTYPE_PLANE, BCOLLTYPE_TRIANGLE, bcCollidePlaneTriangle),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_POINT, bcCollideTrianglePoint),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_LINE, bcCollideTriangleLine),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_SPHERE, bcCollideTriangleSphere),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_AACYLINDER, bcCollideTriangleAACylinder),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_CYLINDER, bcCollideTriangleCylinder),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_AACONE, bcCollideTriangleAACone),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_CONE, bcCollideTriangleCone),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_AACAPSULE, bcCollideTriangleAACapsule),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_CAPSULE, bcCollideTriangleCapsule),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_BOX, bcCollideTriangleBox),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_MESH, bcCollideTriangleMesh),
};
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_TRIANGLE, bcTriangleGetBounds, bcTriangleGetStaticBounds),
};

}  // namespace

const TBCollisionFamily bcTriangleTests = BC_FAMILY("triangle", kRows, kBounds);
