// Joint transforms: turning the world side of a joint about a pivot, moving
// anchors (skipping sub-joints that follow others or measure arms alone),
// scaling a sub-joint and the world position of an anchor.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "sim_fixtures.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_transforms.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/mass_properties.h"

using namespace simtest;

namespace {

// Changes the geometry of single joints and compares anchors, axes, limits and world vectors with
// values worked out by hand. Most tests need no simulation: two spheres, one at the origin and one
// at x = 2, carry the joint, and the calls act on the record directly. The last test adds a
// simulation, because there the change starts from a body and has to reach its joint. The bodies
// belong to the pair and go when it leaves scope, so each test deletes its joint first.
struct Pair {
  _TBBody* a;
  _TBBody* b;
  Pair() {
    const float pa[4] = {0, 0, 0, 1}, pb[4] = {2, 0, 0, 1};
    a = bodyOf(sphereGeometry(0.5f, 1), pa);
    b = bodyOf(sphereGeometry(0.5f, 1), pb);
  }
  ~Pair() {
    bcBodyDelete(a, 0);
    bcBodyDelete(b, 0);
  }
};

}  // namespace

TEST(JointTransforms, TurningOnlyMovesTheWorldSide) {
  Pair p;
  float q[4];
  // A quarter turn about the y axis, used by both blocks below.
  quatAbout(q, 0, 1, 0, 1.5707964f);
  float pivot[4] = {1, 0, 0, 1};
  {
    const float anchorA[4] = {1, 0, 0, 1};
    _TBJoint* j = bcJointCreate(nullptr, p.a, p.b, anchorA, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET,
                                nullptr, nullptr);
    // A copy of the whole record, so that a change to any field would show, not just to the
    // anchors.
    _TBJoint before = *j;
    bJointRotateInWorld(j, q, pivot);
    EXPECT_EQ(std::memcmp(&before, j, sizeof before), 0) << "both bodies present";
    bcJointDelete(j);
  }
  {
    // Body A is the world: its anchor on the pivot stays, another turns about it.
    const float onPivot[4] = {1, 0, 0, 1};
    // With no body A, the anchor is a world point. It lies on the pivot, so turning leaves it
    // where it is while the axes still turn.
    _TBJoint* j = bcJointCreate(nullptr, nullptr, p.b, onPivot, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET,
                                nullptr, nullptr);
    bJointRotateInWorld(j, q, pivot);
    expectVector(j->anchorA, 1, 0, 0);
    expectVector(j->worldArmA, 1, 0, 0);
    // The world axes turn with it.
    EXPECT_NEAR(std::fabs(j->worldAxes[0][2]), 1.0f, 1e-5f);
    // Moves the anchor one unit away from the pivot so that the next turn has something to move.
    bmVanillaVectorSet(j->anchorA, 2, 0, 0, 1);
    bJointRotateInWorld(j, q, pivot);
    // The turn takes the anchor from (2, 0, 0) to x = 1 with z at 1 or -1. The distance from the
    // pivot is checked so that the result doesn't depend on the sense of rotation.
    EXPECT_NEAR(std::hypot(j->anchorA[0] - 1, j->anchorA[2]), 1.0f, 1e-5f);
    EXPECT_NEAR(j->anchorA[0], 1.0f, 1e-5f) << "a quarter turn about y";
    expectVector(j->worldArmA, j->anchorA[0], j->anchorA[1], j->anchorA[2]);
    bcJointDelete(j);
  }
}

TEST(JointTransforms, ScalingASubJoint) {
  Pair p;
  _TBJoint* j =
      bcJointCreate(nullptr, p.a, p.b, nullptr, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr, nullptr);
  // The limit is on the stack and only lent to the joint. It has to be detached before
  // bcJointDelete, which would free it as heap memory.
  _TBJointLimit limit{};
  limit.radius = 0.5f;
  limit.radiusSquared = 0.25f;
  limit.springConstant = 8;
  limit.springFactor = 1;
  bmVanillaVectorSet(limit.pointA, 0.25f, 0, 0, 1);
  bmVanillaVectorSet(limit.pointB, 0, 0.25f, 0, 1);
  j->coneLimit = &limit;
  j->springConstant = 100;
  j->axisLimits[0] = 1;
  j->axisLimits[2] = 3;
  j->restLength = 0.5f;
  j->anchorA[0] = 0.5f;
  const _TBJoint before = *j;
  // A factor of 1 must leave the record the same byte for byte.
  bJointScaleSubJoint(j, 1.0f);
  EXPECT_EQ(std::memcmp(&before, j, sizeof before), 0);
  const float size = j->size;
  bJointScaleSubJoint(j, 2.0f);
  // Lengths grow with the factor while spring values shrink by it: at 2 the constant goes from 100
  // to 50 and the slide limit from 3 to 6.
  EXPECT_FLOAT_EQ(j->springConstant, 50);
  EXPECT_FLOAT_EQ(j->springFactor, 0.5f);
  EXPECT_FLOAT_EQ(j->axisLimits[0], 2);
  EXPECT_FLOAT_EQ(j->axisLimits[2], 6);
  EXPECT_FLOAT_EQ(j->restLength, 1);
  EXPECT_FLOAT_EQ(j->size, 2 * size);
  EXPECT_FLOAT_EQ(j->anchorA[0], 1);
  EXPECT_FLOAT_EQ(limit.radius, 1);
  // The squared radius has to stay in step with the radius. 0.5 doubles to 1, so the square goes
  // from 0.25 to 1, four times as much.
  EXPECT_FLOAT_EQ(limit.radiusSquared, 1);
  EXPECT_FLOAT_EQ(limit.springConstant, 4);
  EXPECT_FLOAT_EQ(limit.pointA[0], 0.5f);
  EXPECT_FLOAT_EQ(limit.pointB[1], 0.5f);
  j->coneLimit = nullptr;
  bcJointDelete(j);
}

TEST(JointTransforms, OffsetsSkipFollowingAndArmOnlySubJoints) {
  Pair p;
  const struct {
    uint32_t flag;
    bool moved;
  } cases[] = {{0, true}, {BJOINTFLAG_FOLLOWS, false}, {BJOINTFLAG_ARMSONLY, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    _TBJoint* j = bcJointCreate(nullptr, p.a, p.b, nullptr, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET,
                                nullptr, nullptr);
    // The flag is set by hand on an ordinary joint, so the flag alone decides whether the offset
    // is applied.
    j->flags |= c.flag;
    const float d[4] = {0, 1, 0, 1};
    // Only body A gets an offset; the null for body B leaves its anchor alone.
    bJointAdjustOffsets(j, d, nullptr);
    EXPECT_FLOAT_EQ(j->anchorA[1], c.moved ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(j->anchorB[1], 0.0f);
    EXPECT_FLOAT_EQ(j->worldArmA[1], c.moved ? 1.0f : 0.0f) << "world vectors follow";
    bcJointDelete(j);
  }
}

TEST(JointTransforms, WorldPositionOfAnAnchor) {
  Pair p;
  const float anchorB[4] = {-1, 0.5f, 0, 1};
  _TBJoint* j =
      bcJointCreate(nullptr, p.a, p.b, nullptr, anchorB, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr, nullptr);
  float out[4];
  // Selects the anchor on body B, which is the body's position plus the anchor: 2 - 1 = 1 in x and
  // 0.5 in y.
  bJointGetWorldPosition(j, out, 1, 1);
  expectVector(out, 1, 0.5f, 0);
  bJointGetWorldPosition(j, out, 0, 0);
  expectVector(out, 0, 0, 0);
  bcJointDelete(j);
}

// Shifts the centre of mass of both bodies but asks for the joints to be adjusted on the first one
// only.
TEST(JointTransforms, MovingABodysCentreOfMassKeepsItsJointsAnchorsInPlace) {
  _TBSimulation* sim = bcSimulationCreate(nullptr, 16, BSIMCREATE_NOCONTACTSTORE, nullptr, 0, 0, 16, nullptr, 0, 8);
  bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
  Pair p;
  bcSimulationAddBody(sim, p.a, nullptr, nullptr);
  bcSimulationAddBody(sim, p.b, nullptr, nullptr);
  const float anchorA[4] = {1, 0, 0, 1}, anchorB[4] = {-1, 0, 0, 1};
  _TBJoint* j =
      bcJointCreate(nullptr, p.a, p.b, anchorA, anchorB, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr, nullptr);
  bcSimulationAddJoint(sim, j, 0);
  const float delta[4] = {0.25f, 0, 0, 1};
  bcBodyAdjustCentreOfMass(p.a, delta, -1, nullptr, 1, BBODYAXES_LOCAL);
  bcBodyAdjustCentreOfMass(p.b, delta, -1, nullptr, 0, BBODYAXES_LOCAL);
  // The centre moves by 0.25, so the anchor drops from 1 to 0.75 relative to it. In the world it
  // remains at 0.25 + 0.75 = 1.
  expectVector(j->anchorA, 0.75f, 0, 0);
  expectVector(j->anchorB, -1, 0, 0);  // not asked to
  float world[4];
  bJointGetWorldPosition(j, world, 0, 1);
  expectVector(world, 1, 0, 0);
  bcJointDelete(j);
  // The bodies outlive the simulation here, since the pair deletes them at the end of the scope,
  // so they are taken out before it goes.
  bcSimulationRemoveBody(sim, p.a);
  bcSimulationRemoveBody(sim, p.b);
  bcSimulationDelete(sim);
}
