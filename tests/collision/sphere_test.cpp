// The sphere against planes, points and spheres, through the dispatcher, and its bounds.
#include "collision/sphere_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kAll = 0x1F;

struct Expect {
  int count;
  float point[3], normal[3], depth;
};

void ExpectRecord(const _TBCollision& r, const Expect& e) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(r.point[k], e.point[k], 1e-5) << "point " << k;
    EXPECT_NEAR(r.normal[k], e.normal[k], 1e-5) << "normal " << k;
  }
  EXPECT_NEAR(r.depth, e.depth, 1e-5);
}

TEST(SphereTests, AgainstAPlane) {
  const _TBCollisionPlane ground{{0, 1, 0}, 0};
  const struct {
    const char* name;
    _TBCollisionSphere a;
    float motion[4];
    bool moving;
    Expect e;
    float time, positionY;
  } cases[] = {
      {"resting, half sunk", {{2, 0.5f, 1, 1}, 1}, {}, false, {1, {2, -0.5f, 1}, {0, 1, 0}, 0.5f}, 0, 0.5f},
      {"falling onto it", {{0, 3, 0, 1}, 1}, {0, -4, 0}, true, {1, {0, 0, 0}, {0, 1, 0}, 0}, 0.5f, 1},
      {"falling short", {{0, 3, 0, 1}, 1}, {0, -1, 0}, true, {0, {}, {}, 0}, 0, 0},
      {"sliding beside it", {{0, 3, 0, 1}, 1}, {5, 0, 0}, true, {0, {}, {}, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBCollision out[1];
    const int n = bcCollide(BBODYTYPE_SPHERE, &c.a, BBODYTYPE_PLANE, &ground, c.moving ? c.motion : nullptr, nullptr,
                            nullptr, kAll, out, 1);
    ASSERT_EQ(n, c.e.count);
    if (!n) continue;
    ExpectRecord(out[0], c.e);
    EXPECT_FLOAT_EQ(out[0].time, c.time);
    EXPECT_FLOAT_EQ(out[0].positionA[1], c.positionY);
    EXPECT_EQ(out[0].started, 0u);
  }
}

TEST(SphereTests, TouchingAtTheStartOfAMoveStopsThereWithFlag0x800) {
  const _TBCollisionPlane ground{{0, 1, 0}, 0};
  const _TBCollisionSphere a{{0, 1, 0, 1}, 1};
  const float motion[3] = {0, -1, 0};
  _TBCollision out[1];
  std::memset(out, 0x55, sizeof out);
  const _TBCollision before = out[0];
  ASSERT_EQ(bcCollideSpherePlane(&a, &ground, motion, nullptr, nullptr, kAll | BCOLLFLAG_STOPATSTART, out, 1), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
  EXPECT_EQ(std::memcmp(out[0].point, before.point, sizeof out[0].point), 0);
  EXPECT_EQ(std::memcmp(&out[0].depth, &before.depth, sizeof out[0].depth), 0);
  // Without the flag the contact is complete and still marked as found at the start.
  ASSERT_EQ(bcCollideSpherePlane(&a, &ground, motion, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
  EXPECT_EQ(out[0].depth, 0);
}

TEST(SphereTests, AgainstASphereAtRest) {
  const struct {
    const char* name;
    EBBodyType typeB;
    _TBCollisionSphere a, b;
    Expect e;
  } cases[] = {
      {"centres 1.5 apart", BBODYTYPE_SPHERE, {{1.5f, 0, 0, 1}, 1}, {{0, 0, 0, 1}, 1}, {1, {0.5f, 0, 0}, {1, 0, 0}, 0.5f}},
      {"touching", BBODYTYPE_SPHERE, {{2, 0, 0, 1}, 1}, {{0, 0, 0, 1}, 1}, {0, {}, {}, 0}},
      {"one centre", BBODYTYPE_SPHERE, {{1, 2, 3, 1}, 1}, {{1, 2, 3, 1}, 0.5f}, {1, {1, 2, 3}, {0, 0, 1}, 1.5f}},
      // B wholly inside A counts only for a solid B: the dispatcher's flag for the even member.
      {"B inside A, solid", BBODYTYPE_SPHERE, {{0, 0, 0, 1}, 2}, {{0.5f, 0, 0, 1}, 0.5f}, {1, {2, 0, 0}, {-1, 0, 0}, 2}},
      {"B inside A, hollow", BBODYTYPE_SPHERE_HOLLOW, {{0, 0, 0, 1}, 2}, {{0.5f, 0, 0, 1}, 0.5f}, {0, {}, {}, 0}},
      {"A inside B", BBODYTYPE_SPHERE_HOLLOW, {{0.5f, 0, 0, 1}, 0.5f}, {{0, 0, 0, 1}, 2}, {1, {0, 0, 0}, {1, 0, 0}, 2}},
      // A B below the smallest size is a point.
      {"B a point", BBODYTYPE_SPHERE, {{0, 0, 0, 1}, 1}, {{0.5f, 0, 0, 1}, 0}, {1, {0.5f, 0, 0}, {-1, 0, 0}, 0.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBCollision out[2];
    const int n = bcCollide(BBODYTYPE_SPHERE, &c.a, c.typeB, &c.b, nullptr, nullptr, nullptr, kAll, out, 2);
    ASSERT_EQ(n, c.e.count);
    if (n) ExpectRecord(out[0], c.e);
  }
}

TEST(SphereTests, TwoPointSizedSpheresAreTwoPoints) {
  const _TBCollisionSphere a{{1, 1, 1, 1}, 0}, b{{1, 1, 1, 1}, 0};
  _TBCollision out[1];
  ASSERT_EQ(bcCollideSphereSphere(&a, &b, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_EQ(out[0].normal[2], 1);  // the default normal of two equal points
  EXPECT_EQ(out[0].depth, 0);
}

TEST(SphereTests, AgainstAPointFromEitherSide) {
  const _TBCollisionSphere a{{0, 0, 0, 1}, 1};
  const _TBCollisionPoint p{{0, 3, 0, 1}};
  const float motion[3] = {0, 4, 0};
  _TBCollision out[2];
  // The point's sweep needs the segment-sphere test; at rest the point inside the sphere is found.
  const _TBCollisionPoint inside{{0, 0.25f, 0, 1}};
  ASSERT_EQ(bcCollide(BBODYTYPE_SPHERE, &a, BBODYTYPE_POINT, &inside, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].normal[1], -1);  // out of the point towards the sphere
  EXPECT_FLOAT_EQ(out[0].depth, 0.75f);
  EXPECT_EQ(bcCollide(BBODYTYPE_SPHERE, &a, BBODYTYPE_POINT, &p, nullptr, nullptr, nullptr, kAll, out, 1), 0);
  // A moving sphere already round the point: marked, the point carried along the motion.
  ASSERT_EQ(bcCollide(BBODYTYPE_SPHERE, &a, BBODYTYPE_POINT, &inside, motion, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
  EXPECT_FLOAT_EQ(out[0].time, 0);
  EXPECT_FLOAT_EQ(out[0].point[1], 0.25f);
  // Motions are three floats; B's alone makes the test a moving one.
  const float motionB[3] = {0, 1, 0};
  out[0].started = 0;
  ASSERT_EQ(bcCollideSpherePoint(&a, &inside, nullptr, motionB, nullptr, kAll, out, 1), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
}

TEST(SphereTests, Bounds) {
  const _TBCollisionSphere s{{0, 0, 0, 1}, 1};
  const float motion[3] = {1, -2, 0};
  _TBCollisionAABox box;
  bColPrimBoundsList[BCOLLTYPE_SPHERE](&s, &box, motion, nullptr, nullptr);
  const float lo[3] = {-1, -3, -1}, hi[3] = {2, 1, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(box.min[k], lo[k]);
    EXPECT_FLOAT_EQ(box.max[k], hi[k]);
  }
  bColPrimStaticBoundsList[BCOLLTYPE_SPHERE](&s, &box);
  EXPECT_FLOAT_EQ(box.min[1], -1);
  EXPECT_FLOAT_EQ(box.max[0], 1);
}

}  // namespace
