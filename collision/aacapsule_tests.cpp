// The upright capsule's pair tests, its bounds and its mesh test. Against
// cones the cone is its bounding cylinder (collision/cone_as_cylinder.cpp).
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "collision/sphere_solids.h"

using namespace bcsolid;

// Rebuilds the capsule as an oriented one and hands it to the general capsule test, which is also
// given max. A null startA becomes the position of the caller's shape, not of the local twin.
int bcCollideAACapsulePlane(const _TBCollisionAACapsule* a, const _TBCollisionPlane* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const auto twin = Twin<_TBCollisionAACapsule, _TBCollisionCapsule>(a);
  return bcCollideCapsulePlane(&twin, b, motionA, motionB, startA ? startA : a->position, flags, out, max);
}

// Both motions are unnamed and play no part: the shapes are tested where they stand.
// UprightTriangle is not told max, so the guard here is what keeps a caller without room from
// getting a contact.
int bcCollideAACapsuleTriangle(const _TBCollisionAACapsule* a, const _TBCollisionTriangle* b, const float*,
                               const float*, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  return UprightTriangle({a->position, a->radius, a->height, kUprightCapsule}, b, startA ? startA : a->position,
                         flags, out);
}

// Tries the core segment against the box first and turns to closest points only when that finds
// nothing. The first way can return several contacts, the second at most one.
int bcCollideAACapsuleAABox(const _TBCollisionAACapsule* a, const _TBCollisionAABox* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const float* p = a->position;
  // position is the lower end of the core, not the lowest point of the capsule: the round caps
  // reach r below it and r above top.
  const float r = a->radius, top = p[1] + a->height;
  _TBCollisionLine core;
  bmVanillaVectorCopy(core.start, p);
  bmVanillaVectorSet(core.end, p[0], top, p[2], 1.0f);
  const int n = bcCollideLineAABox(&core, b, motionA, motionB, startA, flags, out, max);
  if (n > 0) {
    // Every face the core crosses is reached by the radius as well, not only the first.
    if (flags & BCOLLFLAG_DEPTH)
      for (int i = 0; i < n; ++i) out[i].depth += r;
    return n;
  }
  // The core misses every face: the closest points of the core and the box, which is the nearest edge when an
  // edge is nearest and otherwise a face (a capsule resting on a box) or a corner.
  float onCore[4] = {p[0], p[1], p[2], 1.0f}, onBox[4];
  // The core is vertical, so only the height is open. Below the box its upper end is nearest,
  // above it the lower end already stored; otherwise all shared heights are equally near and the
  // middle is taken. A core from 2 to 6 against a box from 0 to 5 gives 3.5.
  if (top < b->min[1]) onCore[1] = top;
  else if (p[1] <= b->max[1]) onCore[1] = 0.5f * (std::fmax(p[1], b->min[1]) + std::fmin(top, b->max[1]));
  for (int k = 0; k < 3; ++k) onBox[k] = std::fmin(std::fmax(onCore[k], b->min[k]), b->max[k]);
  onBox[3] = 1.0f;
  float d[4], normal[4] = {0, 0, 0, 1}, point[4];
  bmVanillaVectorSub(d, onCore, onBox);
  const float dist = std::sqrt(bmVanillaVectorSquaredLen(d));
  float depth;
  if (dist > 0.0f) {
    // Exact touching still counts, with depth zero. With r 1 and a gap of 0.4 the depth is 0.6,
    // and the contact sits halfway across the gap.
    if (dist > r) return 0;
    NormalOut(normal, d, flags);
    for (int k = 0; k < 3; ++k) point[k] = 0.5f * (onCore[k] + onBox[k]);
    depth = r - dist;
  } else {
    // The core wholly inside the box: out through the nearest face.
    const float pen[6] = {onCore[0] - b->min[0], b->max[0] - onCore[0], top - b->min[1],
                          b->max[1] - p[1],      onCore[2] - b->min[2], b->max[2] - onCore[2]};
    // Entries come in pairs per axis, min side first, so best / 2 is the axis and an odd best
    // means the max face. The vertical entries measure from the far end of the core, as all of it
    // has to leave. In a box from 0 to 10 on each axis, a core at x 3, z 5 from y 2 to 6 gives 3,
    // 7, 6, 8, 5, 5: out through min x. A tie keeps the earlier face.
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (pen[i] < pen[best]) best = i;
    normal[best / 2] = best % 2 ? 1.0f : -1.0f;
    bmVanillaVectorCopy(point, onCore);
    point[best / 2] = best % 2 ? b->max[best / 2] : b->min[best / 2];
    // The core reaching the face is not enough; the rounded surface has to clear it too.
    depth = r + pen[best];
  }
  point[3] = 1.0f;
  // Reached only once the overlap is certain. When Mark returns true the contact is counted, but
  // this function writes no point, normal or depth.
  if (Mark(motionA, motionB, flags, out)) return 1;
  if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, point);
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = depth;
  AtRest(flags, startA, out);
  return 1;
}

// In the box's frame the capsule need not stay upright, so the test used there is the oriented
// capsule's.
int bcCollideAACapsuleBox(const _TBCollisionAACapsule* a, const _TBCollisionBox* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return InBoxFrame<_TBCollisionCapsule>(bcCollideCapsuleAABox, a, nullptr, b, false, motionA, motionB, startA, flags,
                                         out, max);
}

// Two capsules overlap when their cores come within the sum of the radii, so only the core ends
// are worked out here.
int bcCollideAACapsuleAACapsule(const _TBCollisionAACapsule* a, const _TBCollisionAACapsule* b,
                                const float* motionA, const float* motionB, const float* startA, int flags,
                                _TBCollision* out, int max) {
  if (max <= 0) return 0;
  const float topA[4] = {a->position[0], a->position[1] + a->height, a->position[2], 1.0f};
  const float topB[4] = {b->position[0], b->position[1] + b->height, b->position[2], 1.0f};
  return CoresTouch(a->position, topA, a->radius, b->position, topB, b->radius, motionA, motionB,
                    startA ? startA : a->position, flags, out);
}

int bcCollideAACapsuleCapsule(const _TBCollisionAACapsule* a, const _TBCollisionCapsule* b, const float* motionA,
                              const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  const float topA[4] = {a->position[0], a->position[1] + a->height, a->position[2], 1.0f};
  float u[4], topB[4];
  AxisOf(u, b->orientation);
  // The far end of b lies height along its own axis from position; w is then set to 1 whatever
  // this call left there.
  bmVanillaVectorCMulAdd(topB, u, b->height, b->position);
  topB[3] = 1.0f;
  return CoresTouch(a->position, topA, a->radius, b->position, topB, b->radius, motionA, motionB,
                    startA ? startA : a->position, flags, out);
}

int bcCollideAACapsulePoint(const _TBCollisionAACapsule* a, const _TBCollisionPoint* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollidePointAACapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideAACapsuleLine(const _TBCollisionAACapsule* a, const _TBCollisionLine* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideLineAACapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideAACapsuleSphere(const _TBCollisionAACapsule* a, const _TBCollisionSphere* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // A sphere this small is tested as a bare point at its centre and its radius is dropped. One of
  // exactly bcMinimumSize still takes the sphere test.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideAACapsulePoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Forward(bcprim::Untyped<bcCollideSphereAACapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

// The geometry lives in the cylinder-first test, which leaves both motions unnamed; changes to
// this pair belong there.
int bcCollideAACapsuleAACylinder(const _TBCollisionAACapsule* a, const _TBCollisionAACylinder* b,
                                 const float* motionA, const float* motionB, const float* startA, int flags,
                                 _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideAACylinderAACapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideAACapsuleCylinder(const _TBCollisionAACapsule* a, const _TBCollisionCylinder* b, const float* motionA,
                               const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideCylinderAACapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

// The caps add r at both ends of the height: position y 2, height 4 and radius 1 span 1 to 7.
void bcAACapsuleGetStaticBounds(const _TBCollisionAACapsule* capsule, _TBCollisionAABox* out) {
  const float* p = capsule->position;
  const float r = capsule->radius;
  bmVanillaVectorSet(out->min, p[0] - r, p[1] - r, p[2] - r, 1.0f);
  bmVanillaVectorSet(out->max, p[0] + r, p[1] + capsule->height + r, p[2] + r, 1.0f);
}

// Covers the whole move by stretching the resting box only on the side the motion points to: a
// motion of -3 in x lowers min x by 3 and leaves max x alone. Null motion means the resting box.
void bcAACapsuleGetBounds(const _TBCollisionAACapsule* capsule, _TBCollisionAABox* out, const float* motion,
                          const float*, const float*) {
  bcAACapsuleGetStaticBounds(capsule, out);
  if (!motion) return;
  for (int k = 0; k < 3; ++k) {
    if (motion[k] >= 0.0f) out->max[k] += motion[k];
    else out->min[k] += motion[k];
  }
}

namespace {

// What the shared mesh routine needs to know about this shape. The twin entries let the oriented
// capsule's mesh test do the work. The values are matched by position, so their order is fixed by
// TBShapeMeshProcedure.
const TBShapeMeshProcedure kMesh{BCOLLTYPE_AACAPSULE, UprightMoved<_TBCollisionAACapsule>,
                                 TwinAgainstMesh<_TBCollisionAACapsule, _TBCollisionCapsule, bcCollideCapsuleMesh>,
                                 OrientedTwin<_TBCollisionAACapsule, _TBCollisionCapsule>,
                                 bCollideVoidCapsuleCellBasedMesh};

}  // namespace

int bcCollideAACapsuleMesh(const _TBCollisionAACapsule* a, const _TBCollisionMesh* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMesh(kMesh, a, b, motionA, motionB, startA, flags, out, max);
}

namespace {

// In each row the capsule is the first type, matching the argument order of the function named
// beside it.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_PLANE, bcCollideAACapsulePlane),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_POINT, bcCollideAACapsulePoint),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_LINE, bcCollideAACapsuleLine),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_TRIANGLE, bcCollideAACapsuleTriangle),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_SPHERE, bcCollideAACapsuleSphere),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_AABOX, bcCollideAACapsuleAABox),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_BOX, bcCollideAACapsuleBox),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_AACYLINDER, bcCollideAACapsuleAACylinder),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_CYLINDER, bcCollideAACapsuleCylinder),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_AACAPSULE, bcCollideAACapsuleAACapsule),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_CAPSULE, bcCollideAACapsuleCapsule),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_MESH, bcCollideAACapsuleMesh),
};
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_AACAPSULE, bcAACapsuleGetBounds, bcAACapsuleGetStaticBounds),
};

}  // namespace

const TBCollisionFamily bcAACapsuleTests = BC_FAMILY("aacapsule", kRows, kBounds);
