// Sphere-list approximations of cylinders, capsules, cones and boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/maths/quaternion.h"
#include "simulation/sphere_list.h"

namespace {

_TBCollisionGeometry* geometry(EBBodyType type, const void* shape, float mass) {
  return bcCollisionGeometryCreate(nullptr, type, const_cast<void*>(shape), mass, nullptr,
                                   BGEOMFLAG_COPYSHAPE | BGEOMFLAG_OWNSHAPE);
}

struct Sphere {
  float x, y, z, r;
};

// The spheres back in the caller's frame: the list geometry is re-centred on its own centre of mass.
void expectSpheres(const _TBCollisionGeometry* g, const std::vector<Sphere>& want) {
  ASSERT_EQ(g->type, BBODYTYPE_SPHERELIST);
  const _TBCollisionSphereList* list = g->shape.sphereList;
  ASSERT_EQ(list->count, int(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const _TBCollisionSphere& s = list->spheres[i];
    EXPECT_NEAR(s.centre[0] + g->shapeOrigin[0], want[i].x, 1e-4f);
    EXPECT_NEAR(s.centre[1] + g->shapeOrigin[1], want[i].y, 1e-4f);
    EXPECT_NEAR(s.centre[2] + g->shapeOrigin[2], want[i].z, 1e-4f);
    EXPECT_NEAR(s.radius, want[i].r, 1e-6f);
  }
}

TEST(SphereList, Cylinders) {
  const _TBCollisionAACylinder shortOne{{0, 0, 0, 1}, 1, 2}, tall{{0, 0, 0, 1}, 1, 6};
  _TBCollisionGeometry* g = geometry(BBODYTYPE_AACYLINDER, &shortOne, 12);
  EXPECT_EQ(bCollisionGeometryReplaceWithSphereList(g, 0, 0), g);  // too short: kept as it is
  EXPECT_EQ(g->type, BBODYTYPE_AACYLINDER);
  bcCollisionGeometryDelete(g, 0);

  g = geometry(BBODYTYPE_AACYLINDER, &tall, 12);
  _TBCollisionGeometry* list = bCollisionGeometryReplaceWithSphereList(g, 0, 0);
  ASSERT_NE(list, g);
  expectSpheres(list, {{0, 1, 0, 1}, {0, 7.0f / 3, 0, 1}, {0, 11.0f / 3, 0, 1}, {0, 5, 0, 1}});
  EXPECT_FLOAT_EQ(list->mass, 3.0f);
  EXPECT_EQ(list->flags & (BGEOMFLAG_OWNSHAPE | BGEOMFLAG_OWNWORLDSHAPE), BGEOMFLAG_OWNSHAPE | BGEOMFLAG_OWNWORLDSHAPE);
  bcCollisionGeometryDelete(list, 0);
  // Two spheres asked for: the ends only.
  list = bCollisionGeometryReplaceWithSphereList(g, 2, 0);
  expectSpheres(list, {{0, 1, 0, 1}, {0, 5, 0, 1}});
  bcCollisionGeometryDelete(list, 0);
  bcCollisionGeometryDelete(g, 0);

  // An oriented cylinder turned a quarter about z lies along -x.
  _TBCollisionCylinder turned{{0, 0, 0, 1}, {0, 0, 0, 1}, 1, 6};
  bmVanillaQuatZRotation(turned.orientation, float(M_PI / 2));
  float axis[4];
  const float up[4] = {0, 1, 0, 1};
  bmVanillaQuatRotateVector2(axis, turned.orientation, up);
  g = geometry(BBODYTYPE_CYLINDER, &turned, 4);
  list = bCollisionGeometryReplaceWithSphereList(g, 0, 0);
  expectSpheres(list, {{axis[0], axis[1], 0, 1}, {axis[0] * 7 / 3, axis[1] * 7 / 3, 0, 1},
                       {axis[0] * 11 / 3, axis[1] * 11 / 3, 0, 1}, {axis[0] * 5, axis[1] * 5, 0, 1}});
  bcCollisionGeometryDelete(list, 0);
  bcCollisionGeometryDelete(g, 0);
}

TEST(SphereList, CapsulesAndCones) {
  const _TBCollisionAACapsule capsule{{1, 0, 0, 1}, 0.5f, 2};
  _TBCollisionGeometry* g = geometry(BBODYTYPE_AACAPSULE, &capsule, 8);
  _TBCollisionGeometry* list = bCollisionGeometryReplaceWithSphereList(g, 0, 0);
  expectSpheres(list, {{1, 0, 0, 0.5f}, {1, 2.0f / 3, 0, 0.5f}, {1, 4.0f / 3, 0, 0.5f}, {1, 2, 0, 0.5f}});
  EXPECT_FLOAT_EQ(list->mass, 2.0f);
  bcCollisionGeometryDelete(list, 0);
  bcCollisionGeometryDelete(g, 0);

  // Each sphere sits on the top of the one below it with the cone's radius at that height.
  const _TBCollisionAACone cone{{0, 0, 0, 1}, 1, 4}, stubby{{0, 0, 0, 1}, 1, 1};
  g = geometry(BBODYTYPE_AACONE, &cone, 1);
  list = bCollisionGeometryReplaceWithSphereList(g, 0, 0);
  expectSpheres(list, {{0, 0.8f, 0, 0.8f}, {0, 1.6f, 0, 0.6f}, {0, 2.2f, 0, 0.45f}, {0, 2.65f, 0, 0.3375f}});
  bcCollisionGeometryDelete(list, 0);
  list = bCollisionGeometryReplaceWithSphereList(g, 2, 0);  // fewer asked for
  expectSpheres(list, {{0, 0.8f, 0, 0.8f}, {0, 1.6f, 0, 0.6f}});
  bcCollisionGeometryDelete(list, 0);
  bcCollisionGeometryDelete(g, 0);
  g = geometry(BBODYTYPE_AACONE, &stubby, 1);
  EXPECT_EQ(bCollisionGeometryReplaceWithSphereList(g, 0, 0), g);
  bcCollisionGeometryDelete(g, 0);
}

TEST(SphereList, Boxes) {
  // A cube: 8 corner spheres of half the smallest half extent and one face sphere of 0.95 of it, at the centre.
  const _TBCollisionAABox cube{{1, -1, -1, 1}, {3, 1, 1, 1}};
  _TBCollisionGeometry* g = geometry(BBODYTYPE_AABOX, &cube, 9);
  _TBCollisionGeometry* list = bCollisionGeometryReplaceWithSphereList(g, 0, 0);
  std::vector<Sphere> want;
  for (int i = 0; i < 8; ++i)
    want.push_back({2 + (i & 4 ? -0.5f : 0.5f), i & 2 ? -0.5f : 0.5f, i & 1 ? -0.5f : 0.5f, 0.5f});
  want.push_back({2, 0, 0, 0.95f});
  expectSpheres(list, want);
  EXPECT_FLOAT_EQ(list->mass, 1.0f);
  bcCollisionGeometryDelete(list, 0);

  // A slab thin in y, 2 x 1 face spheres asked for (10 with the corners): rows along x, columns along z.
  const _TBCollisionBox slab{{0, 0, 0, 1}, {0, 0, 0, 1}, {2, 0.5f, 1, 0}};
  _TBCollisionGeometry* b = geometry(BBODYTYPE_BOX, &slab, 1);
  list = bCollisionGeometryReplaceWithSphereList(b, 10, 0);
  ASSERT_EQ(list->shape.sphereList->count, 10);
  const _TBCollisionSphere* face = list->shape.sphereList->spheres + 8;
  EXPECT_NEAR(face[0].centre[0] + list->shapeOrigin[0], -1.5f, 1e-5f);
  EXPECT_NEAR(face[1].centre[0] + list->shapeOrigin[0], 1.5f, 1e-5f);
  EXPECT_NEAR(face[0].centre[2] + list->shapeOrigin[2], 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(face[0].radius, 0.95f * 0.5f);
  bcCollisionGeometryDelete(list, 0);
  bcCollisionGeometryDelete(b, 0);

  // In place: the same record becomes the list, and a heap record is still freed by its delete.
  _TBCollisionGeometry* same = bCollisionGeometryReplaceWithSphereList(g, 0, 1);
  EXPECT_EQ(same, g);
  EXPECT_EQ(g->type, BBODYTYPE_SPHERELIST);
  EXPECT_EQ(g->flags & BGEOMFLAG_CALLERSTORAGE, 0u);
  bcCollisionGeometryDelete(g, 0);
}

TEST(SphereList, OtherKindsGiveNull) {
  const _TBCollisionAACylinder hollow{{0, 0, 0, 1}, 1, 6};
  const _TBCollisionSphere sphere{{0, 0, 0, 1}, 1};
  for (auto [type, shape] : {std::pair<EBBodyType, const void*>{BBODYTYPE_AACYLINDER_HOLLOW, &hollow},
                             {BBODYTYPE_SPHERE, &sphere}}) {
    _TBCollisionGeometry* g = geometry(type, shape, 1);
    EXPECT_EQ(bCollisionGeometryReplaceWithSphereList(g, 0, 0), nullptr);
    bcCollisionGeometryDelete(g, 0);
  }
}

}  // namespace
