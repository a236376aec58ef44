// The oriented cylinder's pair tests: against an axis-aligned box by
// separating axes, the rest in the cylinder's frame, in B's frame or the
// other way round. The cone's cells against cylinders and capsules land here
// too (collision/cone_as_cylinder.cpp).
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "collision/sphere_solids.h"

using namespace bcsolid;

namespace {

// Finds contacts between an oriented cylinder, always shape A, and the shapes listed in kRows, and
// computes the cylinder's bounds. Every formula takes position as the centre of the base, with the
// body running from there along the orientation's y axis for height. The axis-aligned box is
// solved here by separating axes, where AxisKind records which group of axes won because each
// needs its own contact point. Other pairs are moved into a frame where one shape stands upright,
// or handed to the test written for the opposite order. The dispatcher reaches all of it through
// bcCylinderTests.
enum AxisKind { kCylinderAxis, kCrossAxis, kBoxFace };

// Support point of the oriented cylinder in direction d (world).
void CylinderSupport(float* out, const _TBCollisionCylinder* c, const Rotation& rot, const float* d) {
  // In the cylinder's own frame the sign of d's y picks the base or the far cap, and x and z pick
  // the rim point. For r 2, h 5 and a local d of (0.6, 0.8, 0), the result lies 5 up the axis and
  // 2 out along local x.
  float local[4];
  rot.From(local, d);
  float axis[4];
  AxisOf(axis, c->orientation);
  bmVanillaVectorCopy(out, c->position);
  if (local[1] > 0.0f) bmVanillaVectorCMulAdd(out, axis, c->height, out);
  const float q = local[0] * local[0] + local[2] * local[2];
  // q is a squared length, so a sideways part shorter than 0.01 counts as none. The cap's centre
  // is then the answer, and the division never meets a q near zero.
  if (q > 1e-4f) {
    const float k = c->radius / std::sqrt(q);
    const float rim[4] = {local[0] * k, 0.0f, local[2] * k, 0.0f};
    float world[4];
    rot.To(world, rim);
    bmVanillaVectorAdd(out, out, world);
  }
  out[3] = 1.0f;
}

// A capsule B (upright or oriented, orientation q) in the cylinder's frame, against the cylinder upright there.
template <typename Capsule>
int CapsuleInFrame(const _TBCollisionCylinder* a, const Capsule& b, const float* q, const float* motionA,
                   const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // The frame is the cylinder's own, so the cylinder becomes upright at the origin and only the
  // capsule can be tilted. A null startA is replaced by the world position before the frame takes
  // over.
  const ShapeFrame frame(a->position, a->orientation);
  return frame.Run(bcCollideAACylinderCapsule, UprightAt<_TBCollisionAACylinder>(kFrameOrigin, a->radius, a->height),
                   frame.Seen<_TBCollisionCapsule>(b, q), motionA, motionB, startA ? startA : a->position, flags,
                   out, max);
}

}  // namespace

// Tries the cylinder's axis, its cross products with the three world axes and the three box face
// directions; a gap on one of them ends the test with 0. Both motions are unnamed, so the shapes
// are tested only where they stand, and at most one record is written.
int bcCollideCylinderAABox(const _TBCollisionCylinder* a, const _TBCollisionAABox* b, const float*, const float*,
                           const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const Rotation rot(a->orientation);
  float axis[4];
  AxisOf(axis, a->orientation);
  const float* p = a->position;
  const float r = a->radius, h = a->height;
  Sat sat;
  AxisKind kind = kCylinderAxis;
  bool apart;
  float lo = 0.0f, hi = 0.0f;
  ProjectAABox(b, axis, &lo, &hi);
  // Along its own axis the cylinder spans just its height, so the radius does not enter. The
  // return value can be dropped because kind already starts as kCylinderAxis.
  const float pa = Dot(p, axis);
  sat.Axis(axis, pa, pa + h, lo, hi, &apart);
  if (apart) return 0;
  for (int e = 0; e < 3; ++e) {
    float E[4] = {0, 0, 0, 0}, n[4];
    E[e] = 1.0f;
    bmVanillaVectorCross(n, axis, E);
    if (std::sqrt(bmVanillaVectorSquaredLen(n)) < 1e-4f) continue;
    bmVanillaVectorNorm(n, n);
    ProjectAABox(b, n, &lo, &hi);
    // n is perpendicular to the axis, so both caps project to the same value and the extent is r
    // to each side.
    const float pn = Dot(p, n);
    if (sat.Axis(n, pn - r, pn + r, lo, hi, &apart)) kind = kCrossAxis;
    if (apart) return 0;
  }
  for (int e = 0; e < 3; ++e) {
    float E[4] = {0, 0, 0, 0}, local[4];
    E[e] = 1.0f;
    rot.From(local, E);
    // s is how far the tilted end discs reach along E. Upright with r 2 and h 5, the y direction
    // gives s 0 and a span from base to base + 5, while x gives s 2 and base - 2 to base + 2. When
    // the axis points down along E, top is the lower end, hence the swapped choice below.
    const float s = r * std::sqrt(local[0] * local[0] + local[2] * local[2]);
    const float base = p[e], top = base + h * local[1];
    const float a0 = local[1] > 0.0f ? base - s : top - s, a1 = local[1] > 0.0f ? top + s : base + s;
    if (sat.Axis(E, a0, a1, b->min[e], b->max[e], &apart)) kind = kBoxFace;
    if (apart) return 0;
  }
  if (flags & BCOLLFLAG_POINT) {
    const float* n = sat.normal;
    float corner[4], support[4], away[4];
    for (int k = 0; k < 3; ++k) corner[k] = n[k] > 0.0f ? b->max[k] : b->min[k];
    corner[3] = 1.0f;
    bmVanillaVectorNegate(away, n);
    CylinderSupport(support, a, rot, away);
    // If the cylinder's axis won, a flat cap faces the box and the box corner touches it. If a box
    // face won, the cylinder's support point touches. For a crossed axis neither has to lie near
    // the contact, so a point is searched for.
    if (kind == kCylinderAxis) {
      bmVanillaVectorCopy(out->point, corner);
    } else if (kind == kBoxFace) {
      bmVanillaVectorCopy(out->point, support);
    } else {
      // Alternate between the box and the cylinder to settle near where they meet.
      float x[4];
      for (int k = 0; k < 3; ++k) x[k] = 0.5f * (corner[k] + support[k]);
      x[3] = 1.0f;
      const auto upright = UprightAt<_TBCollisionAACylinder>(p, r, h);
      for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) x[k] = std::fmin(std::fmax(x[k], b->min[k]), b->max[k]);
        float local[4], near[4];
        // Turning about p leaves p in place, so the upright copy can keep the cylinder's position.
        // The cylinder step comes last in each round, so the final x is the cylinder's closest
        // point.
        TurnAbout(local, rot.inv, x, p);
        bClosestAACylinderPointToPoint(near, local, &upright);
        TurnAbout(x, rot.m, near, p);
      }
      Set3W(out->point, x);
    }
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, sat.normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = sat.depth;
  AtRest(flags, startA, out);
  return 1;
}

int bcCollideCylinderBox(const _TBCollisionCylinder* a, const _TBCollisionBox* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return InBoxFrame<_TBCollisionCylinder>(bcCollideCylinderAABox, a, a->orientation, b, false, motionA, motionB,
                                          startA, flags, out, max);
}

// Works in B's frame, where B is upright at the origin and A keeps the relative tilt.
int bcCollideCylinderCylinder(const _TBCollisionCylinder* a, const _TBCollisionCylinder* b, const float* motionA,
                              const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const ShapeFrame frame(b->position, b->orientation);
  return frame.Run(bcCollideCylinderAACylinder, frame.Seen<_TBCollisionCylinder>(*a, a->orientation),
                   UprightAt<_TBCollisionAACylinder>(kFrameOrigin, b->radius, b->height), motionA, motionB,
                   startA ? startA : a->position, flags, out, max);
}

int bcCollideCylinderPlane(const _TBCollisionCylinder* a, const _TBCollisionPlane* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const Rotation rot(a->orientation);
  _TBCollisionPlane local;
  float n[4] = {b->normal[0], b->normal[1], b->normal[2], 0.0f}, onPlane[4], turned[4];
  rot.From(local.normal, n);
  // d depends on the origin, so it has to be measured again after the turn, using the plane's
  // point n * d. Take normal (1, 0, 0), d 3, and a cylinder at (1, 0, 0) whose axis lies along
  // world x. The local normal is (0, 1, 0), the turned point (1, 2, 0) and the local d 2, so the
  // plane is still 2 away from the pivot. This needs a unit normal.
  bmVanillaVectorCMul(onPlane, n, b->d);
  TurnAbout(turned, rot.inv, onPlane, a->position);
  local.d = Dot(local.normal, turned);
  float motion[4];
  if (motionA) rot.From(motion, motionA);
  const auto upright = UprightAt<_TBCollisionAACylinder>(a->position, a->radius, a->height);
  const int count =
      bcCollideAACylinderPlane(&upright, &local, motionA ? motion : nullptr, nullptr, startA, flags, out, max);
  return BackFromFrame(rot, a->position, true, count, motionA, motionB, startA, flags, out);
}

int bcCollideCylinderTriangle(const _TBCollisionCylinder* a, const _TBCollisionTriangle* b, const float* motionA,
                              const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return TriangleInFrame<_TBCollisionAACylinder>(bcCollideAACylinderTriangle, a, b, motionA, motionB,
                                                 startA ? startA : a->position, flags, out, max);
}

int bcCollideCylinderAACapsule(const _TBCollisionCylinder* a, const _TBCollisionAACapsule* b, const float* motionA,
                               const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const float identity[4] = {0, 0, 0, 1};
  return CapsuleInFrame(a, *b, identity, motionA, motionB, startA, flags, out, max);
}

int bcCollideCylinderCapsule(const _TBCollisionCylinder* a, const _TBCollisionCapsule* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return CapsuleInFrame(a, *b, b->orientation, motionA, motionB, startA, flags, out, max);
}

int bcCollideCylinderPoint(const _TBCollisionCylinder* a, const _TBCollisionPoint* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollidePointCylinder>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideCylinderLine(const _TBCollisionCylinder* a, const _TBCollisionLine* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideLineCylinder>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideCylinderSphere(const _TBCollisionCylinder* a, const _TBCollisionSphere* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // Below this size the sphere is handled as its centre point and its radius is ignored.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideCylinderPoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Forward(bcprim::Untyped<bcCollideSphereCylinder>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideCylinderAACylinder(const _TBCollisionCylinder* a, const _TBCollisionAACylinder* b,
                                const float* motionA, const float* motionB, const float* startA, int flags,
                                _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideAACylinderCylinder>, a, b, motionA, motionB, startA, flags, out, max);
}

// Bounds the eight turned corners of the upright box around the cylinder. The result holds the
// cylinder but can be loose: with r 1, a turn of 45 degrees about its own axis gives x from about
// -1.41 to 1.41.
void bcCylinderGetStaticBounds(const _TBCollisionCylinder* cylinder, _TBCollisionAABox* out) {
  const Rotation rot(cylinder->orientation);
  const float r = cylinder->radius, h = cylinder->height;
  for (int k = 0; k < 3; ++k) {
    out->min[k] = FLT_MAX;
    out->max[k] = -FLT_MAX;
  }
  for (int i = 0; i < 8; ++i) {
    const float corner[4] = {i & 1 ? r : -r, i & 2 ? h : 0.0f, i & 4 ? r : -r, 0.0f};
    float world[4];
    rot.To(world, corner);
    for (int k = 0; k < 3; ++k) {
      const float v = world[k] + cylinder->position[k];
      out->min[k] = std::fmin(out->min[k], v);
      out->max[k] = std::fmax(out->max[k], v);
    }
  }
  out->min[3] = out->max[3] = 1.0f;
}

void bcCylinderGetBounds(const _TBCollisionCylinder* cylinder, _TBCollisionAABox* out, const float* motion,
                         const float*, const float*) {
  // rho is the distance from the base centre to the far rim, so a cube of that half size holds the
  // cylinder at any orientation. A radius of 3 and a height of 4 give 5.
  const float rho = std::sqrt(cylinder->radius * cylinder->radius + cylinder->height * cylinder->height);
  for (int k = 0; k < 3; ++k) {
    out->min[k] = cylinder->position[k] - rho;
    out->max[k] = cylinder->position[k] + rho;
    if (motion) {
      // Only the side the motion heads for grows. With rho 5, a motion of 2 in x gives position -
      // 5 to position + 7.
      if (motion[k] >= 0.0f) out->max[k] += motion[k];
      else out->min[k] += motion[k];
    }
  }
  out->min[3] = out->max[3] = 1.0f;
}

void bTranslateCylinderWorldToMesh(const float (*)[4], const float worldToMesh[4][4],
                                   const _TBCollisionParameters* parameters, _TBCollisionCylinder* outShape,
                                   float* outMotion, float* outStart) {
  RoundThrough<_TBCollisionCylinder>(parameters->shape, worldToMesh, outShape);
  StartAndMotionThrough(parameters, worldToMesh, outMotion, outStart);
}

namespace {

// The whole-mesh test and the cell callback share this record, so both convert and test the
// cylinder alike.
const TBMeshSpaceProcedure kCylinderInMesh{BCOLLTYPE_CYLINDER, RoundThrough<_TBCollisionCylinder>, nullptr,
                                           bCollideVoidCylinderCellBasedMesh,
                                           bcprim::Untyped<bcCollideCylinderMesh>, BCOLL_MESH_BY_DEPTH};

}  // namespace

int bcCollideCylinderMesh(const _TBCollisionCylinder* a, const _TBCollisionMesh* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMeshInMeshSpace(kCylinderInMesh, a, b, motionA, motionB, startA, flags, out, max);
}

// The query arrives as a void pointer and must be a _TBCollisionParameters, as the cast cannot
// check it.
int bCollideVoidCylinderCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                      void* parameters) {
  return bCollideShapeSubMesh(kCylinderInMesh, world, subMesh, static_cast<_TBCollisionParameters*>(parameters));
}

namespace {

// The cylinder is typeA in every row. The dispatcher keeps the first test placed in a cell and
// reports a second, so a pair listed here must not be listed by another family.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_PLANE, bcCollideCylinderPlane),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_POINT, bcCollideCylinderPoint),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_LINE, bcCollideCylinderLine),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_TRIANGLE, bcCollideCylinderTriangle),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_SPHERE, bcCollideCylinderSphere),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_AABOX, bcCollideCylinderAABox),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_BOX, bcCollideCylinderBox),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_AACYLINDER, bcCollideCylinderAACylinder),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_CYLINDER, bcCollideCylinderCylinder),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_AACAPSULE, bcCollideCylinderAACapsule),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_CAPSULE, bcCollideCylinderCapsule),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_MESH, bcCollideCylinderMesh),
};
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_CYLINDER, bcCylinderGetBounds, bcCylinderGetStaticBounds),
};

}  // namespace

const TBCollisionFamily bcCylinderTests = BC_FAMILY("cylinder", kRows, kBounds);
