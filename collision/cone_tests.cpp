// The oriented cone's pair tests, its bounds and its mesh helpers. Against
// cylinders and capsules the cone is its bounding cylinder
// (collision/cone_as_cylinder.cpp).
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "collision/sphere_solids.h"

using namespace bcsolid;

namespace {

// Finds the cone's extreme point along the world direction d: d is turned into the cone's frame,
// the upright support is taken there with the base at the origin, and the offset is turned back
// and added to the base position.
void ConeSupport(float* out, const _TBCollisionCone* c, const Rotation& rot, const float* d) {
  float local[4], offset[4] = {0, 0, 0, 0};
  rot.From(local, d);
  const float origin[4] = {0, 0, 0, 1};
  AAConeSupport(offset, origin, c->radius, c->height, local);
  // What is turned and added below is an offset, not a point, so its w must be 0; the result gets
  // its w of 1 at the end.
  offset[3] = 0.0f;
  float world[4];
  rot.To(world, offset);
  bmVanillaVectorAdd(out, c->position, world);
  out[3] = 1.0f;
}

}  // namespace

// Treats the plane as solid on the side below d. Only the low end of the cone's projection on the
// normal matters: an upright cone with its base at y = 1.5 over a plane with normal (0, 1, 0) and
// d = 2 has lo = 1.5 and depth 0.5.
int bcCollideConePlane(const _TBCollisionCone* a, const _TBCollisionPlane* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const Rotation rot(a->orientation);
  const float n[4] = {b->normal[0], b->normal[1], b->normal[2], 0.0f};
  float lo = 0.0f, hi = 0.0f;
  ProjectCone(a->position, rot, a->radius, a->height, n, &lo, &hi);
  // Written as a negated less-than so that exact touching, and a NaN projection, count as no hit.
  if (!(lo < b->d)) return 0;
  // When Mark returns true the hit is reported at once, without point, normal or depth.
  if (Mark(motionA, motionB, flags, out)) return 1;
  if (flags & BCOLLFLAG_POINT) {
    const float away[4] = {-n[0], -n[1], -n[2], 0.0f};
    ConeSupport(out->point, a, rot, away);
  }
  if (flags & BCOLLFLAG_NORMAL) Set3W(out->normal, n);
  if (flags & BCOLLFLAG_DEPTH) out->depth = b->d - lo;
  AtRest(flags, startA, out);
  return 1;
}

// Separating-axis test over four directions, the cone's own axis and the box's three; one gap ends
// it with 0. The motions are not read.
int bcCollideConeAABox(const _TBCollisionCone* a, const _TBCollisionAABox* b, const float*, const float*,
                       const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->position;
  const Rotation rot(a->orientation);
  float u[4];
  AxisOf(u, a->orientation);
  Sat sat;
  bool apart;
  float lo = 0.0f, hi = 0.0f;
  ProjectAABox(b, u, &lo, &hi);
  const float pu = Dot(a->position, u);
  // The base disc is perpendicular to u, so the cone's interval needs no radius: a base at 2 along
  // u and a height of 3 give 2 to 5. This relies on u having unit length.
  sat.Axis(u, pu, pu + a->height, lo, hi, &apart);
  if (apart) return 0;
  for (int e = 0; e < 3; ++e) {
    float E[4] = {0, 0, 0, 0};
    E[e] = 1.0f;
    ProjectCone(a->position, rot, a->radius, a->height, E, &lo, &hi);
    sat.Axis(E, lo, hi, b->min[e], b->max[e], &apart);
    if (apart) return 0;
  }
  if (flags & BCOLLFLAG_POINT) {
    float away[4];
    // The reported point is the cone's extreme point against the normal, the one reaching furthest
    // into the box.
    bmVanillaVectorNegate(away, sat.normal);
    ConeSupport(out->point, a, rot, away);
  }
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, sat.normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = sat.depth;
  AtRest(flags, startA, out);
  return 1;
}

// Moves the problem into the box's frame, where the box is axis-aligned and the test above
// applies.
int bcCollideConeBox(const _TBCollisionCone* a, const _TBCollisionBox* b, const float* motionA, const float* motionB,
                     const float* startA, int flags, _TBCollision* out, int max) {
  return InBoxFrame<_TBCollisionCone>(bcCollideConeAABox, a, a->orientation, b, false, motionA, motionB, startA, flags,
                                      out, max);
}

// The test itself is written with the upright cone first; Forward bridges the two orders.
int bcCollideConeAACone(const _TBCollisionCone* a, const _TBCollisionAACone* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideAAConeCone>, a, b, motionA, motionB, startA, flags, out, max);
}

// Works in b's frame, where b stands upright at the origin and a is re-expressed relative to it,
// so the upright-cone test can answer. A null startA is resolved here, from the caller's record,
// because the cone passed on holds a position in that frame instead.
int bcCollideConeCone(const _TBCollisionCone* a, const _TBCollisionCone* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const ShapeFrame frame(b->position, b->orientation);
  return frame.Run(bcCollideConeAACone, frame.Seen<_TBCollisionCone>(*a, a->orientation),
                   UprightAt<_TBCollisionAACone>(kFrameOrigin, b->radius, b->height), motionA, motionB,
                   startA ? startA : a->position, flags, out, max);
}

int bcCollideConeTriangle(const _TBCollisionCone* a, const _TBCollisionTriangle* b, const float* motionA,
                          const float* motionB, const float*, int flags, _TBCollision* out, int max) {
  // A's position is the base centre, whatever reference point the caller gives.
  return TriangleInFrame<_TBCollisionAACone>(bcCollideAAConeTriangle, a, b, motionA, motionB, a->position, flags, out,
                                             max);
}

int bcCollideConePoint(const _TBCollisionCone* a, const _TBCollisionPoint* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollidePointCone>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideConeLine(const _TBCollisionCone* a, const _TBCollisionLine* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideLineCone>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideConeSphere(const _TBCollisionCone* a, const _TBCollisionSphere* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // A sphere below the minimum size is tested as its centre point, so its radius plays no part in
  // the result.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideConePoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Forward(bcprim::Untyped<bcCollideSphereCone>, a, b, motionA, motionB, startA, flags, out, max);
}

// Boxes the four corners of the square around the base disc, plus the tip. The cone lies within
// the hull of these five points, so the box holds it at any orientation but may be loose: radius 1
// turned 45 degrees about its own axis gives about 1.41 to each side instead of 1.
void bcConeGetStaticBounds(const _TBCollisionCone* cone, _TBCollisionAABox* out) {
  const Rotation rot(cone->orientation);
  const float r = cone->radius;
  const float local[5][4] = {{r, 0, r, 0}, {-r, 0, r, 0}, {r, 0, -r, 0}, {-r, 0, -r, 0}, {0, cone->height, 0, 0}};
  for (int k = 0; k < 3; ++k) {
    out->min[k] = FLT_MAX;
    out->max[k] = -FLT_MAX;
  }
  for (const auto& l : local) {
    float world[4];
    rot.To(world, l);
    for (int k = 0; k < 3; ++k) {
      const float v = world[k] + cone->position[k];
      out->min[k] = std::fmin(out->min[k], v);
      out->max[k] = std::fmax(out->max[k], v);
    }
  }
  out->min[3] = out->max[3] = 1.0f;
}

// Needs no orientation: no point of the cone is further from the base centre than the larger of
// height and radius, so that distance each way covers every turn.
void bcConeGetBounds(const _TBCollisionCone* cone, _TBCollisionAABox* out, const float* motion, const float*,
                     const float*) {
  const float half = std::fmax(cone->height, cone->radius);
  for (int k = 0; k < 3; ++k) {
    out->min[k] = cone->position[k] - half;
    out->max[k] = cone->position[k] + half;
    // Each axis grows only on the side the motion heads for: position 10, half 3 and motion -2
    // give 5 to 13. A null motion leaves the box at rest.
    if (motion) {
      if (motion[k] >= 0.0f) out->max[k] += motion[k];
      else out->min[k] += motion[k];
    }
  }
  out->min[3] = out->max[3] = 1.0f;
}

// The first matrix is not read; shape, motion and start all go through worldToMesh.
void bTranslateConeWorldToMesh(const float (*)[4], const float worldToMesh[4][4],
                               const _TBCollisionParameters* parameters, _TBCollisionCone* outShape, float* outMotion,
                               float* outStart) {
  RoundThrough<_TBCollisionCone>(parameters->shape, worldToMesh, outShape);
  StartAndMotionThrough(parameters, worldToMesh, outMotion, outStart);
}

namespace {

// Shared by the whole-mesh and sub-mesh tests below, so both treat the cone alike. It points back
// at those two functions, which therefore must be declared before this line.
const TBMeshSpaceProcedure kConeInMesh{BCOLLTYPE_CONE, RoundThrough<_TBCollisionCone>, nullptr,
                                       bCollideVoidConeCellBasedMesh, bcprim::Untyped<bcCollideConeMesh>,
                                       BCOLL_MESH_BY_DEPTH};

}  // namespace

int bcCollideConeMesh(const _TBCollisionCone* a, const _TBCollisionMesh* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMeshInMeshSpace(kConeInMesh, a, b, motionA, motionB, startA, flags, out, max);
}

// The cast is unchecked: parameters must point to a _TBCollisionParameters. The node argument is
// not used.
int bCollideVoidConeCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                  void* parameters) {
  return bCollideShapeSubMesh(kConeInMesh, world, subMesh, static_cast<_TBCollisionParameters*>(parameters));
}

namespace {

// Every row has the cone first, and its two types must match the function's record types in that
// order. Cylinders and capsules have their rows in bcConeAsCylinderTests.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_PLANE, bcCollideConePlane),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_POINT, bcCollideConePoint),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_LINE, bcCollideConeLine),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_TRIANGLE, bcCollideConeTriangle),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_SPHERE, bcCollideConeSphere),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_AABOX, bcCollideConeAABox),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_BOX, bcCollideConeBox),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_AACONE, bcCollideConeAACone),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_CONE, bcCollideConeCone),
    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_MESH, bcCollideConeMesh),
};
// The bounds over a move come first, then those at rest.
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_CONE, bcConeGetBounds, bcConeGetStaticBounds),
};

}  // namespace

const TBCollisionFamily bcConeTests = BC_FAMILY("cone", kRows, kBounds);
