// The point against planes, points, segments, triangles and the solid shapes;
// the fast moving triangle tests; the ray-box check; the point's bounds.
#include "collision/point_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "collision/collision_ray.h"
#include "kernel/maths/quaternion.h"

namespace {

// Passed as the flags of the collision calls below; a case that needs BCOLLFLAG_LINEOPTION or
// BCOLLFLAG_INVERTED adds it with |.
constexpr int kAll = 0x1F;

// A right triangle in the plane y = 0 whose sides are z = 0, x = 0 and x + z = 1, so a point's x
// and z alone tell whether it lies over the face.
const _TBCollisionTriangle kTriangle{{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}}, {0, 1, 0, 1}};

// The normal and depth are compared only when count is not 0, so a miss is written {0, {}, 0}.
struct Expect {
  int count;
  float normal[3], depth;
};

// Runs one test with null for both motions and the reference, then checks the first record. B is
// deduced from the test and from b, so a shape of the wrong type does not compile.
template <class B>
void RunAtRest(const char* name, int (*test)(const _TBCollisionPoint*, const B*, const float*, const float*,
                                             const float*, int, _TBCollision*, int),
               const B& b, const _TBCollisionPoint& p, int flags, const Expect& e) {
  SCOPED_TRACE(name);
  _TBCollision out[2];
  // Zeroed so that a field the test leaves unwritten reads as 0: a forgotten normal[3], for
  // example, fails against 1 below.
  std::memset(out, 0, sizeof out);
  // There is room for two records though at most one is expected, so a surplus contact shows in
  // the count. A failed ASSERT returns from this helper only; the calling test goes on with its
  // next case, and the trace names the one that failed.
  ASSERT_EQ(test(&p, &b, nullptr, nullptr, nullptr, flags, out, 2), e.count);
  if (!e.count) return;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[0].normal[k], e.normal[k], 1e-5) << "normal " << k;
  EXPECT_NEAR(out[0].depth, e.depth, 1e-5);
  EXPECT_EQ(out[0].normal[3], 1.0f);
  EXPECT_EQ(std::memcmp(out[0].point, p.position, sizeof p.position), 0);  // the point itself
}

TEST(PointTests, PlaneAndPoint) {
  const _TBCollisionPlane ground{{0, 1, 0}, 0};
  RunAtRest("on the plane", bcCollidePointPlane, ground, {{3, 0, 1, 1}}, kAll, {1, {0, 1, 0}, 0});
  RunAtRest("under it", bcCollidePointPlane, ground, {{3, -2, 1, 1}}, kAll, {1, {0, 1, 0}, 2});
  RunAtRest("above it", bcCollidePointPlane, ground, {{3, 2, 1, 1}}, kAll, {0, {}, 0});
  // Coinciding points have no direction between them, so a fixed normal of +z is expected.
  RunAtRest("equal points", bcCollidePointPoint, _TBCollisionPoint{{1, 2, 3, 1}}, {{1, 2, 3, 1}}, kAll,
            {1, {0, 0, 1}, 0});
  RunAtRest("points apart", bcCollidePointPoint, _TBCollisionPoint{{1, 2, 3, 1}}, {{1, 2, 4, 1}}, kAll, {0, {}, 0});

  _TBCollision out[1];
  const _TBCollisionPoint above{{0, 2, 0, 1}};
  // Sideways keeps the point at height 2, so it never meets the plane. Down covers 4 from height
  // 2, which gives time 2 / 4 = 0.5 and x = 1 * 0.5 = 0.5.
  const float sideways[3] = {5, 0, 0}, down[3] = {1, -4, 0};
  EXPECT_EQ(bcCollidePointPlane(&above, &ground, sideways, nullptr, nullptr, kAll, out, 1), 0);
  ASSERT_EQ(bcCollidePointPlane(&above, &ground, down, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].time, 0.5f);
  EXPECT_FLOAT_EQ(out[0].point[0], 0.5f);
  EXPECT_FLOAT_EQ(out[0].point[1], 0);

  // A point moving through another meets it with a normal against the motion.
  const _TBCollisionPoint there{{0, -1, 0, 1}};
  // The drift in x makes this a miss: at y = -1 the time is 0.75 and the point is at x = 0.75, not
  // 0.
  ASSERT_EQ(bcCollidePointPoint(&above, &there, down, nullptr, nullptr, kAll, out, 1), 0);  // not on the path
  const float straightDown[3] = {0, -4, 0};
  ASSERT_EQ(bcCollidePointPoint(&above, &there, straightDown, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].time, 0.75f);
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);
  EXPECT_FLOAT_EQ(out[0].positionA[1], -1);
}

TEST(PointTests, OnASegment) {
  const _TBCollisionLine l{{0, 0, 0, 1}, {2, 0, 0, 1}};
  // The normals expected of a segment are its direction crossed with +z: (1, 0, 0) x (0, 0, 1) =
  // (0, -1, 0).
  RunAtRest("on it", bcCollidePointLine, l, {{1, 0, 0, 1}}, kAll, {1, {0, -1, 0}, 0});
  RunAtRest("at its start", bcCollidePointLine, l, {{0, 0, 0, 1}}, kAll, {0, {}, 0});
  RunAtRest("beside it", bcCollidePointLine, l, {{1, 0.1f, 0, 1}}, kAll, {0, {}, 0});
  // Within about 1.8 degrees of the segment's direction and inside its box: on it.
  const _TBCollisionLine slope{{0, 0, 0, 1}, {2, 1, 0, 1}};
  // The segment rises at about 26.57 degrees and the point, seen from its start, at about 27.02,
  // so they differ by 0.46. The normal is (2, 1, 0) x (0, 0, 1) = (1, -2, 0) divided by the square
  // root of 5; the depth stays 0 although the point is slightly off the line.
  RunAtRest("close in direction", bcCollidePointLine, slope, {{1, 0.51f, 0, 1}}, kAll,
            {1, {0.4472136f, -0.8944272f, 0}, 0});
  // Seen from the start this point stands at about 29.25 degrees, 2.7 away from the segment.
  RunAtRest("further off", bcCollidePointLine, slope, {{1, 0.56f, 0, 1}}, kAll, {0, {}, 0});
  // A segment along the default normal still gives a normal.
  const _TBCollisionLine upright{{0, 0, 0, 1}, {0, 0, 2, 1}};
  // Here the cross product with +z is zero, so another axis has to supply the normal.
  RunAtRest("along z", bcCollidePointLine, upright, {{0, 0, 1, 1}}, kAll, {1, {1, 0, 0}, 0});
  // Shorter than the smallest size on every axis: a point.
  const _TBCollisionLine dot{{1, 1, 1, 1}, {1, 1, 1, 1}};
  RunAtRest("a point-sized segment", bcCollidePointLine, dot, {{1, 1, 1, 1}}, kAll, {1, {0, 0, 1}, 0});
}

TEST(PointTests, TriangleAtRest) {
  // Within the tolerance the contact counts as touching: the depth is 0, not 0.001, and the
  // reported point is not moved onto the face.
  RunAtRest("0.001 off", bcCollidePointTriangle, kTriangle, {{0.2f, 0.001f, 0.2f, 1}}, kAll, {1, {0, 1, 0}, 0});
  RunAtRest("0.003 off", bcCollidePointTriangle, kTriangle, {{0.2f, 0.003f, 0.2f, 1}}, kAll, {0, {}, 0});
  // With this flag the height of 5 above the plane does not matter; the contact is reported with
  // depth 0 as if the point lay in it.
  RunAtRest("far off, in-plane flag", bcCollidePointTriangle, kTriangle, {{0.2f, 5, 0.2f, 1}},
            kAll | BCOLLFLAG_LINEOPTION, {1, {0, 1, 0}, 0});
  RunAtRest("on an edge", bcCollidePointTriangle, kTriangle, {{0.5f, 0, 0.5f, 1}}, kAll, {1, {0, 1, 0}, 0});
  RunAtRest("just beyond an edge", bcCollidePointTriangle, kTriangle, {{0.5f, 0, -0.0015f, 1}}, kAll,
            {1, {0, 1, 0}, 0});
  RunAtRest("beyond the tolerance", bcCollidePointTriangle, kTriangle, {{0.5f, 0, -0.004f, 1}}, kAll, {0, {}, 0});
}

TEST(PointTests, MovingThroughATriangle) {
  _TBCollision out[1];
  const float down[3] = {0, -2, 0};
  // Each hit starts at height 1 and moves 2 down, so one time of 0.5 fits them all. The misses
  // fail for different reasons: x + z = 2 is past the slanted side, and a start at height 3 ends
  // at 1, above the face.
  const struct {
    const char* name;
    _TBCollisionPoint p;
    int count;
  } cases[] = {
      {"through the face", {{0.2f, 1, 0.2f, 1}}, 1},
      {"through an edge", {{0.5f, 1, 0, 1}}, 1},
      {"through a vertex", {{1, 1, 0, 1}}, 1},
      {"beside it", {{1, 1, 1, 1}}, 0},
      {"stopping short", {{0.2f, 3, 0.2f, 1}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(bcCollidePointTriangle(&c.p, &kTriangle, down, nullptr, nullptr, kAll, out, 1), c.count);
    // Both tests must agree on the count. This call writes to the same buffer, so the checks below
    // read the vertical test's record.
    ASSERT_EQ(bCollideFastPointTriangleMovingVertical(&c.p, &kTriangle, down, nullptr, nullptr, kAll, out, 1), c.count);
    if (!c.count) continue;
    EXPECT_FLOAT_EQ(out[0].time, 0.5f);
    EXPECT_FLOAT_EQ(out[0].point[1], 0);
    EXPECT_FLOAT_EQ(out[0].normal[1], 1);  // met from the front
  }
  // From behind the normal turns round.
  const _TBCollisionPoint below{{0.2f, -1, 0.2f, 1}};
  const float up[3] = {0, 2, 0};
  ASSERT_EQ(bCollideFastPointTriangleMoving2(&below, &kTriangle, up, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].normal[1], -1);
}

TEST(PointTests, SolidShapesAtRest) {
  const _TBCollisionAABox box{{-1, -1, -1, 1}, {1, 1, 1, 1}};
  // The centre is 1 away from all six faces; the tie is expected to go to the min x face.
  RunAtRest("box centre", bcCollidePointAABox, box, {{0, 0, 0, 1}}, kAll, {1, {-1, 0, 0}, 1});
  RunAtRest("near the top", bcCollidePointAABox, box, {{0, 0.75f, 0, 1}}, kAll, {1, {0, 1, 0}, 0.25f});
  RunAtRest("outside the box", bcCollidePointAABox, box, {{0, 2, 0, 1}}, kAll, {0, {}, 0});

  const _TBCollisionSphere sphere{{0, 0, 0, 1}, 2};
  RunAtRest("in the sphere", bcCollidePointSphere, sphere, {{0, 0, 1.5f, 1}}, kAll, {1, {0, 0, 1}, 0.5f});
  // No direction leads out from the centre, so the normal falls back to +z and the depth is the
  // whole radius.
  RunAtRest("sphere centre", bcCollidePointSphere, sphere, {{0, 0, 0, 1}}, kAll, {1, {0, 0, 1}, 2});
  // Inverted, the sphere is a container: a point 3 from the centre is 3 - 2 = 1 outside, and the
  // normal leads back in.
  RunAtRest("outside a container", bcCollidePointSphere, sphere, {{3, 0, 0, 1}}, kAll | BCOLLFLAG_INVERTED,
            {1, {-1, 0, 0}, 1});
  RunAtRest("inside a container", bcCollidePointSphere, sphere, {{1, 0, 0, 1}}, kAll | BCOLLFLAG_INVERTED,
            {0, {}, 0});

  // The position is the centre of the base, not of the solid, so this cylinder spans y from 0 to
  // 4.
  const _TBCollisionAACylinder cylinder{{0, 0, 0, 1}, 1, 4};
  // The side, 1 away, is nearer than either end, 2 away; on the axis the radial direction is
  // undefined, so +z stands in.
  RunAtRest("cylinder axis", bcCollidePointAACylinder, cylinder, {{0, 2, 0, 1}}, kAll, {1, {0, 0, 1}, 1});
  RunAtRest("near its base", bcCollidePointAACylinder, cylinder, {{0, 0.25f, 0, 1}}, kAll, {1, {0, -1, 0}, 0.25f});
  RunAtRest("near its side", bcCollidePointAACylinder, cylinder, {{0.75f, 2, 0, 1}}, kAll, {1, {1, 0, 0}, 0.25f});
  RunAtRest("above a container", bcCollidePointAACylinder, cylinder, {{0, 5, 0, 1}}, kAll | BCOLLFLAG_INVERTED,
            {1, {0, -1, 0}, 1});
  RunAtRest("beside a container", bcCollidePointAACylinder, cylinder, {{3, 2, 0, 1}}, kAll | BCOLLFLAG_INVERTED,
            {1, {-1, 0, 0}, 2});
  // Beyond the top rim of a container: back towards the nearest rim point (1, 4, 0).
  const float s = 1.0f / std::sqrt(2.0f);
  RunAtRest("beyond a container's rim", bcCollidePointAACylinder, cylinder, {{2, 5, 0, 1}},
            kAll | BCOLLFLAG_INVERTED, {1, {-s, -s, 0}, std::sqrt(2.0f)});
  const _TBCollisionAACone cone{{0, 0, 0, 1}, 1, 4};
  // At height 3.9 the cone itself is only 0.025 wide, so x = 0.5 lies outside it. The contact
  // comes from the cylinder around it, whose top is 4 - 3.9 = 0.1 away.
  RunAtRest("cone tested as its cylinder", bcCollidePointAACone, cone, {{0.5f, 3.9f, 0, 1}}, kAll,
            {1, {0, 1, 0}, 0.1f});

  // The core runs from y = 0 to y = 2 and the radius adds 1 at both ends, so the capsule spans y
  // from -1 to 3.
  const _TBCollisionAACapsule capsule{{0, 0, 0, 1}, 1, 2};
  RunAtRest("capsule core axis", bcCollidePointAACapsule, capsule, {{0, 1, 0, 1}}, kAll, {1, {0, 0, 1}, 1});
  RunAtRest("beside the core", bcCollidePointAACapsule, capsule, {{0, 1, 0.5f, 1}}, kAll, {1, {0, 0, 1}, 0.5f});
  RunAtRest("in the lower end", bcCollidePointAACapsule, capsule, {{0, -0.5f, 0, 1}}, kAll, {1, {0, -1, 0}, 0.5f});
  RunAtRest("past the upper end", bcCollidePointAACapsule, capsule, {{0, 3.5f, 0, 1}}, kAll, {0, {}, 0});
}

TEST(PointTests, OrientedShapesAreTestedInTheirFrame) {
  // A long box turned 90 degrees about y lies along z.
  _TBCollisionBox box{{0, 0, 0, 1}, {}, {3, 1, 1, 1}};
  // The orientation starts as all zeros, which is no rotation, so it must be filled in before the
  // box is tested.
  bmVanillaQuatYRotation(box.orientation, 3.14159265f / 2);
  _TBCollision out[1];
  // The half extent of 3 now lies along z: the first point is 3 - 2.5 = 0.5 inside, while the
  // second is past the half extent of 1 along x.
  const _TBCollisionPoint alongZ{{0, 0, 2.5f, 1}}, alongX{{2.5f, 0, 0, 1}};
  ASSERT_EQ(bcCollidePointBox(&alongZ, &box, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].depth, 0.5f, 1e-5);
  EXPECT_NEAR(std::fabs(out[0].normal[2]), 1, 1e-5);  // the box's long axis, turned back into the world
  EXPECT_NEAR(out[0].point[2], 2.5f, 1e-5);
  EXPECT_EQ(bcCollidePointBox(&alongX, &box, nullptr, nullptr, nullptr, kAll, out, 1), 0);

  _TBCollisionCapsule capsule{{0, 0, 0, 1}, {}, 0.5f, 4};
  bmVanillaQuatZRotation(capsule.orientation, 3.14159265f / 2);  // the core runs along +x
  // The nearest core point is (2, 0, 0), giving depth 0.5 - 0.25 and a normal of +y. A turn the
  // other way would put the core along -x and lose the contact.
  const _TBCollisionPoint onCore{{2, 0.25f, 0, 1}};
  ASSERT_EQ(bcCollidePointCapsule(&onCore, &capsule, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].depth, 0.25f, 1e-5);
  EXPECT_NEAR(out[0].normal[1], 1, 1e-5);
}

TEST(PointTests, AMovingBIsNotSwept) {
  const _TBCollisionPlane ground{{0, 1, 0}, 0};
  const _TBCollisionPoint under{{0, -1, 0, 1}}, above{{0, 1, 0, 1}};
  const float m[4] = {0, -4, 0, 0};
  _TBCollision out[1];
  out[0].started = 0;
  // B's motion is passed but the point is already under the plane, so the record is marked as
  // started in contact, as for a pair at rest.
  ASSERT_EQ(bcCollidePointPlane(&under, &ground, nullptr, m, nullptr, kAll, out, 1), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
  // A's motion alone would take it from y = 1 to y = -3 through the plane; with B moving too, no
  // contact is reported.
  EXPECT_EQ(bcCollidePointPlane(&above, &ground, m, m, nullptr, kAll, out, 1), 0);
}

TEST(PointTests, RayAgainstBox) {
  const _TBCollisionAABox box{{0, 0, 0, 1}, {1, 1, 1, 1}};
  // Builds the record by hand: start, reciprocal direction and the box around both ends. An axis
  // without motion gets reciprocal 0 instead of a division by zero.
  auto ray = [](float sx, float sy, float sz, float dx, float dy, float dz) {
    _TBCollRay r{};
    r.start[0] = sx, r.start[1] = sy, r.start[2] = sz;
    const float d[3] = {dx, dy, dz};
    for (int k = 0; k < 3; ++k) {
      r.reciprocal[k] = d[k] == 0.0f ? 0.0f : 1.0f / d[k];
      r.box.min[k] = std::fmin(r.start[k], r.start[k] + d[k]);
      r.box.max[k] = std::fmax(r.start[k], r.start[k] + d[k]);
    }
    return r;
  };
  // The corner case needs more than the two boxes, which overlap: the ray passes y = 1 at 0.5 /
  // 1.2 = 0.42, before it reaches x = 0 at 1 / 1.2 = 0.83. The diagonal is inside from 0.25 to
  // 0.75.
  const struct {
    const char* name;
    _TBCollRay r;
    int hit;
  } cases[] = {
      {"starting inside, any way", ray(0.5f, 0.5f, 0.5f, 0, 3, 0.1f), 1},
      {"crossing it", ray(-1, 0.5f, 0.5f, 3, 0, 0), 1},
      {"ending short of it", ray(-3, 0.5f, 0.5f, 2.9f, 0, 0), 0},
      {"its box beside the box", ray(-1, 2, 0.5f, 3, 0, 0), 0},
      {"passing a corner", ray(-1, 0.5f, 0.5f, 1.2f, 1.2f, 0), 0},
      {"diagonal through", ray(-0.5f, -0.5f, 0.5f, 2, 2, 0), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(bcFastRayAABoxCheck(&c.r, &box), c.hit) << c.name;
  // A record whose box reaches the box while its segment stops short of it: tmin beyond 1.
  _TBCollRay shortRay = ray(-3, 0.5f, 0.5f, 2.9f, 0, 0);
  // The true box ends at x = -0.1 and would already rule out a hit. Stretched to 2 it overlaps, so
  // the entry time 3 / 2.9, just over 1, has to decide.
  shortRay.box.max[0] = 2;
  EXPECT_EQ(bcFastRayAABoxCheck(&shortRay, &box), 0);
}

TEST(PointTests, Bounds) {
  const _TBCollisionPoint p{{1, 2, 3, 1}};
  const float motion[3] = {-1, 0, 2};
  _TBCollisionAABox box;
  // The swept bounds cover the start (1, 2, 3) and the end (0, 2, 5).
  bColPrimBoundsList[BCOLLTYPE_POINT](&p, &box, motion, nullptr, nullptr);
  EXPECT_FLOAT_EQ(box.min[0], 0);
  EXPECT_FLOAT_EQ(box.max[0], 1);
  EXPECT_FLOAT_EQ(box.max[2], 5);
  EXPECT_FLOAT_EQ(box.min[1], 2);
  // The box is reused: its min x is still 0 from the sweep, so the comparison passes only if the
  // static bounds overwrite it with 1.
  bColPrimStaticBoundsList[BCOLLTYPE_POINT](&p, &box);
  EXPECT_EQ(std::memcmp(box.min, p.position, sizeof box.min), 0);
}

}  // namespace
