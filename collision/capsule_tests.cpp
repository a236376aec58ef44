// The oriented capsule's pair tests, its bounds and its mesh helpers. Against
// cones the cone is its bounding cylinder (collision/cone_as_cylinder.cpp).
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "collision/sphere_solids.h"
#include "kernel/maths/geometry.h"

using namespace bcsolid;

namespace bcsolid {

// The two capsule cores (a0-a1 and b0-b1) within rA + rB of each other: one contact between them.
int CoresTouch(const float* a0, const float* a1, float rA, const float* b0, const float* b1, float rB,
               const float* motionA, const float* motionB, const float* startA, int flags, _TBCollision* out) {
  // This write happens before any test, so callers must have returned already on max <= 0. They
  // must also have replaced a null startA.
  out->started = 0;
  _TBCollisionLine coreA, coreB;
  bmVanillaVectorCopy(coreA.start, a0);
  bmVanillaVectorCopy(coreA.end, a1);
  bmVanillaVectorCopy(coreB.start, b0);
  bmVanillaVectorCopy(coreB.end, b1);
  float qa[4], qb[4];
  // A limit of 0 would mean none: two cores of radius 0 touch only when they meet.
  const float reach = rA + rB > 0.0f ? rA + rB : bcEpsilon;
  // The result is the distance between the nearest core points qa and qb, or negative when they
  // are further apart than reach.
  const float delta = bcSegmentSegmentClosestPoint(qa, qb, &coreA, &coreB, reach);
  if (delta < 0.0f) return 0;
  // When Mark asks to stop, the caller gets one marked record and the fields below stay unwritten.
  if (Mark(motionA, motionB, flags, out)) return 1;
  if (flags & BCOLLFLAG_POINT) {
    // The contact point lies midway between the two cores, not between the surfaces, so unequal
    // radii do not shift it.
    for (int k = 0; k < 3; ++k) out->point[k] = 0.5f * (qa[k] + qb[k]);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_NORMAL) {
    float n[4];
    // Subtracting B's point from A's gives the direction out of B towards A that the record's
    // normal requires.
    bmVanillaVectorSub(n, qa, qb);
    // Crossing cores give no direction.
    if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f) bmVanillaVectorCopy(out->normal, defaultNormal);
    else NormalOut(out->normal, n, flags);
  }
  // Radii 0.5 and 0.3 with the cores 0.6 apart give a depth of 0.2.
  if (flags & BCOLLFLAG_DEPTH) out->depth = rA + rB - delta;
  AtRest(flags, startA, out);
  return 1;
}

}  // namespace bcsolid

namespace {

// Gives the centre of the upper end sphere, not the tip, which lies a further radius along the
// axis. The w is set by hand because the multiply-add does not promise 1.
void TopOf(float* out, const _TBCollisionCapsule* c) {
  float u[4];
  AxisOf(u, c->orientation);
  bmVanillaVectorCMulAdd(out, u, c->height, c->position);
  out[3] = 1.0f;
}

}  // namespace

// Treats the capsule as its two end spheres, since the lowest point of a capsule over a plane
// belongs to one of them. A capsule lying flat can give two records, one for each end. The motions
// go only to Mark, so the test is made where the capsule stands.
int bcCollideCapsulePlane(const _TBCollisionCapsule* a, const _TBCollisionPlane* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  out->started = 0;
  // The normal's fourth float in memory would be the plane's d, so w is written as 0 here.
  const float n[4] = {b->normal[0], b->normal[1], b->normal[2], 0.0f};
  float ends[2][4];
  bmVanillaVectorCopy(ends[0], a->position);
  TopOf(ends[1], a);
  int count = 0;
  for (int e = 0; e < 2; ++e) {
    const float s = Dot(n, ends[e]);
    // s is the end's height along the normal. An end exactly one radius above the plane still
    // counts as touching.
    if (s > b->d + a->radius) continue;
    if (Mark(motionA, motionB, flags, out)) return 1;
    _TBCollision& r = out[count];
    // Record 0 was cleared at the top. A later record is cleared only once it is used, as max may
    // leave no room for it.
    if (count > 0) r.started = 0;
    if (flags & BCOLLFLAG_POINT) {
      // An end centre above the plane is dropped onto it; one already at or below it is the
      // contact point itself. With d = 0 and radius 0.5, an end at height 0.3 gives a point at
      // height 0 and depth 0.2, while one at -0.2 stays where it is with depth 0.7.
      if (s <= b->d) bmVanillaVectorCopy(r.point, ends[e]);
      else bmVanillaVectorCMulAdd(r.point, n, b->d - s, ends[e]);
      r.point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_NORMAL) Set3W(r.normal, n);
    if (flags & BCOLLFLAG_DEPTH) r.depth = b->d + a->radius - s;
    AtRest(flags, startA, &r);
    if (++count >= max) return count;
  }
  return count;
}

// A separating-axis test in up to eight directions: the capsule's axis, its cross products with
// the box's axes, the box's axes themselves and the line between the closest features. One axis
// with a gap ends it with 0; otherwise sat supplies the normal and depth. The motions are not
// read.
int bcCollideCapsuleAABox(const _TBCollisionCapsule* a, const _TBCollisionAABox* b, const float*, const float*,
                          const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const float* p = a->position;
  const float r = a->radius, h = a->height;
  const Rotation rot(a->orientation);
  // Row 1 of the rotation is local +y in world space, the direction of the core.
  const float u[4] = {rot.m[1][0], rot.m[1][1], rot.m[1][2], 0.0f};
  // The box's centre and half size, projected on each axis below.
  float bc[3], be[3];
  for (int k = 0; k < 3; ++k) {
    bc[k] = 0.5f * (b->min[k] + b->max[k]);
    be[k] = b->max[k] - bc[k];
  }
  // The interval scales with the length of n, so n need not have unit length as long as the
  // capsule's interval is scaled likewise.
  auto boxOn = [&](const float* n, float* lo, float* hi) {
    const float c = bc[0] * n[0] + bc[1] * n[1] + bc[2] * n[2];
    const float e = std::fabs(n[0]) * be[0] + std::fabs(n[1]) * be[1] + std::fabs(n[2]) * be[2];
    *lo = c - e;
    *hi = c + e;
  };
  Sat sat;
  bool apart;
  float lo = 0.0f, hi = 0.0f;
  boxOn(u, &lo, &hi);
  // p is the lower core end, so along u the capsule runs from a radius below it to height plus
  // radius above it.
  const float pu = Dot(p, u);
  sat.AxisScaled(u, 1.0f, pu - r, pu + h + r, lo, hi, &apart);
  if (apart) return 0;
  for (int e = 0; e < 3; ++e) {
    float E[4] = {0, 0, 0, 0}, n[4];
    E[e] = 1.0f;
    bmVanillaVectorCross(n, u, E);
    // Shorter than 1e-4 before it is normalised: skipped. Compared unnormalised, its radius scales too.
    const float l2 = bmVanillaVectorSquaredLen(n);
    if (l2 < 1e-8f) continue;
    boxOn(n, &lo, &hi);
    // n is perpendicular to the core, so the whole core projects to the single value pn and only
    // the radius gives width. That radius is multiplied by the length of n to match boxOn: radius
    // 2 with a length of 0.5 gives 1.
    const float pn = Dot(p, n), rn = r * std::sqrt(l2);
    sat.AxisScaled(n, l2, pn - rn, pn + rn, lo, hi, &apart);
    if (apart) return 0;
  }
  for (int e = 0; e < 3; ++e) {
    float E[4] = {0, 0, 0, 0};
    E[e] = 1.0f;
    ProjectCapsule(p, u, r, h, E, &lo, &hi);
    // On the box's own axes its interval is simply min to max.
    sat.AxisScaled(E, 1.0f, lo, hi, b->min[e], b->max[e], &apart);
    if (apart) return 0;
  }
  {
    // The closest feature: the core point nearest the box centre against the box point nearest it.
    float top[4], c[4], end[4], rel[4], P[4], Q[4], n[4];
    // The closest-point helper works on a segment that starts at the origin, so the core is
    // shifted to put its top there and the answer is shifted back afterwards.
    bmVanillaVectorCMulAdd(top, u, h, p);
    Copy3(c, bc);
    c[3] = 1.0f;
    bmVanillaVectorSub(end, p, top);
    bmVanillaVectorSub(rel, c, top);
    bmGeomGetClosestPointOnOriginLineSegment(end, rel, P);
    bmVanillaVectorAdd(P, P, top);
    // Clamping each coordinate to the box gives the box point nearest P. If P is inside, Q equals
    // P and the difference below is zero.
    for (int k = 0; k < 3; ++k) Q[k] = P[k] < b->min[k] ? b->min[k] : P[k] > b->max[k] ? b->max[k] : P[k];
    float d[4];
    bmVanillaVectorSub(d, Q, P);
    // A core point inside the box gives no direction; the axes above measure that case.
    if (Unit(n, d)) {
      float a0 = 0.0f, a1 = 0.0f;
      // This axis settles rounded ends near a box corner. Take an upright capsule of radius 1
      // whose lower core end is 0.9 beyond the top corner on each axis: every axis so far overlaps
      // by 0.1 or more, yet the corner is about 1.56 away and only this direction shows the gap.
      ProjectCapsule(p, u, r, h, n, &a0, &a1);
      boxOn(n, &lo, &hi);
      sat.AxisScaled(n, 1.0f, a0, a1, lo, hi, &apart);
      if (apart) return 0;
    }
  }
  // Comes after the last axis and before the normal and depth are read.
  sat.Finish();
  if (flags & BCOLLFLAG_POINT) {
    float d[4], local[4];
    // The normal points from the box to the capsule, so its negative points at the box. In the
    // capsule's frame this direction tells which part of the surface faces the box.
    bmVanillaVectorNegate(d, sat.normal);
    rot.From(local, d);
    float offset[4];
    bmVanillaVectorCMul(offset, local, r);
    // The offset starts from the lower core end. Facing up it moves to the top end, facing
    // sideways to the middle, and facing down it stays. With radius 0.5 and height 2, direction
    // (0, 1, 0) gives (0, 2.5, 0), (1, 0, 0) gives (0.5, 1, 0) and (0, -1, 0) gives (0, -0.5, 0).
    if (local[1] > 0.01f) offset[1] += h;
    else if (local[1] > -0.01f) offset[1] += 0.5f * h;
    offset[3] = 0.0f;
    float world[4];
    rot.To(world, offset);
    bmVanillaVectorAdd(out->point, p, world);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, sat.normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = sat.depth;
  AtRest(flags, startA, out);
  return 1;
}

// Once the oriented box is seen in its own frame, the axis-aligned test above applies. The
// capsule's orientation is passed separately because it has to be turned into that frame as well.
int bcCollideCapsuleBox(const _TBCollisionCapsule* a, const _TBCollisionBox* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return InBoxFrame<_TBCollisionCapsule>(bcCollideCapsuleAABox, a, a->orientation, b, false, motionA, motionB, startA,
                                         flags, out, max);
}

// The work is done by the upright capsule's test in a frame where this capsule stands upright.
int bcCollideCapsuleTriangle(const _TBCollisionCapsule* a, const _TBCollisionTriangle* b, const float* motionA,
                             const float* motionB, const float*, int flags, _TBCollision* out, int max) {
  // A's position is the end point, whatever reference point the caller gives.
  return TriangleInFrame<_TBCollisionAACapsule>(bcCollideAACapsuleTriangle, a, b, motionA, motionB, a->position,
                                                flags, out, max);
}

// At most one contact is reported whatever max allows, even for parallel capsules that touch along
// a stretch.
int bcCollideCapsuleCapsule(const _TBCollisionCapsule* a, const _TBCollisionCapsule* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  float topA[4], topB[4];
  TopOf(topA, a);
  TopOf(topB, b);
  return CoresTouch(a->position, topA, a->radius, b->position, topB, b->radius, motionA, motionB,
                    startA ? startA : a->position, flags, out);
}

int bcCollideCapsuleAACapsule(const _TBCollisionCapsule* a, const _TBCollisionAACapsule* b, const float* motionA,
                              const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  float topA[4];
  TopOf(topA, a);
  // This capsule has no orientation, so its top is straight above the position.
  const float topB[4] = {b->position[0], b->position[1] + b->height, b->position[2], 1.0f};
  return CoresTouch(a->position, topA, a->radius, b->position, topB, b->radius, motionA, motionB,
                    startA ? startA : a->position, flags, out);
}

int bcCollideCapsulePoint(const _TBCollisionCapsule* a, const _TBCollisionPoint* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollidePointCapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideCapsuleLine(const _TBCollisionCapsule* a, const _TBCollisionLine* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideLineCapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideCapsuleSphere(const _TBCollisionCapsule* a, const _TBCollisionSphere* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // A tiny sphere is replaced by its centre, and the point wrapper above takes over with the same
  // arguments.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideCapsulePoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Forward(bcprim::Untyped<bcCollideSphereCapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

// Unlike the box's cylinder wrappers, this one and the next leave Forward's last argument at its
// default.
int bcCollideCapsuleAACylinder(const _TBCollisionCapsule* a, const _TBCollisionAACylinder* b, const float* motionA,
                               const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideAACylinderCapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideCapsuleCylinder(const _TBCollisionCapsule* a, const _TBCollisionCylinder* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideCylinderCapsule>, a, b, motionA, motionB, startA, flags, out, max);
}

void bcCapsuleGetStaticBounds(const _TBCollisionCapsule* capsule, _TBCollisionAABox* out) {
  float top[4];
  TopOf(top, capsule);
  const float r = capsule->radius;
  for (int k = 0; k < 3; ++k) {
    // A capsule is a sphere moved along its core, so the box round the two end centres, grown by
    // the radius, fits exactly. Ends (0, 0, 0) and (0, 3, 4) with radius 1 give (-1, -1, -1) to
    // (1, 4, 5).
    out->min[k] = std::fmin(capsule->position[k], top[k]) - r;
    out->max[k] = std::fmax(capsule->position[k], top[k]) + r;
  }
  out->min[3] = out->max[3] = 1.0f;
}

void bcCapsuleGetBounds(const _TBCollisionCapsule* capsule, _TBCollisionAABox* out, const float* motion,
                        const float*, const float*) {
  // The farthest any point gets from the position is the upper tip, at height plus radius. Using
  // that in all directions covers every orientation without reading it, so the box is larger than
  // the static one.
  const float half = capsule->height + capsule->radius;
  for (int k = 0; k < 3; ++k) {
    out->min[k] = capsule->position[k] - half;
    out->max[k] = capsule->position[k] + half;
    if (motion) {
      // Growth is on the leading side only. Height 2, radius 0.5 and a y motion of -1 give -3.5 to
      // 2.5 about the position.
      if (motion[k] >= 0.0f) out->max[k] += motion[k];
      else out->min[k] += motion[k];
    }
  }
  out->min[3] = out->max[3] = 1.0f;
}

void bTranslateCapsuleWorldToMesh(const float (*)[4], const float worldToMesh[4][4],
                                  const _TBCollisionParameters* parameters, _TBCollisionCapsule* outShape,
                                  float* outMotion, float* outStart) {
  // The parameters must describe a capsule, because the shape pointer is untyped.
  RoundThrough<_TBCollisionCapsule>(parameters->shape, worldToMesh, outShape);
  StartAndMotionThrough(parameters, worldToMesh, outMotion, outStart);
}

namespace {

// Shared by the two mesh functions below, which it also points to; the nullptr slot is left empty
// as in the box's record.
const TBMeshSpaceProcedure kCapsuleInMesh{BCOLLTYPE_CAPSULE, RoundThrough<_TBCollisionCapsule>, nullptr,
                                          bCollideVoidCapsuleCellBasedMesh, bcprim::Untyped<bcCollideCapsuleMesh>,
                                          BCOLL_MESH_BY_DEPTH};

}  // namespace

int bcCollideCapsuleMesh(const _TBCollisionCapsule* a, const _TBCollisionMesh* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMeshInMeshSpace(kCapsuleInMesh, a, b, motionA, motionB, startA, flags, out, max);
}

// Nothing checks the cast, so parameters must point at a _TBCollisionParameters that describes a
// capsule.
int bCollideVoidCapsuleCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                     void* parameters) {
  return bCollideShapeSubMesh(kCapsuleInMesh, world, subMesh, static_cast<_TBCollisionParameters*>(parameters));
}

namespace {

// The capsule is A in each row, and the cone types have no row in this table.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_PLANE, bcCollideCapsulePlane),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_POINT, bcCollideCapsulePoint),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_LINE, bcCollideCapsuleLine),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_TRIANGLE, bcCollideCapsuleTriangle),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_SPHERE, bcCollideCapsuleSphere),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_AABOX, bcCollideCapsuleAABox),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_BOX, bcCollideCapsuleBox),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_AACYLINDER, bcCollideCapsuleAACylinder),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_CYLINDER, bcCollideCapsuleCylinder),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_AACAPSULE, bcCollideCapsuleAACapsule),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_CAPSULE, bcCollideCapsuleCapsule),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_MESH, bcCollideCapsuleMesh),
};
// Swept bounds first, static bounds second, as in the box's table.
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_CAPSULE, bcCapsuleGetBounds, bcCapsuleGetStaticBounds),
};

}  // namespace

// Carries the two file-local tables out under one external name.
const TBCollisionFamily bcCapsuleTests = BC_FAMILY("capsule", kRows, kBounds);
