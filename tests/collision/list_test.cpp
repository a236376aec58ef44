// Triangle and sphere lists: the walkers run the element tests one element at
// a time, cull by bounds, carry the attribute word one way only and stop at a
// full output.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "collision/list_tests.h"
#include "tests/collision/stub_tests.h"

using namespace collisiontest;

namespace {

_TBCollisionTriangle triangle(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2) {
  return {{{x0, y0, z0, 1}, {x1, y1, z1, 1}, {x2, y2, z2, 1}}, {0, 0, 1, 1}};
}

int boundsCalls = 0;
_TBCollisionAABox stubBox;
void recordingBounds(const void*, _TBCollisionAABox* out, const float*, const float*, const float*) {
  ++boundsCalls;
  *out = stubBox;
}

struct Lists : StubFixture {
  _TBCollisionTriangle tris[4] = {triangle(0, 0, 0, 1, 0, 0, 0, 1, 0), triangle(10, 0, 0, 11, 0, 0, 10, 1, 0),
                                  triangle(20, 0, 0, 21, 0, 0, 20, 1, 0), triangle(30, 0, 0, 31, 0, 0, 30, 1, 0)};
  _TBCollisionTriangleList list{4, 0.0f, 0, {0, 0, 0, 1}, tris, nullptr};
  _TBCollisionPoint point{{0, 0, 0, 1}};
  void SetUp() override {
    StubFixture::SetUp();
    boundsCalls = 0;
  }
};

TEST_F(Lists, WithoutBoundsEveryTriangleIsTested) {
  TestSwap test(bColPrimTriFuncList[BCOLLTYPE_POINT], recordingTest);
  BoundsSwap bounds(bColPrimBoundsList[BCOLLTYPE_POINT], recordingBounds);
  _TBCollision out[8];
  EXPECT_EQ(bcCollidePointTriList(&point, &list, nullptr, nullptr, nullptr, 0x2, out, 8), 0);
  ASSERT_EQ(stub.calls.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(stub.calls[i].b, &tris[i]);
  EXPECT_EQ(boundsCalls, 0);
}

TEST_F(Lists, BoundsCullWhereTheyAreDisjointAndTouchingCounts) {
  TestSwap test(bColPrimTriFuncList[BCOLLTYPE_POINT], recordingTest);
  BoundsSwap bounds(bColPrimBoundsList[BCOLLTYPE_POINT], recordingBounds);
  _TBCollisionAABox boxes[4];
  for (int i = 0; i < 4; ++i) boxes[i] = {{10.0f * i, 0, 0, 1}, {10.0f * i + 1, 1, 0, 1}};
  list.boxes = boxes;
  list.radius = 100.0f;
  const struct {
    _TBCollisionAABox box;
    size_t tested;
  } cases[] = {
      {{{11, 0, 0, 1}, {20, 1, 0, 1}}, 2},      // touches triangle 1's maximum and triangle 2's minimum
      {{{11.5f, 0, 0, 1}, {19.5f, 1, 0, 1}}, 0},  // between them
      {{{200, 0, 0, 1}, {300, 1, 0, 1}}, 0},    // outside the bounding sphere's box
      {{{100, 0, 0, 1}, {101, 1, 0, 1}}, 0},    // touches only the sphere's box
  };
  for (const auto& c : cases) {
    stub.calls.clear();
    stubBox = c.box;
    _TBCollision out[8];
    bcCollidePointTriList(&point, &list, nullptr, nullptr, nullptr, 0x2, out, 8);
    EXPECT_EQ(stub.calls.size(), c.tested) << c.box.min[0];
  }
  // A swept box that only touches the bounding sphere's box still reaches the triangles.
  list.boxes = nullptr;
  stub.calls.clear();
  stubBox = {{100, 0, 0, 1}, {101, 1, 0, 1}};
  _TBCollision out[8];
  bcCollidePointTriList(&point, &list, nullptr, nullptr, nullptr, 0x2, out, 8);
  EXPECT_EQ(stub.calls.size(), 4u);
}

TEST_F(Lists, AttributeWordReachesTrianglesOnlyWhenTheListIsB) {
  TestSwap asB(bColPrimTriFuncList[BCOLLTYPE_POINT], recordingTest);
  TestSwap asA(bColTriPrimFuncList[BCOLLTYPE_POINT], recordingTest);
  list.attributes = 0x70000003u;  // inner edges 0-2 and two low bits
  _TBCollision out[8];
  bcCollidePointTriList(&point, &list, nullptr, nullptr, nullptr, int(0x81000006u), out, 8);
  ASSERT_EQ(stub.calls.size(), 4u);
  EXPECT_EQ(unsigned(stub.calls[0].flags), 0x70000007u);  // the caller's top byte goes, the word's comes in
  stub.calls.clear();
  bcCollideTriListPoint(&list, &point, nullptr, nullptr, nullptr, int(0x81000006u), out, 8);
  ASSERT_EQ(stub.calls.size(), 4u);
  EXPECT_EQ(unsigned(stub.calls[0].flags), 0x81000006u);
  EXPECT_EQ(stub.calls[0].a, &tris[0]);
  EXPECT_EQ(stub.calls[0].b, &point);
}

TEST_F(Lists, FullOutputStopsAtTheTriangleThatFilledIt) {
  TestSwap test(bColPrimTriFuncList[BCOLLTYPE_POINT], recordingTest);
  stub.recordsPerCall = 2;
  _TBCollision out[3];
  EXPECT_EQ(bcCollidePointTriList(&point, &list, nullptr, nullptr, nullptr, 0x2, out, 3), 3);
  ASSERT_EQ(stub.calls.size(), 2u);  // triangle 1 filled it; triangles 2 and 3 are not tested
  EXPECT_EQ(stub.calls[1].max, 1);
  EXPECT_EQ(out[0].b.triangle, 0);
  EXPECT_EQ(out[1].b.triangle, 0);
  EXPECT_EQ(out[2].b.triangle, 1);
  EXPECT_EQ(out[2].b.mesh, nullptr);
  EXPECT_EQ(bcCollidePointTriList(&point, &list, nullptr, nullptr, nullptr, 0x2, out, 0), 0);
}

TEST_F(Lists, SphereListsTestEverySphereAOuter) {
  TestSwap test(bColPrimSphereFuncList[BCOLLTYPE_SPHERE], recordingTest);
  _TBCollisionSphere sa[2] = {{{0, 0, 0, 1}, 1}, {{5, 0, 0, 1}, 1}};
  _TBCollisionSphere sb[3] = {{{0, 1, 0, 1}, 1}, {{0, 2, 0, 1}, 1}, {{0, 3, 0, 1}, 1}};
  _TBCollisionSphereList a{2, sa}, b{3, sb};
  // The sphere tests' bounds are their family's; the walkers only need one to exist.
  BoundsSwap bounds(bColPrimBoundsList[BCOLLTYPE_SPHERE], recordingBounds);
  _TBCollision out[8];
  EXPECT_EQ(bcCollide(BBODYTYPE_SPHERELIST, &a, BBODYTYPE_SPHERELIST, &b, nullptr, nullptr, nullptr, 0x4, out, 8), 0);
  ASSERT_EQ(stub.calls.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(stub.calls[i].a, &sa[i / 3]);
    EXPECT_EQ(stub.calls[i].b, &sb[i % 3]);
    EXPECT_TRUE(stub.calls[i].flags & BCOLLFLAG_SOLID);
  }
  stub.calls.clear();
  stub.recordsPerCall = 1;
  EXPECT_EQ(bcCollide(BBODYTYPE_SPHERELIST, &a, BBODYTYPE_SPHERELIST, &b, nullptr, nullptr, nullptr, 0x4, out, 4), 4);
  EXPECT_EQ(stub.calls.size(), 4u);
}

TEST_F(Lists, Bounds) {
  _TBCollisionTriangle one = triangle(0, 0, 0, 3, 0, 0, 0, 3, 0);
  _TBCollisionTriangleList single{1, 0.0f, 0, {9, 9, 9, 7}, &one, nullptr};
  bcTriangleListSetBounds(&single);
  EXPECT_FLOAT_EQ(single.centre[0], 1.0f);
  EXPECT_FLOAT_EQ(single.centre[1], 1.0f);
  EXPECT_FLOAT_EQ(single.centre[2], 0.0f);
  EXPECT_EQ(single.centre[3], 7.0f);  // w is not written
  EXPECT_FLOAT_EQ(single.radius, std::sqrt(5.0f));

  _TBCollisionAABox box;
  const float motion[4] = {2, -3, 0, 0};
  bcTriListGetBounds(&single, &box, motion, nullptr, nullptr);
  EXPECT_FLOAT_EQ(box.max[0], 1 + std::sqrt(5.0f) + 2);
  EXPECT_FLOAT_EQ(box.min[1], 1 - std::sqrt(5.0f) - 3);
  EXPECT_FLOAT_EQ(box.max[2], std::sqrt(5.0f));

  const _TBCollisionPlane level{{0, 1, 0}, 2}, tilted{{0.6f, 0.8f, 0}, 2};
  bcPlaneGetBounds(&level, &box, motion, nullptr, nullptr);
  EXPECT_EQ(box.min[0], -FLT_MAX);
  EXPECT_EQ(box.min[1], -FLT_MAX);
  EXPECT_EQ(box.max[1], 2.0f);
  EXPECT_EQ(box.max[2], FLT_MAX);
  bcPlaneGetBounds(&tilted, &box, nullptr, nullptr, nullptr);
  EXPECT_EQ(box.max[1], FLT_MAX);

  _TBCollisionSphere s[2] = {{{0, 0, 0, 1}, 1}, {{4, -1, 0, 1}, 0.5f}};
  _TBCollisionSphereList spheres{2, s};
  bcSphereListGetBounds(&spheres, &box, motion, nullptr, nullptr);
  EXPECT_FLOAT_EQ(box.min[0], -1);
  EXPECT_FLOAT_EQ(box.max[0], 6.5f);
  EXPECT_FLOAT_EQ(box.min[1], -4.5f);
  EXPECT_FLOAT_EQ(box.max[1], 1);
}

TEST_F(Lists, ConesMeetCylindersAsCylinders) {
  TestSwap test(bColFuncList[BCOLLTYPE_AACYLINDER][BCOLLTYPE_CAPSULE], recordingTest);
  _TBCollisionAACone cone{{1, 2, 3, 1}, 0.5f, 2.0f};
  _TBCollisionCapsule capsule{{0, 0, 0, 1}, {0, 0, 0, 1}, 1, 1};
  _TBCollisionAACylinder seen{};
  stub.inspect = [&seen](const void* a, const void*) { seen = *static_cast<const _TBCollisionAACylinder*>(a); };
  _TBCollision out[2];
  bcCollide(BBODYTYPE_AACONE, &cone, BBODYTYPE_CAPSULE, &capsule, nullptr, nullptr, nullptr, 0x4, out, 2);
  ASSERT_EQ(stub.calls.size(), 1u);
  EXPECT_EQ(seen.position[1], 2.0f);
  EXPECT_EQ(seen.radius, 0.5f);
  EXPECT_EQ(seen.height, 2.0f);
  EXPECT_EQ(stub.calls[0].b, &capsule);
}

}  // namespace
