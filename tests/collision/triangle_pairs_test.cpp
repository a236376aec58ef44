// Triangle against axis-aligned box (separating axes, corner contacts, the
// face snap, edge flags) and triangle against triangle.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/triangle_tests.h"

namespace {

constexpr int kAll = 0x1F;
const _TBCollisionTriangle kFloor{{{-10, 0, -10, 1}, {10, 0, -10, 1}, {0, 0, 10, 1}}, {0, 1, 0, 1}};

TEST(TriangleAABox, FloorUnderABoxGivesItsCorners) {
  const _TBCollisionAABox box{{-1, -0.5f, -1, 1}, {1, 1.5f, 1, 1}};
  _TBCollision out[8];
  ASSERT_EQ(bcCollideTriangleAABox(&kFloor, &box, nullptr, nullptr, nullptr, kAll, out, 8), 4);
  const float corners[4][3] = {{-1, -0.5f, -1}, {1, -0.5f, -1}, {-1, -0.5f, 1}, {1, -0.5f, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(out[i].point[k], corners[i][k]);
    EXPECT_FLOAT_EQ(out[i].normal[1], -1);
    EXPECT_FLOAT_EQ(out[i].depth, 0.5f);
    EXPECT_EQ(out[i].a.part, BTRIPART_FACE);
  }
  // Room for one: the corner furthest against the normal, moved onto the triangle.
  ASSERT_EQ(bcCollideTriangleAABox(&kFloor, &box, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].point[0], -1);
  EXPECT_FLOAT_EQ(out[0].point[1], 0);
  EXPECT_FLOAT_EQ(out[0].point[2], -1);
  EXPECT_FLOAT_EQ(out[0].normal[1], -1);
  EXPECT_FLOAT_EQ(out[0].depth, 0.5f);
  // Without the point one record, whatever the corners.
  EXPECT_EQ(bcCollideTriangleAABox(&kFloor, &box, nullptr, nullptr, nullptr, kAll & ~BCOLLFLAG_POINT, out, 8), 1);
  // Raised clear of it: Y separates.
  const _TBCollisionAABox raised{{-1, 1.5f, -1, 1}, {1, 3.5f, 1, 1}};
  EXPECT_EQ(bcCollideTriangleAABox(&kFloor, &raised, nullptr, nullptr, nullptr, kAll, out, 8), 0);
}

// A small triangle tilted by an angle whose cosine is c, just inside the top of a big box: the box's Y axis is
// the axis of least penetration.
_TBCollisionTriangle Tilted(float c) {
  const float s = std::sqrt(1 - c * c);
  const float u[3] = {c * 0.1f, -s * 0.1f, 0};
  return {{{-u[0], -u[1], -0.1f, 1}, {u[0], u[1], -0.1f, 1}, {0, 0, 0.1f, 1}}, {s, c, 0, 1}};
}

TEST(TriangleAABox, ABoxAxisNearTheNormalSnapsToTheFace) {
  const _TBCollisionAABox box{{-5, -5, -5, 1}, {5, 0.05f, 5, 1}};
  _TBCollision out[1];
  const _TBCollisionTriangle at99 = Tilted(0.99f), at98 = Tilted(0.98f);
  ASSERT_EQ(bcCollideTriangleAABox(&at99, &box, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].normal[0], at99.normal[0], 1e-6);  // the face normal
  EXPECT_NEAR(out[0].normal[1], at99.normal[1], 1e-6);
  EXPECT_EQ(out[0].a.part, BTRIPART_FACE);
  ASSERT_EQ(bcCollideTriangleAABox(&at98, &box, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].normal[0], 0);  // still the box's axis
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);
  EXPECT_EQ(out[0].a.part, BTRIPART_VERTEX1);  // the lowest vertex, inside the box
  EXPECT_FLOAT_EQ(out[0].point[1], at98.vertex[1][1]);
}

TEST(TriangleAABox, AnEdgeThatIsOffStillSeparates) {
  // Edge v0-v1 runs past the box's corner at x + y = 2.1: only that edge's cross axis with z separates.
  const _TBCollisionTriangle corner{{{0.05f, 2.05f, 0, 1}, {2.05f, 0.05f, 0, 1}, {3, 3, 0, 1}}, {0, 0, 1, 1}};
  const _TBCollisionAABox cube{{-1, -1, -1, 1}, {1, 1, 1, 1}};
  _TBCollision out[1];
  for (int flags : {kAll, kAll | BCOLLFLAG_EDGE01OFF})
    EXPECT_EQ(bcCollideTriangleAABox(&corner, &cube, nullptr, nullptr, nullptr, flags, out, 1), 0);
  const _TBCollisionAABox box{{-2, -1, -1, 1}, {2, 1, 1, 1}};
  // Sunk 0.2 into the box's top: the box's Y axis decides, whether or not the edge takes contacts.
  const _TBCollisionTriangle sunk{{{-1, 0.8f, 0, 1}, {1, 0.8f, 0, 1}, {0, 3, 0, 1}}, {0, 0, 1, 1}};
  for (int flags : {kAll, kAll | BCOLLFLAG_EDGE01OFF}) {
    ASSERT_EQ(bcCollideTriangleAABox(&sunk, &box, nullptr, nullptr, nullptr, flags, out, 1), 1);
    EXPECT_NEAR(out[0].depth, 0.2f, 1e-5);
    EXPECT_FLOAT_EQ(out[0].normal[1], 1);
  }
}

TEST(TriangleTriangle, CrossingAtRest) {
  const _TBCollisionTriangle a{{{0, -1, 0, 1}, {0, 1, 0.5f, 1}, {0, 1, -0.5f, 1}}, {1, 0, 0, 1}};
  const _TBCollisionTriangle b{{{-1, 0, -1, 1}, {1, 0, -1, 1}, {0, 0, 1, 1}}, {0, 1, 0, 1}};
  _TBCollision out[2];
  ASSERT_EQ(bcCollide(BBODYTYPE_TRIANGLE, &a, BBODYTYPE_TRIANGLE, &b, nullptr, nullptr, nullptr, kAll, out, 2), 2);
  EXPECT_FLOAT_EQ(out[0].point[2], 0.25f);
  EXPECT_FLOAT_EQ(out[1].point[2], -0.25f);
  for (const auto& r : out) {
    EXPECT_FLOAT_EQ(r.point[0], 0);
    EXPECT_FLOAT_EQ(r.point[1], 0);
    EXPECT_FLOAT_EQ(r.normal[1], 1);
    EXPECT_FLOAT_EQ(r.depth, 1);
  }
  ASSERT_EQ(bcCollide(BBODYTYPE_TRIANGLE, &a, BBODYTYPE_TRIANGLE, &b, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].point[2], 0.25f);  // P0
  // Five apart: nothing.
  _TBCollisionTriangle far = a;
  for (auto& v : far.vertex) v[1] += 5;
  EXPECT_EQ(bcCollide(BBODYTYPE_TRIANGLE, &far, BBODYTYPE_TRIANGLE, &b, nullptr, nullptr, nullptr, kAll, out, 2), 0);
}

TEST(TriangleTriangle, AVertexSweptIntoTheOther) {
  // A above B moving down: A's lowest vertex meets B's face; B's vertices miss A.
  const _TBCollisionTriangle a{{{0, 1, 0, 1}, {0, 3, 0.5f, 1}, {0, 3, -0.5f, 1}}, {1, 0, 0, 1}};
  const _TBCollisionTriangle b{{{-1, 0, -1, 1}, {1, 0, -1, 1}, {0, 0, 1, 1}}, {0, 1, 0, 1}};
  const float down[3] = {0, -2, 0};
  _TBCollision out[3];
  ASSERT_EQ(bcCollideTriangleTriangle(&a, &b, down, nullptr, nullptr, kAll, out, 3), 1);
  EXPECT_FLOAT_EQ(out[0].time, 0.5f);
  EXPECT_FLOAT_EQ(out[0].point[1], 0);
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);
  // A's reference point is carried along the motion to the time of impact.
  const float start[4] = {5, 5, 5, 1};
  ASSERT_EQ(bcCollideTriangleTriangle(&a, &b, down, nullptr, start, kAll, out, 3), 1);
  EXPECT_FLOAT_EQ(out[0].positionA[0], 5);
  EXPECT_FLOAT_EQ(out[0].positionA[1], 4);
  EXPECT_FLOAT_EQ(out[0].positionA[2], 5);
}

}  // namespace
