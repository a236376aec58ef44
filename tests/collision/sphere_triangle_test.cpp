// The sphere against one triangle: face, edges and vertices at rest and swept,
// the edge flags, the one-sided flag, and the fast tests.
#include "collision/sphere_triangle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs one sphere at a time against a single right triangle in the plane y = 0 and compares the
// contact record with values worked out by hand. Rows of a table go through one helper, which
// calls the full sphere-triangle test with or without a motion and then checks part, point,
// normal, depth and time. Swept rows whose normal is left empty take a looser path that checks the
// geometry of the touch instead. The last tests call the point, line and edge helpers directly,
// where the return value also says whether, or on which part, there was a hit.
constexpr int kAll = 0x1F;
// The legs run along x and z from v0 at the origin, so edge v1-v2 lies on x + z = 1 and the face
// normal is +y.
const _TBCollisionTriangle kTriangle{{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}}, {0, 1, 0, 1}};

// One row: the sphere and its motion, then the expected record. With count 0 the fields after it
// are not compared.
struct Case {
  const char* name;
  float centre[3];
  float radius;
  float motion[3];
  bool moving;
  int flags;
  int count;
  int part;
  float point[3], normal[3], depth, time;
};

void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  const _TBCollisionSphere s{{c.centre[0], c.centre[1], c.centre[2], 1}, c.radius};
  _TBCollision out[1];
  // The record starts uninitialised, so the fields a call might leave alone get known values
  // first.
  out[0].started = 0;
  out[0].b.part = 0;
  ASSERT_EQ(bcCollideSphereTriangle(&s, &kTriangle, c.moving ? c.motion : nullptr, nullptr, nullptr, c.flags, out, 1),
            c.count);
  // With no contact expected there is no record to compare.
  if (!c.count) return;
  EXPECT_EQ(out[0].b.part, c.part);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(out[0].point[k], c.point[k], 1e-5) << "point " << k;
    EXPECT_NEAR(out[0].normal[k], c.normal[k], 1e-5) << "normal " << k;
  }
  EXPECT_NEAR(out[0].depth, c.depth, 1e-5);
  EXPECT_NEAR(out[0].time, c.time, 1e-5);
  if (c.moving && c.time > 0) {
    EXPECT_EQ(out[0].started, 0u);
  }
}

// Size of the x and z parts of the unit normal from v0 to a centre at (-0.3, 0, -0.3).
const float kDiag = 1.0f / std::sqrt(2.0f);

// Depth is the radius less the distance to the feature: 0.5 - 0.3 = 0.2 on the face. One-sided
// keeps the normal at +y, so a centre 0.3 below gives 0.5 + 0.3 = 0.8. Vertex v0 still takes a
// contact with one of its edges off, and gives none once both are off.
TEST(SphereTriangle, AtRest) {
  const Case cases[] = {
      {"face", {0.25f, 0.3f, 0.25f}, 0.5f, {}, false, kAll, 1, 7, {0.25f, 0, 0.25f}, {0, 1, 0}, 0.2f, 0},
      {"face from below", {0.25f, -0.3f, 0.25f}, 0.5f, {}, false, kAll, 1, 7, {0.25f, 0, 0.25f}, {0, -1, 0}, 0.2f, 0},
      {"one-sided, from below", {0.25f, -0.3f, 0.25f}, 0.5f, {}, false, kAll | BCOLLFLAG_ONESIDED, 1, 7,
       {0.25f, 0, 0.25f}, {0, 1, 0}, 0.8f, 0},
      {"0.001 outside an edge", {0.5f, 0.3f, -0.001f}, 0.5f, {}, false, kAll, 1, 7, {0.5f, 0, -0.001f}, {0, 1, 0},
       0.2f, 0},
      {"vertex v0", {-0.3f, 0, -0.3f}, 0.5f, {}, false, kAll, 1, 1, {0, 0, 0}, {-kDiag, 0, -kDiag},
       0.5f - 0.3f * std::sqrt(2.0f), 0},
      {"v0 with both its edges off", {-0.3f, 0, -0.3f}, 0.5f, {}, false,
       kAll | BCOLLFLAG_EDGE01OFF | BCOLLFLAG_EDGE20OFF, 0, 0, {}, {}, 0, 0},
      {"v0 with one edge off", {-0.3f, 0, -0.3f}, 0.5f, {}, false, kAll | BCOLLFLAG_EDGE01OFF, 1, 1, {0, 0, 0},
       {-kDiag, 0, -kDiag}, 0.5f - 0.3f * std::sqrt(2.0f), 0},
      {"edge v0-v1", {0.5f, 0.1f, -0.2f}, 0.5f, {}, false, kAll, 1, 4, {0.5f, 0, 0}, {0, 0.4472136f, -0.8944272f},
       0.5f - std::sqrt(0.05f), 0},
      {"edge v1-v2 off", {0.7f, 0, 0.7f}, 0.5f, {}, false, kAll | BCOLLFLAG_EDGE12OFF, 0, 0, {}, {}, 0, 0},
      {"far from the plane", {0.25f, 3, 0.25f}, 0.5f, {}, false, kAll, 0, 0, {}, {}, 0, 0},
      {"every edge off, beside it", {-0.3f, 0, 0.5f}, 0.5f, {}, false, kAll | 0x70000000, 0, 0, {}, {}, 0, 0},
      {"every edge off, on the face", {0.25f, 0.3f, 0.25f}, 0.5f, {}, false, kAll | 0x70000000, 1, 7,
       {0.25f, 0, 0.25f}, {0, 1, 0}, 0.2f, 0},
  };
  for (const Case& c : cases) RunCase(c);
}

// Time is a fraction of the motion: falling from y = 2 by 4, the centre reaches y = 0.5 at 1.5 / 4
// = 0.375. Sliding at height 0.2, the sphere meets the edge when its centre is sqrt(0.25 - 0.04) =
// 0.458 short of it.
TEST(SphereTriangle, Swept) {
  const Case cases[] = {
      {"onto the face", {0.5f, 2, 0.25f}, 0.5f, {0, -4, 0}, true, kAll, 1, 7, {0.5f, 0, 0.25f}, {0, 1, 0}, 0, 0.375f},
      {"onto the face from below", {0.25f, -2, 0.25f}, 0.5f, {0, 4, 0}, true, kAll, 1, 7, {0.25f, 0, 0.25f},
       {0, -1, 0}, 0, 0.375f},
      // Touching the plane beside the triangle and sliding into it: the edge takes the contact.
      {"sliding into edge v0-v1", {0.5f, 0.2f, -1}, 0.5f, {0, 0, 2}, true, kAll, 1, 4, {0.5f, 0, 0},
       {0, 0.4f, -0.9165151f}, 0, 0.5f - 0.4582576f / 2},
      {"sliding into edge v1-v2", {1.5f, 0.2f, 1.5f}, 0.5f, {-2, 0, -2}, true, kAll, 1, 5, {0.5f, 0, 0.5f}, {}, 0, 0},
      {"sliding by", {3, 0.2f, -1}, 0.5f, {0, 0, 2}, true, kAll, 0, 0, {}, {}, 0, 0},
      {"falling past it", {3, 2, 3}, 0.5f, {0, -4, 0}, true, kAll, 0, 0, {}, {}, 0, 0},
      {"falling onto vertex v1", {1.2f, 2, -0.1f}, 0.5f, {0, -4, 0}, true, kAll, 1, 2, {1, 0, 0}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    // An all-zero normal marks a row without exact values; its time of 0 is a filler too and must
    // not be compared.
    if (c.count && c.part != 7 && c.normal[0] == 0 && c.normal[1] == 0 && c.normal[2] == 0) {
      // Only the feature and the touching geometry are checked for these.
      SCOPED_TRACE(c.name);
      const _TBCollisionSphere s{{c.centre[0], c.centre[1], c.centre[2], 1}, c.radius};
      _TBCollision out[1];
      out[0].started = 0;
      ASSERT_EQ(bcCollideSphereTriangle(&s, &kTriangle, c.motion, nullptr, nullptr, c.flags, out, 1), 1);
      EXPECT_EQ(out[0].b.part, c.part);
      EXPECT_EQ(out[0].started, 0u);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[0].point[k], c.point[k], 1e-4) << k;
      // The centre at contact is one radius from the contact point.
      float dist2 = 0;
      for (int k = 0; k < 3; ++k) {
        const float d = out[0].positionA[k] - out[0].point[k];
        dist2 += d * d;
      }
      // Ties positionA to the point, so a wrong time of impact shows up even though the row gives
      // none.
      EXPECT_NEAR(std::sqrt(dist2), c.radius, 1e-4);
      EXPECT_GT(out[0].time, 0);
      EXPECT_LT(out[0].time, 1);
      continue;
    }
    RunCase(c);
  }
}

// B rising by 4 would reach the sphere's underside at 1.5 / 4 = 0.375, yet without a motion of A
// no contact is expected.
TEST(SphereTriangle, AMotionOfBAloneSweepsNothing) {
  const _TBCollisionSphere s{{0.5f, 2, 0.25f, 1}, 0.5f};
  const float motionB[4] = {0, 4, 0, 0};
  _TBCollision out[1];
  EXPECT_EQ(bcCollideSphereTriangle(&s, &kTriangle, nullptr, motionB, nullptr, kAll, out, 1), 0);
  // The stage at rest still runs, and marks what it finds as found at the start.
  const _TBCollisionSphere resting{{0.25f, 0.3f, 0.25f, 1}, 0.5f};
  // Cleared so that the flag checked below can only come from this call.
  out[0].started = 0;
  ASSERT_EQ(bcCollideSphereTriangle(&resting, &kTriangle, nullptr, motionB, nullptr, kAll, out, 1), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
}

TEST(SphereTriangle, FastTests) {
  const _TBCollisionSphere s{{0, 0, 0, 1}, 1};
  const float p[4] = {0, 0.5f, 0, 1}, far[4] = {0, 3, 0, 1};
  _TBCollision out[1];
  ASSERT_EQ(bCollideFastSpherePoint(&s, p, kAll, out), 1);
  // The normal runs from the point towards the sphere's centre, here straight down.
  EXPECT_FLOAT_EQ(out[0].normal[1], -1);
  EXPECT_FLOAT_EQ(out[0].depth, 0.5f);
  // The centre on the point: the default normal and the whole radius, no division by zero.
  const float onCentre[4] = {0, 0, 0, 1};
  ASSERT_EQ(bCollideFastSpherePoint(&s, onCentre, kAll, out), 1);
  EXPECT_FLOAT_EQ(out[0].normal[2], 1);
  EXPECT_FLOAT_EQ(out[0].depth, 1);
  const float l0[4] = {-1, 0, 0, 1}, l1[4] = {1, 0, 0, 1};
  // The line passes through the centre, so there is no direction to normalise; the default z
  // normal is expected.
  ASSERT_EQ(bCollideFastSphereInfiniteLine(&s, l0, l1, kAll, out), 1);
  EXPECT_FLOAT_EQ(out[0].normal[2], 1);
  EXPECT_FLOAT_EQ(out[0].depth, 1);
  EXPECT_FALSE(std::isnan(out[0].point[0]));

  const float up[3] = {0, 4, 0};
  EXPECT_EQ(bCollideFastSpherePointMoving(&s, p, up, kAll, out), 0);  // already inside
  // The centre must come within 1 of the point at y = 3, so it stops at y = 2, halfway through the
  // motion.
  ASSERT_EQ(bCollideFastSpherePointMoving(&s, far, up, kAll, out), 1);
  EXPECT_FLOAT_EQ(out[0].time, 0.5f);
  EXPECT_FLOAT_EQ(out[0].normal[1], -1);
  EXPECT_FLOAT_EQ(out[0].positionA[1], 2);

  // Beyond p1 at both ends of the move: p1 or nothing, never the edge.
  const float e0[4] = {-3, 0, 2, 1}, e1[4] = {-2, 0, 2, 1};
  // The edge spans x from -3 to -2 at z = 2; this centre passes 2 away from p1, well over its
  // radius.
  const _TBCollisionSphere beyond{{0, 0, 0, 1}, 0.5f};
  const float along[3] = {0, 0, 4};
  const int part =
      bCollideFastSphereLineMoving(&beyond, e0, e1, along, kAll, out, BTRIPART_VERTEX0, BTRIPART_VERTEX1, BTRIPART_EDGE01);
  EXPECT_TRUE(part == 0 || part == BTRIPART_VERTEX1) << part;
  // Only 0.2 past p1 in x, within the radius of 0.5, so the vertex is hit.
  const _TBCollisionSphere near{{-1.8f, 0, 0, 1}, 0.5f};
  EXPECT_EQ(bCollideFastSphereLineMoving(&near, e0, e1, along, kAll, out, BTRIPART_VERTEX0, BTRIPART_VERTEX1,
                                         BTRIPART_EDGE01),
            BTRIPART_VERTEX1);
  // Level with the middle of the edge, the centre stops one radius short at z = 1.5.
  const _TBCollisionSphere across{{-2.5f, 0, 0, 1}, 0.5f};
  ASSERT_EQ(bCollideFastSphereLineMoving(&across, e0, e1, along, kAll, out, BTRIPART_VERTEX0, BTRIPART_VERTEX1,
                                         BTRIPART_EDGE01),
            BTRIPART_EDGE01);
  EXPECT_NEAR(out[0].time, 1.5f / 4, 1e-5);
  EXPECT_NEAR(out[0].point[0], -2.5f, 1e-5);
  EXPECT_NEAR(out[0].normal[2], -1, 1e-5);
}

}  // namespace
