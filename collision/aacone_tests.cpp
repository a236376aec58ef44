// The upright cone's pair tests, its bounds and its mesh test. Against
// cylinders and capsules the cone is its bounding cylinder
// (collision/cone_as_cylinder.cpp).
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "collision/sphere_solids.h"

using namespace bcsolid;

// The solid side is where the dot with the normal is below d, so a cone wholly beneath the plane
// also hits. Only the low end of its span along the normal counts: with an upward normal, d 2 and
// a lowest level of 1.5, the depth is 0.5.
int bcCollideAAConePlane(const _TBCollisionAACone* a, const _TBCollisionPlane* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const float* n = b->normal;
  float lo = 0.0f, hi = 0.0f;
  ProjectAACone(a->position, a->radius, a->height, n, &lo, &hi);
  // Exact touching is a miss. Written as a negated less-than, the check also turns a NaN into a
  // miss.
  if (!(lo < b->d)) return 0;
  if (Mark(motionA, motionB, flags, out)) return 1;
  if (flags & BCOLLFLAG_POINT) {
    // The farthest point against the normal is the deepest one, where the span has its low end, so
    // point and depth describe the same spot.
    const float away[4] = {-n[0], -n[1], -n[2], 0.0f};
    AAConeSupport(out->point, a->position, a->radius, a->height, away);
  }
  if (flags & BCOLLFLAG_NORMAL) Set3W(out->normal, n);
  if (flags & BCOLLFLAG_DEPTH) out->depth = b->d - lo;
  AtRest(flags, startA, out);
  return 1;
}

// The tag kUprightCone is what tells UprightTriangle which upright shape the position, radius and
// height describe. The motions are not used.
int bcCollideAAConeTriangle(const _TBCollisionAACone* a, const _TBCollisionTriangle* b, const float*, const float*,
                            const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  return UprightTriangle({a->position, a->radius, a->height, kUprightCone}, b, startA ? startA : a->position, flags, out);
}

// UprightPair gets positions, radii and heights but no shape tag, just as in the upright cylinder
// pair, so equal numbers give equal answers for cones and for cylinders.
int bcCollideAAConeAACone(const _TBCollisionAACone* a, const _TBCollisionAACone* b, const float*, const float*,
                          const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  return UprightPair(a->position, a->radius, a->height, b->position, b->radius, b->height,
                     startA ? startA : a->position, flags, out);
}

// b is described as an AxisShape because it may lean any way, while a needs no orientation. The
// test ignores both motions.
int bcCollideAAConeCone(const _TBCollisionAACone* a, const _TBCollisionCone* b, const float*, const float*,
                        const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  const AxisShape shape{AxisShape::kCone, b->position, b->orientation, b->radius, b->height};
  return UprightAgainstAxis({a->position, a->radius, a->height, kUprightCone}, shape, startA ? startA : a->position, flags,
                            out);
}

// Goes through an oriented twin of the cone; the start is still taken from a, so it does not
// depend on the local copy.
int bcCollideAAConeAABox(const _TBCollisionAACone* a, const _TBCollisionAABox* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const auto twin = Twin<_TBCollisionAACone, _TBCollisionCone>(a);
  return bcCollideConeAABox(&twin, b, motionA, motionB, startA ? startA : a->position, flags, out, max);
}

// Seen from the box's frame the cone may lean, so the oriented cone's test against an axis-aligned
// box is the one applied. A null startA is passed on as null.
int bcCollideAAConeBox(const _TBCollisionAACone* a, const _TBCollisionBox* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return InBoxFrame<_TBCollisionCone>(bcCollideConeAABox, a, nullptr, b, true, motionA, motionB, startA, flags, out,
                                      max);
}

int bcCollideAAConePoint(const _TBCollisionAACone* a, const _TBCollisionPoint* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollidePointAACone>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideAAConeLine(const _TBCollisionAACone* a, const _TBCollisionLine* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideLineAACone>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideAAConeSphere(const _TBCollisionAACone* a, const _TBCollisionSphere* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // Below this size the sphere's radius is ignored and only its centre is tested, through the
  // point test of this same file.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideAAConePoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Forward(bcprim::Untyped<bcCollideSphereAACone>, a, b, motionA, motionB, startA, flags, out, max);
}

// The cone starts at the level of position, so the radius widens x and z only. Position (0, 1, 0),
// radius 2 and height 3 give (-2, 1, -2) to (2, 4, 2).
void bcAAConeGetStaticBounds(const _TBCollisionAACone* cone, _TBCollisionAABox* out) {
  const float* p = cone->position;
  const float r = cone->radius;
  bmVanillaVectorSet(out->min, p[0] - r, p[1], p[2] - r, 1.0f);
  bmVanillaVectorSet(out->max, p[0] + r, p[1] + cone->height, p[2] + r, 1.0f);
}

// The static box has to be filled first, since the motion is added onto it. Each axis grows on one
// side only, and the last two parameters are unused.
void bcAAConeGetBounds(const _TBCollisionAACone* cone, _TBCollisionAABox* out, const float* motion, const float*,
                       const float*) {
  bcAAConeGetStaticBounds(cone, out);
  if (!motion) return;
  for (int k = 0; k < 3; ++k) {
    if (motion[k] >= 0.0f) out->max[k] += motion[k];
    else out->min[k] += motion[k];
  }
}

namespace {

// Pairs the cone's tag with helpers that move it, twin it and test the twin by bcCollideConeMesh.
// The unnamed namespace lets each shape's file have its own kMesh.
const TBShapeMeshProcedure kMesh{BCOLLTYPE_AACONE, UprightMoved<_TBCollisionAACone>,
                                 TwinAgainstMesh<_TBCollisionAACone, _TBCollisionCone, bcCollideConeMesh>,
                                 OrientedTwin<_TBCollisionAACone, _TBCollisionCone>, bCollideVoidConeCellBasedMesh};

}  // namespace

int bcCollideAAConeMesh(const _TBCollisionAACone* a, const _TBCollisionMesh* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMesh(kMesh, a, b, motionA, motionB, startA, flags, out, max);
}

namespace {

constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_PLANE, bcCollideAAConePlane),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_POINT, bcCollideAAConePoint),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_LINE, bcCollideAAConeLine),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_TRIANGLE, bcCollideAAConeTriangle),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_SPHERE, bcCollideAAConeSphere),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_AABOX, bcCollideAAConeAABox),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_BOX, bcCollideAAConeBox),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_AACONE, bcCollideAAConeAACone),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_CONE, bcCollideAAConeCone),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_MESH, bcCollideAAConeMesh),
};
// The moving bounds come before the static ones; the two functions have different parameters and
// are not interchangeable.
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_AACONE, bcAAConeGetBounds, bcAAConeGetStaticBounds),
};

}  // namespace

const TBCollisionFamily bcAAConeTests = BC_FAMILY("aacone", kRows, kBounds);
