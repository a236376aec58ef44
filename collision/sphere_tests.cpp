// Sphere against plane, point, segment and sphere, and the sphere's bounds.
#include "collision/sphere_tests.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "collision/list_tests.h"
#include "collision/point_tests.h"
#include "collision/primitive_local.h"
#include "collision/primitive_mesh.h"

using namespace bcprim;

// Tests a sphere against a plane, a point, a segment or another sphere, and computes its bounding
// box. The plane and sphere tests first look for overlap at the start of the move and, finding
// none, sweep A along motionA. The point and segment tests hand the work to the test for the
// opposite order. The sphere sweep shrinks A to its centre and grows B, then borrows the
// segment-against-sphere test from bColFuncList, so that table entry must be filled before a
// moving sphere is tested.
int bcCollideSpherePlane(const _TBCollisionSphere* a, const _TBCollisionPlane* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int) {
  if (!startA) startA = a->centre;
  out->started = 0;
  const float* c = a->centre;
  const float r = a->radius;
  const float* n = b->normal;
  const float s = bmVanillaVectorDot(c, n) - r - b->d;  // the gap from the plane to the sphere's lowest point
  // Anything behind the plane counts as touching however deep it lies, since the gap just grows
  // more negative; the depth reported is that gap turned positive.
  if (s <= 0.0f) {
    if (MarkStarted(motionA || motionB, flags, out)) return 1;
    if (flags & BCOLLFLAG_POINT) {
      bmVanillaVectorCMulAdd(out->point, n, -r, c);
      out->point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
    if (flags & BCOLLFLAG_NORMAL) Set3W(out->normal, n);
    if (flags & BCOLLFLAG_POSITION) Set3W(out->positionA, startA);
    if (flags & BCOLLFLAG_DEPTH) out->depth = -s;
    return 1;
  }
  // A moving plane is not swept.
  if (!motionA || motionB) return 0;
  const float v = bmVanillaVectorDot(motionA, n);
  // The gap is positive here, so reaching the plane needs v at or below -s. That also keeps the
  // division below clear of zero and t no greater than 1: a gap of 2 with v = -4 gives t = 0.5.
  if (v > -s) return 0;
  const float t = -s / v;
  // The lowest point, carried along the move.
  float lowest[3];
  bmVanillaVectorCMulAdd(lowest, n, -r, c);
  return SweptPlaneTouch(flags, n, t, motionA, lowest, startA, out);
}

int bcCollideSpherePoint(const _TBCollisionSphere* a, const _TBCollisionPoint* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return ReversedPair(Untyped<bcCollidePointSphere>, a, b, motionA, motionB, startA ? startA : a->centre, flags, out,
                      max, false);
}

int bcCollideSphereLine(const _TBCollisionSphere* a, const _TBCollisionLine* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return ReversedPair(bColFuncList[BCOLLTYPE_LINE][BCOLLTYPE_SPHERE], a, b, motionA, motionB,
                      startA ? startA : a->centre, flags, out, max, true);
}

int bcCollideSphereSphere(const _TBCollisionSphere* a, const _TBCollisionSphere* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint point;
    bmVanillaVectorCopy(point.position, b->centre);
    if (a->radius < bcMinimumSize) {
      _TBCollisionPoint self;
      bmVanillaVectorCopy(self.position, a->centre);
      return bcCollidePointPoint(&self, &point, motionA, motionB, startA, flags, out, max);
    }
    return bcCollideSpherePoint(a, &point, motionA, motionB, startA, flags, out, max);
  }
  if (!startA) startA = a->centre;
  const float* ca = a->centre;
  const float* cb = b->centre;
  const float ra = a->radius, rb = b->radius;
  float d[4];
  bmVanillaVectorSub(d, cb, ca);
  const float dist = std::sqrt(bmVanillaVectorSquaredLen(d));
  // With ra = 5 and rb = 1, a distance of 3 is under ra - rb = 4, so B lies within A and needs the
  // solid flag. When A is the smaller, ra - rb is negative, and A inside B counts as overlap with
  // or without the flag.
  const bool overlap = dist < ra + rb && (!(dist < ra - rb) || (flags & BCOLLFLAG_SOLID));
  if (overlap) {
    if (MarkStarted(motionA || motionB, flags, out)) return 1;
    // Concentric spheres would divide by zero; k = 0 puts the contact point at A's centre, and the
    // normal falls back to defaultNormal.
    const float k = dist == 0.0f ? 0.0f : 1.0f / dist;
    if (flags & BCOLLFLAG_POINT) {
      bmVanillaVectorCMulAdd(out->point, d, ra * k, ca);
      out->point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
    if (flags & BCOLLFLAG_NORMAL) {
      if (dist == 0.0f) bmVanillaVectorCopy(out->normal, defaultNormal);
      else {
        bmVanillaVectorCMul(out->normal, d, -k);
        out->normal[3] = 1.0f;
      }
    }
    if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(out->positionA, startA);
    if (flags & BCOLLFLAG_DEPTH) out->depth = ra + rb - dist;
    return 1;
  }
  // A moving B is not swept.
  if (!motionA || motionB) return 0;

  // A's centre against B grown by A's radius.
  _TBCollisionLine path;
  bmVanillaVectorCopy(path.start, ca);
  bmVanillaVectorAdd(path.end, ca, motionA);
  path.end[3] = ca[3];
  _TBCollisionSphere grown;
  bmVanillaVectorCopy(grown.centre, cb);
  grown.radius = ra + rb;
  _TBCollision hits[2];
  // Whole records are copied to out at the end, so whatever the segment test leaves unwritten must
  // be zero instead of stack garbage.
  std::memset(hits, 0, sizeof hits);
  const int n = bColFuncList[BCOLLTYPE_LINE][BCOLLTYPE_SPHERE](
      &path, &grown, nullptr, nullptr, nullptr, (flags & BCOLLFLAG_UNNORMALISED) | BCOLLFLAG_ALLCONTACTS | 0x6, hits,
      2);
  if (n <= 0) return 0;
  for (int i = 0; i < n; ++i) {
    _TBCollision& h = hits[i];
    float q[4];
    bmVanillaVectorCopy(q, h.point);
    // q is where A's centre stands at contact, so the time is how far along motionA it lies.
    if (flags & BCOLLFLAG_TIME) h.time = TimeAlong(q, ca, motionA);
    if ((flags & BCOLLFLAG_NORMAL) && bmVanillaVectorDot(h.normal, motionA) > 0.0f) bmVanillaVectorNegate(h.normal);
    if (flags & BCOLLFLAG_POSITION) {
      float travelled[4];
      bmVanillaVectorSub(travelled, q, ca);
      // startA need not be the centre, so the distance travelled is added to it instead of
      // reporting q itself.
      bmVanillaVectorAdd(h.positionA, startA, travelled);
    }
    if (flags & BCOLLFLAG_POINT) {
      float rel[4];
      bmVanillaVectorSub(rel, q, cb);
      // The contact lies between q and B's centre, on B's own surface: with ra = 1 and rb = 3, rel
      // is 4 long and is scaled by 3/4.
      bmVanillaVectorCMulAdd(h.point, rel, rb / (ra + rb), cb);
      h.point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_DEPTH) h.depth = 0.0f;
  }
  // Order matters when max is 1, where hits[0] alone is returned; without the time flag the
  // segment test's own order stands.
  if (n == 2 && (flags & BCOLLFLAG_TIME) && hits[0].time > hits[1].time) std::swap(hits[0], hits[1]);
  if (n == 2 && max > 1) {
    out[0] = hits[0];
    out[1] = hits[1];
    return 2;
  }
  out[0] = hits[0];
  return 1;
}

void bcSphereGetStaticBounds(const _TBCollisionSphere* sphere, _TBCollisionAABox* out) {
  for (int k = 0; k < 3; ++k) {
    out->min[k] = sphere->centre[k] - sphere->radius;
    out->max[k] = sphere->centre[k] + sphere->radius;
  }
}

void bcSphereGetBounds(const _TBCollisionSphere* sphere, _TBCollisionAABox* out, const float* motionA, const float*,
                       const float*) {
  // The box must be filled before it can be extended.
  bcSphereGetStaticBounds(sphere, out);
  bcExtendBoundsByMotion(out, motionA);
}

namespace {

constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_PLANE, bcCollideSpherePlane),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_POINT, bcCollideSpherePoint),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_LINE, bcCollideSphereLine),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_SPHERE, bcCollideSphereSphere),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_MESH, bcCollideSphereMesh),
};
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_SPHERE, bcSphereGetBounds, bcSphereGetStaticBounds),
};

}  // namespace

const TBCollisionFamily bcSphereTests = BC_FAMILY("sphere", kRows, kBounds);
