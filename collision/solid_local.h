// What the segment, box, capsule, cone and cylinder tests share: the
// separating-axis bookkeeping, the marking of contacts found by tests that do
// not sweep, frames of oriented shapes and the projections of each shape on
// an axis. Not for other modules.
#pragma once
#include <cfloat>
#include <cmath>

#include "collision/mesh_traversal.h"
#include "collision/primitive_local.h"

namespace bcsolid {

using bcprim::Copy3;
using bcprim::Set3W;
using bcprim::SweptPlaneTouch;
using bcprim::Turn;
using bcprim::TurnAbout;

/// The best axis of a separating-axis test so far.
struct Sat {
  float depth = FLT_MAX;
  float normal[4] = {0, 0, 0, 1};
  /// A's interval [a0, a1] and B's [b0, b1] on the unit axis n. False when they are apart. Otherwise 1 when the
  /// axis became the best along +n, 2 along -n, 0 when it did not improve.
  int Axis(const float* n, float a0, float a1, float b0, float b1, bool* separated) {
    *separated = a0 > b1 || a1 < b0;
    if (*separated) return 0;
    int took = 0;
    if ((a1 >= b1 || a0 >= b0) && b1 - a0 < depth) {
      depth = b1 - a0;
      Set(n, 1.0f);
      took = 1;
    }
    if ((a1 <= b1 || a0 <= b0) && a1 - b0 < depth) {
      depth = a1 - b0;
      Set(n, -1.0f);
      took = 2;
    }
    return took;
  }
  void Set(const float* n, float sign) {
    for (int k = 0; k < 3; ++k) normal[k] = sign * n[k];
    normal[3] = 1.0f;
  }

  // Axes compared without being normalised first. On an axis of squared length l2 the intervals and depths
  // are |n| times the true ones; both candidates are >= 0 when the intervals meet, so the true depths
  // d / |n| compare as squares. A test uses these for all its axes (l2 = 1 for unit ones), then Finish.
  float l2 = 1.0f;  // the best axis's squared length
  int AxisScaled(const float* n, float nl2, float a0, float a1, float b0, float b1, bool* separated) {
    *separated = a0 > b1 || a1 < b0;
    if (*separated) return 0;
    int took = 0;
    float d = b1 - a0;
    if ((a1 >= b1 || a0 >= b0) && d * d * l2 < depth * depth * nl2) {
      depth = d, l2 = nl2, took = 1;
      Set(n, 1.0f);
    }
    d = a1 - b0;
    if ((a1 <= b1 || a0 <= b0) && d * d * l2 < depth * depth * nl2) {
      depth = d, l2 = nl2, took = 2;
      Set(n, -1.0f);
    }
    return took;
  }
  /// The best depth and normal in true units.
  void Finish() {
    if (l2 == 1.0f) return;
    const float length = std::sqrt(l2);
    depth /= length;
    for (int k = 0; k < 3; ++k) normal[k] /= length;
    l2 = 1.0f;
  }
};

/// Marks a contact a test found where the shapes stand while either of them moves; true when the caller asked
/// to stop there (the test then returns 1).
inline bool Mark(const float* motionA, const float* motionB, int flags, _TBCollision* out) {
  return bcprim::MarkStarted(motionA || motionB, flags, out);
}

inline void Conjugate(float* out, const float* q) {
  out[0] = -q[0];
  out[1] = -q[1];
  out[2] = -q[2];
  out[3] = q[3];
}

/// The rotation of a quaternion and its inverse (rows turn row vectors).
struct Rotation {
  float m[4][4], inv[4][4];
  explicit Rotation(const float* q) {
    bmVanillaQuatToMatrix33(m, q);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) inv[i][j] = m[j][i];
  }
  void To(float* out, const float* v) const { Turn(out, m, v); }     // R v
  void From(float* out, const float* v) const { Turn(out, inv, v); }  // R^-1 v
};

/// The orientation q seen from a frame of orientation frame: q then the inverse of frame.
inline void Relative(float* out, const float* q, const float* frame) {
  float inverse[4];
  Conjugate(inverse, frame);
  bmVanillaQuatMultiply(out, q, inverse);
}

/// The unit vector (0, 1, 0) turned by q.
inline void AxisOf(float* out, const float* q) {
  const Rotation r(q);
  const float up[4] = {0, 1, 0, 0};
  r.To(out, up);
  out[3] = 0.0f;
}

inline float Dot(const float* a, const float* b) { return bmVanillaVectorDot(a, b); }

/// Box (min, max) on n: centre . n -+ the half sizes' absolute projections.
inline void ProjectAABox(const _TBCollisionAABox* b, const float* n, float* lo, float* hi) {
  float c = 0.0f, e = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float mid = 0.5f * (b->min[k] + b->max[k]);
    c += mid * n[k];
    e += std::fabs(n[k]) * (b->max[k] - mid);
  }
  *lo = c - e;
  *hi = c + e;
}

/// Upright cylinder (bottom p, radius r, height h) on n.
inline void ProjectAACylinder(const float* p, float r, float h, const float* n, float* lo, float* hi) {
  const float c = Dot(n, p), s = r * std::sqrt(n[0] * n[0] + n[2] * n[2]);
  if (n[1] > 0.0f) {
    *lo = c - s;
    *hi = c + h * n[1] + s;
  } else {
    *lo = c + h * n[1] - s;
    *hi = c + s;
  }
}

/// Oriented cylinder on n: the upright projection of n taken into its frame.
inline void ProjectCylinder(const float* p, const Rotation& rot, float r, float h, const float* n, float* lo,
                            float* hi) {
  float local[4];
  rot.From(local, n);
  const float c = Dot(n, p), s = r * std::sqrt(local[0] * local[0] + local[2] * local[2]);
  const float t = c + h * local[1];
  if (local[1] > 0.0f) {
    *lo = c - s;
    *hi = t + s;
  } else {
    *lo = t - s;
    *hi = c + s;
  }
}

/// Upright cone (base p, radius r, height h) on n.
inline void ProjectAACone(const float* p, float r, float h, const float* n, float* lo, float* hi) {
  const float c = Dot(n, p), s = r * std::sqrt(n[0] * n[0] + n[2] * n[2]), a = c + h * n[1];
  *lo = c - s < a ? c - s : a;
  *hi = c + s > a ? c + s : a;
}

/// Oriented cone on n.
inline void ProjectCone(const float* p, const Rotation& rot, float r, float h, const float* n, float* lo, float* hi) {
  float local[4];
  rot.From(local, n);
  const float c = Dot(n, p), s = r * std::sqrt(local[0] * local[0] + local[2] * local[2]), a = c + h * local[1];
  *lo = c - s < a ? c - s : a;
  *hi = c + s > a ? c + s : a;
}

/// Capsule (end p, unit axis u, radius r, height h) on n.
inline void ProjectCapsule(const float* p, const float* u, float r, float h, const float* n, float* lo, float* hi) {
  const float c0 = Dot(n, p), c1 = c0 + h * Dot(n, u);
  *lo = (c0 < c1 ? c0 : c1) - r;
  *hi = (c0 < c1 ? c1 : c0) + r;
}

/// Support point of an upright cone in direction d.
inline void AAConeSupport(float* out, const float* p, float r, float h, const float* d) {
  const float q = d[0] * d[0] + d[2] * d[2];
  bmVanillaVectorCopy(out, p);
  if (d[1] > 0.0f && d[1] * h > q * r) out[1] += h;
  else if (q > 0.0f) {
    const float k = r / std::sqrt(q);
    out[0] += d[0] * k;
    out[2] += d[2] * k;
  }
  out[3] = 1.0f;
}

/// Support point of an upright cylinder in direction d.
inline void AACylinderSupport(float* out, const float* p, float r, float h, const float* d) {
  const float q = d[0] * d[0] + d[2] * d[2];
  bmVanillaVectorCopy(out, p);
  if (d[1] > 0.0f) out[1] += h;
  if (q > 1e-4f) {
    const float k = r / std::sqrt(q);
    out[0] += d[0] * k;
    out[2] += d[2] * k;
  }
  out[3] = 1.0f;
}

/// Normalised copy; false (out zero) when v is exactly zero.
inline bool Unit(float* out, const float* v) {
  if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f) return false;
  bmVanillaVectorNorm(out, v);
  out[3] = 0.0f;
  return true;
}

/// The fields every contact at rest gets: time 0 and the reference point.
inline void AtRest(int flags, const float* startA, _TBCollision* out) {
  if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
  if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(out->positionA, startA);
}

/// The normal written under the flags: normalised unless BCOLLFLAG_UNNORMALISED, w = 1.
inline void NormalOut(float* out, const float* v, int flags) {
  if (flags & BCOLLFLAG_UNNORMALISED) Copy3(out, v);
  else bmVanillaVectorNorm(out, v);
  out[3] = 1.0f;
}

/// Each result of a test run in a frame of rotation rot centred at c (about c when aboutCentre, else taken
/// from the frame's origin): marked, point and normal turned back, time 0, A position the reference point.
/// Returns the count, or 1 when the marking asked to stop.
inline int BackFromFrame(const Rotation& rot, const float* c, bool aboutCentre, int n, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out) {
  if (n <= 0) return 0;
  if (Mark(motionA, motionB, flags, out)) return 1;
  for (int i = 0; i < n; ++i) {
    _TBCollision& r = out[i];
    if (flags & BCOLLFLAG_POINT) {
      if (aboutCentre) TurnAbout(r.point, rot.m, r.point, c);
      else {
        rot.To(r.point, r.point);
        bmVanillaVectorAdd(r.point, r.point, c);
      }
      r.point[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_NORMAL) rot.To(r.normal, r.normal);
    if (flags & BCOLLFLAG_TIME) r.time = 0.0f;
    if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(r.positionA, startA);
  }
  return n;
}

/// Answers A against B through the test of B against A (both motions negated, or B's dropped when
/// withMotionB is false), turning the records round; the reference point defaults to A's record.
inline int Forward(TBCollisionTest reverse, const void* a, const void* b, const float* motionA, const float* motionB,
                   const float* startA, int flags, _TBCollision* out, int max, bool withMotionB = true) {
  return bcprim::ReversedPair(reverse, a, b, motionA, withMotionB ? motionB : nullptr,
                              startA ? startA : static_cast<const float*>(a), flags, out, max, true);
}

/// The feature code of a triangle test answered the other way round moves to B's side; A's becomes 8.
inline void MoveTrianglePart(int n, _TBCollision* out) {
  for (int i = 0; i < n; ++i) {
    out[i].b.part = out[i].a.part;
    out[i].a.part = 8;
  }
}

/// The orientation q followed by the rotation part of m (row vectors), as a quaternion.
inline void OrientThrough(float* out, const float* q, const float m[4][4]) {
  float r[4][4], both[4][4];
  bmVanillaQuatToMatrix33(r, q);
  bmVanillaMatMultiply33(both, m, r);  // r first, then m
  both[0][3] = both[1][3] = both[2][3] = 0.0f;
  both[3][0] = both[3][1] = both[3][2] = 0.0f;
  both[3][3] = 1.0f;
  bmVanillaMatrixToQuat(out, both);
}

/// A point through m with its w taken as 1.
inline void PointThrough(float* out, const float m[4][4], const float* p) {
  float v[4] = {p[0], p[1], p[2], 1.0f};
  bmVanillaMatMultiplyVectorWithW(m, v);
  bmVanillaVectorCopy(out, v);
  out[3] = 1.0f;
}

/// An oriented shape of record type T (position, orientation, radius, height) taken through m.
template <typename T>
void RoundThrough(const void* shape, const float m[4][4], void* out) {
  const auto* s = static_cast<const T*>(shape);
  auto* o = static_cast<T*>(out);
  PointThrough(o->position, m, s->position);
  OrientThrough(o->orientation, s->orientation, m);
  o->radius = s->radius;
  o->height = s->height;
}

/// The reference point and the first motion of a mesh walk through m, as the translations into a mesh give them.
inline void StartAndMotionThrough(const _TBCollisionParameters* p, const float m[4][4], float* outMotion,
                                  float* outStart) {
  if (p->startA && outStart) PointThrough(outStart, m, p->startA);
  if (p->motionA && outMotion) {
    Turn(outMotion, m, p->motionA);
    outMotion[3] = 1.0f;
  }
}

/// An upright shape (position, radius, height) moved by offset.
template <typename T>
void UprightMoved(const void* shape, const float* offset, void* moved) {
  const auto* s = static_cast<const T*>(shape);
  auto* o = static_cast<T*>(moved);
  *o = *s;
  for (int k = 0; k < 3; ++k) o->position[k] += offset[k];
}

/// The oriented twin (identity orientation) of an upright shape.
template <typename Upright, typename Oriented>
void OrientedTwin(const void* shape, void* out) {
  const auto* s = static_cast<const Upright*>(shape);
  auto* o = static_cast<Oriented*>(out);
  bmVanillaVectorCopy(o->position, s->position);
  bmVanillaVectorSet(o->orientation, 0.0f, 0.0f, 0.0f, 1.0f);
  o->radius = s->radius;
  o->height = s->height;
}
template <typename Upright, typename Oriented>
Oriented Twin(const Upright* s) {
  Oriented o;
  OrientedTwin<Upright, Oriented>(s, &o);
  return o;
}

/// The upright record of type T (position, radius, height) standing at p.
template <typename T>
T UprightAt(const float* p, float r, float h) {
  T c;
  bmVanillaVectorCopy(c.position, p);
  c.radius = r;
  c.height = h;
  return c;
}
inline constexpr float kFrameOrigin[4] = {0, 0, 0, 1};

/// An upright shape against a rotated mesh: its oriented twin's test against the mesh, A's reference point
/// defaulting to the upright record.
template <typename Upright, typename Oriented,
          int (*meshTest)(const Oriented*, const _TBCollisionMesh*, const float*, const float*, const float*, int,
                          _TBCollision*, int)>
int TwinAgainstMesh(const void* a, const void* mesh, const float* motionA, const float* motionB, const float* startA,
                    int flags, _TBCollision* out, int max) {
  const auto* s = static_cast<const Upright*>(a);
  const auto twin = Twin<Upright, Oriented>(s);
  return meshTest(&twin, static_cast<const _TBCollisionMesh*>(mesh), motionA, motionB, startA ? startA : s->position,
                  flags, out, max);
}

/// The frame of an oriented shape or box (its orientation, and origin the point it turns about) in which a
/// pair test of the round shapes runs: coordinates taken from origin, or kept about it when aboutCentre.
struct ShapeFrame {
  Rotation rot;
  const float* origin;
  const float* orientation;
  bool aboutCentre;
  ShapeFrame(const float* o, const float* q, bool about = false)
      : rot(q), origin(o), orientation(q), aboutCentre(about) {}

  /// A world point in the frame, w = 1.
  void Point(float* out, const float* p) const {
    float rel[4];
    bmVanillaVectorSub(rel, p, origin);
    rot.From(out, rel);
    if (aboutCentre) bmVanillaVectorAdd(out, out, origin);
    out[3] = 1.0f;
  }
  /// A shape s (position, radius, height) of orientation q as the oriented record Local in the frame; a null q
  /// is an upright shape.
  template <typename Local, typename S>
  Local Seen(const S& s, const float* q) const {
    Local local;
    Point(local.position, s.position);
    if (q) Relative(local.orientation, q, orientation);
    else Conjugate(local.orientation, orientation);
    local.radius = s.radius;
    local.height = s.height;
    return local;
  }
  _TBCollisionTriangle Seen(const _TBCollisionTriangle& t) const {
    _TBCollisionTriangle local;
    for (int i = 0; i < 3; ++i) Point(local.vertex[i], t.vertex[i]);
    rot.From(local.normal, t.normal);
    local.normal[3] = 1.0f;
    return local;
  }
  /// Runs test at rest on two records in the frame and turns its records back (BackFromFrame). Clears
  /// record 0's started word.
  template <typename LA, typename LB>
  int Run(int (*test)(const LA*, const LB*, const float*, const float*, const float*, int, _TBCollision*, int),
          const LA& a, const LB& b, const float* motionA, const float* motionB, const float* startA, int flags,
          _TBCollision* out, int max) const {
    if (max <= 0) return 0;
    out->started = 0;
    const int n = test(&a, &b, nullptr, nullptr, nullptr, flags, out, max);
    return BackFromFrame(rot, origin, aboutCentre, n, motionA, motionB, startA, flags, out);
  }
};

/// A shape a of orientation q (null: upright) against an oriented box in the box's frame: a as the record
/// Local there, tested against the box made axis-aligned about the frame's origin, or about the box's centre
/// when aboutCentre.
template <typename Local, typename S>
int InBoxFrame(int (*test)(const Local*, const _TBCollisionAABox*, const float*, const float*, const float*, int,
                           _TBCollision*, int),
               const S* a, const float* q, const _TBCollisionBox* b, bool aboutCentre, const float* motionA,
               const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  const ShapeFrame frame(b->centre, b->orientation, aboutCentre);
  _TBCollisionAABox box;
  for (int k = 0; k < 3; ++k) {
    box.min[k] = aboutCentre ? b->centre[k] - b->halfExtents[k] : -b->halfExtents[k];
    box.max[k] = aboutCentre ? b->centre[k] + b->halfExtents[k] : b->halfExtents[k];
  }
  box.min[3] = box.max[3] = 1.0f;
  return frame.Run(test, frame.Seen<Local>(*a, q), box, motionA, motionB, startA ? startA : a->position, flags, out,
                   max);
}

/// An oriented shape against a triangle in the shape's own frame about its position: the upright record
/// Upright there against the triangle turned in. A's position is startA.
template <typename Upright, typename S>
int TriangleInFrame(int (*test)(const Upright*, const _TBCollisionTriangle*, const float*, const float*,
                                const float*, int, _TBCollision*, int),
                    const S* a, const _TBCollisionTriangle* b, const float* motionA, const float* motionB,
                    const float* startA, int flags, _TBCollision* out, int max) {
  const ShapeFrame frame(a->position, a->orientation, true);
  return frame.Run(test, UprightAt<Upright>(a->position, a->radius, a->height), frame.Seen(*b), motionA, motionB,
                   startA, flags, out, max);
}

/// An upright cylinder, cone or capsule: base p (a capsule's lower core end), radius r, height h.
enum UprightKind { kUprightCylinder, kUprightCone, kUprightCapsule };
struct UprightShape {
  const float* p;
  float r, h;
  UprightKind kind;
};
/// An oriented shape with an axis along its orientation's +y.
struct AxisShape {
  enum Kind { kCylinder, kCone, kCapsule } kind;
  const float* p;
  const float* orientation;
  float r, h;
};
/// The upright shape against a triangle over fourteen axes; the winning axis's triangle feature goes to B's
/// reference. A capsule's normal within 0.985 of the face's becomes the face's. At rest, no marking. 0 or 1.
int UprightTriangle(const UprightShape& s, const _TBCollisionTriangle* t, const float* startA, int flags,
                    _TBCollision* out);
/// The upright shape against an oriented one over the vertical axis, B's axis, the level axis across B's and
/// the closest points of the two axis segments; the point is the middle of those. 0 or 1.
int UprightAgainstAxis(const UprightShape& s, const AxisShape& b, const float* startA, int flags, _TBCollision* out);
/// Two upright cylinders (cones as their cylinders): the vertical axis and the level axis between them; the
/// point is the middle of the two bases. Clears record 0's started word. 0 or 1.
int UprightPair(const float* pA, float rA, float hA, const float* pB, float rB, float hB, const float* startA,
                int flags, _TBCollision* out);

/// Two capsule cores a0-a1 and b0-b1 within rA + rB of each other: one contact halfway between their closest
/// points. Clears record 0's started word; marks.
int CoresTouch(const float* a0, const float* a1, float rA, const float* b0, const float* b1, float rB,
               const float* motionA, const float* motionB, const float* startA, int flags, _TBCollision* out);

/// Selection sort, deepest first; a later record replaces only when strictly deeper.
inline void DeepestFirst(_TBCollision* out, int n) { bcOrderCollisions(out, n, 1); }

}  // namespace bcsolid
