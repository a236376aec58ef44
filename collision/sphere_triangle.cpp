// Sphere against triangle, and the fast sphere tests of its vertex and edge contacts.
#include "collision/sphere_triangle.h"

#include <cfloat>
#include <cmath>

#include "collision/primitive_local.h"
#include "kernel/maths/geometry.h"

using namespace bcprim;

namespace {

// Finds where a sphere touches a triangle, at rest or moving, and names the face, edge or vertex
// touched in b.part. SphereTriangle compares the centre's signed distance from the plane with the
// radius, projects onto the triangle, and reports a face contact if the projection falls inside.
// If not, a sphere already crossing the plane is tried against the nearest edge or vertex, and
// then SweepFeatures picks the edges to sweep from the region of the projection. SweepEdge works
// through bCollideFastSphereLineMoving, which tries an edge's ends before its interior. The
// helpers write into a shared out record, and a nonzero return is what marks it as a contact.
constexpr int kEdgeFlags = BCOLLFLAG_EDGE01OFF | BCOLLFLAG_EDGE12OFF | BCOLLFLAG_EDGE20OFF;

int EdgeFlag(int part) {
  return part == BTRIPART_EDGE01 ? BCOLLFLAG_EDGE01OFF : part == BTRIPART_EDGE12 ? BCOLLFLAG_EDGE12OFF
                                                                                 : BCOLLFLAG_EDGE20OFF;
}
// A vertex is off when both of its edges are.
int VertexFlags(int part) {
  return part == BTRIPART_VERTEX0   ? BCOLLFLAG_EDGE01OFF | BCOLLFLAG_EDGE20OFF
         : part == BTRIPART_VERTEX1 ? BCOLLFLAG_EDGE01OFF | BCOLLFLAG_EDGE12OFF
                                    : BCOLLFLAG_EDGE12OFF | BCOLLFLAG_EDGE20OFF;
}
// Vertex parts must be numbered before edge parts for this comparison to hold. A vertex with one
// of its edges still on is not off: vertex 0 with EDGE01OFF alone fails the equality.
bool Off(int part, int flags) {
  const int bits = part <= BTRIPART_VERTEX2 ? VertexFlags(part) : EdgeFlag(part);
  return (flags & bits) == bits;
}

// The contact of a sphere whose centre is at offset k from the feature (the point or the line's foot).
void FeatureContact(const float* k, float r, const float* point, const float* centre, int flags,
                    _TBCollision* out) {
  const float len = std::sqrt(bmVanillaVectorSquaredLen(k));
  bool depthWritten = false;
  if (flags & BCOLLFLAG_NORMAL) {
    // A centre on the feature itself has no direction from it.
    if (len < FLT_MIN) {
      bmVanillaVectorCopy(out->normal, defaultNormal);
      out->depth = r;
      depthWritten = true;
    } else if (flags & BCOLLFLAG_UNNORMALISED) {
      Set3W(out->normal, k);
    } else {
      bmVanillaVectorCMul(out->normal, k, 1.0f / len);
      out->normal[3] = 1.0f;
      out->depth = r - len;
      depthWritten = true;
    }
  }
  if (flags & BCOLLFLAG_POINT) Set3W(out->point, point);
  if ((flags & BCOLLFLAG_DEPTH) && !depthWritten) out->depth = r - len;
  if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
  if (flags & BCOLLFLAG_POSITION) Set3W(out->positionA, centre);
}

struct Edge {
  int v0, v1;  // vertex indices, in sweep order
  EBTrianglePart p0, p1, part;
};
constexpr Edge kEdge01{0, 1, BTRIPART_VERTEX0, BTRIPART_VERTEX1, BTRIPART_EDGE01};
// Stored from vertex 0 to vertex 2, against the order in its name; p0 and p1 must follow v0 and
// v1, or a hit at an end would report the wrong vertex.
constexpr Edge kEdge20{0, 2, BTRIPART_VERTEX0, BTRIPART_VERTEX2, BTRIPART_EDGE20};
constexpr Edge kEdge12{1, 2, BTRIPART_VERTEX1, BTRIPART_VERTEX2, BTRIPART_EDGE12};

// One edge swept; the part it returns goes to B's reference.
int SweepEdge(const _TBCollisionSphere* a, const _TBCollisionTriangle* b, const Edge& e, const float* m, int flags,
              _TBCollision* out) {
  if (Off(e.part, flags)) return 0;
  const int part = bCollideFastSphereLineMoving(a, b->vertex[e.v0], b->vertex[e.v1], m, flags, out, e.p0, e.p1, e.part);
  // Zero means a miss, so the part codes themselves have to be nonzero.
  if (!part) return 0;
  out->b.part = uint16_t(part);
  return 1;
}

// The sweep near a vertex, from the regions of the first point (where the sphere first meets the plane or
// stands) and of a second point further along the move.
int SweepVertexRegion(const _TBCollisionSphere* a, const _TBCollisionTriangle* b, int vertex,
                      const Barycentric& first, float dist, float vn, const float* m, int flags, _TBCollision* out) {
  static constexpr int kPart[3] = {BTRIPART_VERTEX0, BTRIPART_VERTEX1, BTRIPART_VERTEX2};
  if (Off(kPart[vertex], flags)) return 0;
  const float* c = a->centre;
  const float r = a->radius;
  const float* n = b->normal;
  float y[4];
  // The second point is where the sphere has just passed clear through the plane, or the end of
  // the move if it does not get that far. With dist = -3, r = 1 and vn = 6, the factor is (1 + 3)
  // / 6 = 2/3 and the centre stands at distance 1 on the far side.
  if (dist <= 0.0f && vn + dist > r) bmVanillaVectorCMulAdd(y, m, (r - dist) / vn, c);
  else if (dist >= 0.0f && vn + dist < -r) bmVanillaVectorCMulAdd(y, m, -(dist + r) / vn, c);
  else bmVanillaVectorAdd(y, c, m);
  float rel[4];
  bmVanillaVectorSub(rel, y, b->vertex[0]);
  bmVanillaVectorCMulAdd(y, n, -bmVanillaVectorDot(rel, n));
  Barycentric second;
  if (!ProjectOntoTriangle(b, y, &second)) return 0;

  // E and F, the vertex's two edges, with the region codes along them.
  const Edge* edgeE = vertex == 2 ? &kEdge20 : &kEdge01;
  const Edge* edgeF = vertex == 0 ? &kEdge20 : &kEdge12;
  // r1, r2 and r3 are the codes along edges 0-1, 0-2 and 1-2: 0 lies before the first vertex, 1
  // between the two, 2 beyond the second.
  auto regionE = [&](const Barycentric& q) { return vertex == 2 ? q.r2 : q.r1; };
  auto regionF = [&](const Barycentric& q) { return vertex == 0 ? q.r2 : q.r3; };
  const bool eFirst = regionE(first) == 1, eSecond = regionE(second) == 1;
  const bool fFirst = regionF(first) == 1, fSecond = regionF(second) == 1;
  // If neither point lies alongside one edge, the other is swept alone; the vertex is an end of
  // both, so one sweep still covers it. A second point inside the triangle rules this shortcut
  // out, because the path may have crossed either edge.
  if (!second.inside) {
    if (!eFirst && !eSecond) return SweepEdge(a, b, *edgeF, m, flags, out);
    if (!fFirst && !fSecond) return SweepEdge(a, b, *edgeE, m, flags, out);
  }
  if (fFirst && fSecond) return SweepEdge(a, b, *edgeF, m, flags, out);
  if (eFirst && eSecond) return SweepEdge(a, b, *edgeE, m, flags, out);

  // Both edges, in the order v0-v1, v2-v0, v1-v2; the earlier hit wins.
  const Edge* order[2] = {edgeE, edgeF};  // already in that order for every vertex
  // Both start as copies of out so that fields the sweep leaves alone survive the copy back.
  _TBCollision hits[2] = {*out, *out};
  int found = 0;
  for (const Edge* e : order)
    if (SweepEdge(a, b, *e, m, flags, &hits[found])) ++found;
  if (found == 0) return 0;
  // Without the time flag, or on a tie, the first hit found is kept.
  const int keep = found == 2 && (flags & BCOLLFLAG_TIME) && hits[1].time < hits[0].time ? 1 : 0;
  *out = hits[keep];
  return 1;
}

// The edge and vertex sweep from the first point's coordinates.
int SweepFeatures(const _TBCollisionSphere* a, const _TBCollisionTriangle* b, const Barycentric& first, float dist,
                  float vn, const float* m, int flags, _TBCollision* out) {
  // Expects a point outside the triangle, which both callers have checked. a and b are the weights
  // of vertices 1 and 2, so a = 0.5, b = -0.2 lies beyond edge 0-1, while a = -0.3, b = 1.6 sums
  // to 1.3 and falls in vertex 2's region.
  const float sa = first.a, sb = first.b;
  if (sa + sb <= 1.0f) {
    if (sa >= 0.0f) return SweepEdge(a, b, kEdge01, m, flags, out);
    if (sb >= 0.0f) return SweepEdge(a, b, kEdge20, m, flags, out);
    return SweepVertexRegion(a, b, 0, first, dist, vn, m, flags, out);
  }
  if (sa < 0.0f) return SweepVertexRegion(a, b, 2, first, dist, vn, m, flags, out);
  if (sb >= 0.0f) return SweepEdge(a, b, kEdge12, m, flags, out);
  return SweepVertexRegion(a, b, 1, first, dist, vn, m, flags, out);
}

// The whole test; inlined into both entries, so the one at rest sheds the sweeps.
[[gnu::always_inline]] inline int SphereTriangle(const _TBCollisionSphere* a, const _TBCollisionTriangle* b,
                                                 const float* motionA, const float* motionB, const float* startA,
                                                 int flags, _TBCollision* out) {
  if (!startA) startA = a->centre;
  bmVanillaVectorCopy(out->positionA, startA);
  const bool moving = motionA || motionB;
  const float* c = a->centre;
  const float r = a->radius;
  const float* n = b->normal;
  // Positive on the side the normal points to. Comparing it with r needs a unit normal.
  const float dist = bmVanillaVectorDot(n, c) - bmVanillaVectorDot(n, b->vertex[0]);
  const bool allEdgesOff = (flags & kEdgeFlags) == kEdgeFlags;
  // The change in dist over the full move, so dist + vn is the distance at its end.
  const float vn = motionA ? bmVanillaVectorDot(motionA, n) : 0.0f;
  Barycentric first;

  if (std::fabs(dist) <= r) {
    float q[4];
    bmVanillaVectorCMulAdd(q, n, -dist, c);
    if (!ProjectOntoTriangle(b, q, &first)) return 0;
    if (first.inside) {
      if (MarkStarted(moving, flags, out)) return 1;
      const bool oneSided = (flags & BCOLLFLAG_ONESIDED) != 0;
      if (flags & BCOLLFLAG_POINT) Set3W(out->point, q);
      if (flags & BCOLLFLAG_TIME) out->time = 0.0f;
      if (flags & BCOLLFLAG_NORMAL) {
        if (dist < 0.0f && !oneSided) bmVanillaVectorNegate(out->normal, n);
        else Copy3(out->normal, n);
        out->normal[3] = 1.0f;
      }
      // With r = 1 and dist = -0.5, the one-sided depth is 1.5, the way back out through the
      // front, and the two-sided depth is 0.5.
      if (flags & BCOLLFLAG_DEPTH) out->depth = oneSided ? r - dist : r - std::fabs(dist);
      out->b.part = BTRIPART_FACE;
      return 1;
    }
    if (allEdgesOff) return 0;
    // The nearest feature by the regions of the centre's projection.
    int part;
    const float* p0 = nullptr;
    const float* p1 = nullptr;  // null: a vertex
    const float* v[3] = {b->vertex[0], b->vertex[1], b->vertex[2]};
    // A vertex is nearest when the codes of both its edges point past it. At an obtuse corner a
    // projection beyond edge 0-2 can lie before that edge's start yet alongside edge 0-1, which is
    // why a < 0 with r2 = 0 picks edge 0-1. The order matters, since the later tests rely on the
    // vertex cases being gone.
    if (first.r1 == 0 && first.r2 == 0) part = BTRIPART_VERTEX0, p0 = v[0];
    else if (first.r3 == 0 && first.r1 == 2) part = BTRIPART_VERTEX1, p0 = v[1];
    else if (first.r2 == 2 && first.r3 == 2) part = BTRIPART_VERTEX2, p0 = v[2];
    else if (first.a < 0.0f && first.r2 == 1) part = BTRIPART_EDGE20, p0 = v[2], p1 = v[0];
    else if (first.a < 0.0f && first.r2 == 0) part = BTRIPART_EDGE01, p0 = v[1], p1 = v[0];
    else if (first.a < 0.0f) part = BTRIPART_EDGE12, p0 = v[2], p1 = v[1];
    else if (first.b < 0.0f && first.r1 == 1) part = BTRIPART_EDGE01, p0 = v[1], p1 = v[0];
    else part = BTRIPART_EDGE12, p0 = v[2], p1 = v[1];
    if (!Off(part, flags)) {
      // The regions have already chosen this edge, so its endless line is tested and the foot is
      // not clamped.
      const int hit = p1 ? bCollideFastSphereInfiniteLine(a, p0, p1, flags, out) : bCollideFastSpherePoint(a, p0, flags, out);
      if (hit) {
        if (moving) out->started |= BCOLL_STARTED;
        out->b.part = uint16_t(part);
        return 1;
      }
    }
    // Only A's motion is swept; a motion of B alone leaves nothing to sweep with.
    if (!motionA) return 0;
    // The sphere crosses the plane but has no contact yet; the move may still bring it to an edge.
    return SweepFeatures(a, b, first, dist, vn, motionA, flags, out);
  }

  if (!motionA) return 0;
  // Where the sphere first reaches the plane.
  const float* m = motionA;
  float s, x[4];
  if (dist < 0.0f) {
    // Stopping exactly at the plane is no hit here, though starting at exactly r from it counts
    // above. Past this check s is below 1: dist = -3, r = 1 and vn = 4 give s = 0.5, with the
    // centre at distance -1. Adding r times n then moves x to the touching point on the plane.
    if (vn + dist <= -r) return 0;
    s = -(dist + r) / vn;
    bmVanillaVectorCMulAdd(x, m, s, c);
    bmVanillaVectorCMulAdd(x, n, r);
  } else {
    if (vn + dist >= r) return 0;
    s = (r - dist) / vn;
    bmVanillaVectorCMulAdd(x, m, s, c);
    bmVanillaVectorCMulAdd(x, n, -r);
  }
  if (!ProjectOntoTriangle(b, x, &first)) return 0;
  // The whole triangle lies in the plane, so nothing on it can be touched before the plane is; a
  // first touch inside settles the test without looking at the edges.
  if (first.inside) {
    if (flags & BCOLLFLAG_POINT) Set3W(out->point, x);
    if (flags & BCOLLFLAG_TIME) out->time = s;
    if (flags & BCOLLFLAG_NORMAL) {
      if (dist > 0.0f) Copy3(out->normal, n);
      else bmVanillaVectorNegate(out->normal, n);
      out->normal[3] = 1.0f;
    }
    if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCMulAdd(out->positionA, m, s, startA);
    if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
    out->b.part = BTRIPART_FACE;
    return 1;
  }
  if (allEdgesOff) return 0;
  return SweepFeatures(a, b, first, dist, vn, m, flags, out);
}

}  // namespace

int bcCollideSphereTriangle(const _TBCollisionSphere* a, const _TBCollisionTriangle* b, const float* motionA,
                            const float* motionB, const float* startA, int flags, _TBCollision* out, int) {
  return SphereTriangle(a, b, motionA, motionB, startA, flags, out);
}

int bCollideSphereTriangleAtRest(const _TBCollisionSphere* a, const _TBCollisionTriangle* b, const float* startA,
                                 int flags, _TBCollision* out) {
  return SphereTriangle(a, b, nullptr, nullptr, startA, flags, out);
}

int bCollideFastSpherePoint(const _TBCollisionSphere* sphere, const float* point, int flags, _TBCollision* out) {
  float d[4];
  bmVanillaVectorSub(d, sphere->centre, point);
  if (bmVanillaVectorSquaredLen(d) > sphere->radius * sphere->radius) return 0;
  FeatureContact(d, sphere->radius, point, sphere->centre, flags, out);
  return 1;
}

int bCollideFastSpherePointMoving(const _TBCollisionSphere* sphere, const float* point, const float* motion,
                                  int flags, _TBCollision* out) {
  const float* c = sphere->centre;
  const float r = sphere->radius;
  float dir[4], d[4];
  const float len = bmVanillaVectorNorm(dir, motion);
  bmVanillaVectorSub(d, point, c);
  const float proj = bmVanillaVectorDot(dir, d);
  if (proj < 0.0f) return 0;
  float perp[4];
  bmVanillaVectorCMulAdd(perp, dir, -proj, d);
  // perp is how far the point lies off the path, and a graze, with perp as long as r, is a miss.
  // With r = 5 and a point 10 ahead and 3 aside, h = 4 and contact comes after a travel of 6.
  const float h2 = r * r - bmVanillaVectorSquaredLen(perp);
  if (h2 <= 0.0f) return 0;
  const float h = std::sqrt(h2);
  const float t = proj - h;  // the distance travelled to the contact; a point already inside gives t < 0
  if (t < 0.0f || t > len) return 0;
  float o[4];
  bmVanillaVectorCMulAdd(o, dir, h, perp);  // the point's offset from the centre at contact
  if (flags & BCOLLFLAG_NORMAL) {
    // o has length r, so dividing by r gives a unit normal, and the minus turns it from the point
    // towards the centre.
    bmVanillaVectorCMul(out->normal, o, -1.0f / r);
    out->normal[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_POINT) Set3W(out->point, point);
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  if (flags & BCOLLFLAG_POSITION) {
    bmVanillaVectorSub(out->positionA, point, o);
    out->positionA[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_TIME) {
    float travelled[4];
    bmVanillaVectorSub(travelled, d, o);
    out->time = bmVanillaVectorDot(dir, travelled) / len;
  }
  return 1;
}

int bCollideFastSphereInfiniteLine(const _TBCollisionSphere* sphere, const float* p0, const float* p1, int flags,
                                   _TBCollision* out) {
  const float* c = sphere->centre;
  float e[4], rel[4], k[4];
  bmVanillaVectorSub(e, p1, p0);
  bmVanillaVectorSub(rel, c, p0);
  const float ee = bmVanillaVectorSquaredLen(e);
  // Ends that coincide reduce the line to p0. t is not held between 0 and 1, so the caller must
  // know that the foot falls on the edge.
  const float t = ee == 0.0f ? 0.0f : bmVanillaVectorDot(e, rel) / ee;
  bmVanillaVectorCMulAdd(k, e, -t, rel);  // from the foot on the line to the centre
  if (bmVanillaVectorSquaredLen(k) > sphere->radius * sphere->radius) return 0;
  float foot[4];
  bmVanillaVectorSub(foot, c, k);
  FeatureContact(k, sphere->radius, foot, c, flags, out);
  return 1;
}

int bCollideFastSphereLineMoving(const _TBCollisionSphere* sphere, const float* p0, const float* p1,
                                 const float* motion, int flags, _TBCollision* out, EBTrianglePart partP0,
                                 EBTrianglePart partP1, EBTrianglePart partEdge) {
  const float* c = sphere->centre;
  const float r = sphere->radius;
  const float* m = motion;
  float e[4], rel[4], end[4];
  bmVanillaVectorSub(e, p1, p0);
  const float ee = bmVanillaVectorSquaredLen(e);
  // An edge of no length is its end.
  if (ee < FLT_MIN) return bCollideFastSpherePointMoving(sphere, p0, m, flags, out) ? partP0 : 0;
  // Makes the dot product of e with an offset from p0, times k, run from 0 at p0 to 1 at p1.
  const float k = 1.0f / ee;
  bmVanillaVectorSub(rel, c, p0);
  bmVanillaVectorAdd(end, c, m);
  float relEnd[4];
  bmVanillaVectorSub(relEnd, end, p0);
  const float t0 = bmVanillaVectorDot(e, rel) * k, t1 = bmVanillaVectorDot(e, relEnd) * k;

  if (t0 < 0.0f && t1 < 0.0f && bCollideFastSpherePointMoving(sphere, p0, m, flags, out)) return partP0;
  if (t0 > 1.0f && t1 > 1.0f && bCollideFastSpherePointMoving(sphere, p1, m, flags, out)) return partP1;
  // The centre where it touches an end must lie beyond that end along the edge.
  auto along = [&](const _TBCollision* hit) {
    float at[4];
    bmVanillaVectorCMulAdd(at, m, hit->time, c);
    bmVanillaVectorSub(at, at, p0);
    return bmVanillaVectorDot(e, at) * k;
  };
  // The time flag is forced on because along reads the hit's time. A hit is refused if the centre
  // is then alongside the edge, where the edge itself is nearer than its end.
  if ((t0 < 0.0f || t1 < 0.0f) && bCollideFastSpherePointMoving(sphere, p0, m, flags | BCOLLFLAG_TIME, out) &&
      along(out) <= 0.0f)
    return partP0;
  if ((t0 > 1.0f || t1 > 1.0f) && bCollideFastSpherePointMoving(sphere, p1, m, flags | BCOLLFLAG_TIME, out) &&
      along(out) >= 1.0f)
    return partP1;

  // The edge's interior: the first moment the centre is r from the edge's line.
  float dl, s;
  if (!bmVanillaVectorIntersectInfiniteLines(c, end, p0, p1, &dl, &s, nullptr)) return 0;
  if (dl >= r) return 0;
  const float h = std::sqrt(r * r - dl * dl);
  float w[4];
  // The double cross product gives the part of the motion square to the edge, reversed. So kk is
  // minus the movement across the edge, and h / kk steps back from the closest approach to first
  // contact: r = 5 and dl = 3 give h = 4, and with s = 0.75 and kk = -8, tc is 0.25.
  bmVanillaVectorCross(w, e, m);
  bmVanillaVectorCross(w, e, w);
  bmVanillaVectorNorm(w, w);
  const float kk = bmVanillaVectorDot(w, m);
  if (kk == 0.0f) return 0;
  const float tc = s + h / kk;
  float cc[4];
  bmVanillaVectorCMulAdd(cc, m, tc, c);
  const float mm = bmVanillaVectorSquaredLen(m);
  float moved[4];
  bmVanillaVectorSub(moved, cc, c);
  const float t = mm == 0.0f ? 0.0f : bmVanillaVectorDot(m, moved) / mm;
  if (t < 0.0f || t > 1.0f) return 0;
  float onEdge[4];
  bmVanillaVectorSub(onEdge, cc, p0);
  const float u = bmVanillaVectorDot(e, onEdge) * k;
  // Contact beyond an end belongs to the vertices, which were tried above.
  if (u < 0.0f || u > 1.0f) return 0;
  // Written whatever the flags, since the normal is taken from it.
  bmVanillaVectorCMulAdd(out->point, e, u, p0);
  out->point[3] = 1.0f;
  if (flags & BCOLLFLAG_TIME) out->time = t;
  if (flags & BCOLLFLAG_NORMAL) {
    float nrm[4];
    bmVanillaVectorSub(nrm, cc, out->point);
    if (flags & BCOLLFLAG_UNNORMALISED) Set3W(out->normal, nrm);
    else {
      bmVanillaVectorNorm(out->normal, nrm);
      out->normal[3] = 1.0f;
    }
  }
  if (flags & BCOLLFLAG_POSITION) {
    bmVanillaVectorCMulAdd(out->positionA, m, t, c);
    out->positionA[3] = 1.0f;
  }
  if (flags & BCOLLFLAG_DEPTH) out->depth = 0.0f;
  return partEdge;
}

namespace {

constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_TRIANGLE, bcCollideSphereTriangle),
};

}  // namespace

const TBCollisionFamily bcSphereTriangleTests = BC_PAIRS_ONLY("sphere-triangle", kRows);
