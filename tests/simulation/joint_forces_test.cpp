// Joints in the step: the world-space update (parking static bodies, free
// axes, the radial measure, rest lengths, the late-group threshold, limit
// chords), the soft forces and what switches them off, the fast springs, the
// velocity reduction at its edges and breaking mid-walk.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "kernel/heap.h"
#include "sim_fixtures.h"
#include "simulation/collision_phase.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_forces.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation_phases.h"
#include "tests/support/log_capture.h"

using namespace simtest;

namespace {

// A simulation that the tests do not step: they call the phases one by one, so state can be
// checked in between. It deletes the bodies it makes but keeps no list of joints or springs; a
// test has to dispose of those itself before the World goes.
struct World {
  _TBSimulation* sim;
  std::vector<_TBBody*> bodies;
  World() {
    sim = bcSimulationCreate(nullptr, 16, BSIMCREATE_NEVERSLEEP | BSIMCREATE_NOCONTACTSTORE, nullptr, 0, 0, 16,
                             nullptr, 0, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
  }
  ~World() {
    for (_TBBody* b : bodies) bcBodyDelete(b, 0);
    bcSimulationDelete(sim);
  }
  _TBBody* body(float x, float y, float z, int flags = BBODYFLAG_DYNAMIC) {
    const float at[4] = {x, y, z, 1};
    bodies.push_back(bodyOf(sphereGeometry(0.5f, 1), at, nullptr, flags));
    bcSimulationAddBody(sim, bodies.back(), nullptr, nullptr);
    // Without this method flag on both bodies a joint's spring has no effect.
    bodies.back()->methodFlags |= BSIMMETHOD_SOFTJOINTS;
    return bodies.back();
  }
  // With null anchors the joint measures between the bodies' centres, so bodies at x 0 and 2 have
  // a separation of 2.
  _TBJoint* ball(_TBBody* a, _TBBody* b) {
    _TBJoint* j = bcJointCreate(nullptr, a, b, nullptr, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr,
                                nullptr);
    bcSimulationAddJoint(sim, j, 0);
    return j;
  }
};

// Tolerance 0: the tests want no force or velocity at all, not a small one.
void expectZero(const float* v) { expectVector(v, 0, 0, 0, 0); }

}  // namespace

TEST(JointUpdate, AStaticBodyIsParkedAndReturnsOnceDynamic) {
  World w;
  _TBBody* a = w.body(1, 0, 0, 0);
  _TBBody* b = w.body(1, -1, 0);
  const float anchorA[4] = {0, -0.5f, 0, 1};
  _TBJoint* j = bcJointCreate(nullptr, a, b, anchorA, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr,
                              nullptr);
  bcSimulationAddJoint(w.sim, j, 0);
  bUpdateJoints(w.sim);
  // A static body leaves its slot: staticBody keeps it, savedAnchor keeps the anchor in its frame,
  // and anchorA becomes a world point, (1, 0, 0) + (0, -0.5, 0). With no body in the slot the arm
  // is measured from the world origin and equals that anchor.
  EXPECT_EQ(j->bodyA, nullptr);
  EXPECT_EQ(j->staticBody, a);
  expectVector(j->savedAnchor, 0, -0.5f, 0);
  expectVector(j->anchorA, 1, -0.5f, 0);
  expectVector(j->worldArmA, 1, -0.5f, 0);
  // The world anchor follows the parked body.
  const float moved[4] = {3, 0, 0, 1};
  bBodySetPosition(a, moved, BBODYPOS_CENTREOFMASS, 0);
  bUpdateJoints(w.sim);
  expectVector(j->anchorA, 3, -0.5f, 0);
  expectVector(j->worldArmA, 3, -0.5f, 0);
  // Dynamic again: back in its slot with its own anchor.
  a->flags |= BBODYFLAG_DYNAMIC;
  bUpdateJoints(w.sim);
  EXPECT_EQ(j->bodyA, a);
  EXPECT_EQ(j->staticBody, nullptr);
  // The saved anchor is back in anchorA, and the arm is again relative to the body's centre, which
  // is why x is 0 and not 3.
  expectVector(j->anchorA, 0, -0.5f, 0);
  expectVector(j->worldArmA, 0, -0.5f, 0);
  bcJointDelete(j);
}

TEST(JointUpdate, AsleepBodiesKeepTheirStateAndGetNoForcesOrBreakTest) {
  World w;
  _TBBody* a = w.body(0, 0, 0);
  _TBBody* b = w.body(2, 0, 0);
  _TBJoint* j = w.ball(a, b);
  bcJointMakeBreakable(j, int(BJOINTBREAK_MINFORCE), 0, 1, nullptr);  // no force yet: it would break
  // Run once awake, to record a separation of 2 that the update during sleep must leave alone.
  bUpdateJoints(w.sim);
  expectVector(j->separation, 2, 0, 0);
  a->runtimeState |= BBODYSTATE_ASLEEP;
  b->runtimeState |= BBODYSTATE_ASLEEP;
  const float moved[4] = {5, 0, 0, 1};
  bBodySetPosition(b, moved, BBODYPOS_CENTREOFMASS, 0);
  // Set again in case moving the body woke it; the test needs both asleep.
  b->runtimeState |= BBODYSTATE_ASLEEP;
  bUpdateJoints(w.sim);
  expectVector(j->separation, 2, 0, 0);
  EXPECT_FLOAT_EQ(j->axisExcess[0], 2);
  // Lets joint forces through, so that the zero forces below come from the sleep and not from a
  // missing flag.
  w.sim->methodFlags |= BSIMMETHOD_SOFTJOINTS;
  bApplyJointForces(w.sim, 1.0f / 60);
  expectZero(a->force);
  expectZero(b->force);
  bCheckJoints(w.sim);
  // A zero force is under the minimum of 1, so testing this joint would have disabled it.
  EXPECT_TRUE(j->flags & BJOINTFLAG_ENABLED);
  bcJointDelete(j);
}

TEST(JointUpdate, FreePositionsErrorsAndSeparations) {
  World w;
  // Free axes count from the last: 1 frees z, 2 frees y and z, 3 frees x as well. A limited free
  // axis splits the offset in two: with limit 2 an offset of 3 gives a free position of 2 and an
  // error of 1, and -3 mirrors it.
  const struct {
    const char* name;
    float bx, by, bz;
    int freeAxes;
    uint32_t flags;
    // A radial case uses the limit of the first free axis: index 1 for two free axes, index 0 for
    // three.
    float limits[3];
    float restLength;
    // What is left of the offset once the permitted part is taken off. For the radial sphere, (0,
    // 3, 4) has length 5 and the limit is 1, so 4 remains along (0, 0.6, 0.8), which is (0, 2.4,
    // 3.2).
    float separation[3];
    // The radial sphere and the rest length without a direction yield a single measure, kept in
    // the first place: 5 - 1 = 4 and 0 - 1 = -1.
    float errors[3];
    float free[3];
  } cases[] = {
      // A free Z without a limit: the whole offset along it is free and nothing is an error.
      {"free axis, no limit", 0.5f, 0, 7, 1, 0, {FLT_MAX, FLT_MAX, FLT_MAX}, 0, {0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0, 7}},
      {"free axis over its limit", 0, 0, 3, 1, 0, {FLT_MAX, FLT_MAX, 2}, 0, {0, 0, 1}, {0, 0, 1}, {0, 0, 2}},
      {"free axis under its limit", 0, 0, -3, 1, 0, {FLT_MAX, FLT_MAX, 2}, 0, {0, 0, -1}, {0, 0, -1}, {0, 0, -2}},
      // The radial measure with two free axes: 0.5 in the free plane against a circle of 0.2.
      {"radial 0.5 against 0.2", 0.1f, 0.5f, 0, 2, BJOINTFLAG_RADIAL, {FLT_MAX, 0.2f, FLT_MAX}, 0, {0.1f, 0.3f, 0},
       {0.1f, 0.3f, 0}, {0, 0, 0}},
      {"radial within its circle", 0.1f, 0.1f, 0, 2, BJOINTFLAG_RADIAL, {FLT_MAX, 0.2f, FLT_MAX}, 0, {0.1f, 0, 0},
       {0.1f, 0, 0}, {0, 0, 0}},
      {"radial sphere", 0, 3, 4, 3, BJOINTFLAG_RADIAL, {1, FLT_MAX, FLT_MAX}, 0, {0, 2.4f, 3.2f}, {4, 0, 0},
       {0, 0, 0}},
      // A rest length with the anchors together: no direction, the error is minus the rest length.
      {"rest length, anchors together", 0, 0, 0, 3, 0, {FLT_MAX, FLT_MAX, FLT_MAX}, 1, {0, 0, 0}, {-1, 0, 0},
       {0, 0, 0}},
      {"rest length, stretched", 0, 3, 0, 0, 0, {FLT_MAX, FLT_MAX, FLT_MAX}, 1, {0, 2, 0}, {0, 2, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBBody* a = w.body(0, 0, 0);
    _TBBody* b = w.body(c.bx, c.by, c.bz);
    _TBJoint* j = w.ball(a, b);
    j->freeAxes = c.freeAxes;
    j->flags |= c.flags;
    for (int k = 0; k < 3; ++k) j->axisLimits[k] = c.limits[k];
    j->restLength = c.restLength;
    bUpdateJoints(w.sim);
    expectVector(j->separation, c.separation[0], c.separation[1], c.separation[2]);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(j->axisExcess[k], c.errors[k], 1e-5f) << k;
      EXPECT_NEAR(j->freePositions[k], c.free[k], 1e-5f) << k;
    }
    bcJointDelete(j);
  }
}

TEST(JointUpdate, AnErrorAboveThreeLetsALateGroupedJointIn) {
  World w;
  // The threshold is strict: an error of exactly 3 keeps the flag, 3.01 clears it.
  for (auto [x, kept] : {std::pair{3.0f, true}, {3.01f, false}}) {
    SCOPED_TRACE(x);
    _TBJoint* j = w.ball(w.body(0, 0, 0), w.body(x, 0, 0));
    j->flags |= BJOINTFLAG_LATEGROUP;
    bUpdateJoints(w.sim);
    EXPECT_EQ((j->flags & BJOINTFLAG_LATEGROUP) != 0, kept);
    bcJointDelete(j);
  }
}

TEST(JointUpdate, AConeChordExactlyAtTheRadiusIsNoViolation) {
  World w;
  _TBBody* a = w.body(0, 0, 0);
  // Both bodies are at the origin, so the joint's own spring has nothing to pull and a force can
  // come from the limit alone.
  _TBBody* b = w.body(0, 0, 0);
  _TBJoint* j = w.ball(a, b);
  _TBJointLimit limit{};
  bmVanillaVectorSet(limit.pointA, 0, 0, 0, 1);
  // 0.25 is exact in binary, so chord and radius compare equal and the violation is exactly 0.
  bmVanillaVectorSet(limit.pointB, 0.25f, 0, 0, 1);
  limit.radius = 0.25f;
  limit.keepWithin = 1;
  limit.springConstant = 100;
  // The joint points at a local here, so the pointer is cleared before the joint is deleted.
  j->coneLimit = &limit;
  j->flags |= BJOINTFLAG_CONELIMIT | BJOINTFLAG_ANGLELIMITS;
  bUpdateJoints(w.sim);
  EXPECT_FLOAT_EQ(limit.chordLength, 0.25f);
  EXPECT_EQ(limit.violation, 0.0f);
  expectZero(limit.violationVector);
  w.sim->methodFlags |= BSIMMETHOD_SOFTJOINTS;
  bApplyJointForces(w.sim, 1.0f / 60);
  expectZero(a->force);
  expectZero(b->force);
  // Beyond it, the spring pulls the chord back.
  bmVanillaVectorSet(limit.pointB, 0.5f, 0, 0, 1);
  bUpdateJoints(w.sim);
  EXPECT_FLOAT_EQ(limit.violation, 0.25f);
  bApplyJointForces(w.sim, 1.0f / 60);
  EXPECT_LT(b->force[0], 0.0f);
  j->coneLimit = nullptr;
  bcJointDelete(j);
}

TEST(JointForces, TheSpringDampingAndFrictionAndTheRunFlagsThatStopThem) {
  // Damping and friction change the velocities directly. Damping shows in the linear speed and
  // friction in the spin, so each run flag can be seen to stop its own effect and leave the other.
  const struct {
    const char* name;
    uint32_t runFlags;
    bool damped, rubbed;
  } cases[] = {
      {"all on", 0, true, true},
      {"0x2000: no damping", BSIMRUN_NOJOINTDAMPING, false, true},
      {"0x4000: no friction", BSIMRUN_NOJOINTFRICTION, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    _TBBody* a = w.body(0, 0, 0);
    _TBBody* b = w.body(1, 0, 0);
    _TBJoint* j = w.ball(a, b);
    bcJointSetFriction(j, 30, 0);
    j->springConstant = 0;  // the damping and friction alone
    j->damping = 30;
    b->velocity[0] = 1;  // moving apart
    b->angularVelocity[1] = 2;
    w.sim->runFlags = c.runFlags;
    bUpdateJoints(w.sim);
    bApplyJointForces(w.sim, 1.0f / 60);
    EXPECT_EQ(b->velocity[0] < 1.0f, c.damped) << b->velocity[0];
    EXPECT_EQ(b->angularVelocity[1] < 2.0f, c.rubbed) << b->angularVelocity[1];
    bcJointDelete(j);
  }
  {
    // The joint spring pulls the anchors together and becomes the last force.
    World w;
    _TBBody* a = w.body(0, 0, 0);
    _TBBody* b = w.body(2, 0, 0);
    _TBJoint* j = w.ball(a, b);
    j->springConstant = 10;
    bUpdateJoints(w.sim);
    bApplyJointForces(w.sim, 1.0f / 60);
    // The spring constant 10 times the separation of 2. lastForce matches the force on a; b gets
    // the opposite.
    expectVector(j->lastForce, 20, 0, 0);
    expectVector(a->force, 20, 0, 0);
    expectVector(b->force, -20, 0, 0);
    bcJointDelete(j);
  }
  {
    // Without method flag 0x200 on both bodies only the motors act.
    World w;
    _TBBody* a = w.body(0, 0, 0);
    _TBBody* b = w.body(2, 0, 0);
    // Clearing it on one body is enough to stop the spring, which would otherwise give 20 as
    // above.
    b->methodFlags &= ~BSIMMETHOD_SOFTJOINTS;
    _TBJoint* j = w.ball(a, b);
    j->springConstant = 10;
    bUpdateJoints(w.sim);
    bApplyJointForces(w.sim, 1.0f / 60);
    expectZero(a->force);
    bcJointDelete(j);
  }
}

TEST(FastSprings, BreakingDampingAndAMissingBody) {
  {
    // Over its break force: out of the ring and disabled before it pushes.
    World w;
    _TBBody* a = w.body(0, 0, 0);
    _TBBody* b = w.body(3, 0, 0);
    _TBSpring* s = bJointCreateFastSpring(nullptr, a, b, nullptr, nullptr, 10, 0, 0, 5,
                                          int(BSPRINGFLAG_ENABLED | BSPRINGFLAG_BREAKABLE | BSPRINGFLAG_FIXEDSPRING |
                                              BSPRINGFLAG_FIXEDDAMPING),
                                          nullptr);
    bSimulationAddSpring(w.sim, s);
    ASSERT_EQ(w.sim->springCount, 1);
    // The spring force of 10 times 3 is over the break force of 5.
    bApplyFastSpringForces(w.sim, 1.0f / 60);
    EXPECT_EQ(w.sim->springCount, 0);
    EXPECT_FALSE(s->flags & BSPRINGFLAG_ENABLED);
    expectZero(a->force);
    expectZero(b->force);
    // Breaking took the spring out of the ring, so it can be freed at once; one still in the ring
    // has to be removed first, as in the damping cases below.
    bkHeapFree(s);
  }
  // With the anchors at x 0 and 2 the line between them runs along x, so the x speed falls and the
  // y speed stays; with both at one point there is no line and neither falls.
  for (auto [bx, damped] : {std::pair{2.0f, true}, {0.0f, false}}) {
    SCOPED_TRACE(bx);
    // Damped along the line between the anchors only; not at all with the anchors together.
    World w;
    _TBBody* a = w.body(0, 0, 0);
    _TBBody* b = w.body(bx, 0, 0);
    _TBSpring* s = bJointCreateFastSpring(nullptr, a, b, nullptr, nullptr, 0, 30, 0, 0,
                                          int(BSPRINGFLAG_ENABLED | BSPRINGFLAG_FIXEDSPRING | BSPRINGFLAG_FIXEDDAMPING),
                                          nullptr);
    bSimulationAddSpring(w.sim, s);
    b->velocity[0] = 1;
    b->velocity[1] = 1;
    bApplyFastSpringForces(w.sim, 1.0f / 60);
    EXPECT_EQ(b->velocity[0] < 1.0f, damped);
    EXPECT_FLOAT_EQ(b->velocity[1], 1.0f);
    bSimulationRemoveSpring(w.sim, s);
    bkHeapFree(s);
  }
  {
    World w;
    _TBSpring* s = bJointCreateFastSpring(nullptr, w.body(0, 0, 0), nullptr, nullptr, nullptr, 10, 0, 0, 0,
                                          int(BSPRINGFLAG_ENABLED), nullptr);
    LogCapture log;
    // The add is refused and logged, so the spring stays out of the ring and is freed without a
    // removal.
    bSimulationAddSpring(w.sim, s);
    EXPECT_EQ(w.sim->springCount, 0);
    EXPECT_NE(log.Text().find("bSimulationAddSpring: a fast spring needs two bodies\n"), std::string::npos);
    bkHeapFree(s);
  }
}

// The calls that must do nothing come first, so a and b still have zero velocity when the last one
// acts. The seventh argument is the limit: 0 blocks the change, -1 lets it through. The change is
// shared between the bodies, a going against v and b along it.
TEST(VelocityReduction, NothingBetweenStaticBodiesAtZeroVelocityOrWithALimitOfZero) {
  World w;
  _TBBody* sa = w.body(0, 0, 0, 0);
  _TBBody* sb = w.body(1, 0, 0, 0);
  _TBBody* a = w.body(0, 0, 0);
  _TBBody* b = w.body(1, 0, 0);
  const float p[4] = {0.5f, 0, 0, 1};
  const float v[4] = {1, 0, 0, 1};
  const float zero[4] = {0, 0, 0, 1};
  bReduceRelativeVelocity(w.sim, sa, sb, p, 1, v, -1, 0);
  expectZero(sa->velocity);
  expectZero(sb->velocity);
  bReduceRelativeVelocity(w.sim, a, b, p, 1, zero, -1, 0);
  expectZero(a->velocity);
  expectZero(b->velocity);
  bReduceRelativeVelocity(w.sim, a, b, p, 1, v, 0, 0);
  expectZero(a->velocity);
  expectZero(b->velocity);
  bReduceRelativeVelocity(w.sim, a, b, p, 1, v, -1, 0);
  EXPECT_LT(a->velocity[0], 0.0f);
  EXPECT_GT(b->velocity[0], 0.0f);
}

namespace {
// The break callback gets no user pointer, so its calls are collected here; it has to be cleared
// before a walk whose breaks are to be checked.
struct Broken {
  std::vector<_TBJoint*> joints;
  std::vector<int> reasons;
} broken;
// Stores the pointer for comparison alone: a joint with the delete flag is gone once the walk is
// over, so it must not be read later.
void noteBreak(_TBJoint* j, int reason) {
  broken.joints.push_back(j);
  broken.reasons.push_back(reason);
}
}  // namespace

TEST(JointBreaking, ReasonsAndAJointDeletedMidWalk) {
  World w;
  _TBBody* a = w.body(0, 0, 0);
  _TBBody* b = w.body(2, 0, 0);
  _TBBody* c = w.body(4, 0, 0);
  _TBJoint* first = w.ball(a, b);
  _TBJoint* second = w.ball(b, c);
  _TBJoint* third = w.ball(a, c);
  // Over its force, deleted by the walk; the next joint is still tested.
  bcJointMakeBreakable(first, int(BJOINTBREAK_MAXFORCE | BJOINTBREAK_DELETE), 1, 0, noteBreak);
  // Under its force: disabled and left in the simulation.
  bcJointMakeBreakable(second, int(BJOINTBREAK_MINFORCE), 0, 1e5f, noteBreak);
  // Strong enough.
  bcJointMakeBreakable(third, int(BJOINTBREAK_MAXFORCE), 1e5f, 0, noteBreak);
  w.sim->methodFlags |= BSIMMETHOD_SOFTJOINTS;
  bUpdateJoints(w.sim);
  bApplyJointForces(w.sim, 1.0f / 60);
  broken = {};
  bCheckJoints(w.sim);
  // The ring runs from the last joint added.
  EXPECT_EQ(broken.joints, (std::vector<_TBJoint*>{second, first}));
  EXPECT_EQ(broken.reasons, (std::vector<int>{int(BJOINTBREAK_MINFORCE), int(BJOINTBREAK_MAXFORCE)}));
  // The first joint was deleted by the walk, so the test must not delete it again; the second is
  // disabled but still counted.
  EXPECT_EQ(w.sim->jointCount, 2);
  EXPECT_FALSE(second->flags & BJOINTFLAG_ENABLED);
  EXPECT_TRUE(third->flags & BJOINTFLAG_ENABLED);
  bcJointDelete(second);
  bcJointDelete(third);
}

TEST(JointBreaking, TheAxisTests) {
  World w;
  _TBJoint* j = w.ball(w.body(0, 0, 0), w.body(0, 0, 0));
  // The limits are 1. Each axis has one flag for its positive side and one for its negative: 0x2
  // and 0x4 for x, 0x8 and 0x10 for y, 0x20 and 0x40 for z. A separation of 2 trips the flag of
  // its own side; the flag of the other side, or a separation of 0.5, gives 0.
  const struct {
    float s[3];
    uint32_t flags;
    int reason;
  } cases[] = {
      {{2, 0, 0}, 0x2, 0x2},   {{-2, 0, 0}, 0x4, 0x4},   {{2, 0, 0}, 0x4, 0},
      {{0, 2, 0}, 0x8, 0x8},   {{0, -2, 0}, 0x10, 0x10}, {{0, 0, 2}, 0x20, 0x20},
      {{0, 0, -2}, 0x40, 0x40}, {{0, 0, 0.5f}, 0x20, 0},
  };
  for (const auto& c : cases) {
    // No update runs here, so the fields it would fill are set by hand; with unit axes a
    // separation component is the distance along that axis.
    bmVanillaVectorSet(j->separation, c.s[0], c.s[1], c.s[2], 1);
    for (int k = 0; k < 3; ++k) {
      bmVanillaVectorSet(j->worldAxes[k], k == 0, k == 1, k == 2, 1);
      j->axisLimits[k] = 1;
    }
    j->breakFlags = c.flags | BJOINTBREAK_BREAKABLE;
    EXPECT_EQ(bJointIsBroken(j), c.reason) << c.flags;
  }
  // The force test without its locked components.
  j->freeAxes = 1;
  // With one free axis z is free and x and y are locked. The whole force squared is 25 + 0.25,
  // over the maximum of 1; with the locked components left out 0.25 remains and the joint holds.
  bmVanillaVectorSet(j->lastForce, 5, 0, 0.5f, 1);
  j->maxForceSquared = 1;
  j->breakFlags = BJOINTBREAK_MAXFORCE | BJOINTBREAK_BREAKABLE;
  EXPECT_EQ(bJointIsBroken(j), int(BJOINTBREAK_MAXFORCE));
  j->breakFlags |= BJOINTBREAK_LOCKEDOFF;
  EXPECT_EQ(bJointIsBroken(j), 0);
  bcJointDelete(j);
}
