// The oriented box's pair tests, its bounds and its mesh helpers: each test
// runs an axis-aligned test in the box's own frame, or the test of the pair
// the other way round.
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "collision/sphere_solids.h"
#include "collision/triangle_tests.h"

using namespace bcsolid;

namespace {

// In its own frame the oriented box is an axis-aligned box with the same half extents. The
// orientation is not read here, so the caller has to turn the other shape into that frame.
// atOrigin picks where the frame is centred, and the other shape must follow the same choice:
// bcCollideBoxPlane keeps the world centre, bcCollideBoxBox subtracts it.
_TBCollisionAABox AboutCentre(const _TBCollisionBox* b, bool atOrigin) {
  _TBCollisionAABox box;
  for (int k = 0; k < 3; ++k) {
    const float c = atOrigin ? 0.0f : b->centre[k];
    box.min[k] = c - b->halfExtents[k];
    box.max[k] = c + b->halfExtents[k];
  }
  box.min[3] = box.max[3] = 1.0f;
  return box;
}

// The pointers are untyped so that kBoxInMesh can hold this function; both must point at a
// _TBCollisionBox. The half extents are copied unchanged, so the moved box keeps its size whatever
// scale the matrix carries.
void BoxThrough(const void* shape, const float m[4][4], void* out) {
  const auto* s = static_cast<const _TBCollisionBox*>(shape);
  auto* o = static_cast<_TBCollisionBox*>(out);
  PointThrough(o->centre, m, s->centre);
  OrientThrough(o->orientation, s->orientation, m);
  bmVanillaVectorCopy(o->halfExtents, s->halfExtents);
}

}  // namespace

int bcCollideBoxPlane(const _TBCollisionBox* a, const _TBCollisionPlane* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->centre;
  const Rotation rot(a->orientation);
  const auto box = AboutCentre(a, false);
  // The plane stores d straight after its three normal floats, so the normal is copied by hand
  // with w = 0; a four-float copy would bring d in as w.
  const float n[4] = {b->normal[0], b->normal[1], b->normal[2], 0.0f};
  _TBCollisionPlane local;
  float onPlane[4], turned[4];
  rot.From(local.normal, n);
  // For a unit normal, n * d is a point on the plane. Turned about the box's centre and projected
  // on the turned normal, it gives d in the box's frame. Take the centre (5, 0, 0), the box's y
  // axis along world -x and the plane x = 3: the local normal is (0, -1, 0), the point (3, 0, 0)
  // becomes (5, 2, 0) and d is -2, which leaves the centre 2 outside as before.
  bmVanillaVectorCMul(onPlane, n, b->d);
  TurnAbout(turned, rot.inv, onPlane, a->centre);
  local.d = Dot(local.normal, turned);
  float motion[4];
  // A motion is a direction, so it is turned but not shifted by the centre. A null motion stays
  // null in the call below, which keeps it a test at rest.
  if (motionA) rot.From(motion, motionA);
  const int count = bcCollideAABoxPlane(&box, &local, motionA ? motion : nullptr, nullptr, startA, flags, out, max);
  if (count <= 0) return 0;
  // A box that only reaches the plane along its motion keeps its time of impact and is not marked; its A
  // position is the reference point carried along the world motion.
  if (motionA && !(out->started & BCOLL_STARTED)) {
    // The time is a fraction of the motion and reads the same in either frame. The position is
    // rebuilt from the world motion because the inner test was given the turned one.
    const float t = out->time;
    if (flags & BCOLLFLAG_POINT) TurnAbout(out->point, rot.m, out->point, a->centre);
    if (flags & BCOLLFLAG_NORMAL) rot.To(out->normal, out->normal);
    if (flags & BCOLLFLAG_POSITION) {
      bmVanillaVectorCMulAdd(out->positionA, motionA, t, startA);
      out->positionA[3] = 1.0f;
    }
    return count;
  }
  // Contacts at rest or overlapping at the start come here. The true goes with a box left at its
  // world centre; bcCollideBoxBox puts its box at the origin and passes false.
  return BackFromFrame(rot, a->centre, true, count, motionA, motionB, startA, flags, out);
}

// Tests the boxes where they stand: the inner test gets no motion, and the motions go only to
// BackFromFrame. That helper is also called when the count is 0.
int bcCollideBoxBox(const _TBCollisionBox* a, const _TBCollisionBox* b, const float* motionA, const float* motionB,
                    const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->centre;
  out->started = 0;
  const Rotation rot(a->orientation);
  const auto box = AboutCentre(a, true);
  _TBCollisionBox local = *b;
  float rel[4];
  // Box b is expressed relative to a. With a unturned at (10, 0, 0) and b at (12, 1, 0), the local
  // centre is (2, 1, 0). A difference of positions is not itself a position, hence the w of 1 set
  // afterwards.
  bmVanillaVectorSub(rel, b->centre, a->centre);
  rot.From(local.centre, rel);
  local.centre[3] = 1.0f;
  Relative(local.orientation, b->orientation, a->orientation);
  const int n = bcCollideAABoxBox(&box, &local, nullptr, nullptr, nullptr, flags, out, max);
  return BackFromFrame(rot, a->centre, false, n, motionA, motionB, startA, flags, out);
}

int bcCollideBoxPoint(const _TBCollisionBox* a, const _TBCollisionPoint* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollidePointBox>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideBoxLine(const _TBCollisionBox* a, const _TBCollisionLine* b, const float* motionA,
                     const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideLineBox>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideBoxTriangle(const _TBCollisionBox* a, const _TBCollisionTriangle* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // The reversed test has the triangle as its A, while here it is B. The triangle's part therefore
  // has to change sides in the records, which can only be done once Forward has returned their
  // count.
  const int n = Forward(bcprim::Untyped<bcCollideTriangleBox>, a, b, motionA, motionB, startA, flags, out, max);
  MoveTrianglePart(n, out);
  return n;
}

int bcCollideBoxSphere(const _TBCollisionBox* a, const _TBCollisionSphere* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideBoxPoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Forward(bcprim::Untyped<bcCollideSphereBox>, a, b, motionA, motionB, startA, flags, out, max);
}

int bcCollideBoxAABox(const _TBCollisionBox* a, const _TBCollisionAABox* b, const float* motionA,
                      const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // The stop flag is withheld from the reversed test so that it reports its contacts in the
  // ordinary way. Mark then applies the caller's own flags: if it asks to stop, the answer is 1
  // even when n is 3. With no contact nothing is marked.
  const int n = Forward(bcprim::Untyped<bcCollideAABoxBox>, a, b, motionA, motionB, startA,
                        flags & ~BCOLLFLAG_STOPATSTART, out, max);
  if (n > 0 && Mark(motionA, motionB, flags, out)) return 1;
  return n;
}

// The last argument, false, sets these wrappers apart from the other Forward calls here, which
// leave it at its default.
#define BC_BOX_FIRST_MOTION_ONLY(name, B, reverse)                                                             \
  int name(const _TBCollisionBox* a, const B* b, const float* motionA, const float* motionB, const float* startA, \
           int flags, _TBCollision* out, int max) {                                                           \
    return Forward(bcprim::Untyped<reverse>, a, b, motionA, motionB, startA, flags, out, max, false);          \
  }
BC_BOX_FIRST_MOTION_ONLY(bcCollideBoxAACylinder, _TBCollisionAACylinder, bcCollideAACylinderBox)
BC_BOX_FIRST_MOTION_ONLY(bcCollideBoxCylinder, _TBCollisionCylinder, bcCollideCylinderBox)
BC_BOX_FIRST_MOTION_ONLY(bcCollideBoxAACone, _TBCollisionAACone, bcCollideAAConeBox)
BC_BOX_FIRST_MOTION_ONLY(bcCollideBoxCone, _TBCollisionCone, bcCollideConeBox)
BC_BOX_FIRST_MOTION_ONLY(bcCollideBoxAACapsule, _TBCollisionAACapsule, bcCollideAACapsuleBox)
BC_BOX_FIRST_MOTION_ONLY(bcCollideBoxCapsule, _TBCollisionCapsule, bcCollideCapsuleBox)
#undef BC_BOX_FIRST_MOTION_ONLY

void bcBoxGetStaticBounds(const _TBCollisionBox* box, _TBCollisionAABox* out) {
  const Rotation rot(box->orientation);
  for (int i = 0; i < 3; ++i) {
    float extent = 0.0f;
    // Row j of the matrix is the box's axis j in world space, so the sum is the box's exact reach
    // along world axis i. Half extents (2, 1, 1) turned 45 degrees about z reach about 2.12 in x
    // and y, and 1 in z.
    for (int j = 0; j < 3; ++j) extent += std::fabs(rot.m[j][i]) * box->halfExtents[j];
    out->min[i] = box->centre[i] - extent;
    out->max[i] = box->centre[i] + extent;
  }
  out->min[3] = out->max[3] = 1.0f;
}

void bcBoxGetBounds(const _TBCollisionBox* box, _TBCollisionAABox* out, const float* motion, const float*,
                    const float*) {
  // The half diagonal is the radius of a sphere round the box, so these bounds hold for any
  // orientation without building a rotation, but are looser than the static ones. Half extents (2,
  // 1, 2) give 3 on every axis.
  const float half = std::sqrt(bmVanillaVectorSquaredLen(box->halfExtents));
  for (int k = 0; k < 3; ++k) {
    out->min[k] = box->centre[k] - half;
    out->max[k] = box->centre[k] + half;
    if (motion) {
      // Only the side the box moves towards grows, so the bounds cover both ends of the motion.
      // Centre 10, half 3 and motion -4 give 3 to 13.
      if (motion[k] >= 0.0f) out->max[k] += motion[k];
      else out->min[k] += motion[k];
    }
  }
  out->min[3] = out->max[3] = 1.0f;
}

void bTranslateBoxWorldToMesh(const float (*)[4], const float worldToMesh[4][4],
                              const _TBCollisionParameters* parameters, _TBCollisionBox* outShape, float* outMotion,
                              float* outStart) {
  // The shape pointer carries no type, so the parameters must describe a box.
  BoxThrough(parameters->shape, worldToMesh, outShape);
  StartAndMotionThrough(parameters, worldToMesh, outMotion, outStart);
}

namespace {

// Both mesh entry points below pass this one record, and it points back at both of them, so a
// change here affects whole meshes and sub-meshes alike.
const TBMeshSpaceProcedure kBoxInMesh{BCOLLTYPE_BOX, BoxThrough, nullptr, bCollideVoidBoxCellBasedMesh,
                                      bcprim::Untyped<bcCollideBoxMesh>, BCOLL_MESH_BY_DEPTH};

}  // namespace

int bcCollideBoxMesh(const _TBCollisionBox* a, const _TBCollisionMesh* b, const float* motionA,
                     const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMeshInMeshSpace(kBoxInMesh, a, b, motionA, motionB, startA, flags, out, max);
}

// The signature is that of a mesh callback: the node instance is ignored, and the untyped
// parameters must point at a _TBCollisionParameters, since the cast checks nothing.
int bCollideVoidBoxCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance*,
                                 void* parameters) {
  return bCollideShapeSubMesh(kBoxInMesh, world, subMesh, static_cast<_TBCollisionParameters*>(parameters));
}

namespace {

// Each row has the box as A. The function's parameter order must match the two types named before
// it, because the table ends up holding untyped pointers.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_PLANE, bcCollideBoxPlane),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_POINT, bcCollideBoxPoint),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_LINE, bcCollideBoxLine),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_TRIANGLE, bcCollideBoxTriangle),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_SPHERE, bcCollideBoxSphere),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_AABOX, bcCollideBoxAABox),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_BOX, bcCollideBoxBox),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_AACYLINDER, bcCollideBoxAACylinder),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_CYLINDER, bcCollideBoxCylinder),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_AACONE, bcCollideBoxAACone),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_CONE, bcCollideBoxCone),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_AACAPSULE, bcCollideBoxAACapsule),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_CAPSULE, bcCollideBoxCapsule),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_MESH, bcCollideBoxMesh),
};
// The swept function comes first and the static one second.
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_BOX, bcBoxGetBounds, bcBoxGetStaticBounds),
};

}  // namespace

// The tables above are local to this file; this family object is what makes them reachable from
// outside.
const TBCollisionFamily bcBoxTests = BC_FAMILY("box", kRows, kBounds);
