// The axis-aligned box's pair tests, its bounds and its mesh test.
#include <cmath>

#include "collision/line_tests.h"
#include "collision/point_tests.h"
#include "collision/solid_local.h"
#include "collision/solid_tests.h"
#include "collision/sphere_solids.h"
#include "collision/triangle_tests.h"

using namespace bcsolid;

namespace {

// Corner i: 0 the minimum, 1 max x, 2 max x and y, 3 max y; 4 to 7 the same at max z.
void Corner(float* out, const _TBCollisionAABox* b, int i) {
  // Corner 5, for example, reads 1, 0, 1: max x, min y, max z.
  static const int kX[8] = {0, 1, 1, 0, 0, 1, 1, 0}, kY[8] = {0, 0, 1, 1, 0, 0, 1, 1}, kZ[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  out[0] = kX[i] ? b->max[0] : b->min[0];
  out[1] = kY[i] ? b->max[1] : b->min[1];
  out[2] = kZ[i] ? b->max[2] : b->min[2];
  out[3] = 1.0f;
}

// The same box in the general form, for tests that take a rotated box. A side from 2 to 6 gives
// half extent 2 and centre 4; the orientation is the identity quaternion, with w last.
_TBCollisionBox AsBox(const _TBCollisionAABox* a) {
  _TBCollisionBox box;
  for (int k = 0; k < 3; ++k) {
    box.halfExtents[k] = 0.5f * (a->max[k] - a->min[k]);
    box.centre[k] = a->min[k] + box.halfExtents[k];
  }
  box.centre[3] = 1.0f;
  box.halfExtents[3] = 0.0f;
  bmVanillaVectorSet(box.orientation, 0.0f, 0.0f, 0.0f, 1.0f);
  return box;
}

}  // namespace

// The plane's solid side is where the dot product with the normal is at most d. One corner decides
// the test: the one furthest against the normal. For a box from 1 to 3 on each axis, normal (0, 1,
// 0) and d = 2, that is (3, 1, 3) with s = 1, a hit of depth 1.
int bcCollideAABoxPlane(const _TBCollisionAABox* a, const _TBCollisionPlane* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->min;
  out->started = 0;
  const float* n = b->normal;
  float deepest[4];
  // A zero component takes the maximum side; either side would give the same distance.
  for (int k = 0; k < 3; ++k) deepest[k] = n[k] > 0.0f ? a->min[k] : a->max[k];
  deepest[3] = 1.0f;
  const float s = Dot(deepest, n);
  if (s <= b->d) {
    // When Mark returns non-zero the hit is reported at once, and the contact fields below are not
    // filled in here.
    if (Mark(motionA, motionB, flags, out)) return 1;
    // One record for each corner on or under the plane, in Corner's order, until max is reached.
    // In the example above, corners 0, 1, 4 and 5 each give depth 1; with max = 2 only corners 0
    // and 1 are reported.
    if (flags & BCOLLFLAG_ALLCONTACTS) {
      int count = 0;
      for (int i = 0; i < 8 && count < max; ++i) {
        float c[4];
        Corner(c, a, i);
        const float k = Dot(c, n);
        if (k > b->d) continue;
        _TBCollision& r = out[count];
        // Record 0 was cleared at the top, before Mark saw it; the later ones are cleared as they
        // are reached.
        if (count > 0) r.started = 0;
        if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(r.point, c);
        if (flags & BCOLLFLAG_NORMAL) Set3W(r.normal, n);
        if (flags & BCOLLFLAG_DEPTH) r.depth = b->d - k;
        AtRest(flags, startA, &r);
        ++count;
      }
      return count;
    }
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, deepest);
    if (flags & BCOLLFLAG_NORMAL) Set3W(out->normal, n);
    if (flags & BCOLLFLAG_DEPTH) out->depth = b->d - s;
    AtRest(flags, startA, out);
    return 1;
  }
  // From here the box is clear of the plane, so only a sweep can hit, and only one where A moves
  // and no motion is given for B.
  if (!motionA || motionB) return 0;
  const float v = Dot(motionA, n);
  // Here d - s is negative, so v must be at least as negative for the box to arrive within the
  // motion. With s = 5 and d = 2 the gap is -3: v = -2 falls short, v = -6 touches at t = 0.5.
  // Passing this test also means v is not zero and t lies above 0 and at most 1.
  if (v > b->d - s) return 0;
  const float t = (b->d - s) / v;
  return SweptPlaneTouch(flags, n, t, motionA, deepest, startA, out);
}

// Intersects the two boxes axis by axis and derives the contact from the shared region. The
// motions go only to Mark; boxes that are apart now are a miss, whatever their motion.
int bcCollideAABoxAABox(const _TBCollisionAABox* a, const _TBCollisionAABox* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->min;
  out->started = 0;
  float lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::fmax(a->min[k], b->min[k]);
    hi[k] = std::fmin(a->max[k], b->max[k]);
    // Strictly greater, so boxes that just touch still hit, with depth 0.
    if (lo[k] > hi[k]) return 0;
  }
  if (Mark(motionA, motionB, flags, out)) return 1;
  if (flags & BCOLLFLAG_NORMAL) {
    for (int k = 0; k < 3; ++k) {
      // Compares the shared interval's ends with each box's own; the equality is exact because
      // fmax and fmin return one of their inputs. With A from 1 to 3 and B from 0 to 2 the
      // component is 1, as A sticks out on the high side; it is -1 on the low side and 0 where one
      // box spans the other. The result is not normalised: a corner overlap can give (1, 1, 1).
      if (lo[k] == a->min[k]) out->normal[k] = hi[k] == a->max[k] ? 0.0f : 1.0f;
      else out->normal[k] = hi[k] == b->max[k] ? 0.0f : -1.0f;
    }
    out->normal[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_POINT) bmVanillaVectorSet(out->point, 0.5f * (lo[0] + hi[0]), 0.5f * (lo[1] + hi[1]),
                                                   0.5f * (lo[2] + hi[2]), 0.0f);
  if (flags & BCOLLFLAG_DEPTH) {
    const float ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];
    // The smallest side of the shared region: an overlap of 3 by 1 by 2 gives depth 1.
    out->depth = ex < ey ? std::fmin(ex, ez) : std::fmin(ey, ez);
  }
  AtRest(flags, startA, out);
  return 1;
}

// A separating axis test over up to 15 axes: the world's three, B's three and the nine cross
// products of the two sets. The first axis that parts the boxes ends it with 0. Otherwise the
// winning axis gives the normal and depth, and its kind decides how the contact point is built.
// Both motions are ignored, so this tests the boxes only where they are.
int bcCollideAABoxBox(const _TBCollisionAABox* a, const _TBCollisionBox* b, const float*, const float*,
                      const float* startA, int flags, _TBCollision* out, int max) {
  if (max <= 0) return 0;
  if (!startA) startA = a->min;
  // B's axes in the world: the rows of its rotation.
  float m[4][4], ub[3][4];
  bmVanillaQuatToMatrix33(m, b->orientation);
  for (int j = 0; j < 3; ++j) bmVanillaVectorSet(ub[j], m[j][0], m[j][1], m[j][2], 0.0f);
  const float* h = b->halfExtents;
  float ca[4], ha[3];
  for (int k = 0; k < 3; ++k) {
    ha[k] = 0.5f * (a->max[k] - a->min[k]);
    ca[k] = a->min[k] + ha[k];
  }
  ca[3] = 1.0f;
  Sat sat;
  // B's corner furthest along d (the minimum side where d has no component along one of B's axes).
  auto cornerOfB = [&](float* out4, const float* d) {
    bmVanillaVectorCopy(out4, b->centre);
    for (int j = 0; j < 3; ++j) {
      const float s = Dot(d, ub[j]) > 0.0f ? h[j] : -h[j];
      bmVanillaVectorCMulAdd(out4, ub[j], s, out4);
    }
  };
  auto cornerOfA = [&](float* out4, const float* d) {
    for (int k = 0; k < 3; ++k) out4[k] = d[k] > 0.0f ? a->max[k] : a->min[k];
  };
  // Each axis sees A as [-ra, ra] about A's centre and B as [t - rb, t + rb], t the centres' offset along it
  // (moving both intervals alike changes no depth). The cross axes are compared before they are normalised
  // (Sat::AxisScaled), and their radii come from B's axes: for n = e_i x u_j, n.u_(j+1) is u_(j+2)'s i-th
  // component and n.u_(j+2) minus u_(j+1)'s.
  float T[3], absR[3][3];
  for (int k = 0; k < 3; ++k) T[k] = b->centre[k] - ca[k];
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) absR[j][k] = std::fabs(ub[j][k]);
  // The axis that won last, which the contact point is worked out from at the end.
  enum { kWorld, kOfB, kCross } kind = kWorld;
  int wonI = 0, wonJ = 0;
  bool higher = false;  // the world axis: b1 <= a1; B's axis: b1 >= a1
  float wonAxis[4] = {0, 0, 0, 0};
  bool apart;
  for (int i = 0; i < 3; ++i) {
    float n[4] = {0, 0, 0, 0};
    n[i] = 1.0f;
    // B's reach along a world axis is the sum of its half extents, each weighted by its axis's
    // share. For half extents of 1 and a turn of 45 degrees about z, rb along x is about 1.414.
    // Against ra = 1, centres 2.5 apart are separate (1.086 > 1), while centres 2 apart still
    // overlap on this axis.
    const float ra = ha[i], rb = h[0] * absR[0][i] + h[1] * absR[1][i] + h[2] * absR[2][i], t = T[i];
    // A true result means this axis is now the best, so its kind and index are noted for the
    // contact point. With A at [-1, 1] and B at [-2.5, -0.5], B enters from the low side; higher
    // is true and B's corner on the plus side is taken later.
    if (sat.AxisScaled(n, 1.0f, -ra, ra, t - rb, t + rb, &apart)) kind = kWorld, wonI = i, higher = t + rb <= ra;
    if (apart) return 0;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * absR[j][0] + ha[1] * absR[j][1] + ha[2] * absR[j][2], rb = h[j];
    const float t = ub[j][0] * T[0] + ub[j][1] * T[1] + ub[j][2] * T[2];
    // The comparison is the reverse of the one for world axes, because here the contact is a
    // corner of A: when B reaches further along the axis, A's plus side is the one inside it.
    if (sat.AxisScaled(ub[j], 1.0f, -ra, ra, t - rb, t + rb, &apart)) kind = kOfB, wonJ = j, higher = t + rb >= ra;
    if (apart) return 0;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // e_i x u_j has no i-th component.
      float n[4] = {0, 0, 0, 0};
      n[i1] = -ub[j][i2];
      n[i2] = ub[j][i1];
      const float l2 = n[i1] * n[i1] + n[i2] * n[i2];
      // Parallel edges have no cross product. With B unrotated, e_0 x u_0 is zero; that direction
      // gives no axis to test, and the face axes already cover the case.
      if (l2 == 0.0f) continue;
      // The extents pair with swapped components because n[i1] has the size of u_j's i2 component,
      // and n[i2] that of its i1 component.
      const float ra = ha[i1] * absR[j][i2] + ha[i2] * absR[j][i1];
      const float rb = h[j1] * absR[j2][i] + h[j2] * absR[j1][i];
      const float t = n[i1] * T[i1] + n[i2] * T[i2];
      // higher is not updated here; the edge case below picks its corners from sat.normal instead.
      if (sat.AxisScaled(n, l2, -ra, ra, t - rb, t + rb, &apart)) kind = kCross, wonI = i, wonJ = j;
      if (apart) return 0;
    }
  }
  // Comes before the first reads of sat.normal and sat.depth, as the cross axes were compared at
  // their unnormalised length.
  sat.Finish();
  float point[4] = {0, 0, 0, 0};
  if (flags & BCOLLFLAG_POINT) {
    if (kind == kWorld) {
      // The corner of B furthest into A along the axis, kept within A: a corner of a box wider than A lies
      // beside A, and a response there would turn A about a point it does not touch.
      wonAxis[wonI] = higher ? 1.0f : -1.0f;
      cornerOfB(point, wonAxis);
      // If A spans -1 to 1 in x and B's corner is at x = 5, the point moves to x = 1.
      for (int k = 0; k < 3; ++k) point[k] = std::fmin(std::fmax(point[k], a->min[k]), a->max[k]);
    } else if (kind == kOfB) {
      // The corner of A furthest into B along B's axis, kept within B likewise.
      bmVanillaVectorCMul(wonAxis, ub[wonJ], higher ? 1.0f : -1.0f);
      cornerOfA(point, wonAxis);
      float local[3];
      for (int j = 0; j < 3; ++j) {
        // The corner is measured along B's own axes, where B is a plain box from -h to h, clamped
        // there, and then turned back into world space.
        local[j] = ub[j][0] * (point[0] - b->centre[0]) + ub[j][1] * (point[1] - b->centre[1]) +
                   ub[j][2] * (point[2] - b->centre[2]);
        local[j] = std::fmin(std::fmax(local[j], -h[j]), h[j]);
      }
      for (int k = 0; k < 3; ++k)
        point[k] = b->centre[k] + local[0] * ub[0][k] + local[1] * ub[1][k] + local[2] * ub[2][k];
    } else {
      // The edge of A along the world axis deepest in B against the edge of B along its axis nearest A.
      const int i = wonI, j = wonJ;
      float against[4], cA[4], cB[4];
      // A's corner is sought against the normal and B's along it, so the two edges chosen are the
      // ones facing each other.
      bmVanillaVectorNegate(against, sat.normal);
      cornerOfA(cA, against);
      cornerOfB(cB, sat.normal);
      _TBCollisionLine edgeA, edgeB;
      bmVanillaVectorCopy(edgeA.start, cA);
      bmVanillaVectorCopy(edgeA.end, cA);
      // Only the i-th coordinate differs between the ends. The corner's own value there is
      // replaced, since the winning axis has no i-th component to choose a side by.
      edgeA.start[i] = a->min[i];
      edgeA.end[i] = a->max[i];
      edgeA.start[3] = edgeA.end[3] = 1.0f;
      // Repeats the choice cornerOfB made, zero case included, so s tells at which end of axis j
      // the corner cB lies. Stepping back by 2s reaches the other end: from +3 to -3 when h[j] is
      // 3.
      const float s = Dot(sat.normal, ub[j]) > 0.0f ? h[j] : -h[j];
      bmVanillaVectorCopy(edgeB.start, cB);
      bmVanillaVectorCMulAdd(edgeB.end, ub[j], -2.0f * s, cB);
      edgeB.start[3] = edgeB.end[3] = 1.0f;
      float qa[4], qb[4];
      bcSegmentSegmentClosestPoint(qa, qb, &edgeA, &edgeB, 0.0f);
      // The edges need not meet, so the contact is put halfway between their closest points.
      for (int k = 0; k < 3; ++k) point[k] = 0.5f * (qa[k] + qb[k]);
    }
  }
  if (flags & BCOLLFLAG_POINT) {
    Copy3(out->point, point);
    out->point[3] = 0.0f;
  }
  if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, sat.normal);
  if (flags & BCOLLFLAG_DEPTH) out->depth = sat.depth;
  AtRest(flags, startA, out);
  return 1;
}

int bcCollideAABoxPoint(const _TBCollisionAABox* a, const _TBCollisionPoint* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // The existing test takes the point first; Forward lets it serve with the box first, as it does
  // for the other shapes below.
  return Forward(bcprim::Untyped<bcCollidePointAABox>, a, b, motionA, motionB, startA, flags, out, max, false);
}

int bcCollideAABoxLine(const _TBCollisionAABox* a, const _TBCollisionLine* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideLineAABox>, a, b, motionA, motionB, startA, flags, out, max, false);
}

int bcCollideAABoxTriangle(const _TBCollisionAABox* a, const _TBCollisionTriangle* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const int n =
      Forward(bcprim::Untyped<bcCollideTriangleAABox>, a, b, motionA, motionB, startA, flags, out, max, false);
  // Needs the hit count, as it works on the records the test has just written; the count itself is
  // returned unchanged.
  MoveTrianglePart(n, out);
  return n;
}

int bcCollideAABoxSphere(const _TBCollisionAABox* a, const _TBCollisionSphere* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // A sphere under the minimum size is tested as a point at its centre and its radius is dropped;
  // one of exactly the minimum size still goes to the sphere test.
  if (b->radius < bcMinimumSize) {
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, b->centre);
    return bcCollideAABoxPoint(a, &centre, motionA, motionB, startA, flags, out, max);
  }
  return Forward(bcprim::Untyped<bcCollideSphereAABox>, a, b, motionA, motionB, startA, flags, out, max, false);
}

int bcCollideAABoxCylinder(const _TBCollisionAABox* a, const _TBCollisionCylinder* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideCylinderAABox>, a, b, motionA, motionB, startA, flags, out, max, false);
}

int bcCollideAABoxAACylinder(const _TBCollisionAABox* a, const _TBCollisionAACylinder* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  // Converts to the general cylinder so that one test serves both forms. The copy is a local that
  // lives until the call returns.
  const auto twin = Twin<_TBCollisionAACylinder, _TBCollisionCylinder>(b);
  return bcCollideAABoxCylinder(a, &twin, motionA, motionB, startA, flags, out, max);
}

int bcCollideAABoxCone(const _TBCollisionAABox* a, const _TBCollisionCone* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideConeAABox>, a, b, motionA, motionB, startA, flags, out, max, false);
}

int bcCollideAABoxAACone(const _TBCollisionAABox* a, const _TBCollisionAACone* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const auto twin = Twin<_TBCollisionAACone, _TBCollisionCone>(b);
  return bcCollideAABoxCone(a, &twin, motionA, motionB, startA, flags, out, max);
}

int bcCollideAABoxAACapsule(const _TBCollisionAABox* a, const _TBCollisionAACapsule* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideAACapsuleAABox>, a, b, motionA, motionB, startA, flags, out, max, false);
}

int bcCollideAABoxCapsule(const _TBCollisionAABox* a, const _TBCollisionCapsule* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return Forward(bcprim::Untyped<bcCollideCapsuleAABox>, a, b, motionA, motionB, startA, flags, out, max, false);
}

void bcAABoxGetStaticBounds(const _TBCollisionAABox* box, _TBCollisionAABox* out) { *out = *box; }

void bcAABoxGetBounds(const _TBCollisionAABox* box, _TBCollisionAABox* out, const float* motion, const float*,
                      const float*) {
  *out = *box;
  // Without motion the bounds are the box itself. With motion each axis grows only on the side
  // moved towards, so they cover both the start and the end: -1 to 1 becomes -1 to 4 for a motion
  // of 3, and -4 to 1 for -3.
  if (!motion) return;
  for (int k = 0; k < 3; ++k) {
    if (motion[k] >= 0.0f) out->max[k] += motion[k];
    else out->min[k] += motion[k];
  }
}

namespace {

// Takes untyped pointers to fit the mesh procedure row. The whole box is copied first, so whatever
// the loop does not shift carries over; moving both corners alike keeps the size.
void Moved(const void* shape, const float* offset, void* moved) {
  const auto* s = static_cast<const _TBCollisionAABox*>(shape);
  auto* o = static_cast<_TBCollisionAABox*>(moved);
  *o = *s;
  for (int k = 0; k < 3; ++k) {
    o->min[k] += offset[k];
    o->max[k] += offset[k];
  }
}

void BoxTwin(const void* shape, void* out) {
  *static_cast<_TBCollisionBox*>(out) = AsBox(static_cast<const _TBCollisionAABox*>(shape));
}

int RotatedMesh(const void* a, const void* mesh, const float* motionA, const float* motionB, const float* startA,
                int flags, _TBCollision* out, int max) {
  const auto* box = static_cast<const _TBCollisionAABox*>(a);
  const auto twin = AsBox(box);
  // A missing start falls back to this box's minimum corner, as in the tests above, because the
  // twin holds only a centre and half extents.
  return bcCollideBoxMesh(&twin, static_cast<const _TBCollisionMesh*>(mesh), motionA, motionB,
                          startA ? startA : box->min, flags, out, max);
}

// The entries are matched by position, so their order must follow the struct's fields.
// bcCollideAABoxMesh hands this row to the shared mesh routine.
const TBShapeMeshProcedure kMesh{BCOLLTYPE_AABOX, Moved, RotatedMesh, BoxTwin, bCollideVoidBoxCellBasedMesh};

}  // namespace

int bcCollideAABoxMesh(const _TBCollisionAABox* a, const _TBCollisionMesh* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return bCollideShapeMesh(kMesh, a, b, motionA, motionB, startA, flags, out, max);
}

namespace {

// Each row has the axis-aligned box as the first shape, matching the argument order of the
// function it names; a new pair test needs a row here to be part of the family.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_PLANE, bcCollideAABoxPlane),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_AABOX, bcCollideAABoxAABox),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_BOX, bcCollideAABoxBox),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_MESH, bcCollideAABoxMesh),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_POINT, bcCollideAABoxPoint),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_LINE, bcCollideAABoxLine),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_TRIANGLE, bcCollideAABoxTriangle),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_SPHERE, bcCollideAABoxSphere),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_AACYLINDER, bcCollideAABoxAACylinder),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_CYLINDER, bcCollideAABoxCylinder),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_AACONE, bcCollideAABoxAACone),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_CONE, bcCollideAABoxCone),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_AACAPSULE, bcCollideAABoxAACapsule),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_CAPSULE, bcCollideAABoxCapsule),
};
// The bounds with motion come first and the static ones second; the two functions take different
// parameters.
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_BOUNDS(BCOLLTYPE_AABOX, bcAABoxGetBounds, bcAABoxGetStaticBounds),
};

}  // namespace

const TBCollisionFamily bcAABoxTests = BC_FAMILY("aabox", kRows, kBounds);
