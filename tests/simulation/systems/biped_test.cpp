// Bipeds: the skeleton joints' per-step work and the get-up tests.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "simulation/constraints/joint.h"
#include "simulation/systems/biped.h"
#include "tests/simulation/sim_fixtures.h"

namespace {

// Runs the per-joint update and the get-up helpers on loose bodies, with no simulation step to add
// anything to the results. The joint tests build a Pair, set spins, poses or limit fields, call
// bBipedUpdateSkeletonJoint once and read back velocities, arms, separations or forces. The get-up
// tests pose a single lead body and ask whether it may rise, with which segment and at what yaw.
// Where the sense of a rotation matters, the expected value is taken from the body's own transform
// instead of being written down.
constexpr float kPi = 3.14159265f;
constexpr float kStep = 1.0f / 60;

// Two unit spheres 2 apart on x joined by a limited ball and socket at the middle, out of any simulation.
struct Pair {
  _TBBody* a;
  _TBBody* b;
  _TBJoint* j;
  // A's anchor at 0 + 1 and B's at 2 - 1 meet at x = 1, so a new pair has no separation. B has
  // twice A's mass, so the two inertias differ and an impulse shared out wrongly would show.
  Pair() {
    const float pa[4] = {0, 0, 0, 1}, pb[4] = {2, 0, 0, 1};
    a = simtest::bodyOf(simtest::sphereGeometry(1, 1), pa);
    b = simtest::bodyOf(simtest::sphereGeometry(1, 2), pb);
    const float anchorA[4] = {1, 0, 0, 1}, anchorB[4] = {-1, 0, 0, 1};
    const float axis[4] = {1, 0, 0, 1};
    j = bJointCreateLimitedBallAndSocket(nullptr, a, b, anchorA, anchorB, axis, axis, 0.5f, -0.5f, 0.5f, 0x1,
                                         nullptr);
  }
  // The joint goes first, while both bodies it connects still exist.
  ~Pair() {
    bcJointDelete(j);
    bcBodyDelete(b, 1);
    bcBodyDelete(a, 1);
  }
  // A copy would hold the same three pointers and delete them a second time.
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;
};

TEST(BipedJoints, AngularFrictionTakesItsShareOfTheRelativeSpin) {
  struct Case {
    const char* name;
    float spinA, spinB;  // about z
    float relative;      // after the step
  };
  // A friction of 45 over a step of 1/60 removes 45/60 = 0.75 of the relative spin, so a
  // difference of 2 becomes 0.5, whichever body was turning.
  const Case cases[] = {
      {"equal spins: no impulse", 3.0f, 3.0f, 0.0f},
      {"opposite spins", -1.0f, 1.0f, 2.0f * (1.0f - 45.0f * kStep)},
      {"one still", 0.0f, 2.0f, 2.0f * (1.0f - 45.0f * kStep)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    // With both limits off, friction is the only thing left that can change the spins.
    p.j->flags &= ~(BJOINTFLAG_CONELIMIT | BJOINTFLAG_TWISTLIMIT);
    p.j->angularFriction = 45.0f;
    bmVanillaVectorSet(p.a->angularVelocity, 0, 0, c.spinA, 1);
    bmVanillaVectorSet(p.b->angularVelocity, 0, 0, c.spinB, 1);
    // A marker value: the update must work on the live velocity and leave the saved one at 7.
    bmVanillaVectorSet(p.b->savedAngularVelocity, 0, 0, 7, 1);
    bBipedUpdateSkeletonJoint(p.j, kStep);
    EXPECT_NEAR(p.b->angularVelocity[2] - p.a->angularVelocity[2], c.relative, 1e-5f);
    // With no relative spin the velocities must come back bit for bit, hence the exact comparison.
    if (c.spinA == c.spinB) {
      EXPECT_EQ(p.a->angularVelocity[2], c.spinA);
      EXPECT_EQ(p.b->angularVelocity[2], c.spinB);
    }
    // Equal and opposite: the angular momentum about z is kept (inertias 0.4 and 0.8).
    EXPECT_NEAR(0.4f * p.a->angularVelocity[2] + 0.8f * p.b->angularVelocity[2], 0.4f * c.spinA + 0.8f * c.spinB,
                1e-5f);
    EXPECT_EQ(p.b->savedAngularVelocity[2], 7.0f);
  }
}

TEST(BipedJoints, WorldArmsAxesAndPositionErrors) {
  Pair p;
  p.j->flags &= ~(BJOINTFLAG_CONELIMIT | BJOINTFLAG_TWISTLIMIT);
  float q[4];
  simtest::quatAbout(q, 0, 0, 1, kPi / 2);
  bBodySetOrientation(p.a, q, BBODYPOS_CENTREOFMASS);
  const float at[4] = {0.5f, 1.25f, 0, 1};
  bBodySetPosition(p.b, at, BBODYPOS_CENTREOFMASS, 0);
  bBipedUpdateSkeletonJoint(p.j, kStep);
  float armA[4];
  const float x[4] = {1, 0, 0, 1};
  // The arm is asked of the body, so the test does not depend on which way a positive quarter turn
  // goes; the assertion only makes sure that it has become vertical.
  bBodyVectorBodyToWorldSpace2(p.a, armA, x);
  ASSERT_NEAR(std::fabs(armA[1]), 1.0f, 1e-6f);  // A's +x turned a quarter about z
  simtest::expectVector(p.j->worldArmA, armA[0], armA[1], armA[2]);
  simtest::expectVector(p.j->worldArmB, -1, 0, 0);
  // The separation runs from A's anchor to B's: B's centre (0.5, 1.25, 0) plus its arm (-1, 0, 0),
  // less A's arm, as A's centre is the origin. With armA = (0, 1, 0) that is (-0.5, 0.25, 0).
  simtest::expectVector(p.j->separation, 0.5f - 1 - armA[0], 1.25f - armA[1], 0);
  // Each excess is the separation's component along one of the joint's world axes.
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(p.j->axisExcess[k], bmVanillaVectorDot(p.j->separation, p.j->worldAxes[k]), 1e-6f);
}

TEST(BipedJoints, ConeLimitSpringOnlyPastItsRadius) {
  struct Case {
    const char* name;
    uint8_t keepWithin;
    float chord;  // radius 2
    float violation;
    float forceA;  // along x, spring 10
  };
  // The violation is chord less radius, and the force on A is the spring constant times it. A
  // chord of 4 gives 4 - 2 = 2 and pulls A towards B with 20; a chord of 1 that should stay
  // outside gives -1 and pushes A away with 10.
  const Case cases[] = {
      {"within, too long", 1, 4.0f, 2.0f, 20.0f},
      {"within, exactly at the radius: nothing", 1, 2.0f, 0.0f, 0.0f},
      {"within, short: nothing", 1, 1.0f, 0.0f, 0.0f},
      {"outside, too short", 0, 1.0f, -1.0f, -10.0f},
      {"outside, exactly at the radius: a zero spring", 0, 2.0f, 0.0f, 0.0f},
      {"outside, long: nothing", 0, 4.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    p.j->flags &= ~BJOINTFLAG_TWISTLIMIT;
    // Friction and the twist limit are off, so the forces read below come from the cone spring
    // alone.
    p.j->angularFriction = 0.0f;
    _TBJointLimit* l = p.j->coneLimit;
    ASSERT_NE(l, nullptr);
    // The points are taken from the centres with the anchors meeting: point A at A's anchor, point B the
    // chord beyond B's.
    bmVanillaVectorSet(l->pointA, 1, 0, 0, 1);
    // A chord of 4 puts this point at 3 from B's centre, which is x = 5 in the world, against x =
    // 1 for A's point.
    bmVanillaVectorSet(l->pointB, -1 + c.chord, 0, 0, 1);
    l->radius = 2.0f;
    l->keepWithin = c.keepWithin;
    l->springConstant = 10.0f;
    bBipedUpdateSkeletonJoint(p.j, kStep);
    EXPECT_NEAR(l->chordLength, c.chord, 1e-3f);
    EXPECT_NEAR(l->violation, c.violation, 1e-3f);
    EXPECT_NEAR(p.a->force[0], c.forceA, 1e-2f);
    EXPECT_NEAR(p.b->force[0], -c.forceA, 1e-2f);
  }
}

TEST(BipedGetUp, TimerHeightAndTilt) {
  EXPECT_EQ(bBipedGetUpTimerStep(kStep, kStep), 0.0f) << "a timer equal to the step reaches 0";
  // A step longer than the time left gives 0, not a negative timer.
  EXPECT_EQ(bBipedGetUpTimerStep(0.01f, 0.02f), 0.0f);
  EXPECT_FLOAT_EQ(bBipedGetUpTimerStep(0.5f, 0.25f), 0.25f);

  _TBBody* lead = simtest::bodyOf(simtest::sphereGeometry(1, 1));
  _TBBipedGetUpParams params = {1.0f, 0.5f, nullptr, nullptr, 0};
  struct Case {
    const char* name;
    float y;
    float tilt;  // of z from the vertical
    int ready;
  };
  // z lying along the vertical, then tilted.
  const Case cases[] = {
      {"flat and low", 0.5f, 0.0f, 1},
      {"exactly at the maximum height", 1.0f, 0.0f, 1},
      {"above it", 1.0001f, 0.0f, 0},
      {"too tilted", 0.5f, 0.6f, 0},
      {"tilted within", 0.5f, 0.4f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float q[4];
    // A quarter turn about x brings z onto the vertical, so what is added to it is z's tilt in
    // radians: 0.4 is within the limit of 0.5 and 0.6 is not.
    simtest::quatAbout(q, 1, 0, 0, -kPi / 2 + c.tilt);
    bBodySetOrientation(lead, q, BBODYPOS_CENTREOFMASS);
    const float at[4] = {0, c.y, 0, 1};
    bBodySetPosition(lead, at, BBODYPOS_CENTREOFMASS, 0);
    EXPECT_EQ(bBipedReadyToGetUp(lead, &params), c.ready);
  }
  // |z.y| exactly cos(tilt): the tilt taken from the pose itself.
  float q[4];
  simtest::quatAbout(q, 1, 0, 0, -1.0f);
  bBodySetOrientation(lead, q, BBODYPOS_CENTREOFMASS);
  const float axis[4] = {0, 0, 1, 1};
  float z[4];
  bBodyVectorBodyToWorldSpace2(lead, z, axis);
  // Rounding in acos can leave the cosine of the limit slightly above |z.y|. The loop then raises
  // the angle one float at a time, which lowers the cosine, until the two are equal; only then
  // does the call below test the boundary itself.
  params.tiltAngle = std::acos(std::fabs(z[1]));
  while (bmVanillaCos(params.tiltAngle) > std::fabs(z[1])) params.tiltAngle = std::nextafter(params.tiltAngle, 4.0f);
  ASSERT_EQ(bmVanillaCos(params.tiltAngle), std::fabs(z[1]));
  EXPECT_EQ(bBipedReadyToGetUp(lead, &params), 1);
  bcBodyDelete(lead, 1);
}

TEST(BipedGetUp, SegmentAndYawByWhichWayZPoints) {
  _TBBody* lead = simtest::bodyOf(simtest::sphereGeometry(1, 1));
  // These ints only lend two distinct addresses, so the segments can be told apart by pointer;
  // they hold no animation.
  int marks[2];
  auto* down = reinterpret_cast<_TBActorAnimSegment*>(&marks[0]);
  auto* up = reinterpret_cast<_TBActorAnimSegment*>(&marks[1]);
  const _TBBipedGetUpParams params = {1.0f, 0.5f, down, up, 0};
  struct Case {
    const char* name;
    float angle;  // about x
    _TBActorAnimSegment* segment;
    float turn;  // added to the yaw of the lead's y axis
  };
  // A level z counts with up, so only a z pointing down selects the other segment and turns the
  // yaw the opposite way.
  const Case cases[] = {
      {"z level", 0.0f, up, kPi / 2},
      {"z up", kPi / 2, up, kPi / 2},
      {"z down", -kPi / 2, down, -kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float q[4];
    simtest::quatAbout(q, 1, 0, 0, c.angle);
    bBodySetOrientation(lead, q, BBODYPOS_CENTREOFMASS);
    const float y[4] = {0, 1, 0, 1}, zAxis[4] = {0, 0, 1, 1};
    float u[4], z[4];
    bBodyVectorBodyToWorldSpace2(lead, u, y);
    bBodyVectorBodyToWorldSpace2(lead, z, zAxis);
    if (c.angle != 0.0f) {
      EXPECT_NEAR(std::fabs(z[1]), 1.0f, 1e-6f);
    }
    float angle = 0;
    EXPECT_EQ(bBipedGetUpSegment(lead, &params, &angle), c.segment);
    // The yaw is measured in the x-z plane. In the level case y stands upright, both its parts are
    // zero, and only the turn is left.
    EXPECT_NEAR(angle, std::atan2(u[2], u[0]) + c.turn, 1e-5f);
  }
  bcBodyDelete(lead, 1);
}

}  // namespace
