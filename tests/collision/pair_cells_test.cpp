// Every pair of the 30 body types through bcCollide: each cell the table
// fills answers an overlapping pose with a contact and a separated one with
// nothing, empty cells leave the records alone, and no cell is a placeholder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "collision/collision.h"
#include "collision/list_tests.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "tests/collision/mesh_fixtures.h"

using namespace collisiontest;

namespace {

bool EmptyRow(int t) { return t == BBODYTYPE_PLANE || t == BBODYTYPE_COMPOUND || t == BBODYTYPE_USER; }
bool EmptyColumn(int t) { return t == BBODYTYPE_COMPOUND || t == BBODYTYPE_USER; }

// One body of each type near the origin. A and B take their triangles, segments and meshes in crossing planes
// (A upright in z = 0, B level in y = 0) so that flat shapes cross rather than lie in each other; the solids all
// hold the origin. `far` moves A well away from everything B can be.
struct Body {
  union Shapes {
    _TBCollisionPoint point;
    _TBCollisionLine line;
    _TBCollisionTriangle triangle;
    _TBCollisionPlane plane;
    _TBCollisionTriangleList list;
    _TBCollisionAACylinder aacylinder;
    _TBCollisionCylinder cylinder;
    _TBCollisionAABox aabox;
    _TBCollisionBox box;
    _TBCollisionSphere sphere;
    _TBCollisionAACapsule aacapsule;
    _TBCollisionCapsule capsule;
    _TBCollisionAACone aacone;
    _TBCollisionCone cone;
    _TBCollisionSphereList spheres;
  } u;
  _TBCollisionTriangle listTriangles[1];
  _TBCollisionSphere listSpheres[1];
  MeshPtr mesh;
  const void* shape = nullptr;

  Body(int type, bool isB, bool far) {
    std::memset(static_cast<void*>(&u), 0, sizeof u);
    const float s = far ? 20.0f : 0.0f;
    float q[4] = {0, 0, 0, 1};
    // The oriented shapes of B lean, so that their frame changes are exercised.
    if (isB) bmVanillaEulerToQuatXYZ(q, 0.3f, 0.2f, 0.4f);
    float up[4];
    bmVanillaQuatToUpVector(up, q);
    shape = &u;
    switch (type) {
      case BBODYTYPE_POINT:
        bmVanillaVectorSet(u.point.position, s, s, s, 1);
        break;
      case BBODYTYPE_LINE:
        if (isB) {
          bmVanillaVectorSet(u.line.start, 0, 0, -1, 1);
          bmVanillaVectorSet(u.line.end, 0, 0, 1, 1);
        } else {
          bmVanillaVectorSet(u.line.start, s - 1, s - 1, s + 0.3f, 1);
          bmVanillaVectorSet(u.line.end, s + 1, s + 1, s - 0.3f, 1);
        }
        break;
      case BBODYTYPE_TRIANGLE:
        Triangle(&u.triangle, isB, s);
        break;
      case BBODYTYPE_PLANE:
        u.plane = {{0, 1, 0}, far ? -10.0f : 0.1f};
        break;
      case BBODYTYPE_TRIANGLELIST:
      case BBODYTYPE_TRIANGLELIST2:
        Triangle(&listTriangles[0], isB, s);
        u.list = {1, 0.0f, 0, {0, 0, 0, 1}, listTriangles, nullptr};
        bcTriangleListSetBounds(&u.list);
        break;
      case BBODYTYPE_MESH: {
        const Positions level = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, -2}, {2, 0, 2}};
        const Positions upright = {{s - 2, s - 2, s}, {s + 2, s - 2, s}, {s - 2, s + 2, s}, {s + 2, s + 2, s}};
        mesh = meshOf(0, isB ? level : upright, {{0, 1, 2}, {2, 1, 3}});
        shape = mesh.get();
        break;
      }
      case BBODYTYPE_AACYLINDER:
      case BBODYTYPE_AACYLINDER_HOLLOW:
        u.aacylinder = {{s, s - 0.5f, s, 1}, 0.5f, 1.0f};
        break;
      case BBODYTYPE_CYLINDER:
      case BBODYTYPE_CYLINDER_HOLLOW:
        u.cylinder = {{s - 0.5f * up[0], s - 0.5f * up[1], s - 0.5f * up[2], 1}, {q[0], q[1], q[2], q[3]}, 0.5f, 1.0f};
        break;
      case BBODYTYPE_AABOX:
      case BBODYTYPE_AABOX_HOLLOW:
        u.aabox = {{s - 0.5f, s - 0.5f, s - 0.5f, 1}, {s + 0.5f, s + 0.5f, s + 0.5f, 1}};
        break;
      case BBODYTYPE_BOX:
      case BBODYTYPE_BOX_HOLLOW:
        u.box = {{s, s, s, 1}, {q[0], q[1], q[2], q[3]}, {0.5f, 0.5f, 0.5f, 0}};
        break;
      case BBODYTYPE_SPHERE:
      case BBODYTYPE_SPHERE_HOLLOW:
        u.sphere = {{s, s, s, 1}, 0.5f};
        break;
      case BBODYTYPE_AACAPSULE:
      case BBODYTYPE_AACAPSULE_HOLLOW:
        u.aacapsule = {{s, s - 0.5f, s, 1}, 0.5f, 1.0f};
        break;
      case BBODYTYPE_CAPSULE:
      case BBODYTYPE_CAPSULE_HOLLOW:
        u.capsule = {{s - 0.5f * up[0], s - 0.5f * up[1], s - 0.5f * up[2], 1}, {q[0], q[1], q[2], q[3]}, 0.5f, 1.0f};
        break;
      case BBODYTYPE_AACONE:
      case BBODYTYPE_AACONE_HOLLOW:
        u.aacone = {{s, s - 0.5f, s, 1}, 0.5f, 1.0f};
        break;
      case BBODYTYPE_CONE:
      case BBODYTYPE_CONE_HOLLOW:
        u.cone = {{s - 0.5f * up[0], s - 0.5f * up[1], s - 0.5f * up[2], 1}, {q[0], q[1], q[2], q[3]}, 0.5f, 1.0f};
        break;
      case BBODYTYPE_SPHERELIST:
        listSpheres[0] = {{s, s, s, 1}, 0.5f};
        u.spheres = {1, listSpheres};
        break;
      default:
        break;
    }
  }

  static void Triangle(_TBCollisionTriangle* t, bool level, float s) {
    if (level) {
      *t = {{{-1, 0, -1, 1}, {0, 0, 1, 1}, {1, 0, -1, 1}}, {0, 1, 0, 1}};
    } else {
      *t = {{{s - 1, s - 1, s, 1}, {s + 1, s - 1, s, 1}, {s, s + 1, s, 1}}, {0, 0, 1, 1}};
    }
  }
};

constexpr int kFlags = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;

TEST(PairCells, NoCellHoldsAPlaceholder) {
  for (int a = 0; a < BCOLLTYPE_COUNT; ++a)
    for (int b = 0; b < BCOLL_TABLE_COLUMNS; ++b)
      EXPECT_FALSE(bcCollisionTestIsPending(bColFuncList[a][b])) << a << " against " << b;
  for (int t = 0; t < BCOLL_TABLE_COLUMNS; ++t) {
    EXPECT_FALSE(bcCollisionTestIsPending(bColPrimTriFuncList[t])) << t;
    EXPECT_FALSE(bcCollisionTestIsPending(bColTriPrimFuncList[t])) << t;
    EXPECT_FALSE(bcCollisionTestIsPending(bColPrimSphereFuncList[t])) << t;
    EXPECT_FALSE(bcCollisionTestIsPending(bColSpherePrimFuncList[t])) << t;
  }
  // Every kind but the compound, user, never and always kinds has its bounds; all but the plane and the
  // triangle lists a static form too.
  for (int t = 0; t < BCOLLTYPE_COUNT; ++t) {
    if (t == BCOLLTYPE_COMPOUND || t == BCOLLTYPE_USER || t == BCOLLTYPE_NEVER || t == BCOLLTYPE_ALWAYS) continue;
    EXPECT_NE(bColPrimBoundsList[t], nullptr) << t;
    if (t != BCOLLTYPE_PLANE && t != BCOLLTYPE_TRILIST && t != BCOLLTYPE_TRILIST2) {
      EXPECT_NE(bColPrimStaticBoundsList[t], nullptr) << t;
    }
  }
}

TEST(PairCells, EveryBodyTypePairMeetsItsTest) {
  for (int ta = 0; ta < BBODYTYPE_COUNT; ++ta)
    for (int tb = 0; tb < BBODYTYPE_COUNT; ++tb) {
      SCOPED_TRACE(testing::Message() << "body types " << ta << " against " << tb);
      const EBBodyType a = EBBodyType(ta), b = EBBodyType(tb);
      const Body nearA(ta, false, false), farA(ta, false, true), shapeB(tb, true, false);
      _TBCollision out[8];
      for (auto& r : out) r.depth = -7.0f;
      const int touching = bcCollide(a, nearA.shape, b, shapeB.shape, nullptr, nullptr, nullptr, kFlags, out, 8);
      const int apart = bcCollide(a, farA.shape, b, shapeB.shape, nullptr, nullptr, nullptr, kFlags, out, 8);
      // The never and always rows fill every column; elsewhere those columns answer for themselves.
      const bool never = ta == BBODYTYPE_NEVER || (tb == BBODYTYPE_NEVER && !EmptyRow(ta));
      const bool always = !never && (ta == BBODYTYPE_ALWAYS || (tb == BBODYTYPE_ALWAYS && !EmptyRow(ta)));
      if (never) {
        EXPECT_EQ(touching, 0);
        EXPECT_EQ(apart, 0);
      } else if (always) {
        EXPECT_EQ(touching, 1);
        EXPECT_EQ(apart, 1);
        EXPECT_EQ(out[0].time, 0.0f);
      } else if (EmptyRow(ta) || EmptyColumn(tb)) {
        EXPECT_EQ(touching, 0);
        EXPECT_EQ(apart, 0);
        EXPECT_EQ(out[0].depth, -7.0f);
      } else {
        EXPECT_GE(touching, 1);
        EXPECT_EQ(apart, 0);
      }
    }
}

}  // namespace
