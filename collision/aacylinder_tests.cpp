// The upright cylinder's pair tests, its bounds, its mesh test and the
// closest point of a solid upright cylinder.
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "collision/sphere_solids.h"

using namespace bcsolid;

// Returns 1 when the point is in the cylinder or on its surface, and then out is the point itself,
// not a spot on the wall. The solid is a disc times a height range, so clamping the level part and
// the height separately gives the true closest point.
int bClosestAACylinderPointToPoint(float* out, const float* point, const _TBCollisionAACylinder* cylinder) {
  const float* p = cylinder->position;
  float w[3] = {point[0] - p[0], point[1] - p[1], point[2] - p[2]};
  int inside = 1;
  const float level = w[0] * w[0] + w[2] * w[2], r = cylinder->radius;
  // Compared squared, so the root is taken only outside the radius, where level is above zero and
  // the division is sound. With r 2 and an offset of 3 in x and 4 in z, k is 0.4 and the offset
  // becomes 1.2 and 1.6.
  if (level > r * r) {
    const float k = r / std::sqrt(level);
    w[0] *= k;
    w[2] *= k;
    inside = 0;
  }
  // Independent of the radius step: a point both too far out and too high is pulled to the top
  // rim.
  if (w[1] < 0.0f) {
    w[1] = 0.0f;
    inside = 0;
  } else if (w[1] > cylinder->height) {
    w[1] = cylinder->height;
    inside = 0;
  }
  // All reading of point is done by now, so out may be the same array.
  for (int k = 0; k < 3; ++k) out[k] = p[k] + w[k];
  out[3] = 1.0f;
  return inside;
}

// Works from the cylinder's span along the plane normal, and whatever is below d is solid. For
// normal (0.6, 0.8, 0), d 1 and a cylinder at the origin with radius 1 and height 2, lo is -0.6,
// the depth 1.6 and the contact (-1, 0, 0).
int bcCollideAACylinderPlane(const _TBCollisionAACylinder* a, const _TBCollisionPlane* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const float* n = b->normal;
  float lo = 0.0f, hi = 0.0f;
  ProjectAACylinder(a->position, a->radius, a->height, n, &lo, &hi);
  if (!(lo < b->d)) return 0;
  // Asked after the miss check, so a true result still stands for a real overlap; the details
  // below are then skipped.
  if (Mark(motionA, motionB, flags, out)) return 1;
  if (flags & BCOLLFLAG_POINT) {
    const float away[4] = {-n[0], -n[1], -n[2], 0.0f};
    AACylinderSupport(out->point, a->position, a->radius, a->height, away);
  }
  if (flags & BCOLLFLAG_NORMAL) Set3W(out->normal, n);
  if (flags & BCOLLFLAG_DEPTH) out->depth = b->d - lo;
  AtRest(flags, startA, out);
  return 1;
}

int bcCollideAACylinderTriangle(const _TBCollisionAACylinder* a, const _TBCollisionTriangle* b, const float*,
                                const float*, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  return UprightTriangle({a->position, a->radius, a->height, kUprightCylinder}, b, startA ? startA : a->position, flags, out);
}

// Neither motion is used, and max serves only as a check that there is room for a contact.
int bcCollideAACylinderAACylinder(const _TBCollisionAACylinder* a, const _TBCollisionAACylinder* b, const float*,
                                  const float*, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  return UprightPair(a->position, a->radius, a->height, b->position, b->radius, b->height,
                     startA ? startA : a->position, flags, out);
}

int bcCollideAACylinderCylinder(const _TBCollisionAACylinder* a, const _TBCollisionCylinder* b, const float*,
                                const float*, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  const AxisShape shape{AxisShape::kCylinder, b->position, b->orientation, b->radius, b->height};
  return UprightAgainstAxis({a->position, a->radius, a->height, kUprightCylinder}, shape, startA ? startA : a->position, flags,
                            out);
}

// The same path as for the oriented cylinder; only the kind stored in the AxisShape differs.
int bcCollideAACylinderCapsule(const _TBCollisionAACylinder* a, const _TBCollisionCapsule* b, const float*,
                               const float*, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  const AxisShape shape{AxisShape::kCapsule, b->position, b->orientation, b->radius, b->height};
  return UprightAgainstAxis({a->position, a->radius, a->height, kUprightCylinder}, shape, startA ? startA : a->position, flags,
                            out);
}

// A separating axis test at rest: the vertical, then the level line between the two axes, then, if
// the capsule's core is wholly above or below the cylinder, a slanted axis towards the nearer cap.
// One axis with a gap ends it with 0. The capsule-first test forwards here.
int bcCollideAACylinderAACapsule(const _TBCollisionAACylinder* a, const _TBCollisionAACapsule* b, const float*,
                                 const float*, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const float* pA = a->position;
  const float* pB = b->position;
  const float rA = a->radius, hA = a->height, rB = b->radius, hB = b->height;
  Sat sat;
  bool apart;
  const float up[4] = {0, 1, 0, 0};
  // The caps lengthen the capsule's span by rB at both ends. A cylinder from 0 to 2 and a capsule
  // with position y 2.5 and radius 1 share 1.5 to 2.
  sat.Axis(up, pA[1], pA[1] + hA, pB[1] - rB, pB[1] + hB + rB, &apart);
  if (apart) return 0;
  float level[4] = {pB[0] - pA[0], 0.0f, pB[2] - pA[2], 0.0f}, n[4];
  // With both shapes on one vertical line there is no level direction to normalise, so x stands
  // in. The shared centre cancels out, which is why the spans run around zero.
  if (level[0] == 0.0f && level[2] == 0.0f) {
    bmVanillaVectorSet(n, 1.0f, 0.0f, 0.0f, 0.0f);
    sat.Axis(n, -rA, rA, -rB, rB, &apart);
  } else {
    // n points from the cylinder to the capsule and has no height, so the spans are the two
    // centres widened by the radii.
    bmVanillaVectorNorm(n, level);
    const float ca = Dot(pA, n), cb = Dot(pB, n);
    sat.Axis(n, ca - rA, ca + rA, cb - rB, cb + rB, &apart);
  }
  if (apart) return 0;
  float point[4] = {0, 0, 0, 1};
  // Here only a cap can reach the cylinder, past its top or bottom, and the two earlier axes can
  // both overlap while the shapes are still apart near the rim.
  if (pA[1] > pB[1] + hB || pB[1] > pA[1] + hA) {
    float d[4];
    if (pA[1] > pB[1] + hB) {
      const float top[4] = {pB[0], pB[1] + hB, pB[2], 1.0f};
      bmVanillaVectorSub(d, top, pA);
      bmVanillaVectorCMulAdd(point, d, 0.5f, pA);
    } else {
      const float top[4] = {pA[0], pA[1] + hA, pA[2], 1.0f};
      bmVanillaVectorSub(d, pB, top);
      // Both branches make d run from the cylinder to the capsule and put the contact halfway
      // between the two ends. For a cylinder top at (0, 2, 0) and pB at (1, 3, 0), d is (1, 1, 0)
      // and the point (0.5, 2.5, 0).
      bmVanillaVectorCMulAdd(point, d, -0.5f, pB);
    }
    float axis[4];
    if (Unit(axis, d)) {
      float a0 = 0.0f, a1 = 0.0f, b0 = 0.0f, b1 = 0.0f;
      ProjectAACylinder(pA, rA, hA, axis, &a0, &a1);
      // ProjectCapsule takes a capsule of any direction, so the upright axis has to be spelled
      // out.
      const float up4[4] = {0, 1, 0, 0};
      ProjectCapsule(pB, up4, rB, hB, axis, &b0, &b1);
      sat.Axis(axis, a0, a1, b0, b1, &apart);
      if (apart) return 0;
    }
  } else {
    // Side by side, the contact lies on the cylinder's wall towards the capsule, midway up the
    // heights shared with the core. A cylinder from 0 to 4 and a core from 3 to 9 give 3.5.
    point[0] = pA[0] + rA * n[0];
    point[1] = 0.5f * (std::fmax(pA[1], pB[1]) + std::fmin(pA[1] + hA, pB[1] + hB));
    point[2] = pA[2] + rA * n[2];
  }
  point[3] = 1.0f;
  if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, point);
  // Read only after the last axis, since every call to Axis may still change what sat holds.
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, sat.normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = sat.depth;
  AtRest(flags, startA, out);
  return 1;
}

int bcCollideAACylinderAABox(const _TBCollisionAACylinder* a, const _TBCollisionAABox* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const auto twin = Twin<_TBCollisionAACylinder, _TBCollisionCylinder>(a);
  return bcCollideCylinderAABox(&twin, b, motionA, motionB, startA ? startA : a->position, flags, out, max);
}

// The box's rotation can tilt the cylinder in the box's frame, hence the oriented cylinder's test.
int bcCollideAACylinderBox(const _TBCollisionAACylinder* a, const _TBCollisionBox* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return InBoxFrame<_TBCollisionCylinder>(bcCollideCylinderAABox, a, nullptr, b, true, motionA, motionB, startA,
                                          flags, out, max);
}

int bcCollideAACylinderPoint(const _TBCollisionAACylinder* a, const _TBCollisionPoint* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollidePointAACylinder>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideAACylinderLine(const _TBCollisionAACylinder* a, const _TBCollisionLine* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideLineAACylinder>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideAACylinderSphere(const _TBCollisionAACylinder* a, const _TBCollisionSphere* b, const float* motionA,
                              const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // The local point gets its position from the centre alone; the tiny radius has no further
  // effect.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideAACylinderPoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Forward(bcprim::Untyped<bcCollideSphereAACylinder>, a, b, motionA, motionB, startA, flags, out, max);
}

// The ends are flat, so the radius does not enter the vertical range.
void bcAACylinderGetStaticBounds(const _TBCollisionAACylinder* cylinder, _TBCollisionAABox* out) {
  const float* p = cylinder->position;
  const float r = cylinder->radius;
  bmVanillaVectorSet(out->min, p[0] - r, p[1], p[2] - r, 1.0f);
  bmVanillaVectorSet(out->max, p[0] + r, p[1] + cylinder->height, p[2] + r, 1.0f);
}

// Bounds the start, the end and everything between for a straight move. A zero component changes
// nothing, and a null motion leaves the resting box.
void bcAACylinderGetBounds(const _TBCollisionAACylinder* cylinder, _TBCollisionAABox* out, const float* motion,
                           const float*, const float*) {
  bcAACylinderGetStaticBounds(cylinder, out);
  if (!motion) return;
  for (int k = 0; k < 3; ++k) {
    if (motion[k] >= 0.0f) out->max[k] += motion[k];
    else out->min[k] += motion[k];
  }
}

namespace {

// The mesh work is done on an oriented twin by bcCollideCylinderMesh. UprightMoved is set up for
// the upright type itself, the other helpers for the oriented one.
const TBShapeMeshProcedure kMesh{BCOLLTYPE_AACYLINDER, UprightMoved<_TBCollisionAACylinder>,
                                 TwinAgainstMesh<_TBCollisionAACylinder, _TBCollisionCylinder, bcCollideCylinderMesh>,
                                 OrientedTwin<_TBCollisionAACylinder, _TBCollisionCylinder>,
                                 bCollideVoidCylinderCellBasedMesh};

}  // namespace

int bcCollideAACylinderMesh(const _TBCollisionAACylinder* a, const _TBCollisionMesh* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMesh(kMesh, a, b, motionA, motionB, startA, flags, out, max);
}

namespace {

// A new pair test for this shape joins the family through a row here, with the cylinder's type
// first.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_PLANE, bcCollideAACylinderPlane),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_POINT, bcCollideAACylinderPoint),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_LINE, bcCollideAACylinderLine),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_TRIANGLE, bcCollideAACylinderTriangle),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_SPHERE, bcCollideAACylinderSphere),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_AABOX, bcCollideAACylinderAABox),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_BOX, bcCollideAACylinderBox),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_AACYLINDER, bcCollideAACylinderAACylinder),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_CYLINDER, bcCollideAACylinderCylinder),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_AACAPSULE, bcCollideAACylinderAACapsule),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_CAPSULE, bcCollideAACylinderCapsule),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_MESH, bcCollideAACylinderMesh),
};
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_AACYLINDER, bcAACylinderGetBounds, bcAACylinderGetStaticBounds),
};

}  // namespace

// A const at namespace scope is private to its file unless declared extern beforehand, so other
// files can link to this family only through such a declaration.
const TBCollisionFamily bcAACylinderTests = BC_FAMILY("aacylinder", kRows, kBounds);
