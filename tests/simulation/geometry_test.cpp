// Collision geometry: re-centring on the centre of mass, radius and volume,
// compounds, default primitives, world shapes and mesh geometries.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/heap.h"
#include "sim_fixtures.h"
#include "tests/collision/mesh_fixtures.h"
#include "tests/support/log_capture.h"
#include "tools/cmes_writer.h"

using namespace simtest;

namespace {

constexpr float kFourThirdsPi = 4.188790321350098f;

// The sphere's place moves into shapeOrigin and its own centre becomes exactly (0, 0, 0, 1), so
// the shape is held relative to its centre of mass. Mass 2 gives the inverse mass of 0.5.
TEST(CollisionGeometry, OffOriginSphereIsCentredOnItself) {
  for (float r : {0.25f, 1.0f, 3.0f}) {
    _TBCollisionGeometry* g = sphereGeometry(r, 2.0f, 1, -2, 3);
    expectVector(g->shapeOrigin, 1, -2, 3);
    const float* c = g->shape.sphere->centre;
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 0.0f);
    EXPECT_EQ(c[2], 0.0f);
    EXPECT_EQ(c[3], 1.0f);
    EXPECT_FLOAT_EQ(g->radius, r);
    EXPECT_FLOAT_EQ(g->volume, kFourThirdsPi * r * r * r);
    EXPECT_TRUE(g->flags & BGEOMFLAG_ISOTROPIC);
    EXPECT_FLOAT_EQ(g->inverseMass, 0.5f);
    bcCollisionGeometryDelete(g, 1);
  }
}

TEST(CollisionGeometry, AxisAlignedCylinderOriginIsHalfWayUp) {
  const struct {
    float r, h, p[3];
  } cases[] = {{1, 2, {1, 0, 0}}, {0.5f, 4, {-3, 2, 7}}, {2, 0.5f, {0, 0, 0}}};
  for (const auto& c : cases) {
    _TBCollisionAACylinder cyl{{c.p[0], c.p[1], c.p[2], 1}, c.r, c.h};
    _TBCollisionGeometry* g = geometryOf(BBODYTYPE_AACYLINDER, &cyl, 1);
    // The given point is the middle of the bottom face. For r 0.5, h 4 and y 2 the origin is at y
    // 4, and the radius reaches the rim: sqrt(0.25 + 4), about 2.06.
    expectVector(g->shapeOrigin, c.p[0], c.p[1] + c.h / 2, c.p[2]);
    EXPECT_FLOAT_EQ(g->radius, std::sqrt(c.r * c.r + c.h * c.h / 4));
    bcCollisionGeometryDelete(g, 1);
  }
}

TEST(CollisionGeometry, CompoundOfTwoSpheres) {
  const float r = 0.5f;
  _TBCollisionGeometry* left = sphereGeometry(r, 1, -1, 0, 0);
  _TBCollisionGeometry* right = sphereGeometry(r, 1, 1, 0, 0);
  left->flags |= BGEOMFLAG_OWNSCHILDREN;
  // A null parent starts a new compound; the last argument is the number of children it can hold.
  _TBCollisionGeometry* c = bcCollisionGeometryAttach(nullptr, left, nullptr, nullptr, 4);
  EXPECT_EQ(bcCollisionGeometryAttach(c, right, nullptr, nullptr, 4), c);
  EXPECT_EQ(c->type, BBODYTYPE_COMPOUND);
  expectVector(c->shapeOrigin, 0, 0, 0);
  expectVector(c->shape.slots[0].position, -1, 0, 0);
  expectVector(c->shape.slots[1].position, 1, 0, 0);
  EXPECT_FLOAT_EQ(c->mass, 2);
  expectVector(c->geometricCentre, 0, 0, 0);
  // Half the diagonal of the box around both spheres, which spans -1.5 to 1.5 in x and -0.5 to 0.5
  // in y and z: sqrt(2.25 + 0.5), about 1.66, more than the 1.5 a tight sphere would need.
  EXPECT_FLOAT_EQ(c->radius, std::sqrt((1 + r) * (1 + r) + 2 * r * r));
  EXPECT_EQ(left->useCount, 1);
  EXPECT_EQ(right->useCount, 1);
  bcCollisionGeometryDelete(c, 1);  // deletes both children (flag 0x2, taken from the first child)
}

// The attach returns a new compound that holds the plain sphere and the child, so a caller must go
// on with the returned pointer and not with the one passed in.
TEST(CollisionGeometry, AttachingToAPlainGeometryWrapsIt) {
  _TBCollisionGeometry* plain = sphereGeometry(1, 1);
  _TBCollisionGeometry* child = sphereGeometry(1, 1, 0, 3, 0);
  _TBCollisionGeometry* c = bcCollisionGeometryAttach(plain, child, nullptr, nullptr, 4);
  ASSERT_NE(c, plain);
  EXPECT_EQ(c->type, BBODYTYPE_COMPOUND);
  EXPECT_EQ(c->next->next, plain);
  EXPECT_EQ(plain->next, child);
  expectVector(c->shapeOrigin, 0, 1.5f, 0);
  // Neither sphere carried this flag into the compound, so it is set here to have the delete take
  // both along.
  c->flags |= BGEOMFLAG_OWNSCHILDREN;
  bcCollisionGeometryDelete(c, 1);
}

// A refused attach still returns the compound, so the return value does not show the failure; the
// log line and the child's use count of 0 do. The extra sphere's mass of 5 and its place at y 9
// would show in mass and radius if it had been counted in before the refusal.
TEST(CollisionGeometry, AFullCompoundRefusesAChild) {
  _TBCollisionGeometry* a = sphereGeometry(1, 1, -1, 0, 0);
  _TBCollisionGeometry* b = sphereGeometry(1, 1, 1, 0, 0);
  _TBCollisionGeometry* extra = sphereGeometry(1, 5, 0, 9, 0);
  _TBCollisionGeometry* c = bcCollisionGeometryAttach(nullptr, a, nullptr, nullptr, 2);
  bcCollisionGeometryAttach(c, b, nullptr, nullptr, 2);
  const float mass = c->mass, radius = c->radius;
  LogCapture log;
  EXPECT_EQ(bcCollisionGeometryAttach(c, extra, nullptr, nullptr, 2), c);
  EXPECT_NE(log.Text().find("bcCollisionGeometryAttach: ERROR - compound full"), std::string::npos);
  EXPECT_EQ(c->mass, mass);
  EXPECT_EQ(c->radius, radius);
  EXPECT_EQ(extra->useCount, 0);
  EXPECT_EQ(c->next->previous, b);
  c->flags |= BGEOMFLAG_OWNSCHILDREN;
  bcCollisionGeometryDelete(c, 1);
  // The compound did not take this one, so it needs its own delete.
  bcCollisionGeometryDelete(extra, 1);
}

TEST(CollisionGeometry, AGeometryInUseIsNotDeleted) {
  // Storage on the stack lets the test read the flags after the delete; a geometry from the heap
  // could not be read by then.
  _TBCollisionGeometry storage;
  _TBCollisionSphere s = sphereAt(0, 0, 0, 1);
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(&storage, BBODYTYPE_SPHERE, &s, 1, nullptr, 0);
  EXPECT_TRUE(g->flags & BGEOMFLAG_CALLERSTORAGE);
  // A nonzero use count means that something still holds the geometry: the delete leaves it
  // unmarked.
  g->useCount = 1;
  bcCollisionGeometryDelete(g, 1);
  EXPECT_FALSE(g->flags & BGEOMFLAG_DELETED);
  g->useCount = 0;
  bcCollisionGeometryDelete(g, 1);
  EXPECT_TRUE(g->flags & BGEOMFLAG_DELETED);
}

// A sphere list points to its spheres, so the copying create refuses it and returns null. Without
// the copy the geometry works on the caller's array and shifts it in place, from x 0 and 2 to -1
// and 1, so the array has to outlive the geometry.
TEST(CollisionGeometry, CopyOfAShapeWithoutFixedSizeIsRefused) {
  _TBCollisionSphere spheres[2] = {sphereAt(0, 0, 0, 1), sphereAt(2, 0, 0, 1)};
  _TBCollisionSphereList list{2, spheres};
  EXPECT_EQ(bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERELIST, &list, 1, nullptr, BGEOMFLAG_COPYSHAPE), nullptr);
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERELIST, &list, 2, nullptr, 0);
  ASSERT_NE(g, nullptr);
  expectVector(g->shapeOrigin, 1, 0, 0);  // equal volumes: the mean of the centres
  expectVector(spheres[0].centre, -1, 0, 0);
  EXPECT_FLOAT_EQ(g->radius, 2);
  EXPECT_FLOAT_EQ(g->volume, 2 * kFourThirdsPi);
  bcCollisionGeometryDelete(g, 1);
}

// The distance between shape origin and geometric centre counts twice, once in the radius and once after the
// volume: kept as the system has it.
TEST(CollisionGeometry, OriginToCentreDistanceIsAddedTwice) {
  _TBCollisionUserShape user{};
  // Moves the centre 3 along x through the const pointer and reports a radius of 1, which puts the
  // centre 3 away from the shape origin.
  user.bounds = [](void*, const float*, const float* centre, float* radius) {
    const_cast<float*>(centre)[0] += 3.0f;
    *radius = 1.0f;
    return 0;
  };
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_USER, &user, 1, nullptr, 0);
  // The volume is taken from a radius of 1 + 3 = 4, hence 4 cubed = 64; adding 3 again gives 7.
  EXPECT_FLOAT_EQ(g->radius, 7.0f);
  EXPECT_FLOAT_EQ(g->volume, kFourThirdsPi * 64.0f);
  bcCollisionGeometryDelete(g, 1);
}

TEST(CollisionPrimitive, ShortBufferIsLeftUntouched) {
  const struct {
    EBCollisionType kind;
    bool made;
  } kinds[] = {{BCOLLTYPE_POINT, true},   {BCOLLTYPE_PLANE, true},    {BCOLLTYPE_AACYLINDER, true},
               {BCOLLTYPE_CYLINDER, true}, {BCOLLTYPE_AABOX, true},   {BCOLLTYPE_BOX, true},
               {BCOLLTYPE_SPHERE, true},  {BCOLLTYPE_AACAPSULE, true}, {BCOLLTYPE_CAPSULE, true},
               {BCOLLTYPE_AACONE, true},  {BCOLLTYPE_CONE, true},    {BCOLLTYPE_LINE, false},
               {BCOLLTYPE_TRIANGLE, false}, {BCOLLTYPE_COMPOUND, false}, {BCOLLTYPE_NEVER, false}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    unsigned char buffer[256];
    // A fill that a partial write would disturb: one byte short of the size, the call must return
    // 0 before it writes.
    std::memset(buffer, 0xA5, sizeof buffer);
    _UBGeometryType out;
    out.any = buffer;
    const int size = bColSizeList[k.kind];
    if (size > 0) {
      EXPECT_EQ(bcCollisionPrimitiveCreate(out, size - 1, k.kind, 1, 2, 3), 0);
      for (unsigned char b : buffer) ASSERT_EQ(b, 0xA5);
    }
    EXPECT_EQ(bcCollisionPrimitiveCreate(out, 256, k.kind, 1, 2, 3), k.made ? 1 : 0);
  }
}

TEST(CollisionPrimitive, DefaultBoxes) {
  // The 9s must be overwritten and the 7 in w must survive. The sizes passed are full edge
  // lengths, so 2, 4, 6 become half extents 1, 2, 3.
  _TBCollisionAABox aa{{9, 9, 9, 7}, {}};
  _UBGeometryType out;
  out.aaBox = &aa;
  ASSERT_EQ(bcCollisionPrimitiveCreate(out, sizeof aa, BCOLLTYPE_AABOX, 2, 4, 6), 1);
  expectVector(aa.min, -1, -2, -3);
  EXPECT_EQ(aa.min[3], 7.0f);  // its w untouched
  expectVector(aa.max, 1, 2, 3);
  _TBCollisionBox box{};
  out.box = &box;
  ASSERT_EQ(bcCollisionPrimitiveCreate(out, sizeof box, BCOLLTYPE_BOX, 2, 4, 6), 1);
  expectVector(box.halfExtents, 1, 2, 3);
  EXPECT_EQ(box.orientation[3], 1.0f);
}

// The pose's rotation is left out and its position alone applied: half extents 1, 2, 3 about (5,
// 6, 7) give a box from (4, 4, 4) to (6, 8, 10).
TEST(WorldShape, AxisAlignedBoxStaysAxisAlignedUnderARotatedPose) {
  _TBCollisionAABox box{{-1, -2, -3, 1}, {1, 2, 3, 1}};
  _TBCollisionGeometry* g = geometryOf(BBODYTYPE_AABOX, &box, 1);
  float q[4];
  quatAbout(q, 1, 1, 0, 0.7f);
  const float p[4] = {5, 6, 7, 1};
  _TBBody* b = bodyOf(g, p, q);
  EXPECT_TRUE(b->flags & BBODYFLAG_NOROTATION);
  const _TBCollisionAABox* w = b->worldShape.aaBox;
  expectVector(w->min, 4, 4, 4);
  expectVector(w->max, 6, 8, 10);
  bcBodyDelete(b, 0);
}

TEST(WorldShape, SphereFollowsThePoseWithItsCentreOfMassOffset) {
  _TBBody* b = bodyOf(sphereGeometry(1, 1, 2, 0, 0));
  // The body's origin frame was at (0, 0, 0): its centre of mass, the sphere, is at (2, 0, 0).
  expectVector(b->position, 2, 0, 0);
  expectVector(b->worldShape.sphere->centre, 2, 0, 0);
  float q[4];
  quatAbout(q, 0, 0, 1, 1.5707964f);
  // Turns the body about its origin frame and not its centre of mass, so the origin stays at (0,
  // 0, 0) while the sphere swings round it at distance 2.
  bBodySetOrientation(b, q, BBODYPOS_ORIGIN);
  float origin[4];
  bcBodyGetPosition(b, origin, BBODYPOS_ORIGIN);
  expectVector(origin, 0, 0, 0);
  bBodySetWorldCollisionGeometry(b, b->geometry, b->worldShape, b->position, b->orientation, nullptr, nullptr);
  expectVector(b->worldShape.sphere->centre, b->position[0], b->position[1], b->position[2]);
  expectVector(b->bounds.min, b->position[0] - 1, b->position[1] - 1, -1);
  bcBodyDelete(b, 0);
}

using collisiontest::kSquare;
using collisiontest::kSquareTriangles;

// A written mesh with its stored inertia (header 0x190) and centre of mass (0x1D0) patched in.
std::vector<uint8_t> meshBytes(int kind, const float inertia[3], const float com[3]) {
  tools::CmesMesh recipe = tools::cmesFromTriangles(kind, kSquare, kSquareTriangles);
  recipe.centreOfMass = {com[0], com[1], com[2]};
  std::vector<uint8_t> bytes = collisiontest::written(recipe);
  // Stores a float big-endian: 1.0f is 0x3F800000 and goes out as 3F 80 00 00.
  auto put = [&](uint32_t at, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(u >> (24 - 8 * i));
  };
  // A 4 by 4 matrix in 16-byte rows, with the inertia on the diagonal and 1 in the last corner.
  // Element [2][2] lands at 0x190 + 32 + 8 = 0x1B8, and the matrix ends at 0x1D0, where the centre
  // of mass begins.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) put(0x190 + 16 * r + 4 * c, r == c ? (r < 3 ? inertia[r] : 1.0f) : 0.0f);
  return bytes;
}

TEST(MeshGeometry, GridAndTreeMeshesGiveTheirStoredInertiaAndCentre) {
  // Three different moments show that the values come from the mesh, and they keep the geometry
  // from counting as isotropic.
  const float inertia[3] = {2, 3, 5}, com[3] = {1, 0, 1};
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    collisiontest::MeshPtr mesh = collisiontest::decode(meshBytes(kind, inertia, com));
    ASSERT_NE(mesh, nullptr);
    _TBCollisionGeometry* g =
        bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh.get(), 10, nullptr, BGEOMFLAG_COPYSHAPE);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g->inertia[k][k], inertia[k]);
    EXPECT_FALSE(g->flags & BGEOMFLAG_ISOTROPIC);
    expectVector(mesh->position, -1, 0, -1);
    // Even with the copy flag the geometry refers to the mesh itself, so the mesh must outlive it.
    EXPECT_EQ(g->shape.mesh, mesh.get());
    bcCollisionGeometryDelete(g, 1);
  }
}

TEST(MeshGeometry, TheWriterCentresAMeshOnItsAreaAndTheSphereAboutItHoldsTheWholeMesh) {
  // A unit triangle at the origin and one four times its area further along x: the centre leans towards it.
  const collisiontest::Positions p = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {10, 0, 0}, {10, 0, 2}, {12, 0, 0}};
  const tools::CmesMesh recipe = tools::cmesFromTriangles(1, p, {{0, 1, 2}, {3, 4, 5}});
  // Areas of 0.5 and 2 weigh the two centroids 1 to 4: x is (1/3 + 128/3) / 5 = 8.6 and z is (1/3
  // + 8/3) / 5 = 0.6.
  EXPECT_NEAR(recipe.centreOfMass[0], (1.0f / 3 + 4 * 32.0f / 3) / 5, 1e-4f);
  EXPECT_NEAR(recipe.centreOfMass[2], (1.0f / 3 + 4 * 2.0f / 3) / 5, 1e-4f);
  collisiontest::MeshPtr mesh = collisiontest::decode(collisiontest::written(recipe));
  ASSERT_NE(mesh, nullptr);
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh.get(), 0, nullptr, 0);
  // The far corner of the box from the centre of mass lies within the sphere.
  float far = 0;
  // The mesh is flat in y, so four corners are enough. In a box of 0 to 12 by 0 to 2 the farthest
  // from (8.6, 0.6) is (0, 2), about 8.71 away.
  for (float x : {mesh->min[0], mesh->max[0]})
    for (float z : {mesh->min[2], mesh->max[2]})
      far = std::fmax(far, std::hypot(x - recipe.centreOfMass[0], z - recipe.centreOfMass[2]));
  EXPECT_GE(g->radius, far);
  // Placed at its centre of mass, the mesh lies where its triangles say.
  _TBBody* b = bcBodyCreate(nullptr, g, nullptr, mesh->centreOfMass, nullptr, 0, 0, nullptr);
  // The body's position and the mesh's own shift by minus the centre of mass cancel out; the
  // tolerance covers rounding.
  expectVector(b->worldShape.meshInstance->position, 0, 0, 0, 1e-4f);
  bcBodyDelete(b, 0);
  bcCollisionGeometryDelete(g, 1);
}

TEST(MeshGeometry, TwoBodiesOnOneMeshKeepTheirOwnPlacements) {
  const float inertia[3] = {1, 1, 1}, com[3] = {0, 0, 0};
  collisiontest::MeshPtr mesh = collisiontest::decode(meshBytes(0, inertia, com));
  ASSERT_NE(mesh, nullptr);
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_MESH, mesh.get(), 0, nullptr, 0);
  EXPECT_EQ(mesh->instanceCount, 0);
  const float p1[4] = {10, 0, 0, 1}, p2[4] = {0, 0, -20, 1};
  _TBBody* a = bcBodyCreate(nullptr, g, nullptr, p1, nullptr, 0, 0, nullptr);
  _TBBody* b = bcBodyCreate(nullptr, g, nullptr, p2, nullptr, 0, 0, nullptr);
  EXPECT_EQ(mesh->instanceCount, 2);
  EXPECT_EQ(g->useCount, 2);
  expectVector(a->worldShape.meshInstance->position, 10, 0, 0);
  expectVector(b->worldShape.meshInstance->position, 0, 0, -20);
  EXPECT_EQ(a->worldShape.meshInstance->source, mesh.get());
  EXPECT_TRUE(a->collisionNode->memberGroups & BCGROUP_MESH);
  // Rescaling initialises the world shape again without counting a third instance.
  bBodyScale(a, 2.0f);
  bcBodyDelete(a, 0);
  EXPECT_EQ(mesh->instanceCount, 1);
  bcBodyDelete(b, 0);
  EXPECT_EQ(mesh->instanceCount, 0);
  EXPECT_EQ(g->useCount, 0);
  // Has to wait until the use count is 0, as a geometry in use is not deleted.
  bcCollisionGeometryDelete(g, 1);
}

}  // namespace
