// Triangle lists and sphere lists, tested element by element.
#include "collision/list_tests.h"

#include <cfloat>
#include <cmath>

#include "collision/pair_table.h"

// A null motion leaves the box as it is. The result holds the shape at the start, at the end and
// everywhere between: x from 0 to 1 becomes 0 to 3 with a motion of 2, and -2 to 1 with a motion
// of -2. Only x, y and z change.
void bcExtendBoundsByMotion(_TBCollisionAABox* box, const float* motion) {
  if (!motion) return;
  for (int k = 0; k < 3; ++k) {
    if (motion[k] >= 0.0f) box->max[k] += motion[k];
    else box->min[k] += motion[k];
  }
}

namespace {

// The comparison is unsigned, so a single test keeps the table index in range. The walkers read
// the -1 as "no such shape" and return no results.
int collisionTypeOf(unsigned bodyType) {
  return bodyType < unsigned(BBODYTYPE_COUNT) ? bUniqueCollisionTypes[bodyType] : -1;
}

// Writes x, y and z only; the fourth component keeps whatever the caller had there, which is why
// the local boxes below start zeroed.
void sphereBox(const float* centre, float radius, _TBCollisionAABox* box) {
  for (int k = 0; k < 3; ++k) {
    box->min[k] = centre[k] - radius;
    box->max[k] = centre[k] + radius;
  }
}

// The triangle walkers share everything but the side the list stands on.
enum class ListSide { A, B };

// Culls in two stages before the costly tests: the whole list by its bounding sphere, then each
// triangle by its own box, both against one box around the other shape. Survivors go to the
// ordinary triangle test, and their results are packed one after another into out. The side
// settles the table, the argument order, the flags and which half of a result names the triangle;
// motionA and startA keep belonging to A on either side. Returns the number of results written, at
// most max.
int walkTriangles(ListSide side, int otherType, const _TBCollisionTriangleList* list, const void* other,
                  const float* motionA, const float* motionB, const float* startA, int flags, _TBCollision* out,
                  int max) {
  if (otherType < 0 || max <= 0) return 0;
  // The tables differ in argument order: the first takes the other shape as A and the triangle as
  // B, the second the reverse. The calls in the loop must match this choice, because the other
  // shape travels as an untyped pointer.
  const TBCollisionTest test = side == ListSide::B ? bColPrimTriFuncList[otherType] : bColTriPrimFuncList[otherType];
  if (!test) return 0;
  _TBCollisionAABox box{};
  // The box is worth computing only if the list has something to compare it with. A list with
  // neither boxes nor a radius goes straight to the triangle tests, even for a type that has no
  // bounds function.
  if (list->boxes || list->radius != 0.0f) {
    const TBCollisionBoundsFunction bounds = bColPrimBoundsList[otherType];
    if (!bounds) return 0;
    if (side == ListSide::B) {
      // The motion of the shape being bounded comes first, so the two motions change places
      // between this call and the one in the other branch.
      bounds(other, &box, motionA, motionB, startA);
    } else {
      // B stands still while the list moves by motionA: B's box grown by the way back covers every meeting.
      bounds(other, &box, motionB, motionA, startA);
      // For example, B's box spans x 10 to 11 and the list moves by 5: the box grows to 5 to 11. A
      // triangle resting at 6 to 7, which reaches B during the move, is then kept, though the
      // list's boxes describe it only at its start.
      if (motionA) {
        const float back[3] = {-motionA[0], -motionA[1], -motionA[2]};
        bcExtendBoundsByMotion(&box, back);
      }
    }
  }
  // A radius of 0 means the list has no sphere to cull by, not that it is a single point.
  if (list->radius != 0.0f) {
    _TBCollisionAABox s{};
    sphereBox(list->centre, list->radius, &s);
    // The sphere is compared through its enclosing box, so a near miss at a corner may pass. That
    // costs time but loses no contact.
    if (bcBoxesDisjoint(box.min, box.max, s.min, s.max)) return 0;
  }
  // With the list as B, the caller's top byte is dropped and the list's attribute word is merged
  // in: flags 0x12000003 and attributes 0x05000000 give 0x05000003. Low bits set in the attributes
  // are added to the caller's too.
  const int triangleFlags =
      side == ListSide::B ? int((unsigned(flags) & 0x00FFFFFFu) | list->attributes) : flags;
  int total = 0;
  for (int i = 0; i < list->count; ++i) {
    // The boxes run parallel to the triangles, one per index. They have to be current: a triangle
    // that has moved out of its stored box can be skipped here while it touches the shape.
    if (list->boxes && bcBoxesDisjoint(box.min, box.max, list->boxes[i].min, list->boxes[i].max)) continue;
    const _TBCollisionTriangle* t = &list->triangles[i];
    // Each test writes behind the results so far and is told only the room left. That room is at
    // least 1, since the loop returns as soon as out is full.
    const int n = side == ListSide::B
                      ? test(other, t, motionA, motionB, startA, triangleFlags, out + total, max - total)
                      : test(t, other, motionA, motionB, startA, triangleFlags, out + total, max - total);
    // The element test sees a lone triangle and cannot know its place in the list, so the
    // reference is filled in afterwards. Only the list's side is overwritten; the other side keeps
    // what the test wrote, which matters when that shape is made of triangles too.
    for (int k = 0; k < n; ++k) {
      _TBCollisionTriangleRef& r = side == ListSide::B ? out[total + k].b : out[total + k].a;
      r.mesh = nullptr;
      r.triangle = uint16_t(i);
    }
    total += n;
    // Stops at the first full buffer. Results therefore come in list order, and the ones kept are
    // the earliest found, not the deepest.
    if (total >= max) return max;
  }
  return total;
}

}  // namespace

// The walker wants the list first, so the two shapes change places here; the motions and the start
// point do not, since the side tells the walker whose they are.
int bcCollidePrimTriList(unsigned bodyTypeA, const void* a, const _TBCollisionTriangleList* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return walkTriangles(ListSide::B, collisionTypeOf(bodyTypeA), b, a, motionA, motionB, startA, flags, out, max);
}

int bcCollideTriListPrim(unsigned bodyTypeB, const _TBCollisionTriangleList* a, const void* b, const float* motionA,
                         const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  return walkTriangles(ListSide::A, collisionTypeOf(bodyTypeB), a, b, motionA, motionB, startA, flags, out, max);
}

// No culling happens here: each sphere goes to the pair test until out is full. The type still
// needs an entry in the bounds table, or the result is 0. Unlike triangles, the results are not
// marked with the index of their element.
int bcCollidePrimSphereList(unsigned bodyTypeA, const void* a, const _TBCollisionSphereList* b,
                            const float* motionA, const float* motionB, const float* startA, int flags,
                            _TBCollision* out, int max) {
  const int t = collisionTypeOf(bodyTypeA);
  if (t < 0 || max <= 0 || !bColPrimSphereFuncList[t] || !bColPrimBoundsList[t]) return 0;
  int total = 0;
  for (int i = 0; i < b->count; ++i) {
    total += bColPrimSphereFuncList[t](a, &b->spheres[i], motionA, motionB, startA, flags, out + total, max - total);
    if (total >= max) return max;
  }
  return total;
}

// The mirror of bcCollidePrimSphereList: the spheres stand as A, so the table with the sphere
// first is used and motionA is the motion of the whole list.
int bcCollideSphereListPrim(unsigned bodyTypeB, const _TBCollisionSphereList* a, const void* b,
                            const float* motionA, const float* motionB, const float* startA, int flags,
                            _TBCollision* out, int max) {
  const int t = collisionTypeOf(bodyTypeB);
  if (t < 0 || max <= 0 || !bColSpherePrimFuncList[t] || !bColPrimBoundsList[t]) return 0;
  int total = 0;
  for (int i = 0; i < a->count; ++i) {
    total += bColSpherePrimFuncList[t](&a->spheres[i], b, motionA, motionB, startA, flags, out + total, max - total);
    if (total >= max) return max;
  }
  return total;
}

// Makes a typed entry point around an untyped walker. The body uses the parameter names that
// BC_LIST_TEST declares, so renaming them there breaks this macro. The body type has to describe
// the shape that is not walked, because the walker picks its test by that alone.
#define BC_LIST_ENTRY(name, A, B, walker, bodyType, first, second)                                   \
  BC_LIST_TEST(name, A, B) {                                                                          \
    return walker(bodyType, first, second, motionA, motionB, startA, flags, out, max);               \
  }
// The list is A, so the body type given is that of B.
#define BC_SPHERELIST_PRIM(X, B, type) \
  BC_LIST_ENTRY(bcCollideSphereList##X, _TBCollisionSphereList, B, bcCollideSphereListPrim, type, a, b)
#define BC_TRILIST_PRIM(X, B, type) \
  BC_LIST_ENTRY(bcCollideTriList##X, _TBCollisionTriangleList, B, bcCollideTriListPrim, type, a, b)
// The list is B, so the body type given is that of A.
#define BC_PRIM_SPHERELIST(X, A, type) \
  BC_LIST_ENTRY(bcCollide##X##SphereList, A, _TBCollisionSphereList, bcCollidePrimSphereList, type, a, b)
#define BC_PRIM_TRILIST(X, A, type) \
  BC_LIST_ENTRY(bcCollide##X##TriList, A, _TBCollisionTriangleList, bcCollidePrimTriList, type, a, b)

// Each ordered pair may be defined only once, so pairs of two lists appear in one group alone.
// Sphere lists against triangle lists walk the spheres in either order and hand the triangle list
// to the sphere's test. A plane appears only as B.
BC_SPHERELIST_PRIM(SphereList, _TBCollisionSphereList, BBODYTYPE_SPHERELIST)
BC_SPHERELIST_PRIM(Cone, _TBCollisionCone, BBODYTYPE_CONE)
BC_SPHERELIST_PRIM(AACone, _TBCollisionAACone, BBODYTYPE_AACONE)
BC_SPHERELIST_PRIM(TriList, _TBCollisionTriangleList, BBODYTYPE_TRIANGLELIST2)
BC_SPHERELIST_PRIM(Capsule, _TBCollisionCapsule, BBODYTYPE_CAPSULE)
BC_SPHERELIST_PRIM(AACapsule, _TBCollisionAACapsule, BBODYTYPE_AACAPSULE)
BC_SPHERELIST_PRIM(Sphere, _TBCollisionSphere, BBODYTYPE_SPHERE)
BC_SPHERELIST_PRIM(Box, _TBCollisionBox, BBODYTYPE_BOX)
BC_SPHERELIST_PRIM(AABox, _TBCollisionAABox, BBODYTYPE_AABOX)
BC_SPHERELIST_PRIM(Cylinder, _TBCollisionCylinder, BBODYTYPE_CYLINDER)
BC_SPHERELIST_PRIM(AACylinder, _TBCollisionAACylinder, BBODYTYPE_AACYLINDER)
BC_SPHERELIST_PRIM(Mesh, _TBCollisionMesh, BBODYTYPE_MESH)
BC_SPHERELIST_PRIM(Plane, _TBCollisionPlane, BBODYTYPE_PLANE)
BC_SPHERELIST_PRIM(Triangle, _TBCollisionTriangle, BBODYTYPE_TRIANGLE)
BC_SPHERELIST_PRIM(Line, _TBCollisionLine, BBODYTYPE_LINE)
BC_SPHERELIST_PRIM(Point, _TBCollisionPoint, BBODYTYPE_POINT)

BC_TRILIST_PRIM(Cone, _TBCollisionCone, BBODYTYPE_CONE)
BC_TRILIST_PRIM(AACone, _TBCollisionAACone, BBODYTYPE_AACONE)
BC_TRILIST_PRIM(TriList, _TBCollisionTriangleList, BBODYTYPE_TRIANGLELIST2)
BC_TRILIST_PRIM(Capsule, _TBCollisionCapsule, BBODYTYPE_CAPSULE)
BC_TRILIST_PRIM(AACapsule, _TBCollisionAACapsule, BBODYTYPE_AACAPSULE)
BC_TRILIST_PRIM(Sphere, _TBCollisionSphere, BBODYTYPE_SPHERE)
BC_TRILIST_PRIM(Box, _TBCollisionBox, BBODYTYPE_BOX)
BC_TRILIST_PRIM(AABox, _TBCollisionAABox, BBODYTYPE_AABOX)
BC_TRILIST_PRIM(Cylinder, _TBCollisionCylinder, BBODYTYPE_CYLINDER)
BC_TRILIST_PRIM(AACylinder, _TBCollisionAACylinder, BBODYTYPE_AACYLINDER)
BC_TRILIST_PRIM(Mesh, _TBCollisionMesh, BBODYTYPE_MESH)
BC_TRILIST_PRIM(Plane, _TBCollisionPlane, BBODYTYPE_PLANE)
BC_TRILIST_PRIM(Triangle, _TBCollisionTriangle, BBODYTYPE_TRIANGLE)
BC_TRILIST_PRIM(Line, _TBCollisionLine, BBODYTYPE_LINE)
BC_TRILIST_PRIM(Point, _TBCollisionPoint, BBODYTYPE_POINT)

BC_PRIM_SPHERELIST(Cone, _TBCollisionCone, BBODYTYPE_CONE)
BC_PRIM_SPHERELIST(AACone, _TBCollisionAACone, BBODYTYPE_AACONE)
BC_PRIM_SPHERELIST(TriList, _TBCollisionTriangleList, BBODYTYPE_TRIANGLELIST2)
BC_PRIM_SPHERELIST(Capsule, _TBCollisionCapsule, BBODYTYPE_CAPSULE)
BC_PRIM_SPHERELIST(AACapsule, _TBCollisionAACapsule, BBODYTYPE_AACAPSULE)
BC_PRIM_SPHERELIST(Sphere, _TBCollisionSphere, BBODYTYPE_SPHERE)
BC_PRIM_SPHERELIST(Box, _TBCollisionBox, BBODYTYPE_BOX)
BC_PRIM_SPHERELIST(AABox, _TBCollisionAABox, BBODYTYPE_AABOX)
BC_PRIM_SPHERELIST(Cylinder, _TBCollisionCylinder, BBODYTYPE_CYLINDER)
BC_PRIM_SPHERELIST(AACylinder, _TBCollisionAACylinder, BBODYTYPE_AACYLINDER)
BC_PRIM_SPHERELIST(Mesh, _TBCollisionMesh, BBODYTYPE_MESH)
BC_PRIM_SPHERELIST(Triangle, _TBCollisionTriangle, BBODYTYPE_TRIANGLE)
BC_PRIM_SPHERELIST(Line, _TBCollisionLine, BBODYTYPE_LINE)
BC_PRIM_SPHERELIST(Point, _TBCollisionPoint, BBODYTYPE_POINT)

BC_PRIM_TRILIST(Cone, _TBCollisionCone, BBODYTYPE_CONE)
BC_PRIM_TRILIST(AACone, _TBCollisionAACone, BBODYTYPE_AACONE)
BC_PRIM_TRILIST(Capsule, _TBCollisionCapsule, BBODYTYPE_CAPSULE)
BC_PRIM_TRILIST(AACapsule, _TBCollisionAACapsule, BBODYTYPE_AACAPSULE)
BC_PRIM_TRILIST(Sphere, _TBCollisionSphere, BBODYTYPE_SPHERE)
BC_PRIM_TRILIST(Box, _TBCollisionBox, BBODYTYPE_BOX)
BC_PRIM_TRILIST(AABox, _TBCollisionAABox, BBODYTYPE_AABOX)
BC_PRIM_TRILIST(Cylinder, _TBCollisionCylinder, BBODYTYPE_CYLINDER)
BC_PRIM_TRILIST(AACylinder, _TBCollisionAACylinder, BBODYTYPE_AACYLINDER)
BC_PRIM_TRILIST(Mesh, _TBCollisionMesh, BBODYTYPE_MESH)
BC_PRIM_TRILIST(Triangle, _TBCollisionTriangle, BBODYTYPE_TRIANGLE)
BC_PRIM_TRILIST(Line, _TBCollisionLine, BBODYTYPE_LINE)
BC_PRIM_TRILIST(Point, _TBCollisionPoint, BBODYTYPE_POINT)

void bcTriListGetBounds(const _TBCollisionTriangleList* list, _TBCollisionAABox* out, const float* motion,
                        const float*, const float*) {
  // Relies on the stored centre and radius, not on the vertices, so bcTriangleListSetBounds must
  // have run since they last changed.
  sphereBox(list->centre, list->radius, out);
  bcExtendBoundsByMotion(out, motion);
}

// The motions are left unused. FLT_MAX stands for unbounded, so comparisons with finite boxes work
// without a special case.
void bcPlaneGetBounds(const _TBCollisionPlane* plane, _TBCollisionAABox* out, const float*, const float*,
                      const float*) {
  for (int k = 0; k < 3; ++k) {
    out->min[k] = -FLT_MAX;
    out->max[k] = FLT_MAX;
  }
  out->min[3] = out->max[3] = 1.0f;
  // With normal (0, 1, 0) and d = 3 the box ends at y = 3, so shapes wholly above it can be
  // culled. The comparison is exact because even a slight tilt lets the plane rise past any height
  // somewhere.
  if (plane->normal[0] == 0.0f && plane->normal[2] == 0.0f) out->max[1] = plane->d;
}

// The list must hold at least one sphere, since sphere 0 is read before the count is looked at.
// Spheres at x = 0 with radius 1 and x = 5 with radius 2 give x from -1 to 7.
void bcSphereListGetStaticBounds(const _TBCollisionSphereList* list, _TBCollisionAABox* out) {
  sphereBox(list->spheres[0].centre, list->spheres[0].radius, out);
  for (int i = 1; i < list->count; ++i) {
    _TBCollisionAABox s{};
    sphereBox(list->spheres[i].centre, list->spheres[i].radius, &s);
    for (int k = 0; k < 3; ++k) {
      out->min[k] = std::fmin(out->min[k], s.min[k]);
      out->max[k] = std::fmax(out->max[k], s.max[k]);
    }
  }
}

void bcSphereListGetBounds(const _TBCollisionSphereList* list, _TBCollisionAABox* out, const float* motion,
                           const float*, const float*) {
  // The static box comes first: it overwrites out, and the motion is then added to it.
  bcSphereListGetStaticBounds(list, out);
  bcExtendBoundsByMotion(out, motion);
}

// Two passes, as the radius depends on the finished centre. The centre is the mean of all
// vertices, with a shared vertex counted once for each triangle using it, so the sphere encloses
// the list but need not be the smallest. The triangle (0,0,0), (3,0,0), (0,3,0) gives centre
// (1,1,0) and radius sqrt(5), about 2.24.
void bcTriangleListSetBounds(_TBCollisionTriangleList* list) {
  // An empty list keeps its old centre and radius; going on would divide by zero.
  if (list->count < 1) return;
  float sum[3] = {0, 0, 0};
  for (int i = 0; i < list->count; ++i)
    for (const float* v : list->triangles[i].vertex)
      for (int k = 0; k < 3; ++k) sum[k] += v[k];
  const float n = 3.0f * float(list->count);
  for (int k = 0; k < 3; ++k) list->centre[k] = sum[k] / n;
  float largest = 0.0f;
  for (int i = 0; i < list->count; ++i)
    for (const float* v : list->triangles[i].vertex) {
      const float dx = v[0] - list->centre[0], dy = v[1] - list->centre[1], dz = v[2] - list->centre[2];
      const float d2 = dx * dx + dy * dy + dz * dz;
      // Squared distances order the same way as distances, so one square root at the end is
      // enough.
      if (d2 > largest) largest = d2;
    }
  // If all vertices coincide this is 0, which walkTriangles reads as having no sphere.
  list->radius = std::sqrt(largest);
}

namespace {

// The first type of a row is the shape standing as A, so a pair needs a row for each order it
// supports. A new shape needs both an entry point from the macros above and its row here.
constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_SPHERELIST, bcCollideSphereListSphereList),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_CONE, bcCollideSphereListCone),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_AACONE, bcCollideSphereListAACone),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_TRILIST, bcCollideSphereListTriList),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_CAPSULE, bcCollideSphereListCapsule),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_AACAPSULE, bcCollideSphereListAACapsule),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_SPHERE, bcCollideSphereListSphere),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_BOX, bcCollideSphereListBox),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_AABOX, bcCollideSphereListAABox),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_CYLINDER, bcCollideSphereListCylinder),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_AACYLINDER, bcCollideSphereListAACylinder),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_MESH, bcCollideSphereListMesh),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_PLANE, bcCollideSphereListPlane),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_TRIANGLE, bcCollideSphereListTriangle),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_LINE, bcCollideSphereListLine),
    BC_PAIR(BCOLLTYPE_SPHERELIST, BCOLLTYPE_POINT, bcCollideSphereListPoint),

    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_CONE, bcCollideTriListCone),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_AACONE, bcCollideTriListAACone),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_TRILIST, bcCollideTriListTriList),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_CAPSULE, bcCollideTriListCapsule),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_AACAPSULE, bcCollideTriListAACapsule),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_SPHERE, bcCollideTriListSphere),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_BOX, bcCollideTriListBox),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_AABOX, bcCollideTriListAABox),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_CYLINDER, bcCollideTriListCylinder),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_AACYLINDER, bcCollideTriListAACylinder),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_MESH, bcCollideTriListMesh),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_PLANE, bcCollideTriListPlane),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_TRIANGLE, bcCollideTriListTriangle),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_LINE, bcCollideTriListLine),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_POINT, bcCollideTriListPoint),

    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_SPHERELIST, bcCollideConeSphereList),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_SPHERELIST, bcCollideAAConeSphereList),
    BC_PAIR(BCOLLTYPE_TRILIST, BCOLLTYPE_SPHERELIST, bcCollideTriListSphereList),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_SPHERELIST, bcCollideCapsuleSphereList),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_SPHERELIST, bcCollideAACapsuleSphereList),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_SPHERELIST, bcCollideSphereSphereList),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_SPHERELIST, bcCollideBoxSphereList),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_SPHERELIST, bcCollideAABoxSphereList),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_SPHERELIST, bcCollideCylinderSphereList),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_SPHERELIST, bcCollideAACylinderSphereList),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_SPHERELIST, bcCollideMeshSphereList),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_SPHERELIST, bcCollideTriangleSphereList),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_SPHERELIST, bcCollideLineSphereList),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_SPHERELIST, bcCollidePointSphereList),

    BC_PAIR(BCOLLTYPE_CONE, BCOLLTYPE_TRILIST, bcCollideConeTriList),
    BC_PAIR(BCOLLTYPE_AACONE, BCOLLTYPE_TRILIST, bcCollideAAConeTriList),
    BC_PAIR(BCOLLTYPE_CAPSULE, BCOLLTYPE_TRILIST, bcCollideCapsuleTriList),
    BC_PAIR(BCOLLTYPE_AACAPSULE, BCOLLTYPE_TRILIST, bcCollideAACapsuleTriList),
    BC_PAIR(BCOLLTYPE_SPHERE, BCOLLTYPE_TRILIST, bcCollideSphereTriList),
    BC_PAIR(BCOLLTYPE_BOX, BCOLLTYPE_TRILIST, bcCollideBoxTriList),
    BC_PAIR(BCOLLTYPE_AABOX, BCOLLTYPE_TRILIST, bcCollideAABoxTriList),
    BC_PAIR(BCOLLTYPE_CYLINDER, BCOLLTYPE_TRILIST, bcCollideCylinderTriList),
    BC_PAIR(BCOLLTYPE_AACYLINDER, BCOLLTYPE_TRILIST, bcCollideAACylinderTriList),
    BC_PAIR(BCOLLTYPE_MESH, BCOLLTYPE_TRILIST, bcCollideMeshTriList),
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_TRILIST, bcCollideTriangleTriList),
    BC_PAIR(BCOLLTYPE_LINE, BCOLLTYPE_TRILIST, bcCollideLineTriList),
    BC_PAIR(BCOLLTYPE_POINT, BCOLLTYPE_TRILIST, bcCollidePointTriList),
};

// Only the sphere list offers a separate box at rest. The triangle list and the plane are
// registered with the motion-taking form alone.
constexpr TBCollisionBoundsRow kBounds[] = {
    BC_SWEPT_BOUNDS(BCOLLTYPE_TRILIST, bcTriListGetBounds),
    BC_SWEPT_BOUNDS(BCOLLTYPE_PLANE, bcPlaneGetBounds),
    BC_BOUNDS(BCOLLTYPE_SPHERELIST, bcSphereListGetBounds, bcSphereListGetStaticBounds),
};

}  // namespace

// A const at namespace scope is private to its source file unless declared extern beforehand, so
// other files can reach this one only through such a declaration in an included header.
const TBCollisionFamily bcListTests = BC_FAMILY("lists", kRows, kBounds);
