// Boxes, capsules, cones and cylinders against planes and each other, the
// oriented shapes against their axis-aligned twins, and the swept point,
// sphere and triangle tests that run through the segment tests.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "collision/collision.h"
#include "collision/solid_tests.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {

constexpr int kAll = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;
constexpr float kIdentity[4] = {0, 0, 0, 1};

void ExpectNear3(const float* v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v[0], x, tolerance);
  EXPECT_NEAR(v[1], y, tolerance);
  EXPECT_NEAR(v[2], z, tolerance);
}

TEST(SolidPairs, AgainstAPlane) {
  const _TBCollisionPlane floor{{0, 1, 0}, 0.0f};
  _TBCollision out[8];
  // A box sunk 0.1: its four lowest corners with 0x1000, else the deepest corner alone.
  const _TBCollisionAABox crate{{-1, -0.1f, -1, 1}, {1, 1.9f, 1, 1}};
  ASSERT_EQ(bcCollideAABoxPlane(&crate, &floor, nullptr, nullptr, nullptr, kAll | BCOLLFLAG_ALLCONTACTS, out, 8), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i].depth, 0.1f, 1e-6f);
  ASSERT_EQ(bcCollideAABoxPlane(&crate, &floor, nullptr, nullptr, nullptr, kAll, out, 8), 1);
  ExpectNear3(out[0].point, 1, -0.1f, 1);  // the minimum only where the normal leans that way
  // Moving towards the plane: reached exactly at the end of the motion; short of it, nothing.
  const _TBCollisionAABox high{{0, 1, 0, 1}, {1, 2, 1, 1}};
  const float down[4] = {0, -1, 0, 0}, little[4] = {0, -0.5f, 0, 0};
  ASSERT_EQ(bcCollideAABoxPlane(&high, &floor, down, nullptr, nullptr, kAll, out, 8), 1);
  EXPECT_FLOAT_EQ(out[0].time, 1.0f);
  EXPECT_EQ(bcCollideAABoxPlane(&high, &floor, little, nullptr, nullptr, kAll, out, 8), 0);

  // A capsule lying across the plane: both ends, the lower first; with room for one, that end alone.
  float lying[4];
  bmVanillaQuatZRotation(lying, -1.5707964f);
  const _TBCollisionCapsule log{{0, 0.2f, 0, 1}, {lying[0], lying[1], lying[2], lying[3]}, 0.5f, 2.0f};
  ASSERT_EQ(bcCollideCapsulePlane(&log, &floor, nullptr, nullptr, nullptr, kAll, out, 8), 2);
  ExpectNear3(out[0].point, 0, 0, 0);
  EXPECT_NEAR(out[0].depth, 0.3f, 1e-5f);
  ASSERT_EQ(bcCollideCapsulePlane(&log, &floor, nullptr, nullptr, nullptr, kAll, out, 1), 1);
  ExpectNear3(out[0].point, 0, 0, 0);
  // An upright capsule whose lower end centre lies on the plane reports that centre.
  const _TBCollisionAACapsule standing{{0, 0, 0, 1}, 0.5f, 1.0f};
  ASSERT_EQ(bcCollideAACapsulePlane(&standing, &floor, nullptr, nullptr, nullptr, kAll, out, 8), 1);
  ExpectNear3(out[0].point, 0, 0, 0);

  // A cone resting exactly on the plane does not touch it; sunk, its base centre; upside down, its apex.
  const _TBCollisionAACone resting{{0, 0, 0, 1}, 1.0f, 2.0f}, sunk{{0, -0.1f, 0, 1}, 1.0f, 2.0f};
  EXPECT_EQ(bcCollideAAConePlane(&resting, &floor, nullptr, nullptr, nullptr, kAll, out, 8), 0);
  ASSERT_EQ(bcCollideAAConePlane(&sunk, &floor, nullptr, nullptr, nullptr, kAll, out, 8), 1);
  ExpectNear3(out[0].point, 0, -0.1f, 0);
  const _TBCollisionPlane ceiling{{0, -1, 0}, -1.5f};
  ASSERT_EQ(bcCollideAAConePlane(&resting, &ceiling, nullptr, nullptr, nullptr, kAll, out, 8), 1);
  ExpectNear3(out[0].point, 0, 2, 0);

  // A cylinder sunk 0.1: depth 0.1 at its bottom centre.
  const _TBCollisionAACylinder drum{{0, -0.1f, 0, 1}, 1.0f, 2.0f}, onIt{{0, 0, 0, 1}, 1.0f, 2.0f};
  ASSERT_EQ(bcCollideAACylinderPlane(&drum, &floor, nullptr, nullptr, nullptr, kAll, out, 8), 1);
  EXPECT_NEAR(out[0].depth, 0.1f, 1e-6f);
  ExpectNear3(out[0].point, 0, -0.1f, 0);
  EXPECT_EQ(bcCollideAACylinderPlane(&onIt, &floor, nullptr, nullptr, nullptr, kAll, out, 8), 0);
}

// How far p lies outside the box (0 inside), measured along the box's own axes.
float OutsideBox(const float* p, const float* centre, const float* q, const float* half) {
  float m[4][4];
  bmVanillaQuatToMatrix33(m, q);
  float out = 0;
  for (int j = 0; j < 3; ++j) {
    const float l = m[j][0] * (p[0] - centre[0]) + m[j][1] * (p[1] - centre[1]) + m[j][2] * (p[2] - centre[2]);
    out = std::fmax(out, std::fabs(l) - half[j]);
  }
  return out;
}

// Boxes of unlike sizes in seeded poses: when a face wins (the normal along one of A's or B's axes), the
// point is the other box's corner kept within the box of that face, never a corner beside it.
TEST(SolidPairs, BoxAgainstBoxFacePointsLieWithinTheFacesBox) {
  std::mt19937 rng(33);
  std::uniform_real_distribution<float> size(0.1f, 3.0f), spot(-1.5f, 1.5f), turn(-1.0f, 1.0f);
  int ofA = 0, ofB = 0;
  for (int i = 0; i < 4000; ++i) {
    const _TBCollisionAABox a{{-size(rng), -size(rng), -size(rng), 1}, {size(rng), size(rng), size(rng), 1}};
    float q[4] = {turn(rng), turn(rng), turn(rng), turn(rng)};
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (n < 0.1f) continue;
    for (float& c : q) c /= n;
    const _TBCollisionBox b{
        {spot(rng), spot(rng), spot(rng), 1}, {q[0], q[1], q[2], q[3]}, {size(rng), size(rng), size(rng), 0}};
    _TBCollision out[1];
    if (bcCollideAABoxBox(&a, &b, nullptr, nullptr, nullptr, kAll, out, 1) == 0) continue;
    float m[4][4];
    bmVanillaQuatToMatrix33(m, b.orientation);
    // A cross axis e_i x u_j has no i-th component, and may lie close to one of B's axes.
    bool along[3];
    bool worldAxis = false, axisOfB = out[0].normal[0] != 0 && out[0].normal[1] != 0 && out[0].normal[2] != 0;
    for (int j = 0; j < 3; ++j) {
      worldAxis |= std::fabs(out[0].normal[j]) == 1.0f;
      along[j] = std::fabs(std::fabs(m[j][0] * out[0].normal[0] + m[j][1] * out[0].normal[1] +
                                     m[j][2] * out[0].normal[2]) - 1.0f) < 1e-6f;
    }
    axisOfB = axisOfB && (along[0] || along[1] || along[2]);
    if (worldAxis) {
      ++ofA;
      const float ca[4] = {0.5f * (a.min[0] + a.max[0]), 0.5f * (a.min[1] + a.max[1]),
                           0.5f * (a.min[2] + a.max[2]), 1};
      const float ha[3] = {0.5f * (a.max[0] - a.min[0]), 0.5f * (a.max[1] - a.min[1]),
                           0.5f * (a.max[2] - a.min[2])};
      ASSERT_LE(OutsideBox(out[0].point, ca, kIdentity, ha), 1e-5f) << i;
    } else if (axisOfB) {
      ++ofB;
      ASSERT_LE(OutsideBox(out[0].point, b.centre, b.orientation, b.halfExtents), 1e-4f) << i;
    }
  }
  EXPECT_GT(ofA, 100);
  EXPECT_GT(ofB, 100);
}

TEST(SolidPairs, BetweenShapes) {
  _TBCollision out[4];
  // The unit box against a wide flat box lying over its top.
  const _TBCollisionAABox unit{{0, 0, 0, 1}, {1, 1, 1, 1}};
  const _TBCollisionBox slab{{0.5f, 1.25f, 0.5f, 1}, {0, 0, 0, 1}, {2, 0.5f, 2, 0}};
  ASSERT_EQ(bcCollideAABoxBox(&unit, &slab, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_FLOAT_EQ(out[0].depth, 0.25f);
  ExpectNear3(out[0].normal, 0, -1, 0);
  // B's corner furthest into A, (-1.5, 0.75, -1.5), lies beside A; the point is kept on A's top face.
  ExpectNear3(out[0].point, 0, 0.75f, 0);

  // Two boxes overlapping at a corner: a normal of signs; sharing a face: depth 0.
  const _TBCollisionAABox corner{{0.5f, 0.5f, 0, 1}, {1.5f, 1.5f, 1, 1}}, beside{{1, 0, 0, 1}, {2, 1, 1, 1}};
  ASSERT_EQ(bcCollideAABoxAABox(&corner, &unit, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].normal, 1, 1, 0);
  ASSERT_EQ(bcCollideAABoxAABox(&beside, &unit, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_EQ(out[0].depth, 0.0f);

  // Upright capsules 1.5 apart with radii 1: depth 0.5 along the line from B to A.
  const _TBCollisionAACapsule left{{0, 0, 0, 1}, 1.0f, 2.0f}, right{{1.5f, 0, 0, 1}, 1.0f, 2.0f};
  ASSERT_EQ(bcCollideAACapsuleAACapsule(&right, &left, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_NEAR(out[0].depth, 0.5f, 1e-5f);
  ExpectNear3(out[0].normal, 1, 0, 0);
  // Cores that meet give the default normal, not none.
  const _TBCollisionAACapsule above{{0, 1, 0, 1}, 0.5f, 2.0f};
  ASSERT_EQ(bcCollideAACapsuleAACapsule(&left, &above, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].normal, defaultNormal[0], defaultNormal[1], defaultNormal[2]);
  // Capsules of radius 0 touch only where their cores meet.
  const _TBCollisionAACapsule threadA{{0, 0, 0, 1}, 0.0f, 1.0f}, threadB{{3, 0, 0, 1}, 0.0f, 1.0f};
  EXPECT_EQ(bcCollideAACapsuleAACapsule(&threadA, &threadB, nullptr, nullptr, nullptr, kAll, out, 4), 0);

  // Coaxial cylinders: the sum of the radii along (1, 0, 0) unless the vertical overlap is smaller.
  const _TBCollisionAACylinder inner{{0, 0, 0, 1}, 1.0f, 2.0f}, outer{{0, -1, 0, 1}, 0.5f, 4.0f};
  ASSERT_EQ(bcCollideAACylinderAACylinder(&inner, &outer, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_NEAR(out[0].depth, 1.5f, 1e-6f);
  ExpectNear3(out[0].normal, 1, 0, 0);
  // A capsule hanging above a cylinder: the point halfway between its top centre and the capsule's end.
  const _TBCollisionAACapsule hanging{{0, 2.5f, 0, 1}, 1.0f, 1.0f};
  ASSERT_EQ(bcCollideAACylinderAACapsule(&inner, &hanging, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].point, 0, 2.25f, 0);

  // A capsule standing on a box reports its lowest point.
  const _TBCollisionCapsule upright{{0.5f, 1.3f, 0.5f, 1}, {0, 0, 0, 1}, 0.5f, 1.0f};
  ASSERT_EQ(bcCollideCapsuleAABox(&upright, &unit, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].point, 0.5f, 0.8f, 0.5f);
  ExpectNear3(out[0].normal, 0, 1, 0);
  EXPECT_NEAR(out[0].depth, 0.2f, 1e-5f);
  // The upright capsule resting on the box's face with its core clear of the box.
  const _TBCollisionAACapsule onTop{{0.5f, 1.3f, 0.5f, 1}, 0.5f, 1.0f};
  ASSERT_EQ(bcCollideAACapsuleAABox(&onTop, &unit, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].normal, 0, 1, 0);
  EXPECT_NEAR(out[0].depth, 0.2f, 1e-5f);
}

TEST(SolidPairs, IdentityOrientedShapesEqualTheirTwins) {
  const _TBCollisionPlane tilted{{0.6f, 0.8f, 0}, 0.3f};
  const _TBCollisionTriangle floor{{{-2, 0.2f, -2, 1}, {0, 0.2f, 2, 1}, {2, 0.2f, -2, 1}}, {0, 1, 0, 1}};
  const _TBCollisionAABox block{{-0.3f, 0.5f, -0.3f, 1}, {0.4f, 1.5f, 0.2f, 1}};
  const _TBCollisionAACylinder aacyl{{0.1f, 0, 0, 1}, 0.5f, 1.0f};
  const _TBCollisionCylinder cyl{{0.1f, 0, 0, 1}, {0, 0, 0, 1}, 0.5f, 1.0f};
  const _TBCollisionAACone aacone{{0.1f, 0, 0, 1}, 0.5f, 1.0f};
  const _TBCollisionCone cone{{0.1f, 0, 0, 1}, {0, 0, 0, 1}, 0.5f, 1.0f};
  const _TBCollisionAACapsule aacap{{0.1f, 0, 0, 1}, 0.5f, 1.0f};
  const _TBCollisionCapsule cap{{0.1f, 0, 0, 1}, {0, 0, 0, 1}, 0.5f, 1.0f};
  const _TBCollisionAABox aabox{{-0.5f, -0.5f, -0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}};
  const _TBCollisionBox box{{0, 0, 0, 1}, {kIdentity[0], kIdentity[1], kIdentity[2], kIdentity[3]}, {0.5f, 0.5f, 0.5f, 0}};
  const struct {
    EBBodyType a, twin, b;
    const void *shapeA, *shapeTwin, *shapeB;
    const char* what;
  } cases[] = {
      {BBODYTYPE_CYLINDER, BBODYTYPE_AACYLINDER, BBODYTYPE_PLANE, &cyl, &aacyl, &tilted, "cylinder, plane"},
      {BBODYTYPE_CYLINDER, BBODYTYPE_AACYLINDER, BBODYTYPE_TRIANGLE, &cyl, &aacyl, &floor, "cylinder, triangle"},
      {BBODYTYPE_CYLINDER, BBODYTYPE_AACYLINDER, BBODYTYPE_AABOX, &cyl, &aacyl, &block, "cylinder, box"},
      {BBODYTYPE_CONE, BBODYTYPE_AACONE, BBODYTYPE_PLANE, &cone, &aacone, &tilted, "cone, plane"},
      {BBODYTYPE_CONE, BBODYTYPE_AACONE, BBODYTYPE_TRIANGLE, &cone, &aacone, &floor, "cone, triangle"},
      {BBODYTYPE_CONE, BBODYTYPE_AACONE, BBODYTYPE_AABOX, &cone, &aacone, &block, "cone, box"},
      {BBODYTYPE_CAPSULE, BBODYTYPE_AACAPSULE, BBODYTYPE_PLANE, &cap, &aacap, &tilted, "capsule, plane"},
      {BBODYTYPE_CAPSULE, BBODYTYPE_AACAPSULE, BBODYTYPE_TRIANGLE, &cap, &aacap, &floor, "capsule, triangle"},
      {BBODYTYPE_BOX, BBODYTYPE_AABOX, BBODYTYPE_PLANE, &box, &aabox, &tilted, "box, plane"},
      {BBODYTYPE_BOX, BBODYTYPE_AABOX, BBODYTYPE_BOX, &box, &aabox, &box, "box, box"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _TBCollision a[4], t[4];
    const int flags = BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH;
    const int n = bcCollide(c.a, c.shapeA, c.b, c.shapeB, nullptr, nullptr, nullptr, flags, a, 4);
    ASSERT_GE(n, 1);
    ASSERT_EQ(bcCollide(c.twin, c.shapeTwin, c.b, c.shapeB, nullptr, nullptr, nullptr, flags, t, 4), n);
    for (int i = 0; i < n; ++i) {
      ExpectNear3(a[i].point, t[i].point[0], t[i].point[1], t[i].point[2]);
      ExpectNear3(a[i].normal, t[i].normal[0], t[i].normal[1], t[i].normal[2]);
      EXPECT_NEAR(a[i].depth, t[i].depth, 1e-5f);
    }
  }
}

TEST(SolidPairs, OrientedShapesComeBackToTheWorld) {
  _TBCollision out[4];
  // A box turned a quarter about y, resting on a plane; a box moving onto the plane keeps its time of impact.
  float quarter[4];
  bmVanillaQuatYRotation(quarter, 1.5707964f);
  const _TBCollisionBox turned{{3, 0.4f, 0, 1}, {quarter[0], quarter[1], quarter[2], quarter[3]}, {1, 0.5f, 0.25f, 0}};
  const _TBCollisionPlane floor{{0, 1, 0}, 0.0f};
  ASSERT_EQ(bcCollideBoxPlane(&turned, &floor, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_NEAR(out[0].depth, 0.1f, 1e-5f);
  EXPECT_NEAR(out[0].point[1], -0.1f, 1e-5f);
  EXPECT_NEAR(std::fabs(out[0].point[0] - 3), 0.25f, 1e-5f);
  ExpectNear3(out[0].normal, 0, 1, 0);
  const _TBCollisionBox high{{3, 2.5f, 0, 1}, {quarter[0], quarter[1], quarter[2], quarter[3]}, {1, 0.5f, 0.25f, 0}};
  const float down[4] = {0, -4, 0, 0};
  out[0].started = 0;
  ASSERT_EQ(bcCollideBoxPlane(&high, &floor, down, nullptr, nullptr, kAll, out, 4), 1);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-5f);
  EXPECT_EQ(out[0].started & BCOLL_STARTED, 0u);
  ExpectNear3(out[0].positionA, 3, 0.5f, 0);
  EXPECT_NEAR(out[0].point[1], 0.0f, 1e-5f);

  // Box against box with A turned: the A position is A's reference point, normals in world space.
  const _TBCollisionBox other{{3, -0.4f, 0, 1}, {0, 0, 0, 1}, {2, 0.5f, 2, 0}};
  ASSERT_EQ(bcCollideBoxBox(&turned, &other, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].normal, 0, 1, 0);
  ExpectNear3(out[0].positionA, 3, 0.4f, 0);
  EXPECT_NEAR(out[0].depth, 0.2f, 1e-5f);

  // A cylinder lying on its side on a box: the face's normal and the depth of the overlap.
  const _TBCollisionAABox table{{-2, -1, -2, 1}, {2, 0, 2, 1}};
  float side[4];
  bmVanillaQuatZRotation(side, 1.5707964f);
  const _TBCollisionCylinder roll{{0.5f, 0.4f, 0, 1}, {side[0], side[1], side[2], side[3]}, 0.5f, 1.0f};
  ASSERT_EQ(bcCollideCylinderAABox(&roll, &table, nullptr, nullptr, nullptr, kAll, out, 4), 1);
  ExpectNear3(out[0].normal, 0, 1, 0);
  EXPECT_NEAR(out[0].depth, 0.1f, 1e-5f);
  // Apart: nothing, and the records are left alone.
  const _TBCollisionCylinder above{{0.5f, 3, 0, 1}, {side[0], side[1], side[2], side[3]}, 0.5f, 1.0f};
  out[0].depth = -9.0f;
  EXPECT_EQ(bcCollideCylinderAABox(&above, &table, nullptr, nullptr, nullptr, kAll, out, 4), 0);
  EXPECT_EQ(out[0].depth, -9.0f);
}

TEST(SolidPairs, Bounds) {
  _TBCollisionAABox out;
  const float motion[4] = {1, -2, 0, 0};
  const _TBCollisionCone flat{{0, 0, 0, 1}, {0, 0, 0, 1}, 2.0f, 1.0f};
  bcConeGetBounds(&flat, &out, nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(out.max[0], 2.0f);
  bcConeGetBounds(&flat, &out, motion, nullptr, nullptr);
  EXPECT_FLOAT_EQ(out.max[0], 3.0f);
  EXPECT_FLOAT_EQ(out.min[1], -4.0f);
  const _TBCollisionAACapsule capsule{{0, 0, 0, 1}, 0.5f, 2.0f};
  bcAACapsuleGetStaticBounds(&capsule, &out);
  EXPECT_FLOAT_EQ(out.min[1], -0.5f);
  EXPECT_FLOAT_EQ(out.max[1], 2.5f);
  float quarter[4];
  bmVanillaQuatZRotation(quarter, 1.5707964f);
  const _TBCollisionBox box{{0, 0, 0, 1}, {quarter[0], quarter[1], quarter[2], quarter[3]}, {2, 1, 0.5f, 0}};
  bcBoxGetStaticBounds(&box, &out);
  EXPECT_NEAR(out.max[0], 1.0f, 1e-5f);
  EXPECT_NEAR(out.max[1], 2.0f, 1e-5f);
  const _TBCollisionCylinder lying{{0, 0, 0, 1}, {quarter[0], quarter[1], quarter[2], quarter[3]}, 0.5f, 2.0f};
  bcCylinderGetStaticBounds(&lying, &out);
  EXPECT_NEAR(out.max[1] - out.min[1], 1.0f, 1e-5f);
  EXPECT_NEAR(out.max[0] - out.min[0], 2.0f, 1e-5f);
}

// The swept tests of the point, sphere and triangle, which cross shapes through the segment tests.
TEST(SolidPairs, SweptThroughTheSegmentTests) {
  _TBCollision out[4];
  // A point through a box: entry and exit, in time order.
  const _TBCollisionPoint p{{-2, 0.5f, 0.5f, 1}};
  const _TBCollisionAABox box{{0, 0, 0, 1}, {1, 1, 1, 1}};
  const float across[4] = {4, 0, 0, 0};
  ASSERT_EQ(bcCollide(BBODYTYPE_POINT, &p, BBODYTYPE_AABOX, &box, across, nullptr, nullptr, kAll, out, 2), 2);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-5f);
  EXPECT_NEAR(out[1].time, 0.75f, 1e-5f);

  // A sphere passing through another: the entry first, its normal against the motion.
  const _TBCollisionSphere small{{-3, 0, 0, 1}, 0.5f}, big{{0, 0, 0, 1}, 1.0f};
  const float pass[4] = {6, 0, 0, 0};
  const int n = bcCollide(BBODYTYPE_SPHERE, &small, BBODYTYPE_SPHERE, &big, pass, nullptr, nullptr, kAll, out, 4);
  ASSERT_GE(n, 1);
  EXPECT_NEAR(out[0].time, 0.25f, 1e-4f);
  EXPECT_LT(out[0].normal[0], 0.0f);
  for (int i = 1; i < n; ++i) EXPECT_LE(out[i - 1].time, out[i].time);

  // A triangle swept through another: the records sorted by time of impact.
  const _TBCollisionTriangle wall{{{0, -1, -1, 1}, {0, 1, 0, 1}, {0, -1, 1, 1}}, {1, 0, 0, 1}};
  const _TBCollisionTriangle blade{{{-2, 0, -0.2f, 1}, {-1, -0.5f, 0.3f, 1}, {-1.2f, 0.6f, 0.1f, 1}}, {0, 0, 1, 1}};
  float e1[4] = {1, -0.5f, 0.5f, 0}, e2[4] = {0.8f, 0.6f, 0.3f, 0}, nrm[4];
  bmVanillaVectorCross(nrm, e1, e2);
  bmVanillaVectorNorm(nrm, nrm);
  _TBCollisionTriangle moving = blade;
  bmVanillaVectorCopy(moving.normal, nrm);
  moving.normal[3] = 1.0f;
  const float sweep[4] = {3, 0, 0, 0};
  const int m = bcCollide(BBODYTYPE_TRIANGLE, &moving, BBODYTYPE_TRIANGLE, &wall, sweep, nullptr, nullptr, kAll, out, 4);
  ASSERT_GE(m, 1);
  for (int i = 1; i < m; ++i) EXPECT_LE(out[i - 1].time, out[i].time);
}

}  // namespace
