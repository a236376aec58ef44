// The point, sphere and triangle against collision meshes written with the
// CMES writer: inner edges, placed meshes, the vertical point query; and the
// sphere swept against boxes through their faces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "collision/point_tests.h"
#include "collision/primitive_mesh.h"
#include "collision/sphere_solids.h"
#include "collision/triangle_tests.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "tests/collision/stub_tests.h"
#include "tools/cmes_writer.h"

using namespace collisiontest;

namespace {

constexpr int kAll = 0x1F;

// The square [0, 2] x [0, 2] at y = 0 as two triangles sharing the diagonal from (0, 0, 0) to (2, 0, 2).
_TBCollisionMesh* Square(int kind, bool innerEdges) {
  tools::CmesMesh m = tools::cmesFromTriangles(kind, {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}},
                                               {{0, 1, 2}, {0, 2, 3}});
  if (innerEdges) {
    m.triangles[0].flags = 0x40;  // its edge v2-v0
    m.triangles[1].flags = 0x10;  // its edge v0-v1
  }
  const std::vector<uint8_t> bytes = tools::writeCollisionMesh(m);
  return bDecodeCollisionMesh(bytes.data(), int(bytes.size()), 0);
}

struct MeshDeleter {
  void operator()(_TBCollisionMesh* m) const { bDeleteCollisionMesh(m); }
};
using Mesh = std::unique_ptr<_TBCollisionMesh, MeshDeleter>;

TEST(PrimitiveMesh, ASphereOnAnInnerEdgeGetsOneFaceContact) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    // Just on the second triangle's side of the shared diagonal.
    const _TBCollisionSphere s{{1.02f, 0.3f, 0.98f, 1}, 0.5f};
    _TBCollision out[4];
    const Mesh inner(Square(kind, true));
    ASSERT_TRUE(inner);
    ASSERT_EQ(bcCollide(BBODYTYPE_SPHERE, &s, BBODYTYPE_MESH, inner.get(), nullptr, nullptr, nullptr, kAll, out, 4), 1);
    EXPECT_EQ(out[0].b.part, BTRIPART_FACE);
    EXPECT_EQ(out[0].b.triangle, 1);
    EXPECT_EQ(out[0].b.mesh, inner.get());
    EXPECT_NEAR(out[0].normal[1], 1, 1e-6);
    EXPECT_NEAR(out[0].depth, 0.2f, 1e-6);
    // Without the inner-edge flags the first triangle's edge takes a contact of its own, which the tree walk
    // drops as redundant beside the face contact.
    const Mesh plain(Square(kind, false));
    EXPECT_EQ(bcCollide(BBODYTYPE_SPHERE, &s, BBODYTYPE_MESH, plain.get(), nullptr, nullptr, nullptr, kAll, out, 4),
              kind == 0 ? 2 : 1);
  }
}

TEST(PrimitiveMesh, PlacedMeshesGiveWorldSpaceRecords) {
  const Mesh mesh(Square(1, true));
  ASSERT_TRUE(mesh);
  float q[4];
  bmVanillaQuatZRotation(q, 3.14159265f / 2);
  const float position[4] = {10, 5, 0, 1};
  bcCollisionMeshSetPosition(mesh.get(), position);
  bcCollisionMeshSetOrientation(mesh.get(), q);
  float m[4][4];
  bmVanillaQuatToMatrix33(m, q);
  auto toWorld = [&](const float* local, float* world) {
    bmVanillaMatMultiply33Vector2(world, m, local);
    for (int k = 0; k < 3; ++k) world[k] += position[k];
  };
  const float centre[3] = {1.02f, 0.3f, 0.98f}, contact[3] = {1.02f, 0, 0.98f}, up[3] = {0, 1, 0};
  _TBCollisionSphere s{{0, 0, 0, 1}, 0.5f};
  toWorld(centre, s.centre);
  float point[4], normal[4];
  toWorld(contact, point);
  bmVanillaMatMultiply33Vector2(normal, m, up);
  _TBCollision out[4];
  ASSERT_EQ(bcCollide(BBODYTYPE_SPHERE, &s, BBODYTYPE_MESH, mesh.get(), nullptr, nullptr, nullptr, kAll, out, 4), 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(out[0].point[k], point[k], 1e-5) << k;
    EXPECT_NEAR(out[0].normal[k], normal[k], 1e-5) << k;
    EXPECT_NEAR(out[0].positionA[k], s.centre[k], 1e-5) << k;
  }
  // A point crossing the placed face meets it there.
  _TBCollisionPoint p{{0, 0, 0, 1}};
  const float above[3] = {1.02f, 0.5f, 0.98f}, down[3] = {0, -1, 0};
  toWorld(above, p.position);
  float motion[4];
  bmVanillaMatMultiply33Vector2(motion, m, down);
  ASSERT_EQ(bcCollide(BBODYTYPE_POINT, &p, BBODYTYPE_MESH, mesh.get(), motion, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-5);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(out[0].point[k], point[k], 1e-5) << k;
    EXPECT_NEAR(out[0].normal[k], normal[k], 1e-5) << k;
  }
}

TEST(PrimitiveMesh, ASweptSphereMeetsTheFaceFirst) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    const Mesh mesh(Square(kind, true));
    const _TBCollisionSphere s{{0.5f, 2, 1.5f, 1}, 0.5f};
    const float down[3] = {0, -4, 0};
    _TBCollision out[4];
    ASSERT_EQ(bcCollide(BBODYTYPE_SPHERE, &s, BBODYTYPE_MESH, mesh.get(), down, nullptr, nullptr, kAll, out, 4), 1);
    EXPECT_FLOAT_EQ(out[0].time, 0.375f);
    EXPECT_FLOAT_EQ(out[0].positionA[1], 0.5f);
    EXPECT_EQ(out[0].b.part, BTRIPART_FACE);
  }
}

struct PointMesh : StubFixture {};

TEST_F(PointMesh, StraightDownTakesTheVerticalQuery) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    const Mesh mesh(Square(kind, false));
    const _TBCollisionPoint p{{0.5f, 1, 1.5f, 1}};
    const float down[3] = {0, -2, 0}, slanted[3] = {0.01f, -2, 0};
    _TBCollision out[2];
    stub.calls.clear();
    {
      // The per-triangle test of the general walk is not used on the way straight down.
      TestSwap cell(bColPrimTriFuncList[BCOLLTYPE_POINT], recordingTest);
      bcCollide(BBODYTYPE_POINT, &p, BBODYTYPE_MESH, mesh.get(), down, nullptr, nullptr, kAll, out, 2);
      EXPECT_TRUE(stub.calls.empty());
      bcCollide(BBODYTYPE_POINT, &p, BBODYTYPE_MESH, mesh.get(), slanted, nullptr, nullptr, kAll, out, 2);
      EXPECT_FALSE(stub.calls.empty());
    }
    ASSERT_EQ(bcCollide(BBODYTYPE_POINT, &p, BBODYTYPE_MESH, mesh.get(), down, nullptr, nullptr, kAll, out, 2), 1);
    EXPECT_FLOAT_EQ(out[0].time, 0.5f);
    EXPECT_FLOAT_EQ(out[0].point[1], 0);
    EXPECT_FLOAT_EQ(out[0].normal[1], 1);
    ASSERT_EQ(bcCollide(BBODYTYPE_POINT, &p, BBODYTYPE_MESH, mesh.get(), slanted, nullptr, nullptr, kAll, out, 2), 1);
    EXPECT_FLOAT_EQ(out[0].time, 0.5f);
    // A path that misses the tree's box is not walked into.
    const _TBCollisionPoint beside{{5, 1, 1, 1}};
    EXPECT_EQ(bcCollide(BBODYTYPE_POINT, &beside, BBODYTYPE_MESH, mesh.get(), slanted, nullptr, nullptr, kAll, out, 2),
              0);
  }
}

// Whether any of the n bytes at p still holds the poison byte pattern.
bool Poisoned(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i + 1 < n; i += 2)
    if (b[i] == 0xA5 && b[i + 1] == 0xA5) return true;
  return false;
}

// Every field a returned record reports is written: a buffer filled with poison, the point swept through the
// square down and aslant, with and without a reference point of its own, against plain, moved and turned meshes.
TEST(PointMeshRecords, SweepsWriteEveryFieldTheyReport) {
  struct Case {
    int kind;
    bool moved, turned, ownStart;
    float motion[4];
  };
  const Case cases[] = {
      {0, false, false, false, {0, -2, 0, 0}}, {1, false, false, true, {0, -2, 0, 0}},
      {0, true, false, true, {0, -2, 0, 0}},   {1, true, false, false, {0, -2, 0, 0}},
      {0, false, false, true, {0.1f, -2, 0, 0}}, {1, false, false, false, {0.1f, -2, 0, 0}},
      {0, true, true, true, {0, -2, 0, 0}},    {1, true, true, false, {0.1f, -2, 0.1f, 0}},
  };
  constexpr int kEvery = kAll | BCOLLFLAG_USERWORD;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.moved ? " moved" : "") << (c.turned ? " turned" : "")
                                    << (c.ownStart ? " own start" : "") << " motion x " << c.motion[0]);
    const Mesh mesh(Square(c.kind, false));
    _TBCollisionPoint p{{0.5f, 1, 1.5f, 1}};
    if (c.moved) {
      const float at[4] = {3, -1, 2, 1};
      bcCollisionMeshSetPosition(mesh.get(), at);
      for (int k = 0; k < 3; ++k) p.position[k] += at[k];
    }
    if (c.turned) {
      // A quarter turn about y through the mesh's origin keeps the floor level; the point goes round with it.
      float q[4], m[4][4], local[4];
      bmVanillaQuatYRotation(q, 3.14159265f / 2);
      bcCollisionMeshSetOrientation(mesh.get(), q);
      bmVanillaQuatToMatrix33(m, q);
      for (int k = 0; k < 3; ++k) local[k] = p.position[k] - mesh->position[k];
      bmVanillaMatMultiply33Vector2(p.position, m, local);
      for (int k = 0; k < 3; ++k) p.position[k] += mesh->position[k];
    }
    const float start[4] = {7, 8, 9, 1};
    const float* reference = c.ownStart ? start : p.position;
    for (bool dispatched : {true, false}) {
      SCOPED_TRACE(dispatched ? "through bcCollide" : "called directly");
      _TBCollision out[2];
      std::memset(out, 0xA5, sizeof out);
      for (_TBCollision& r : out) r.started = 0;
      const float* given = c.ownStart ? start : nullptr;
      const int n = dispatched ? bcCollide(BBODYTYPE_POINT, &p, BBODYTYPE_MESH, mesh.get(), c.motion, nullptr, given,
                                           kEvery, out, 2)
                               : bcCollidePointMesh(&p, mesh.get(), c.motion, nullptr, given, kEvery, out, 2);
      ASSERT_EQ(n, 1);
      const _TBCollision& r = out[0];
      EXPECT_FALSE(Poisoned(&r.time, sizeof r.time));
      EXPECT_FALSE(Poisoned(r.point, sizeof r.point));
      EXPECT_FALSE(Poisoned(r.normal, sizeof r.normal));
      EXPECT_FALSE(Poisoned(r.positionA, sizeof r.positionA));
      EXPECT_FALSE(Poisoned(&r.depth, sizeof r.depth));
      EXPECT_FALSE(Poisoned(&r.b.mesh, sizeof r.b.mesh));
      EXPECT_FALSE(Poisoned(&r.b.triangle, sizeof r.b.triangle));
      EXPECT_FALSE(Poisoned(&r.b.part, sizeof r.b.part));
      EXPECT_FALSE(Poisoned(&r.b.userWord, sizeof r.b.userWord));
      if (dispatched) {
        // The dispatcher clears the reference of a side that is no mesh, feature code and all.
        EXPECT_EQ(r.a.mesh, nullptr);
        EXPECT_EQ(r.a.triangle, 0);
        EXPECT_EQ(r.a.part, 0);
        EXPECT_EQ(r.a.userWord, 0u);
      }
      EXPECT_NEAR(r.time, 0.5f, 1e-5);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.positionA[k], reference[k] + c.motion[k] * r.time, 1e-4) << k;
    }
  }
}

// A point at rest meets a mesh where it meets the mesh's triangle: up to bcEpsilon off the face, either side.
TEST(PointMeshRecords, AtRestWithinTheTriangleTestsTolerance) {
  const struct {
    float height;
    int hits;
  } cases[] = {{0.001f, 1}, {-0.001f, 1}, {0.0019f, 1}, {0.003f, 0}, {-0.003f, 0}};
  for (int kind : {0, 1})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " height " << c.height);
      const Mesh mesh(Square(kind, false));
      const _TBCollisionPoint p{{0.5f, c.height, 1.5f, 1}};
      const _TBCollisionTriangle face{{{0, 0, 0, 1}, {0, 0, 2, 1}, {2, 0, 2, 1}}, {0, 1, 0, 1}};  // the first
      _TBCollision out[2];
      EXPECT_EQ(bcCollidePointTriangle(&p, &face, nullptr, nullptr, nullptr, kAll, out, 2), c.hits);
      ASSERT_EQ(bcCollide(BBODYTYPE_POINT, &p, BBODYTYPE_MESH, mesh.get(), nullptr, nullptr, nullptr, kAll, out, 2),
                c.hits);
      if (c.hits) {
        EXPECT_EQ(out[0].b.triangle, 0);
        EXPECT_FLOAT_EQ(out[0].normal[1], 1);
      }
    }
}

TEST(PrimitiveMesh, ATriangleAgainstAMesh) {
  const Mesh mesh(Square(0, false));
  // Standing across the floor: its edges cross the floor's plane inside the second triangle.
  const _TBCollisionTriangle t{{{1.5f, -1, 0.5f, 1}, {1.5f, 1, 0.75f, 1}, {1.5f, 1, 0.25f, 1}}, {1, 0, 0, 1}};
  _TBCollision out[4];
  ASSERT_EQ(bcCollide(BBODYTYPE_TRIANGLE, &t, BBODYTYPE_MESH, mesh.get(), nullptr, nullptr, nullptr, kAll, out, 4), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(out[i].point[1], 0);
    EXPECT_EQ(out[i].b.triangle, 1);
  }
}

TEST(SphereAABox, SweptOntoTheTopFace) {
  const _TBCollisionAABox box{{-2, -2, -2, 1}, {2, 0, 2, 1}};
  const _TBCollisionSphere s{{0, 3, 0, 1}, 1};
  const float down[3] = {0, -4, 0}, past[3] = {5, 0, 0};
  _TBCollision out[4];
  ASSERT_EQ(bcCollide(BBODYTYPE_SPHERE, &s, BBODYTYPE_AABOX, &box, down, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_FLOAT_EQ(out[0].time, 0.5f);
  EXPECT_FLOAT_EQ(out[0].point[1], 0);
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);
  EXPECT_FLOAT_EQ(out[0].positionA[1], 1);
  EXPECT_EQ(bcCollide(BBODYTYPE_SPHERE, &s, BBODYTYPE_AABOX, &box, past, nullptr, nullptr, kAll, out, 4), 0);
  // Turned 90 degrees about y, a box answers as the axis-aligned box it turns into.
  _TBCollisionBox turned{{0, -1, 0, 1}, {}, {3, 1, 1, 1}};
  bmVanillaQuatYRotation(turned.orientation, 3.14159265f / 2);
  const _TBCollisionAABox twin{{-1, -2, -3, 1}, {1, 0, 3, 1}};
  const _TBCollisionSphere resting{{0.5f, 0.5f, 2.5f, 1}, 1};
  _TBCollision a[1], b[1];
  ASSERT_EQ(bcCollide(BBODYTYPE_SPHERE, &resting, BBODYTYPE_BOX, &turned, nullptr, nullptr, nullptr, kAll, a, 1), 1);
  ASSERT_EQ(bcCollide(BBODYTYPE_SPHERE, &resting, BBODYTYPE_AABOX, &twin, nullptr, nullptr, nullptr, kAll, b, 1), 1);
  EXPECT_NEAR(a[0].depth, b[0].depth, 1e-5);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a[0].point[k], b[0].point[k], 1e-5) << k;
    EXPECT_NEAR(a[0].normal[k], b[0].normal[k], 1e-5) << k;
  }
}

}  // namespace
