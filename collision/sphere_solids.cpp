// Sphere against boxes, cylinders, cones and capsules.
#include "collision/sphere_solids.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "collision/mesh_traversal.h"
#include "collision/point_tests.h"
#include "collision/primitive_local.h"
#include "collision/sphere_tests.h"
#include "collision/sphere_triangle.h"

using namespace bcprim;

// Tests the sphere at rest by clamping its centre to the box: the three axis gaps form the vector
// to the nearest box point, and its length against the radius decides the hit. A centre in or on
// the box has no such vector and leaves through a face instead. It writes at most one contact, and
// positionA is startA, or the centre when startA is null.
int bcCollideSphereAABoxStatic(const _TBCollisionSphere* a, const _TBCollisionAABox* b, const float*, const float*,
                               const float* startA, int flags, _TBCollision* out, int) {
  if (!startA) startA = a->centre;
  out->started = 0;
  const float* c = a->centre;
  const float r = a->radius;
  float delta[4] = {0, 0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    // lo is positive below the box and hi above it. A gap of r or more on one axis already
    // separates the pair, so exact touching along an axis is a miss.
    const float lo = b->min[k] - c[k], hi = c[k] - b->max[k];
    if (lo >= r || hi >= r) return 0;
    delta[k] = lo > 0.0f ? lo : hi > 0.0f ? -hi : 0.0f;  // towards the nearest box point
  }
  // Each gap can be below r while the diagonal is not: with r = 1 and gaps 0.8, 0.8, 0 the squared
  // distance is 1.28, which the later comparison with r * r rejects.
  const float d2 = bmVanillaVectorSquaredLen(delta);
  if (d2 == 0.0f) {
    // The centre inside or on the box: out through the nearest face.
    if (flags == 0) return 1;
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, c);
    if (flags & (BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH)) {
      float pen[3];
      // The distance from the centre to the nearer face on each axis; none is negative here,
      // because the centre lies within the box.
      for (int k = 0; k < 3; ++k) pen[k] = std::fmin(c[k] - b->min[k], b->max[k] - c[k]);
      // Picks the axis with the smallest distance. When x and y tie, y is preferred, and z wins
      // only when strictly smaller.
      const int k = pen[0] < pen[1] ? (pen[2] < pen[0] ? 2 : 0) : (pen[2] < pen[1] ? 2 : 1);
      bmVanillaVectorSet(out->normal, 0.0f, 0.0f, 0.0f, 1.0f);
      out->normal[k] = c[k] - b->min[k] < b->max[k] - c[k] ? -1.0f : 1.0f;
      // The centre must first reach the face and then go a further radius. With the box from 0 to
      // 10 in x, the centre at 2 and r = 1, the exit is along -x with depth 1 + 2 = 3.
      out->depth = r + pen[k];
    }
    if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
    if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(out->positionA, startA);
    return 1;
  }
  if (d2 > r * r) return 0;
  if (flags == 0) return 1;
  if (flags & BCOLLFLAG_POINT) {
    bmVanillaVectorAdd(out->point, c, delta);
    out->point[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_DEPTH) out->depth = r - std::sqrt(d2);
  if (flags & BCOLLFLAG_NORMAL) {
    // delta points from the centre to the box, while the normal has to point from the box to the
    // sphere. Left unnormalised, its length is the distance between the centre and the nearest
    // point.
    float away[4];
    bmVanillaVectorNegate(away, delta);
    if (flags & BCOLLFLAG_UNNORMALISED) Copy3(out->normal, away);
    else bmVanillaVectorNorm(out->normal, away);
    out->normal[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
  if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(out->positionA, startA);
  return 1;
}

namespace {

// Rule 3 of the sphere tests: true when the caller asked to stop at a contact found at the start.
bool Started(const float* motionA, const float* motionB, int flags, _TBCollision* out) {
  // A motion of either shape makes the pair a moving one; with both null this is a plain test at
  // rest.
  return MarkStarted(motionA || motionB, flags, out);
}

// Writes the fields of a contact at rest.
void AtRest(int flags, const float* startA, _TBCollision* out) {
  if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
  if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(out->positionA, startA);
}

// The sphere turned into an oriented shape's frame and tested against the shape's upright twin there.
template <class Twin>
int InShapeFrame(const _TBCollisionSphere* a, const Twin* twin, const float* centre, const float* orientation,
                 int (*test)(const _TBCollisionSphere*, const Twin*, const float*, const float*, const float*, int,
                             _TBCollision*, int),
                 const float* motionA, const float* motionB, const float* startA, int flags, _TBCollision* out,
                 int max) {
  if (!startA) startA = a->centre;
  out->started = 0;
  float m[4][4];
  // The inverse rotation takes world space into the shape's frame. Turning about the shape's own
  // centre leaves that point fixed, so the twin can keep its world position; a rotation also keeps
  // lengths, so the radius carries over unchanged.
  bmVanillaQuatInvToMatrix33(m, orientation);
  _TBCollisionSphere local;
  TurnAbout(local.centre, m, a->centre, centre);
  local.centre[3] = a->centre[3];
  local.radius = a->radius;
  float motion[4], start[4];
  if (motionA) {
    Turn(motion, m, motionA);
    motion[3] = 0.0f;
  }
  TurnAbout(start, m, startA, centre);
  start[3] = startA[3];
  // The upright test marks the contacts it finds at the start itself; swept ones stay unmarked.
  const int n = test(&local, twin, motionA ? motion : nullptr, motionB, start, flags, out, max);
  // Depth, time and the started mark do not change under a rotation, so without a point, normal or
  // position there is nothing to turn back.
  if (!(flags & (BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION))) return n;
  // m is reused for the forward rotation from here on. Points and positions turn about the centre,
  // normals turn as plain directions. Each is turned in place, so Turn and TurnAbout must accept
  // the same array as input and output.
  bmVanillaQuatToMatrix33(m, orientation);
  for (int i = 0; i < n; ++i) {
    if (flags & BCOLLFLAG_POINT) TurnAbout(out[i].point, m, out[i].point, centre);
    if (flags & BCOLLFLAG_NORMAL) Turn(out[i].normal, m, out[i].normal);
    if (flags & BCOLLFLAG_POSITION) TurnAbout(out[i].positionA, m, out[i].positionA, centre);
  }
  return n;
}

// Copies all but the orientation, which InShapeFrame applies separately about the same position.
// It fits shapes described by position, radius and height; the box has other fields and builds its
// twin by hand.
template <class Upright, class Oriented>
Upright UprightTwin(const Oriented* s) {
  Upright u;
  bmVanillaVectorCopy(u.position, s->position);
  u.radius = s->radius;
  u.height = s->height;
  return u;
}

}  // namespace

// At rest this is the clamping test above. With a motion, the bounds of the sphere's path are
// checked first, then the box's planes are given to the sphere-plane test and its edges to the
// sphere-line test, all recording into the shared parameter record.
int bcCollideSphereAABox(const _TBCollisionSphere* a, const _TBCollisionAABox* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (!startA) startA = a->centre;
  if (!motionA && !motionB) return bcCollideSphereAABoxStatic(a, b, motionA, motionB, startA, flags, out, max);
  _TBCollisionParameters p{};
  p.motionA = motionA;
  p.motionB = motionB;
  p.startA = startA;
  p.flags = flags;
  p.out = out;
  p.max = max;
  p.shape = a;
  _TBCollisionAABox swept;
  bcSphereGetBounds(a, &swept, motionA, nullptr, nullptr);
  // The bounds must overlap on all three axes; bounds that merely touch count as apart.
  for (int k = 0; k < 3; ++k)
    if (b->max[k] <= swept.min[k] || b->min[k] >= swept.max[k]) return 0;
  std::memcpy(p.boxMin, swept.min, sizeof p.boxMin);
  std::memcpy(p.boxMax, swept.max, sizeof p.boxMax);
  bCollideAABoxPlanes(b, Untyped<bcCollideSpherePlane>, &p);
  // A contact on a face ends the search, so the edges are visited only when the planes recorded
  // nothing.
  if (p.count > 0) return p.count;
  bCollideAABoxLines(b, Untyped<bcCollideSphereLine>, &p);
  return p.count;
}

int bcCollideSphereBox(const _TBCollisionSphere* a, const _TBCollisionBox* b, const float* motionA,
                       const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  _TBCollisionAABox twin;
  // The twin has the same centre, which is also the pivot passed to InShapeFrame. A centre of 5
  // with half extent 2 gives 3 to 7.
  for (int k = 0; k < 3; ++k) {
    twin.min[k] = b->centre[k] - b->halfExtents[k];
    twin.max[k] = b->centre[k] + b->halfExtents[k];
  }
  twin.min[3] = twin.max[3] = 1.0f;
  return InShapeFrame(a, &twin, b->centre, b->orientation, bcCollideSphereAABox, motionA, motionB, startA, flags,
                      out, max);
}

// Works in two numbers, the distance h from the vertical axis and the height d[1] above the base,
// and sorts the centre into rim, side, cap or inside. Position is the middle of the base, not of
// the cylinder. At most one contact is written.
int bcCollideSphereAACylinder(const _TBCollisionSphere* a, const _TBCollisionAACylinder* b, const float* motionA,
                              const float* motionB, const float* startA, int flags, _TBCollision* out, int) {
  if (!startA) startA = a->centre;
  out->started = 0;
  const float* c = a->centre;
  const float r = a->radius;
  const float* base = b->position;
  const float R = b->radius, H = b->height;
  float d[4];
  bmVanillaVectorSub(d, c, base);
  const float h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  // Rejects against the cylinder grown by r. Its corners are still square here; the rim case
  // rounds them off.
  if (h >= R + r || d[1] <= -r || d[1] >= H + r) return 0;
  const int shape = BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH;

  // f is the signed height beyond the nearer cap, negative below the base. This runs only with h >
  // R, so the divisions by h are sound. For R = 2, H = 4, r = 1 and a centre 2.3 out along x and
  // 4.4 up, v is (0.3, 0.4, 0), the normal (0.6, 0.8, 0) and the depth 0.5.
  auto rim = [&](float f) {
    const float e = h - R;
    if (e * e + f * f >= r * r) return 0;
    if (Started(motionA, motionB, flags, out)) return 1;
    AtRest(flags, startA, out);
    if (flags & shape) {
      const float v[4] = {d[0] * e / h, f, d[2] * e / h, 1.0f};  // from the rim to the centre
      bmVanillaVectorSub(out->point, c, v);
      out->point[3] = 1.0f;
      out->depth = r - bmVanillaVectorNorm(out->normal, v);
      out->normal[3] = 1.0f;
    }
    return 1;
  };
  // Moving the centre along the normal by R - h lands on the wall from outside as well as inside,
  // as the sign follows. On the axis there is no radial direction, so the default normal and the
  // centre itself are used.
  auto side = [&](float depth) {
    if (!(flags & shape)) return;
    if (h == 0.0f) {
      bmVanillaVectorCopy(out->point, c);
      bmVanillaVectorCopy(out->normal, defaultNormal);
    } else {
      bmVanillaVectorSet(out->normal, d[0] / h, 0.0f, d[2] / h, 1.0f);
      bmVanillaVectorCMulAdd(out->point, out->normal, R - h, c);
      out->point[3] = 1.0f;
    }
    out->depth = depth;
  };
  auto cap = [&](bool top, float depth) {
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorSet(out->point, c[0], top ? base[1] + H : base[1], c[2], 1.0f);
    if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorSet(out->normal, 0.0f, top ? 1.0f : -1.0f, 0.0f, 1.0f);
    if (flags & BCOLLFLAG_DEPTH) out->depth = depth;
  };

  // Beyond the wall and beyond a cap, the nearest point is on the rim; between the cap heights it
  // is on the wall, where the reject above has already proved the overlap.
  if (h > R) {
    if (d[1] > H) return rim(d[1] - H);
    if (d[1] < 0.0f) return rim(d[1]);
    if (Started(motionA, motionB, flags, out)) return 1;
    AtRest(flags, startA, out);
    side(r + R - h);
    return 1;
  }
  if (Started(motionA, motionB, flags, out)) return 1;
  AtRest(flags, startA, out);
  if (d[1] < 0.0f) cap(false, c[1] + r - base[1]);
  else if (d[1] > H) cap(true, base[1] + H - (c[1] - r));
  else if (flags & shape) {
    // The centre inside: out through the nearest of side, bottom and top.
    const float sideDepth = R + r - h, bottom = d[1] + r, top = H + r - d[1];
    if (sideDepth < bottom && sideDepth < top) side(sideDepth);
    else if (bottom < top) cap(false, bottom);
    else cap(true, top);
  }
  return 1;
}

int bcCollideSphereCylinder(const _TBCollisionSphere* a, const _TBCollisionCylinder* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const auto twin = UprightTwin<_TBCollisionAACylinder>(b);
  return InShapeFrame(a, &twin, b->position, b->orientation, bcCollideSphereAACylinder, motionA, motionB, startA,
                      flags, out, max);
}

// A cone is round about its axis, so its nearest point to the centre lies in the vertical plane
// through both. The solid is therefore cut down to a triangle in that plane; a centre inside is
// answered here, one outside goes to the sphere-triangle test.
int bcCollideSphereAACone(const _TBCollisionSphere* a, const _TBCollisionAACone* b, const float* motionA,
                          const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (!startA) startA = a->centre;
  out->started = 0;
  const float* c = a->centre;
  const float r = a->radius;
  const float* base = b->position;
  const float R = b->radius, H = b->height;
  float d[4];
  bmVanillaVectorSub(d, c, base);
  float h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  if (h >= R + r || d[1] <= -r || d[1] >= H + r) return 0;
  // Any plane through the axis would do for a centre on it, but the divisions by h need a length.
  // Setting both values keeps d[0] / h at 1, so u becomes (R, 0, 0).
  if (h <= 0.0f) h = 0.01f, d[0] = 0.01f;  // on the axis: the cross-section along x
  // The cross-section through the axis and the centre: base radius towards the sphere, and the apex.
  const float u[3] = {d[0] * R / h, 0.0f, d[2] * R / h};
  _TBCollisionTriangle section;
  bmVanillaVectorCopy(section.vertex[0], base);
  bmVanillaVectorCopy(section.vertex[1], base);
  bmVanillaVectorCopy(section.vertex[2], base);
  bmVanillaVectorAdd(section.vertex[0], u);
  bmVanillaVectorSub(section.vertex[1], base, u);
  section.vertex[2][1] += H;
  // At right angles to u; of unit length, so that the face contact's normal is a unit normal.
  bmVanillaVectorSet(section.normal, -d[2] / h, 0.0f, d[0] / h, 1.0f);
  // The section's plane holds the centre: with the centre inside the cone (within the triangle test's own
  // tolerance) that test could only push the sphere across the plane, along the cone's surface. It leaves
  // through the nearer of the base and the slant instead, by its radius more than the centre is deep.
  const float rho = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  const float slantLength = std::sqrt(R * R + H * H);
  // Signed distance to the line H * rho + R * y = R * H. For R = 3, H = 4, rho = 1 and height 1.5
  // it is (12 - 4 - 4.5) / 5 = 0.7, nearer than the base, so the sphere leaves along (0.8, 0.6)
  // with depth r + 0.7.
  const float toSlant = slantLength > 0.0f ? (R * H - H * rho - R * d[1]) / slantLength : 0.0f;  // >= 0 inside
  // Scales with the cone, so that rounding is judged alike for small and large ones.
  const float tolerance = bcEpsilon * (2.0f * R + H);
  // The centre must be above the base, below the apex and behind the slant, each within the
  // tolerance. R and H must be positive because the block divides by slantLength, and max because
  // it writes a contact itself.
  if (max > 0 && R > 0.0f && H > 0.0f && d[1] >= -tolerance && d[1] <= H + tolerance && toSlant >= -tolerance) {
    if (Started(motionA, motionB, flags, out)) return 1;
    // In the section: (rho, y) against the base (y = 0) and the slant from (R, 0) to (0, H).
    const float out2[2] = {H / slantLength, R / slantLength};         // the slant's outward normal (rho, y)
    // The horizontal unit direction from the axis to the centre, which turns the two-dimensional
    // slant normal back into three dimensions.
    const float across[2] = {rho > 0.0f ? d[0] / rho : 1.0f, rho > 0.0f ? d[2] / rho : 0.0f};
    float normal[4], point[4];
    float depth;
    if (d[1] <= toSlant) {
      bmVanillaVectorSet(normal, 0.0f, -1.0f, 0.0f, 1.0f);
      bmVanillaVectorSet(point, c[0], base[1], c[2], 1.0f);
      depth = r + d[1];
    } else {
      bmVanillaVectorSet(normal, out2[0] * across[0], out2[1], out2[0] * across[1], 1.0f);
      bmVanillaVectorCMulAdd(point, normal, toSlant, c);
      point[3] = 1.0f;
      depth = r + toSlant;
    }
    if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(out->point, point);
    if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(out->normal, normal);
    if (flags & BCOLLFLAG_DEPTH) out->depth = depth;
    AtRest(flags, startA, out);
    return 1;
  }
  return bcCollideSphereTriangle(a, &section, motionA, motionB, startA, flags, out, max);
}

int bcCollideSphereCone(const _TBCollisionSphere* a, const _TBCollisionCone* b, const float* motionA,
                        const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const auto twin = UprightTwin<_TBCollisionAACone>(b);
  return InShapeFrame(a, &twin, b->position, b->orientation, bcCollideSphereAACone, motionA, motionB, startA, flags,
                      out, max);
}

// A capsule is the set of points within its radius of a vertical core from position to position +
// H, so the test reduces to the distance between the centre and that core. With a motion, the
// swept test runs first and the resting test follows if it finds nothing.
int bcCollideSphereAACapsule(const _TBCollisionSphere* a, const _TBCollisionAACapsule* b, const float* motionA,
                             const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (!startA) startA = a->centre;
  const float* c = a->centre;
  const float r = a->radius;
  if (motionA || motionB) {
    // The centre as a point against the capsule grown by the sphere's radius.
    _TBCollisionPoint centre;
    bmVanillaVectorCopy(centre.position, c);
    _TBCollisionAACapsule grown = *b;
    // Growing the capsule by r and shrinking the sphere to a point leaves the moment of contact
    // the same.
    grown.radius = b->radius + r;
    const int n = bcCollidePointAACapsule(&centre, &grown, motionA, motionB, startA, flags, out, max);
    if (n > 0) {
      if ((flags & BCOLLFLAG_POINT) && (flags & BCOLLFLAG_NORMAL))
        for (int i = 0; i < n; ++i) bmVanillaVectorCMulAdd(out[i].point, out[i].normal, -r);
      return 1;
    }
  }
  out->started = 0;
  const float* base = b->position;
  const float H = b->height;
  const float rr = r + b->radius;
  float d[4];
  bmVanillaVectorSub(d, c, base);
  const float hd2 = d[0] * d[0] + d[2] * d[2];
  // The core is vertical, so the horizontal distance is never more than the true one and can
  // reject for all three height cases.
  if (hd2 >= rr * rr) return 0;
  // From the nearest point of the core: normal along d, the point halfway between the centre and the core.
  auto end = [&](const float* from, float fallbackY) {
    const float dd = hd2 + d[1] * d[1];
    if (dd >= rr * rr) return 0;
    if (Started(motionA, motionB, flags, out)) return 1;
    if (flags & BCOLLFLAG_POINT) {
      bmVanillaVectorCMulAdd(out->point, d, 0.5f, from);
      out->point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_NORMAL) {
      if (dd == 0.0f) bmVanillaVectorSet(out->normal, 0.0f, fallbackY, 0.0f, 1.0f);
      else if (flags & BCOLLFLAG_UNNORMALISED) Copy3(out->normal, d);
      else bmVanillaVectorCMul(out->normal, d, 1.0f / std::sqrt(dd));
    }
    if (flags & BCOLLFLAG_DEPTH) out->depth = rr - std::sqrt(dd);
    return 1;
  };
  int hit;
  if (d[1] < 0.0f) {
    hit = end(base, -1.0f);
  } else if (d[1] <= H) {
    // Beside the core the nearest core point has the centre's own height, so only the horizontal
    // part of d remains. The reject above has already settled the distance.
    d[1] = 0.0f;
    if (Started(motionA, motionB, flags, out)) return 1;
    hit = 1;
    if (flags & BCOLLFLAG_POINT) {
      bmVanillaVectorCMulAdd(out->point, d, -0.5f, c);
      out->point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_NORMAL) {
      // With the centre on the core no sideways direction stands out, so +x is used.
      if (hd2 == 0.0f) bmVanillaVectorSet(out->normal, 1.0f, 0.0f, 0.0f, 1.0f);
      else if (flags & BCOLLFLAG_UNNORMALISED) Copy3(out->normal, d);
      else bmVanillaVectorCMul(out->normal, d, 1.0f / std::sqrt(hd2));
    }
    if (flags & BCOLLFLAG_DEPTH) out->depth = rr - std::sqrt(hd2);
  } else {
    // Makes d relative to the upper end, and must come before the call to end, which reads it.
    d[1] -= H;
    const float top[4] = {base[0], base[1] + H, base[2], 1.0f};
    hit = end(top, 1.0f);
  }
  if (!hit) return 0;
  // end returns 1 for a stopped contact too; leaving here keeps the remaining fields from being
  // written for it.
  if ((out->started & BCOLL_STARTED) && (flags & BCOLLFLAG_STOPATSTART)) return 1;
  if (flags & BCOLLFLAG_NORMAL) out->normal[3] = 1.0f;
  AtRest(flags, startA, out);
  return 1;
}

int bcCollideSphereCapsule(const _TBCollisionSphere* a, const _TBCollisionCapsule* b, const float* motionA,
                           const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const auto twin = UprightTwin<_TBCollisionAACapsule>(b);
  return InShapeFrame(a, &twin, b->position, b->orientation, bcCollideSphereAACapsule, motionA, motionB, startA,
                      flags, out, max);
}

namespace {

// The rows all put the sphere first. bcCollideSphereAABoxStatic has no row, as it is reached
// through bcCollideSphereAABox.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_AABOX, bcCollideSphereAABox),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_BOX, bcCollideSphereBox),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_AACYLINDER, bcCollideSphereAACylinder),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_CYLINDER, bcCollideSphereCylinder),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_AACONE, bcCollideSphereAACone),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_CONE, bcCollideSphereCone),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_AACAPSULE, bcCollideSphereAACapsule),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_CAPSULE, bcCollideSphereCapsule),
};

}  // namespace

// A const at namespace scope is local to its file in C++ unless an extern declaration comes before
// it, so other files can link to this one only through such a declaration.
const TBCollisionFamily bcSphereSolidTests = BC_PAIRS_ONLY("sphere-solids", kRows);
