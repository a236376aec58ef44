// The triangle's queries, its tests against planes and spheres the other way
// round, and its bounds.
#include "collision/triangle_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/maths/quaternion.h"

namespace {

constexpr int kAll = 0x1F;
const _TBCollisionTriangle kTriangle{{{0, 0, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 1}}, {0, 1, 0, 1}};

TEST(TriangleTests, ClampPointToTriangle) {
  const struct {
    const char* name;
    float in[4], out[4];
  } cases[] = {
      {"above the face", {0.2f, 5, 0.2f, 7}, {0.2f, 0, 0.2f, 7}},
      {"beyond v1", {2, 1, 0, 7}, {1, 0, 0, 2}},  // v1 with its own w
      {"behind edge v0-v1", {0.5f, 0, -1, 7}, {0.5f, 0, 0, 7}},
      // 0.001 beyond edge v1-v2 in barycentric terms: only projected.
      {"just beyond v1-v2", {0.5f, 3, 0.501f, 7}, {0.5f, 0, 0.501f, 7}},
      {"beyond v1-v2", {1, 0, 1, 7}, {0.5f, 0, 0.5f, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float p[4];
    std::memcpy(p, c.in, sizeof p);
    bcClampPointToTriangle(&kTriangle, p);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k], c.out[k], 1e-6) << k;
  }
  // A triangle with no area in its projection leaves the point alone.
  const _TBCollisionTriangle flat{{{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}}, {0, 1, 0, 1}};
  float p[4] = {0.5f, 1, 0.5f, 1};
  bcClampPointToTriangle(&flat, p);
  EXPECT_EQ(p[1], 1);
}

TEST(TriangleTests, FurthestVertex) {
  float out[4];
  const float acrossV0V1[3] = {0, 0, -1};  // v0 and v1 tie above v2
  EXPECT_EQ(bFurthestTrianglePointAlongVector(out, acrossV0V1, &kTriangle), 1);
  EXPECT_EQ(out[3], 2);
  const float alongX[3] = {1, 0, 0};
  EXPECT_EQ(bFurthestTrianglePointAlongVector(out, alongX, &kTriangle), 1);
  const float alongZ[3] = {0, 0, 1};
  EXPECT_EQ(bFurthestTrianglePointAlongVector(out, alongZ, &kTriangle), 2);
  const float up[3] = {0, 1, 0};  // all equal: v1
  EXPECT_EQ(bFurthestTrianglePointAlongVector(out, up, &kTriangle), 1);
}

TEST(TriangleTests, AgainstAPlane) {
  const _TBCollisionPlane ground{{0, 1, 0}, 0};
  const _TBCollisionTriangle t{{{0, -1, 0, 1}, {1, 2, 0, 1}, {0, -0.5f, 1, 1}}, {0, 0, 1, 1}};
  _TBCollision out[3];
  ASSERT_EQ(bcCollide(BBODYTYPE_TRIANGLE, &t, BBODYTYPE_PLANE, &ground, nullptr, nullptr, nullptr, kAll, out, 3), 2);
  EXPECT_EQ(out[0].point[1], -1);
  EXPECT_EQ(out[0].depth, 1);
  EXPECT_EQ(out[1].point[1], -0.5f);
  EXPECT_EQ(out[1].depth, 0.5f);
  EXPECT_EQ(out[1].normal[1], 1);
  ASSERT_EQ(bcCollide(BBODYTYPE_TRIANGLE, &t, BBODYTYPE_PLANE, &ground, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_EQ(out[0].point[1], -1);

  // Above the plane and falling: its lowest vertex meets it.
  const _TBCollisionTriangle high{{{0, 3, 0, 1}, {1, 2, 0, 1}, {0, 4, 1, 1}}, {0, 0, 1, 1}};
  const float down[3] = {1, -4, 0};
  ASSERT_EQ(bcCollideTrianglePlane(&high, &ground, down, nullptr, nullptr, kAll, out, 3), 1);
  EXPECT_FLOAT_EQ(out[0].time, 0.5f);
  EXPECT_FLOAT_EQ(out[0].point[0], 1.5f);
  EXPECT_FLOAT_EQ(out[0].point[1], 0);
  EXPECT_FLOAT_EQ(out[0].positionA[0], 0.5f);
  // The plane against the triangle: the normal turned round, the triangle's part on B's side.
  ASSERT_EQ(bcCollidePlaneTriangle(&ground, &t, nullptr, nullptr, nullptr, kAll, out, 3), 2);
  EXPECT_EQ(out[0].normal[1], -1);
  EXPECT_EQ(out[0].a.part, BTRIPART_OTHER);
}

TEST(TriangleTests, AgainstASphereTheOtherWayRound) {
  const _TBCollisionSphere sphere{{0.25f, 0.3f, 0.25f, 1}, 0.5f};
  _TBCollision out[1];
  ASSERT_EQ(bcCollideTriangleSphere(&kTriangle, &sphere, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].normal[1], -1);  // out of the sphere towards the triangle
  EXPECT_NEAR(out[0].depth, 0.2f, 1e-6);
  EXPECT_EQ(out[0].a.part, BTRIPART_FACE);  // called directly, the parts stay
  EXPECT_EQ(out[0].b.part, BTRIPART_OTHER);
  // A sphere of radius 0 is a point.
  const _TBCollisionSphere dot{{0.25f, 0, 0.25f, 1}, 0};
  ASSERT_EQ(bcCollideTriangleSphere(&kTriangle, &dot, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].normal[1], -1);
  EXPECT_FLOAT_EQ(out[0].depth, 0);
  const _TBCollisionPoint p{{0.25f, 0, 0.25f, 1}};
  ASSERT_EQ(bcCollideTrianglePoint(&kTriangle, &p, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_EQ(out[0].b.part, BTRIPART_OTHER);
  // A triangle moving down onto a sphere below it: the sphere's own test sweeps with the motion turned round.
  const _TBCollisionSphere below{{0.25f, -2, 0.25f, 1}, 0.5f};
  const float down[3] = {0, -3, 0};
  ASSERT_EQ(bcCollideTriangleSphere(&kTriangle, &below, down, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-6);
  EXPECT_NEAR(out[0].point[1], -1.5f, 1e-6);     // on the sphere's top, where the triangle is then
  EXPECT_NEAR(out[0].positionA[1], -1.5f, 1e-6);  // v0 carried down
  EXPECT_NEAR(out[0].normal[1], 1, 1e-6);
}

TEST(TriangleTests, AgainstAnOrientedBox) {
  // A large floor triangle under a box turned 90 degrees about y gives what the axis-aligned box gives.
  const _TBCollisionTriangle floor{{{-10, 0, -10, 1}, {10, 0, -10, 1}, {0, 0, 10, 1}}, {0, 1, 0, 1}};
  _TBCollisionBox box{{0, 0.5f, 0, 1}, {}, {2, 1, 0.5f, 1}};
  bmVanillaQuatYRotation(box.orientation, 3.14159265f / 2);
  _TBCollision out[4];
  ASSERT_EQ(bcCollide(BBODYTYPE_TRIANGLE, &floor, BBODYTYPE_BOX, &box, nullptr, nullptr, nullptr, kAll, out, 4), 4);
  for (const auto& r : out) {
    EXPECT_NEAR(r.depth, 0.5f, 1e-5);
    EXPECT_NEAR(r.normal[1], -1, 1e-5);
    EXPECT_NEAR(r.point[1], -0.5f, 1e-5);
    EXPECT_NEAR(std::fabs(r.point[0]), 0.5f, 1e-5);  // the box's short side now runs along x
    EXPECT_NEAR(std::fabs(r.point[2]), 2, 1e-5);
  }
  box.centre[1] = 2;
  EXPECT_EQ(bcCollide(BBODYTYPE_TRIANGLE, &floor, BBODYTYPE_BOX, &box, nullptr, nullptr, nullptr, kAll, out, 4), 0);
}

TEST(TriangleTests, Bounds) {
  const float motion[3] = {0, -1, 2};
  _TBCollisionAABox box;
  bColPrimBoundsList[BCOLLTYPE_TRIANGLE](&kTriangle, &box, motion, nullptr, nullptr);
  const float lo[3] = {0, -1, 0}, hi[3] = {1, 0, 3};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(box.min[k], lo[k]);
    EXPECT_FLOAT_EQ(box.max[k], hi[k]);
  }
}

}  // namespace
