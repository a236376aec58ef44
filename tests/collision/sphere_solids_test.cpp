// The sphere against boxes, cylinders, cones and capsules.
#include "collision/sphere_solids.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/maths/quaternion.h"

namespace {

constexpr int kAll = 0x1F;

// With a count of 0 the rest is not looked at, so a miss can leave point, normal and depth empty.
struct Expect {
  int count;
  float point[3], normal[3], depth;
};

// B is deduced from the test function and from the shape together, so pairing a function with the
// wrong shape does not compile. The three null pointers make it a test at rest; moving cases call
// their function directly.
template <class B>
void Check(const char* name,
           int (*test)(const _TBCollisionSphere*, const B*, const float*, const float*, const float*, int,
                       _TBCollision*, int),
           const _TBCollisionSphere& a, const B& b, const Expect& e) {
  SCOPED_TRACE(name);
  _TBCollision out[2];
  ASSERT_EQ(test(&a, &b, nullptr, nullptr, nullptr, kAll, out, 2), e.count);
  // After a miss the records may still be unset, so nothing in them may be read.
  if (!e.count) return;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(out[0].point[k], e.point[k], 1e-5) << "point " << k;
    EXPECT_NEAR(out[0].normal[k], e.normal[k], 1e-5) << "normal " << k;
  }
  EXPECT_NEAR(out[0].depth, e.depth, 1e-5);
  // The records are not initialised here, so this holds only if the call itself writes 0 at rest.
  EXPECT_EQ(out[0].started, 0u);
}

TEST(SphereSolids, AxisAlignedBoxAtRest) {
  const _TBCollisionAABox box{{-2, -2, -2, 1}, {2, 0, 2, 1}};
  Check("resting on the top", bcCollideSphereAABoxStatic, {{0, 0.5f, 0, 1}, 1}, box, {1, {0, 0, 0}, {0, 1, 0}, 0.5f});
  // The top is 0.5 away, the bottom 1.5 and the sides 2, so the way out is up, by 0.5 plus the
  // radius 1. The point stays at the sphere's centre instead of moving to the face.
  Check("centre inside", bcCollideSphereAABoxStatic, {{0, -0.5f, 0, 1}, 1}, box,
        {1, {0, -0.5f, 0}, {0, 1, 0}, 1.5f});
  Check("clear of it", bcCollideSphereAABoxStatic, {{0, 1.5f, 0, 1}, 1}, box, {0, {}, {}, 0});
  // The offset from corner (2, 0, 2) is 0.5 on each axis, so the distance is sqrt(0.75), about
  // 0.866, and the depth about 0.134.
  Check("beyond a corner", bcCollideSphereAABoxStatic, {{2.5f, 0.5f, 2.5f, 1}, 1}, box,
        {1, {2, 0, 2}, {0.5773503f, 0.5773503f, 0.5773503f}, 1 - std::sqrt(0.75f)});
  // Halfway between two faces of a cube: y before x, z only when strictly nearer, and +1.
  const _TBCollisionAABox cube{{-1, -1, -1, 1}, {1, 1, 1, 1}};
  Check("tie of x and y", bcCollideSphereAABoxStatic, {{0.5f, 0.5f, 0, 1}, 0.25f}, cube,
        {1, {0.5f, 0.5f, 0}, {0, 1, 0}, 0.75f});
  Check("tie of all three", bcCollideSphereAABoxStatic, {{0, 0, 0, 1}, 0.25f}, cube, {1, {0, 0, 0}, {0, 1, 0}, 1.25f});
  _TBCollision out[1];
  // A marker value the call must leave alone, although it still returns its count of 1.
  out[0].depth = 9;
  const _TBCollisionSphere s{{0, 0.5f, 0, 1}, 1};
  EXPECT_EQ(bcCollideSphereAABoxStatic(&s, &box, nullptr, nullptr, nullptr, 0, out, 1), 1);
  EXPECT_EQ(out[0].depth, 9);  // flags 0 writes nothing
}

TEST(SphereSolids, Cylinders) {
  const _TBCollisionAACylinder wide{{0, 0, 0, 1}, 2, 2};
  // Top and bottom are both 1 away and the side 2, giving 1 + 0.5. Unlike the box, the point goes
  // to the cap.
  Check("on the axis at mid-height: the top wins the tie", bcCollideSphereAACylinder, {{0, 1, 0, 1}, 0.5f}, wide,
        {1, {0, 2, 0}, {0, 1, 0}, 1.5f});
  const _TBCollisionAACylinder thin{{0, 0, 0, 1}, 0.5f, 10};
  // The side is 0.5 away and the caps 5. On the axis no sideways direction stands out, so the
  // expected normal is the fixed (0, 0, 1) and the point stays on the axis.
  Check("on the axis of a thin one: the side", bcCollideSphereAACylinder, {{0, 5, 0, 1}, 0.5f}, thin,
        {1, {0, 5, 0}, {0, 0, 1}, 1});
  Check("beside it", bcCollideSphereAACylinder, {{2.25f, 1, 0, 1}, 0.5f}, wide, {1, {2, 1, 0}, {1, 0, 0}, 0.25f});
  Check("on the top cap", bcCollideSphereAACylinder, {{1, 2.25f, 0, 1}, 0.5f}, wide, {1, {1, 2, 0}, {0, 1, 0}, 0.25f});
  Check("under the bottom", bcCollideSphereAACylinder, {{1, -0.25f, 0, 1}, 0.5f}, wide,
        {1, {1, 0, 0}, {0, -1, 0}, 0.25f});
  const float s = 1.0f / std::sqrt(2.0f);
  Check("at the top rim", bcCollideSphereAACylinder, {{2.2f, 2.2f, 0, 1}, 0.5f}, wide,
        {1, {2, 2, 0}, {s, s, 0}, 0.5f - 0.2f * std::sqrt(2.0f)});
  // Each offset of 0.4 is below the radius, but the distance to the rim is about 0.566, so testing
  // the axes separately would wrongly report a hit.
  Check("past the rim", bcCollideSphereAACylinder, {{2.4f, 2.4f, 0, 1}, 0.5f}, wide, {0, {}, {}, 0});
  // Turned to lie along x, the cylinder answers as its upright twin turned.
  _TBCollisionCylinder lying{{0, 0, 0, 1}, {}, 0.5f, 10};
  // The sign of the turn matters: the base stays at the origin, and the probe at x = 5 is met only
  // if the height runs towards +x.
  bmVanillaQuatZRotation(lying.orientation, 3.14159265f / 2);
  _TBCollision out[1];
  const _TBCollisionSphere probe{{5, 0.75f, 0, 1}, 0.5f};
  ASSERT_EQ(bcCollideSphereCylinder(&probe, &lying, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].depth, 0.25f, 1e-5);
  EXPECT_NEAR(out[0].normal[1], 1, 1e-5);
  EXPECT_NEAR(out[0].point[1], 0.5f, 1e-5);
}

TEST(SphereSolids, Cones) {
  const _TBCollisionAACone cone{{0, 0, 0, 1}, 1, 2};
  Check("above the apex", bcCollideSphereAACone, {{0, 2.3f, 0, 1}, 0.5f}, cone, {1, {0, 2, 0}, {0, 1, 0}, 0.2f});
  // A centre inside the cone leaves through the nearest of its surfaces: here the slant, 1.1 / sqrt(5) away,
  // along the slant's outward normal, by that and the radius.
  _TBCollision out[1];
  // The slant is about 0.492 away and the base 0.5, so the slant only just wins.
  const _TBCollisionSphere inside{{0.2f, 0.5f, 0, 1}, 0.5f};
  ASSERT_EQ(bcCollideSphereAACone(&inside, &cone, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  const float slant = 1.1f / std::sqrt(5.0f);
  EXPECT_NEAR(out[0].depth, 0.5f + slant, 1e-5);
  EXPECT_NEAR(out[0].normal[0], 2 / std::sqrt(5.0f), 1e-5);
  EXPECT_NEAR(out[0].normal[1], 1 / std::sqrt(5.0f), 1e-5);
  EXPECT_NEAR(out[0].normal[2], 0, 1e-6);
  // Nearer the base than the slant: out through the base.
  const _TBCollisionSphere low{{0.1f, 0.2f, 0, 1}, 0.5f};
  // Here the base is 0.2 away and the slant 1.6 / sqrt(5), about 0.716, so the depth is 0.2 + 0.5.
  ASSERT_EQ(bcCollideSphereAACone(&low, &cone, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].depth, 0.7f, 1e-5);
  EXPECT_NEAR(out[0].normal[1], -1, 1e-6);
  // The nearest point is the base rim at (1, 0, 0), about 1.118 away.
  Check("beside it", bcCollideSphereAACone, {{2, 0.5f, 0, 1}, 0.5f}, cone, {0, {}, {}, 0});
}

TEST(SphereSolids, Capsules) {
  const _TBCollisionAACapsule capsule{{0, 0, 0, 1}, 1, 2};
  // The centre is 1.25 from the core and the radii add up to 1.5, hence 0.25. The point is midway
  // between centre and core, not on either surface.
  Check("beside the core: halfway to the axis", bcCollideSphereAACapsule, {{1.25f, 1, 0, 1}, 0.5f}, capsule,
        {1, {0.625f, 1, 0}, {1, 0, 0}, 0.25f});
  Check("under the lower end", bcCollideSphereAACapsule, {{0, -1.25f, 0, 1}, 0.5f}, capsule,
        {1, {0, -0.625f, 0}, {0, -1, 0}, 0.25f});
  // The core ends at y = 2, so the midpoint to 3.25 is 2.625.
  Check("over the upper end", bcCollideSphereAACapsule, {{0, 3.25f, 0, 1}, 0.5f}, capsule,
        {1, {0, 2.625f, 0}, {0, 1, 0}, 0.25f});
  Check("clear of it", bcCollideSphereAACapsule, {{0, 4, 0, 1}, 0.5f}, capsule, {0, {}, {}, 0});
  // Moving while already touching: the grown capsule's point test marks it, the point on the sphere's surface.
  const _TBCollisionSphere touching{{1.25f, 1, 0, 1}, 0.5f};
  // The motion leads away from the capsule, yet the contact at the start still counts.
  const float m[3] = {1, 0, 0};
  _TBCollision out[2];
  // Cleared because the check below compares the whole field, where leftover bits would show.
  out[0].started = 0;
  ASSERT_EQ(bcCollideSphereAACapsule(&touching, &capsule, m, nullptr, nullptr, kAll, out, 2), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
  // 1.25 - 0.5, where the same pose at rest gives 0.625.
  EXPECT_NEAR(out[0].point[0], 0.75f, 1e-5);
  EXPECT_NEAR(out[0].normal[0], 1, 1e-5);
}

}  // namespace
