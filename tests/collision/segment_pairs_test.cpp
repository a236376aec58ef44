// The segment's tests: closest points, planes, segments, triangles, boxes,
// spheres, cylinders and capsules, at rest and swept.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/line_tests.h"
#include "collision/solid_tests.h"
#include "kernel/maths/vector.h"

namespace {

constexpr int kAll = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;

_TBCollisionLine Line(float x0, float y0, float z0, float x1, float y1, float z1) {
  return {{x0, y0, z0, 1}, {x1, y1, z1, 1}};
}

void ExpectNear3(const float* v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v[0], x, tolerance);
  EXPECT_NEAR(v[1], y, tolerance);
  EXPECT_NEAR(v[2], z, tolerance);
}

TEST(SegmentPairs, ClosestPointsOfParallelSegmentsMeetAtTheMiddleOfTheOverlap) {
  const _TBCollisionLine a = Line(0, 0, 0, 4, 0, 0);
  const struct {
    _TBCollisionLine b;
    const char* what;
  } cases[] = {{Line(2, 1, 0, 6, 1, 0), "same way"}, {Line(6, 1, 0, 2, 1, 0), "the other way"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float onA[4], onB[4];
    EXPECT_NEAR(bcSegmentSegmentClosestPoint(onA, onB, &a, &c.b, 0.0f), 1.0f, 1e-5f);
    ExpectNear3(onA, 3, 0, 0);
    ExpectNear3(onB, 3, 1, 0);
    EXPECT_EQ(bcSegmentSegmentClosestPoint(onA, onB, &a, &c.b, 0.5f), -1.0f);
  }
  // A segment of no length is a point paired with B's start.
  const _TBCollisionLine dot = Line(1, 1, 1, 1, 1, 1), far = Line(5, 0, 0, 9, 0, 0);
  float onA[4], onB[4];
  bcSegmentSegmentClosestPoint(onA, onB, &dot, &far, 0.0f);
  ExpectNear3(onB, 5, 0, 0);
}

TEST(SegmentPairs, AtRest) {
  const _TBCollisionPlane floor{{0, 1, 0}, 0.0f};
  const _TBCollisionTriangle level{{{-1, 0, -1, 1}, {0, 0, 1, 1}, {1, 0, -1, 1}}, {0, 1, 0, 1}};
  const _TBCollisionAABox box{{0, 0, 0, 1}, {1, 1, 1, 1}};
  const _TBCollisionLine crossing = Line(0, -1, 0.001f, 0, 1, 0.001f);
  _TBCollision out[4];

  // Both ends in the plane: start then end; with room for one, the start alone.
  const _TBCollisionLine sunk = Line(0, -1, 0, 1, -2, 0);
  ASSERT_EQ(bcCollideLinePlane(&sunk, &floor, nullptr, nullptr, nullptr, kAll, out, 4), 2);
  EXPECT_FLOAT_EQ(out[0].depth, 1.0f);
  EXPECT_FLOAT_EQ(out[1].depth, 2.0f);
  ASSERT_EQ(bcCollideLinePlane(&sunk, &floor, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  ExpectNear3(out[0].point, 0, -1, 0);

  // Segments crossing within bcEpsilon of each other's plane touch once; collinear ones not at all.
  const _TBCollisionLine across = Line(-1, 0, 0, 1, 0, 0);
  ASSERT_EQ(bcCollideLineLine(&across, &crossing, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].point, 0, 0, 0, 2e-3f);
  const _TBCollisionLine along = Line(1, 0, 0, 3, 0, 0), on = Line(0, 0, 0, 2, 0, 0);
  EXPECT_EQ(bcCollideLineLine(&on, &along, nullptr, nullptr, nullptr, kAll, out, 4), 0);

  // A segment lying in the triangle's plane does not cross it.
  const _TBCollisionLine flat = Line(-0.2f, 0, -0.2f, 0.2f, 0, 0.2f);
  EXPECT_EQ(bcCollideLineTriangle(&flat, &level, nullptr, nullptr, nullptr, kAll, out, 4), 0);
  ASSERT_EQ(bcCollideLineTriangle(&crossing, &level, nullptr, nullptr, nullptr, kAll, out, 4), 1);

  // Through a box: entry and exit, each with its face's outward normal; wholly inside: nothing.
  const _TBCollisionLine through = Line(-1, 0.5f, 0.5f, 2, 0.5f, 0.5f);
  ASSERT_EQ(bcCollideLineAABox(&through, &box, nullptr, nullptr, nullptr, kAll, out, 4), 2);
  ExpectNear3(out[0].normal, -1, 0, 0);
  ExpectNear3(out[0].point, 0, 0.5f, 0.5f);
  ExpectNear3(out[1].normal, 1, 0, 0);
  const _TBCollisionLine inside = Line(0.2f, 0.5f, 0.5f, 0.8f, 0.5f, 0.5f);
  EXPECT_EQ(bcCollideLineAABox(&inside, &box, nullptr, nullptr, nullptr, kAll, out, 4), 0);
}

TEST(SegmentPairs, AFirstSegmentOfNoLengthIsAPoint) {
  const _TBCollisionLine dot = Line(0.5f, 0, 0, 0.5f, 0, 0), b = Line(0, 0, 0, 1, 0, 0), far = Line(0, 5, 0, 1, 5, 0);
  _TBCollision out[2];
  ASSERT_EQ(bcCollideLineLine(&dot, &b, nullptr, nullptr, nullptr, kAll, out, 2), 1);
  EXPECT_FALSE(std::isnan(out[0].normal[0]));
  EXPECT_EQ(bcCollideLineLine(&dot, &far, nullptr, nullptr, nullptr, kAll, out, 2), 0);
}

TEST(SegmentPairs, RoundShapes) {
  _TBCollision out[4];
  // Surface mode through a sphere: the crossing farther along the segment first.
  const _TBCollisionSphere ball{{0, 0, 0, 1}, 1.0f};
  const _TBCollisionLine through = Line(-2, 0, 0, 2, 0, 0);
  ASSERT_EQ(bcCollideLineSphere(&through, &ball, nullptr, nullptr, nullptr, kAll | BCOLLFLAG_ALLCONTACTS, out, 4), 2);
  ExpectNear3(out[0].point, 1, 0, 0);
  ExpectNear3(out[1].point, -1, 0, 0);
  // Solid mode: the deepest approach, at the foot of the perpendicular from the centre.
  const _TBCollisionLine past = Line(-2, 0.5f, 0, 2, 0.5f, 0);
  ASSERT_EQ(bcCollideLineSphere(&past, &ball, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].point, 0, 0.5f, 0);
  ExpectNear3(out[0].normal, 0, 1, 0);
  EXPECT_NEAR(out[0].depth, 0.5f, 1e-5f);

  // A vertical segment through both caps of a cylinder: one through-contact at mid-height, its normal the cap
  // facing the segment's start.
  const _TBCollisionAACylinder drum{{0, 0, 0, 1}, 1.0f, 2.0f};
  const _TBCollisionLine pole = Line(0.5f, -1, 0, 0.5f, 3, 0);
  ASSERT_EQ(bcCollideLineAACylinder(&pole, &drum, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].point, 0.5f, 1, 0);
  ExpectNear3(out[0].normal, 0, -1, 0);
  EXPECT_NEAR(out[0].depth, 0.5f, 1e-5f);
  // A cap crossing reports how far the end inside lies past the cap.
  const _TBCollisionLine stab = Line(0, 1.5f, 0, 0, 3, 0);
  ASSERT_EQ(bcCollideLineAACylinder(&stab, &drum, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_NEAR(out[0].depth, 0.5f, 1e-5f);
  ExpectNear3(out[0].normal, 0, 1, 0);
  // The cone as its bounding cylinder.
  const _TBCollisionAACone hat{{0, 0, 0, 1}, 1.0f, 2.0f};
  ASSERT_EQ(bcCollideLineAACone(&pole, &hat, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].point, 0.5f, 1, 0);

  // A capsule of radius 0 is its core: a segment far from it does not touch.
  const _TBCollisionAACapsule thread{{0, 0, 0, 1}, 0.0f, 2.0f};
  const _TBCollisionLine away = Line(5, 0, -1, 5, 0, 1), cut = Line(-1, 1, 0, 1, 1, 0);
  EXPECT_EQ(bcCollideLineAACapsule(&away, &thread, nullptr, nullptr, nullptr, kAll, out, 4), 0);
  ASSERT_EQ(bcCollideLineAACapsule(&cut, &thread, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].normal, defaultNormal[0], defaultNormal[1], defaultNormal[2]);
  // Solid capsule: touching at exactly the radius gives depth 0 halfway between the closest points.
  const _TBCollisionAACapsule post{{0, 0, 0, 1}, 1.0f, 2.0f};
  const _TBCollisionLine grazing = Line(1, 1, -1, 1, 1, 1);
  ASSERT_EQ(bcCollideLineAACapsule(&grazing, &post, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_NEAR(out[0].depth, 0.0f, 1e-6f);
  ExpectNear3(out[0].point, 0.5f, 1, 0);
  // Surface: across the wall and through both hemispheres.
  const _TBCollisionLine spit = Line(0, -2, 0.3f, 0, 4, 0.3f), level = Line(-2, 1, 0, 2, 1, 0);
  EXPECT_EQ(bcCollideLineAACapsuleFull(&spit, &post, nullptr, nullptr, nullptr, kAll, out, 4), 2);
  EXPECT_EQ(bcCollideLineAACapsuleFull(&level, &post, nullptr, nullptr, nullptr, kAll, out, 4), 2);
}

TEST(SegmentPairs, Swept) {
  _TBCollision out[4];
  // The leading end onto the plane.
  const _TBCollisionPlane floor{{0, 1, 0}, 0.0f};
  const _TBCollisionLine above = Line(0, 2, 0, 1, 1, 0);
  const float down[4] = {0, -2, 0, 0};
  ASSERT_EQ(bcCollideLinePlane(&above, &floor, down, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_FLOAT_EQ(out[0].time, 0.5f);
  ExpectNear3(out[0].point, 1, 0, 0);
  EXPECT_EQ(out[0].started & BCOLL_STARTED, 0u);
  const float sideways[4] = {3, 0, 0, 0};
  EXPECT_EQ(bcCollideLinePlane(&above, &floor, sideways, nullptr, nullptr, kAll, out, 4), 0);

  // Swept just outside a triangle's edge onto it: the records come sorted by time.
  const _TBCollisionTriangle level{{{0, 0, 0, 1}, {0, 0, 2, 1}, {2, 0, 0, 1}}, {0, 1, 0, 1}};
  const _TBCollisionLine off = Line(-0.5f, -1, 0.5f, -0.5f, 1, 0.5f);
  const float right[4] = {1, 0, 0, 0};
  const int n = bcCollideLineTriangle(&off, &level, right, nullptr, nullptr, kAll, out, 4);
  ASSERT_GE(n, 1);
  for (int i = 1; i < n; ++i) EXPECT_LE(out[i - 1].time, out[i].time);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-3f);

  // A segment moving side-on onto a sphere: the point on the sphere facing it.
  const _TBCollisionSphere ball{{0, 0, 0, 1}, 1.0f};
  const _TBCollisionLine bar = Line(-1, 3, 0, 1, 3, 0);
  const float fall[4] = {0, -4, 0, 0};
  ASSERT_GE(bcCollideLineSphere(&bar, &ball, fall, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-3f);
  ExpectNear3(out[0].point, 0, 1, 0, 1e-3f);

  // The box tests ignore the motion but mark the contact as found at the start.
  const _TBCollisionAABox box{{0, 0, 0, 1}, {1, 1, 1, 1}};
  const _TBCollisionLine through = Line(-1, 0.5f, 0.5f, 2, 0.5f, 0.5f);
  out[0].started = 0;
  ASSERT_EQ(bcCollideLineAABox(&through, &box, right, nullptr, nullptr, kAll, out, 4), 2);
  EXPECT_EQ(out[0].started & BCOLL_STARTED, BCOLL_STARTED);
  EXPECT_EQ(bcCollideLineAABox(&through, &box, right, nullptr, nullptr, kAll | BCOLLFLAG_STOPATSTART, out, 4), 1);
}

TEST(SegmentPairs, OrientedShapesAnswerInTheWorld) {
  // A box turned a quarter about y is the same box; the results come back in world space.
  const float s = std::sqrt(0.5f);
  const _TBCollisionBox box{{5, 0, 0, 1}, {0, s, 0, s}, {1, 0.5f, 0.25f, 0}};
  const _TBCollisionLine through = Line(5, 0, -3, 5, 0, 3);
  _TBCollision out[4];
  ASSERT_EQ(bcCollideLineBox(&through, &box, nullptr, nullptr, nullptr, kAll, out, 4), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(std::fabs(out[i].point[2]), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(out[i].normal[2]), 1.0f, 1e-5f);
    EXPECT_NEAR(out[i].point[2] * out[i].normal[2], 1.0f, 1e-5f);  // outwards
  }
}

}  // namespace
