// The constraint set-up and application: rows of contacts and joints, the
// matrix, each pass's right-hand side, and the multipliers applied back to
// the bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/collision_phase.h"
#include "solver_scene.h"

using namespace solverscene;

namespace {

// The solver's globals as the force pass of a contact group leaves them.
void forContacts(_TBSimulation* s, float epsilon = 0.001f) {
  // The solver takes its instructions from globals, so values left by an earlier test would carry
  // over. Each helper sets both switches and the tolerance before any set-up runs.
  doContacts = 1;
  doJoints = 0;
  constraintEpsilon = epsilon;
  // Grouping links the contacts and clears their NOTWAITING marks, so commonSetup can take them.
  // It reads the flags and solver options, which therefore have to be set before this helper is
  // called.
  bSetupConstraintGroups(s, BGROUPS_FORCES);
}

// Uses the same force grouping but leaves contacts switched off, so commonSetup returns joint rows
// only.
void forJoints(_TBSimulation* s, float epsilon = 0.001f) {
  doContacts = 0;
  doJoints = 1;
  constraintEpsilon = epsilon;
  bSetupConstraintGroups(s, BGROUPS_FORCES);
}

// d . (r x (W (d x r))): the rotational part of a row's own entry.
float rotationalTerm(const _TBBody* b, const float* d, const float* r) {
  // Computes the term from the body's own inertia, independently of the solver's matrix. With d =
  // (0, 1, 0) and r = (0.3, -0.5, 0) the first cross product has length 0.3 along z, so the result
  // is 0.09 times the inverse inertia about z. The cross product is used twice, so its sign
  // convention cancels out.
  float t[4], a[4], v[4];
  bmVanillaVectorCross(t, d, r);
  bmSimMatVector33(a, b->worldInverseInertia, t);
  bmVanillaVectorCross(v, r, a);
  return bmVanillaVectorDot(d, v);
}

}  // namespace

TEST(ConstraintSetup, AContactWithAStaticBodyMovesOnlyA) {
  World w;
  _TBBody* floor = w.plane();
  _TBBody* ball = w.sphere(0, 0.5f, 0, 0.5f, 2.0f);
  _TBSimulationContact* c = w.contact(ball, floor, 0.3f, 0, 0);
  forContacts(w.s);
  // commonSetup returns the number of rows it placed and leaves startContact at the group's first
  // contact. Applying the result later walks the ring from there.
  ASSERT_EQ(commonSetup(w.s), 1);
  EXPECT_EQ(startContact, c);
  EXPECT_EQ(w.rowFlags(0), 0x800100u);
  EXPECT_TRUE(c->flags & BCONTACT_NOTWAITING);
  const float* armB = w.s->workspace.rows[BCR_ARMB][0];
  EXPECT_EQ(armB[0], 0.0f);
  EXPECT_EQ(armB[1], 0.0f);
  EXPECT_EQ(armB[2], 0.0f);
  EXPECT_EQ(armB[3], 1.0f);
  // The arm runs from the ball's centre to the contact: (0.3, 0, 0) less (0, 0.5, 0) gives (0.3,
  // -0.5, 0).
  const float d[4] = {0, 1, 0, 1}, r[4] = {0.3f, -0.5f, 0, 1};
  const float rotation = rotationalTerm(ball, d, r);
  EXPECT_GT(rotation, 0.1f);
  // The ball's mass is 2, so a unit force gives 0.5 of linear acceleration. The floor adds
  // nothing, and the rest is the turning caused by the off-centre contact.
  EXPECT_NEAR(w.matrix()[0], 0.5f + rotation, 1e-5f);

  // The effect vectors: B's are zero.
  float la[4], lb[4], aa[4], ab[4];
  _TBBody *outA, *outB;
  // For a static body the call reports a null pointer along with zero effects, so code using outB
  // has to check it.
  accDueToForceOnContact(c, la, lb, aa, ab, &outA, &outB, 0);
  EXPECT_EQ(outA, ball);
  EXPECT_EQ(outB, nullptr);
  simtest::expectVector(la, 0, 0.5f, 0);
  simtest::expectVector(lb, 0, 0, 0);
  simtest::expectVector(ab, 0, 0, 0);

  // Nothing left once the contact is placed.
  EXPECT_EQ(commonSetup(w.s), 0);
}

// The ball is at rest, so the impulse pass's value is the bias alone. It is zero at depths 0.5 and
// 2, and at depth 3 it is -7, which matches 7 times the one unit beyond 2.
TEST(ConstraintSetup, DeepContactsAreBiasedInTheImpulsePass) {
  struct Case {
    float depth, expected;
  };
  for (const Case& k : {Case{3.0f, -7.0f}, Case{2.0f, 0.0f}, Case{0.5f, 0.0f}}) {
    World w;
    _TBBody* floor = w.plane();
    _TBBody* ball = w.sphere(0, 0.5f, 0);
    w.contact(ball, floor, 0, 0, 0, 0, 1, 0, k.depth);
    forContacts(w.s);
    ASSERT_EQ(commonSetup(w.s), 1);
    bSetupInitialVelocityVector(w.s, 1);
    EXPECT_FLOAT_EQ(w.vector(BCV_VALUES)[0], k.expected) << k.depth;
    // Overwrites the same vector from the same rows. The displacement value has no threshold: it
    // is the whole depth, negated, in each of the three cases.
    bSetupInitialDisplacementVector(w.s, 1);
    EXPECT_FLOAT_EQ(w.vector(BCV_VALUES)[0], -k.depth);
  }
}

TEST(ConstraintSetup, TheMatrixIsSymmetricAndCouplesSharedBodies) {
  World w;
  _TBBody* floor = w.plane();
  _TBBody* low = w.sphere(0, 0.5f, 0, 0.5f, 2.0f);
  _TBBody* high = w.sphere(0.2f, 1.4f, 0.1f, 0.5f, 1.0f);
  _TBBody* side = w.sphere(1.0f, 0.5f, 0, 0.5f, 4.0f);
  // In ring order the rows are: low on the floor, side on the floor, side against low, high on low.
  w.contact(low, floor, 0.1f, 0, 0);
  // Contacts are created in a different order from their rows. A new one is linked in right after
  // the group's first contact, so creation order 1, 2, 3, 4 becomes ring order 1, 4, 3, 2, and
  // this contact ends up as row 3.
  w.contact(high, low, 0.1f, 0.95f, 0.05f, 0.196f, 0.98f, 0.098f);
  w.contact(side, low, 0.5f, 0.5f, 0, -1, 0, 0);
  w.contact(side, floor, 1.0f, 0, 0.1f);
  forContacts(w.s);
  // The row count is also the stride of the matrix, so entry (i, j) is at i * n + j and the layout
  // changes with the size of the group.
  const int n = commonSetup(w.s);
  ASSERT_EQ(n, 4);
  const float* A = w.matrix();
  for (int i = 0; i < n; ++i) {
    EXPECT_GT(A[i * n + i], 0.0f);
    // Compared without a tolerance: the two halves have to hold the same floats, not merely close
    // ones.
    for (int j = 0; j < n; ++j) EXPECT_EQ(A[i * n + j], A[j * n + i]) << i << "," << j;
  }
  // Rows 0 and 1 share no moving body; 0 and 3 share the low ball, as A in one and B in the other.
  EXPECT_EQ(A[0 * n + 1], 0.0f);
  // The floor contact pushes the low ball up while the contact above pushes it down. The linear
  // part alone is -0.5 * 0.98 = -0.49, from the inverse mass and the two normals; a sign lost for
  // body B would make it positive.
  EXPECT_LT(A[0 * n + 3], -0.3f);
}

TEST(ConstraintSetup, IncrementalSolvingReappliesRememberedForces) {
  World w;
  _TBBody* floor = w.plane();
  _TBBody* ball = w.sphere(0, 0.5f, 0, 0.5f, 2.0f);
  _TBSimulationContact* c = w.contact(ball, floor, 0, 0, 0);
  // The multiplier remembered from an earlier step. The incremental solve starts from it: 3 on a
  // mass of 2 already separates the bodies at 1.5, so the solver has nothing to add and the total
  // stays at 3.
  c->normalForce = 3.0f;
  w.s->solverOptions = BSOLVER_INCREMENTAL;
  forContacts(w.s);
  // Nothing pushes the ball: with the remembered force every row is admissible.
  ASSERT_EQ(commonSolve(w.s, 0, bApplyContactForces, bSetupInitialAccelerationVector), 1);
  EXPECT_FLOAT_EQ(w.vector(BCV_TOTALS)[0], 3.0f);
  EXPECT_FLOAT_EQ(ball->force[1], 3.0f);
  EXPECT_FLOAT_EQ(c->normalForce, 3.0f);

  // Without incremental solving an admissible pass applies nothing.
  World v;
  _TBBody* ball2 = v.sphere(0, 0.5f, 0, 0.5f, 2.0f);
  _TBSimulationContact* c2 = v.contact(ball2, v.plane(), 0, 0, 0);
  c2->normalForce = 3.0f;
  forContacts(v.s);
  ASSERT_EQ(commonSolve(v.s, 0, bApplyContactForces, bSetupInitialAccelerationVector), 1);
  EXPECT_FLOAT_EQ(ball2->force[1], 0.0f);
  // The remembered force survives because the apply step is not reached when the rows are
  // admissible from the start. Had it run with a zero total, the memory would have been cleared.
  EXPECT_FLOAT_EQ(c2->normalForce, 3.0f);
}

// Solves the same off-centre contact with and without angular response. The ball's acceleration is
// -19.6 / 2 = -9.8 in both runs, but the force that cancels it at the contact differs.
TEST(ConstraintSetup, TheForcePassHoldsAWeightAndTheAngularFlagKeepsTorqueOut) {
  for (uint32_t run : {0u, BSIMRUN_NOANGULARRESPONSE}) {
    World w;
    _TBBody* floor = w.plane();
    _TBBody* ball = w.sphere(0, 0.5f, 0, 0.5f, 2.0f);
    _TBSimulationContact* c = w.contact(ball, floor, 0.3f, 0, 0);
    w.s->runFlags = run;
    ball->force[1] = -19.6f;
    forContacts(w.s);
    ASSERT_EQ(commonSolve(w.s, 0, bApplyContactForces, bSetupInitialAccelerationVector), 1);
    EXPECT_GT(c->normalForce, 0.0f);
    // The contact's acceleration along the normal is gone.
    float rel[4];
    bGetRelativeAcceleration(rel, w.s, ball, floor, c->collision.point, true);
    EXPECT_NEAR(rel[1], 0.0f, 1e-3f) << run;
    if (run) {
      // Without turning, the row's own entry is the inverse mass 0.5, so the force is 9.8 / 0.5 =
      // 19.6, the full weight. With turning the entry is larger and a smaller force is enough, so
      // only its sign is checked above.
      EXPECT_FLOAT_EQ(c->normalForce, 19.6f);
      simtest::expectVector(ball->torque, 0, 0, 0);
    } else {
      EXPECT_GT(std::fabs(ball->torque[2]), 0.1f);
    }
  }
}

TEST(ConstraintSetup, TheImpulsePassStopsTheApproachAndRemembersTheImpulse) {
  World w;
  _TBBody* floor = w.plane();
  _TBBody* ball = w.sphere(0, 0.5f, 0);
  _TBSimulationContact* c = w.contact(ball, floor, 0, 0, 0);
  ball->velocity[1] = -2.0f;
  forContacts(w.s);
  constraintEpsilon = 0.001f;
  ASSERT_EQ(commonSolve(w.s, 0, bApplyContactImpulses, bSetupInitialVelocityVector), 1);
  EXPECT_NEAR(ball->velocity[1], 0.0f, 1e-5f);
  EXPECT_NEAR(c->normalImpulse, 2.0f, 1e-5f);
  // A separating contact gets nothing, and the remembered impulse is cleared.
  World v;
  _TBBody* up = v.sphere(0, 0.5f, 0);
  _TBSimulationContact* d = v.contact(up, v.plane(), 0, 0, 0);
  up->velocity[1] = 1.0f;
  d->normalImpulse = d->frictionImpulse = 5.0f;
  forContacts(v.s);
  // The steps are run by hand here. commonSolve applies nothing when the rows are already
  // admissible, as for this separating contact, so the clearing done by bApplyContactImpulses
  // would not be seen through it.
  const int n = commonSetup(v.s);
  bSetupInitialVelocityVector(v.s, n);
  EXPECT_FLOAT_EQ(v.vector(BCV_VALUES)[0], 1.0f);
  // Stands for the solver's answer. The apply step reads its multipliers from this vector, and a
  // zero total has to erase both remembered impulses without changing the velocity.
  v.vector(BCV_TOTALS)[0] = 0.0f;
  bApplyContactImpulses(v.s, n);
  EXPECT_EQ(d->normalImpulse, 0.0f);
  EXPECT_EQ(d->frictionImpulse, 0.0f);
  EXPECT_FLOAT_EQ(up->velocity[1], 1.0f);
}

// The ball has radius 0.5 and its centre at 0.4, so it is 0.1 deep. The pass writes to the
// position directly, lifting it to 0.5 without a time step.
TEST(ConstraintSetup, TheDisplacementPassPushesOutOfPenetration) {
  World w;
  _TBBody* floor = w.plane();
  _TBBody* ball = w.sphere(0, 0.4f, 0);
  w.contact(ball, floor, 0, 0, 0, 0, 1, 0, 0.1f);
  forContacts(w.s);
  ASSERT_EQ(commonSolve(w.s, 0, bApplyContactDisplacements, bSetupInitialDisplacementVector), 1);
  EXPECT_NEAR(ball->position[1], 0.5f, 1e-5f);
}

TEST(ConstraintSetup, AnIncrementalDisplacementPassStartsFromNothing) {
  // The impulse pass leaves its multiplier in the totals; the displacement pass over the same rows must not
  // take it for a displacement.
  World w;
  _TBBody* floor = w.plane();
  _TBBody* ball = w.sphere(0, 0.4f, 0);
  w.contact(ball, floor, 0, 0, 0, 0, 1, 0, 0.1f);
  ball->velocity[1] = -2.0f;
  w.s->solverOptions = BSOLVER_INCREMENTAL;
  forContacts(w.s);
  // The row count is kept because the second solve needs it: passing 0 makes commonSolve place a
  // new group, while passing n reuses the rows that are already there. A new placement would find
  // nothing, since the contact is no longer waiting.
  const int n = commonSolve(w.s, 0, bApplyContactImpulses, bSetupInitialVelocityVector);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(w.vector(BCV_TOTALS)[0], 2.0f, 1e-5f);
  ASSERT_EQ(commonSolve(w.s, n, bApplyContactDisplacements, bSetupInitialDisplacementVector), 1);
  // Taking the impulse of 2 as a starting displacement would make the row look satisfied and put
  // the ball at 2.4 instead of 0.5.
  EXPECT_NEAR(ball->position[1], 0.5f, 1e-5f);
}

// Free axes are counted from the last one, so with one free axis it is the third whose error and
// limit decide. A small error gives no row, a larger one gives a one-sided row, and a limit of
// zero makes the axis count as fixed.
TEST(ConstraintSetup, JointAxisRowsFollowTheFreeAxesAndTheirErrors) {
  struct Case {
    int free;
    float error, limit;
    std::vector<uint32_t> rows;
  };
  // In these flags the three axes carry 0x1000, 0x2000 and 0x4000, and the last row of the joint
  // adds 0x2800000. An error on the negative side adds 0x1000000. The fifth case expects the same
  // rows as the first, although its axis is nominally free.
  const Case cases[] = {
      {0, 0.0f, 0.0f, {0x1a00, 0x2a00, 0x2804a00}},
      {1, 0.001f, 1.0f, {0x1a00, 0x2802a00}},
      {1, 0.01f, 1.0f, {0x1a00, 0x2a00, 0x2804900}},
      {1, -0.01f, 1.0f, {0x1a00, 0x2a00, 0x3804900}},
      {1, 0.01f, 0.0f, {0x1a00, 0x2a00, 0x2804a00}},
  };
  for (const Case& k : cases) {
    World w;
    _TBBody* a = w.sphere(0, 1, 0);
    _TBBody* b = w.sphere(0, 2, 0);
    _TBJoint* j = w.ball(a, b);
    j->freeAxes = k.free;
    j->axisExcess[2] = k.error;
    j->axisLimits[2] = k.limit;
    forJoints(w.s);
    const int n = commonSetup(w.s);
    ASSERT_EQ(n, int(k.rows.size())) << k.free << " " << k.error;
    EXPECT_EQ(startJoint, j);
    EXPECT_TRUE(j->flags & BJOINTFLAG_NOGROUP);
    for (int i = 0; i < n; ++i) EXPECT_EQ(w.rowFlags(i), k.rows[size_t(i)]) << k.error << " row " << i;
    // The set-up raises this global only when the joint has produced a one-sided row, so a joint
    // with nothing but fixed axes leaves it at zero.
    EXPECT_EQ(doJointContacts, (k.rows.back() & BCONSTRAINT_UNILATERAL) ? 1 : 0);
    // The negative side reverses the axis.
    const int axis = (k.rows.back() & 0x4000) ? 2 : 1;
    EXPECT_EQ(w.s->workspace.rows[BCR_DIRECTION][n - 1][axis], k.error < 0 ? -1.0f : 1.0f);
  }
}

// With the fast option the three axis rows of a point joint are replaced by one row along its
// radialDirection, so that vector has to be filled in before the set-up runs.
TEST(ConstraintSetup, TheFastSetUpGivesAPointJointOneRow) {
  World w;
  _TBBody* a = w.sphere(0, 1, 0);
  _TBBody* b = w.sphere(0, 2, 0);
  _TBJoint* j = w.ball(a, b);
  ASSERT_TRUE(j->flags & BJOINTFLAG_POINT);
  bmVanillaVectorSet(j->radialDirection, 0, 1, 0, 1);
  w.s->solverOptions = BSOLVER_FAST;
  forJoints(w.s);
  ASSERT_EQ(commonSetup(w.s), 1);
  EXPECT_EQ(w.rowFlags(0), 0x06800a00u);
  simtest::expectVector(w.s->workspace.rows[BCR_DIRECTION][0], 0, 1, 0);
}

TEST(ConstraintSetup, JointRowsAfterRowlessJointsReachTheirJoint) {
  // Two contacts, then jointed bodies whose first joints give no rows: the counted rowless joints lead the
  // walk to the right joint, and any number of them leaves the row flags alone.
  for (int rowless : {1, 300}) {
    World w;
    _TBBody* floor = w.plane();
    _TBBody* a = w.sphere(0, 0.5f, 0);
    _TBBody* b = w.sphere(0, 1.5f, 0);
    w.contact(a, floor, 0, 0, 0);
    w.contact(b, a, 0, 1, 0);
    // A joint joins its group's ring right after the group's first joint: the held joint, made second,
    // comes last in the ring.
    w.ball(a, b, 1)->freeAxes = 3;
    _TBJoint* held = w.ball(a, b, 2);
    held->freeAxes = 2;
    // Starts at 1 because the first joint is rowless already. New joints go in between the first
    // and the held one, so exactly the given number precede it: 1 + 299 for the larger case.
    for (int i = 1; i < rowless; ++i) w.ball(a, b, 3)->freeAxes = 3;
    held->separation[0] = -0.5f;  // B's anchor half a unit short along x
    // Set before the grouping, which reads the options. With contacts first, the contacts and the
    // joint would not come out of one call as the three rows expected below.
    w.s->solverOptions = 0;  // contacts and joints in one pass
    doContacts = doJoints = 1;
    constraintEpsilon = 0.001f;
    bSetupConstraintGroups(w.s, BGROUPS_FORCES);
    ASSERT_EQ(commonSetup(w.s), 3);
    EXPECT_EQ(w.rowFlags(2), 0x2801a00u);
    // The fourth component of the row's direction carries the number of rowless joints to skip. A
    // count of 300 does not fit in eight bits, which is why the row flags are compared for both
    // counts.
    EXPECT_EQ(w.s->workspace.rows[BCR_DIRECTION][2][3], float(rowless));
    // The row's error is pulled in through the impulse pass; only the held joint remembers it.
    bSetupInitialVelocityVector(w.s, 3);
    EXPECT_FLOAT_EQ(w.vector(BCV_VALUES)[2], 7.0f * 0.5f);
    // Puts a known multiplier in place of a solve, so what follows tests only how the apply step
    // finds the joint. A walk that stopped too early or too late would leave 1.5 on one of the
    // others.
    w.vector(BCV_TOTALS)[2] = 1.5f;
    bApplyContactImpulses(w.s, 3);
    EXPECT_FLOAT_EQ(held->lastImpulse[0], 1.5f);
    for (_TBJoint* j : w.joints) {
      if (j != held) {
        EXPECT_EQ(j->lastImpulse[0], 0.0f);
      }
    }
  }
}

// Feeds row flags straight to the helpers, without a set-up, so the choice of direction, arm and
// memory slot is tested separately from the building of rows.
TEST(ConstraintSetup, JointRowGeometryAndRememberedSlots) {
  World w;
  _TBBody* a = w.sphere(0, 1, 0);
  _TBBody* b = w.sphere(0, 2, 0);
  _TBJoint* j = w.ball(a, b);
  _TBJointLimit cone{}, twist{};
  j->coneLimit = &cone;
  j->twistLimit = &twist;
  bmVanillaVectorSet(j->radialDirection, 0, 0, 1, 1);
  bmVanillaVectorSet(cone.chordDirection, 1, 0, 0, 1);
  bmVanillaVectorSet(cone.pointAArm, 0, 0.5f, 0, 1);
  bmVanillaVectorSet(cone.violationVector, 0.25f, 0, 0, 1);
  bmVanillaVectorSet(twist.chordDirection, 0, 1, 0, 1);
  bmVanillaVectorSet(j->separation, 1, 2, 3, 1);
  float v[4];
  getJointNormal(v, j, 0x400a00);
  simtest::expectVector(v, 0, 0, 1);
  // The 0x1000000 bit reverses the direction: the cone's chord (1, 0, 0) comes back as (-1, 0, 0),
  // and the twist's below is turned round in the same way.
  getJointNormal(v, j, 0x1008900);
  simtest::expectVector(v, -1, 0, 0);
  getJointNormal(v, j, 0x1100900);
  simtest::expectVector(v, 0, -1, 0);
  getJointWorldSpaceOffset(v, j, 0x8900, 0);
  simtest::expectVector(v, 0, 0.5f, 0);
  // Separations come back negated, for limits and axes alike: the cone's violation of 0.25 gives
  // -0.25, and (1, 2, 3) gives (-1, -2, -3).
  getJointWorldSpaceSeperation(v, j, 0x8900);
  simtest::expectVector(v, -0.25f, 0, 0);
  getJointWorldSpaceSeperation(v, j, 0x2a00);
  simtest::expectVector(v, -1, -2, -3);

  struct Slot {
    int flags;
    float* force;
    float* impulse;
  };
  // Several kinds of row share a slot: the radial row, the fast row and the first axis row all use
  // the joint's slot 0. Cone and twist rows keep their values in their own limits instead of in
  // the joint.
  const Slot slots[] = {{0x400a00, &j->lastForce[0], &j->lastImpulse[0]},
                        {0x202a00, &j->lastForce[1], &j->lastImpulse[1]},
                        {0x8900, &cone.lastForce, &cone.lastImpulse},
                        {0x100900, &twist.lastForce, &twist.lastImpulse},
                        {0x4000a00, &j->lastForce[0], &j->lastImpulse[0]},
                        {0x1a00, &j->lastForce[0], &j->lastImpulse[0]},
                        {0x2a00, &j->lastForce[1], &j->lastImpulse[1]},
                        {0x4a00, &j->lastForce[2], &j->lastImpulse[2]}};
  // Changes with each entry, so a value left in a shared slot by an earlier entry cannot pass for
  // the new one. The impulse gets the opposite sign, so mixing up force and impulse would show
  // too.
  float value = 1.0f;
  for (const Slot& s : slots) {
    setJointLastForce(j, s.flags, value);
    setJointLastImpulse(j, s.flags, -value);
    EXPECT_EQ(*s.force, value) << std::hex << s.flags;
    EXPECT_EQ(*s.impulse, -value);
    EXPECT_EQ(getJointLastForce(j, s.flags), value);
    EXPECT_EQ(getJointLastImpulse(j, s.flags), -value);
    value += 1.0f;
  }
  // The limits are locals declared after the world, so they are destroyed before it. Detaching
  // them keeps the joint from pointing at dead objects while the world is torn down.
  j->coneLimit = j->twistLimit = nullptr;
}

// The joint asks for limit rows in both runs, but without the solver option it gets just its three
// axis rows. With the option the cone's row follows them.
TEST(ConstraintSetup, LimitRowsNeedTheSolverOptionAndUseTheirOwnArms) {
  for (uint32_t options : {0u, uint32_t(BSOLVER_LIMITROWS)}) {
    World w;
    _TBBody* a = w.sphere(0, 1, 0);
    _TBBody* b = w.sphere(0, 2, 0);
    _TBJoint* j = w.ball(a, b);
    _TBJointLimit cone{};
    cone.violation = 0.1f;
    bmVanillaVectorSet(cone.chordDirection, 1, 0, 0, 1);
    j->coneLimit = &cone;
    j->flags |= BJOINTFLAG_ANGLELIMITS | BJOINTFLAG_LIMITROWS | BJOINTFLAG_CONELIMIT;
    w.s->solverOptions = options;
    forJoints(w.s);
    const int n = commonSetup(w.s);
    if (!options) {
      EXPECT_EQ(n, 3);
    } else {
      ASSERT_EQ(n, 4);
      EXPECT_EQ(w.rowFlags(2), 0x2004a00u);  // the last axis row: other arms follow
      // The 0x800000 bit has moved here from the third axis row: it belongs to the joint's last
      // row, whichever kind that is.
      EXPECT_EQ(w.rowFlags(3), 0x2808900u);
      EXPECT_EQ(doJointContacts, 1);
    }
    j->coneLimit = nullptr;
  }
}

TEST(ConstraintSetup, AJointHoldsTwoBodiesTogetherInTheImpulsePass) {
  World w;
  _TBBody* a = w.sphere(0, 1, 0);
  _TBBody* b = w.sphere(0, 2, 0);
  _TBJoint* j = w.ball(a, b);
  b->velocity[0] = 1.0f;
  forJoints(w.s);
  ASSERT_EQ(commonSolve(w.s, 0, bApplyContactImpulses, bSetupInitialVelocityVector), 3);
  // The anchors move together along every axis.
  float va[4], vb[4];
  // The velocity of an anchor is the body's velocity plus this turning part. The arm goes first in
  // the call; swapping the arguments would flip the sign and make the comparison below wrong.
  bmVanillaVectorCross(va, j->worldArmA, a->angularVelocity);
  bmVanillaVectorCross(vb, j->worldArmB, b->angularVelocity);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a->velocity[k] + va[k], b->velocity[k] + vb[k], 1e-4f) << k;
  EXPECT_GT(std::fabs(j->lastImpulse[0]), 0.1f);
}

TEST(ConstraintSetup, AFollowingAnchorRidesOnTheFollowedHead) {
  World w;
  _TBBody* a = w.sphere(0, 1, 0);
  _TBBody* b = w.sphere(0, 3, 0);
  _TBJoint* head = w.ball(a, b);
  _TBJoint* follower = w.ball(a, b);
  bmVanillaVectorSet(head->worldArmB, 0.5f, 0, 0, 1);
  bmVanillaVectorSet(follower->worldArmA, 0, 0.25f, 0, 1);
  follower->followedHead = head;
  follower->flags |= BJOINTFLAG_FOLLOWS;
  float arm[4];
  // B's position plus the head's anchor B offset, plus the follower's offset, less A's position.
  getJointWorldSpaceOffset(arm, follower, 0x1a00, 0);
  // B less A is (0, 2, 0). Adding the head's (0.5, 0, 0) and the follower's (0, 0.25, 0) gives
  // (0.5, 2.25, 0).
  simtest::expectVector(arm, 0.5f, 2.25f, 0);
  // The followedHead pointer stays set, so this shows that the flag alone decides. Without it the
  // arm is just the joint's own.
  follower->flags &= ~BJOINTFLAG_FOLLOWS;
  getJointWorldSpaceOffset(arm, follower, 0x1a00, 0);
  simtest::expectVector(arm, 0, 0.25f, 0);
}

// With a single row the answer is known exactly: an acceleration of 9.8 over an entry of 0.5 gives
// 19.6, so the iterative solver can be held to the same force as the direct one.
TEST(ConstraintSetup, TheIterativeSolveHoldsASingleContact) {
  World w;
  _TBBody* ball = w.sphere(0, 0.5f, 0, 0.5f, 2.0f);
  _TBSimulationContact* c = w.contact(ball, w.plane(), 0, 0, 0);
  ball->force[1] = -19.6f;
  w.s->solverOptions = BSOLVER_ITERATIVE;
  forContacts(w.s);
  ASSERT_EQ(commonSolve(w.s, 0, bApplyContactForces, bSetupInitialAccelerationVector), 1);
  EXPECT_FLOAT_EQ(c->normalForce, 19.6f);
  EXPECT_NEAR(ball->force[1], 0.0f, 1e-5f);
}

// Three contacts in one connected chain meet a workspace of two rows. commonSetup has to stop at
// the limit, and the contacts it could not place have to come out of later calls.
TEST(ConstraintSetup, AGroupLargerThanTheWorkspaceIsCut) {
  World w(4, 2);
  _TBBody* floor = w.plane();
  _TBBody* a = w.sphere(0, 0.5f, 0);
  _TBBody* b = w.sphere(0, 1.5f, 0);
  _TBBody* c = w.sphere(0, 2.5f, 0);
  w.contact(a, floor, 0, 0, 0);
  w.contact(b, a, 0, 1, 0);
  w.contact(c, b, 0, 2, 0);
  forContacts(w.s);
  int rows = 0, groups = 0;
  while (int n = commonSetup(w.s)) {
    EXPECT_LE(n, 2);
    rows += n;
    ++groups;
    // Ends the loop if the set-up keeps returning rows without marking its contacts as placed,
    // which would otherwise never reach zero.
    ASSERT_LT(groups, 5);
  }
  // A lower bound only: it shows that nothing was dropped at the cut, while a contact placed twice
  // would still pass.
  EXPECT_GE(rows, 3);
  for (int i = 0; i <= w.s->lastContact; ++i) EXPECT_TRUE(w.s->contacts[i].flags & BCONTACT_NOTWAITING);
}

TEST(ConstraintSetup, RadialJointsMeasureTheirFreeAxesAlongTheSeparation) {
  struct Case {
    int free;
    std::vector<uint32_t> rows;
  };
  // Beyond the limit along the first free axis: one radial row over all three axes, or over the last two.
  for (const Case& k : {Case{3, {0x2c01900}}, Case{2, {0x1a00, 0x2a02900}}, Case{1, {0x1a00, 0x2a00, 0x2a04900}}}) {
    World w;
    _TBBody* a = w.sphere(0, 1, 0);
    _TBBody* b = w.sphere(0, 2, 0);
    _TBJoint* j = w.ball(a, b);
    j->flags |= BJOINTFLAG_RADIAL;
    j->freeAxes = k.free;
    for (float& e : j->axisExcess) e = 0.5f;
    bmVanillaVectorSet(j->radialDirection, 0.6f, 0.8f, 0, 1);
    forJoints(w.s);
    const int n = commonSetup(w.s);
    ASSERT_EQ(n, int(k.rows.size())) << k.free;
    for (int i = 0; i < n; ++i) EXPECT_EQ(w.rowFlags(i), k.rows[size_t(i)]) << k.free << " row " << i;
    // With two free axes the row still carries the whole radial direction, including its part
    // along the fixed x axis; the flags alone say which axes it covers. A single free axis gives a
    // row that is left out of this check.
    if (k.free > 1) simtest::expectVector(w.s->workspace.rows[BCR_DIRECTION][n - 1], 0.6f, 0.8f, 0);
  }
}
