// The fast constraint solver: rows per joint type, what a solve leaves alone,
// the zero block of joints that share only body B, banded storage and its
// fallback, the inverse diagonal, rows without a diagonal, and a nine-body
// chain solved alike banded and dense.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/heap.h"
#include "sim_fixtures.h"
#include "simulation/constraints/fast_solver.h"
#include "simulation/constraints/joint.h"

using namespace simtest;

namespace {

// Builds small sets of jointed bodies, runs the constraint solver over them and checks its matrix,
// its results and the bodies. Chain owns the bodies and joints, while each test creates and
// deletes its own solver from a list of those joints. The order of that list fixes the order of
// the rows and so the shape of the band. A solve reads the velocities and forces on the bodies and
// writes the corrected values back, so tests set them between creating the solver and solving.
struct Chain {
  std::vector<_TBBody*> bodies;
  std::vector<_TBJoint*> joints;
  // Joints go first because they refer to the bodies.
  ~Chain() {
    for (_TBJoint* j : joints) bcJointDelete(j);
    for (_TBBody* b : bodies) bcBodyDelete(b, 0);
  }
  // A mass of 0 leaves out the dynamic flag and makes an immovable body.
  _TBBody* body(float x, float y, float z, float mass = 1) {
    const float at[4] = {x, y, z, 1};
    bodies.push_back(bodyOf(sphereGeometry(0.25f, mass), at, nullptr, mass > 0 ? BBODYFLAG_DYNAMIC : 0));
    return bodies.back();
  }
  // A ball joint at the midpoint of the two bodies.
  _TBJoint* ball(_TBBody* a, _TBBody* b) {
    float anchorA[4] = {0, 0, 0, 1}, anchorB[4] = {0, 0, 0, 1};
    for (int k = 0; k < 3; ++k) {
      // The anchors are offsets from each body's own centre, and the halved difference is right
      // only while the bodies are unrotated. For bodies at x = 0 and 1 they are 0.5 and -0.5, both
      // meaning the world point 0.5.
      anchorA[k] = 0.5f * (b->position[k] - a->position[k]);
      anchorB[k] = -anchorA[k];
    }
    joints.push_back(bcJointCreate(nullptr, a, b, anchorA, anchorB, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET,
                                   nullptr, nullptr));
    return joints.back();
  }
  _TBJoint* hinge(_TBBody* a, _TBBody* b) {
    float anchorA[4] = {0, 0, 0, 1}, anchorB[4] = {0, 0, 0, 1};
    for (int k = 0; k < 3; ++k) {
      anchorA[k] = 0.5f * (b->position[k] - a->position[k]);
      anchorB[k] = -anchorA[k];
    }
    const float axis[4] = {0, 0, 1, 1};
    joints.push_back(bJointCreateHinge(a, b, anchorA, anchorB, axis, BJOINTFLAG_ENABLED, nullptr));
    return joints.back();
  }
};

void deleteSolver(_TBConstraintSolver* s) { bcConstraintSolverDelete(s, 0); }

}  // namespace

TEST(FastSolver, RowsPerJointType) {
  Chain c;
  _TBBody* a = c.body(0, 0, 0);
  _TBBody* b = c.body(1, 0, 0);
  _TBJoint* ball = c.ball(a, b);
  _TBJoint* hinge = c.hinge(a, b);
  const float anchor[4] = {0, 0, 0, 1};
  c.joints.push_back(bJointCreateFixed(a, b, anchor, anchor, BJOINTFLAG_ENABLED, nullptr));
  _TBJoint* fixed = c.joints.back();
  EXPECT_EQ(bFastConstraintRowsOf(ball), 3);
  EXPECT_EQ(bFastConstraintRowsOf(hinge), 5);
  EXPECT_EQ(bFastConstraintRowsOf(fixed), 0);
  // Only fixed joints: no rows, and a solve changes nothing.
  _TBJoint* list[] = {fixed};
  // A velocity that any row between the two bodies would have corrected; it must come through
  // unchanged.
  b->velocity[1] = 3;
  _TBConstraintSolver* s = bcConstraintSolverCreate(nullptr, list, 1, 0, nullptr);
  EXPECT_EQ(s->rowCount, 0);
  bFastConstraintSolveConstraints(s);
  EXPECT_EQ(b->velocity[1], 3.0f);
  expectVector(a->velocity, 0, 0, 0, 0);
  deleteSolver(s);
}

TEST(FastSolver, ResidualsWithinToleranceTouchNoBlockOrBody) {
  Chain c;
  _TBBody* a = c.body(0, 0, 0);
  _TBBody* b = c.body(1, 0, 0);
  // The anchors coincide and both bodies are at rest, so there is nothing to correct and the solve
  // can stop early.
  _TBJoint* list[] = {c.ball(a, b)};
  _TBConstraintSolver* s = bcConstraintSolverCreate(nullptr, list, 1, 0, nullptr);
  ASSERT_EQ(s->rowCount, 3);
  s->matrix[0] = 123.0f;  // a block rebuild would overwrite it
  bFastConstraintSolveConstraints(s);
  EXPECT_EQ(s->matrix[0], 123.0f);
  EXPECT_FALSE(s->flags & BFASTSOLVER_INVERSEVALID);
  expectVector(a->velocity, 0, 0, 0, 0);
  expectVector(b->velocity, 0, 0, 0, 0);
  deleteSolver(s);
}

TEST(FastSolver, JointsSharingOnlyBodyBAreNotCoupled) {
  Chain c;
  _TBBody* a1 = c.body(0, 0, 0);
  _TBBody* a2 = c.body(2, 0, 0);
  _TBBody* b = c.body(1, 0, 0);
  _TBJoint* list[] = {c.ball(a1, b), c.ball(a2, b)};
  // The pair is reported as sharing body B, yet its off-diagonal blocks are left at zero in both
  // directions, as the loop below checks.
  EXPECT_EQ(bAreJointsDependent(list[0], list[1]), 4);
  _TBConstraintSolver* s = bcConstraintSolverCreate(nullptr, list, 2, 0, nullptr);
  ASSERT_EQ(s->rowCount, 6);
  for (int r = 0; r < 3; ++r)
    for (int col = 3; col < 6; ++col) {
      EXPECT_EQ(*bFastConstraintElement(s, r, col, 0), 0.0f);
      EXPECT_EQ(*bFastConstraintElement(s, col, r, 0), 0.0f);
    }
  EXPECT_GT(*bFastConstraintElement(s, 0, 0, 0), 0.0f);
  deleteSolver(s);
}

// The result tells which body is shared: 1 for A of both, 2 for A of the first and B of the
// second, 3 for B of the first and A of the second, 4 for B of both, and 0 for none.
TEST(FastSolver, DependenciesInOrder) {
  Chain c;
  _TBBody* x = c.body(0, 0, 0);
  _TBBody* y = c.body(1, 0, 0);
  _TBBody* z = c.body(2, 0, 0);
  _TBJoint* xy = c.ball(x, y);
  _TBJoint* yz = c.ball(y, z);
  _TBJoint* xz = c.ball(x, z);
  EXPECT_EQ(bAreJointsDependent(xy, xz), 1);
  EXPECT_EQ(bAreJointsDependent(yz, xy), 2);
  EXPECT_EQ(bAreJointsDependent(xy, yz), 3);
  EXPECT_EQ(bAreJointsDependent(yz, xz), 4);
  _TBJoint* toWorld = c.ball(x, y);
  // A null body B stands for the world. Two nulls compare equal as pointers, so they have to be
  // ruled out explicitly.
  toWorld->bodyB = nullptr;
  _TBJoint* alsoToWorld = c.ball(z, y);
  alsoToWorld->bodyB = nullptr;
  EXPECT_EQ(bAreJointsDependent(toWorld, alsoToWorld), 0) << "the world is no shared body";
  // Sharing body A, a ball joint in world axes turns with A from then on.
  xz->flags |= BJOINTFLAG_WORLDAXES;
  // Called for its side effect on the flags of the second joint.
  bAreJointsDependent(xy, xz);
  EXPECT_FALSE(xz->flags & BJOINTFLAG_WORLDAXES);
}

TEST(FastSolver, ABandOverNinetyPercentFallsBackToDense) {
  Chain c;
  _TBBody* a = c.body(0, 0, 0);
  _TBBody* b = c.body(1, 0, 0);
  _TBBody* d = c.body(2, 0, 0);
  _TBJoint* pair[] = {c.ball(a, b), c.ball(b, d)};
  _TBConstraintSolver* s = bcConstraintSolverCreate(nullptr, pair, 2, BFASTSOLVER_BANDED, nullptr);
  // Both joints touch the middle body, so each of the six rows would span all six columns. Such a
  // band saves nothing, and the solver drops the flag and the row offsets.
  EXPECT_FALSE(s->flags & BFASTSOLVER_BANDED);
  EXPECT_EQ(s->rowDataOffsets, nullptr);
  deleteSolver(s);
  // A chain of four: each joint's band spans its neighbours only.
  _TBBody* e = c.body(3, 0, 0);
  _TBBody* f = c.body(4, 0, 0);
  _TBJoint* chain[] = {pair[0], pair[1], c.ball(d, e), c.ball(e, f)};
  s = bcConstraintSolverCreate(nullptr, chain, 4, BFASTSOLVER_BANDED, nullptr);
  // Twelve rows with widths 6, 9, 9 and 6 per joint make 90 of 144 elements, about 63 percent, so
  // the band is kept.
  EXPECT_TRUE(s->flags & BFASTSOLVER_BANDED);
  EXPECT_EQ(s->rowFirstColumns[0], 0);
  EXPECT_EQ(s->rowWidths[0], 6);
  EXPECT_EQ(s->rowFirstColumns[3], 0);
  // Row 3 is the first row of the second joint, which couples to the joints on both sides: columns
  // 0 to 8.
  EXPECT_EQ(s->rowWidths[3], 9);
  EXPECT_EQ(s->rowFirstColumns[11], 6);
  EXPECT_EQ(s->rowWidths[11], 6);
  // Row 0 stores columns 0 to 5. An element outside the band has no storage, so callers must
  // expect null and not a zero.
  EXPECT_EQ(bFastConstraintElement(s, 0, 9, 0), nullptr);
  deleteSolver(s);
}

TEST(FastSolver, TheImpulsesStopTheAnchorsSeparatingAndTheInverseDiagonalIsKept) {
  Chain c;
  _TBBody* a = c.body(0, 0, 0);
  _TBBody* b = c.body(1, 0, 0);
  _TBJoint* list[] = {c.ball(a, b)};
  _TBConstraintSolver* s = bcConstraintSolverCreate(nullptr, list, 1, 0, nullptr);
  // Read before solving, because the solve works in place and leaves 0 on the diagonal, keeping
  // only the reciprocal.
  const float diagonal = *bFastConstraintElement(s, 1, 1, 0);
  b->velocity[1] = 2;
  b->force[0] = 4;
  bFastConstraintSolveConstraints(s);
  EXPECT_TRUE(s->flags & BFASTSOLVER_INVERSEVALID);
  EXPECT_FLOAT_EQ(s->inverseDiagonal[1], 1.0f / diagonal);
  EXPECT_EQ(*bFastConstraintElement(s, 1, 1, 0), 0.0f);
  // The anchors' relative velocity and acceleration along the rows are gone.
  float pa[4], pb[4], w[4];
  bmVanillaVectorCross(w, list[0]->worldArmA, a->angularVelocity);
  bmVanillaVectorAdd(pa, a->velocity, w);
  bmVanillaVectorCross(w, list[0]->worldArmB, b->angularVelocity);
  bmVanillaVectorAdd(pb, b->velocity, w);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(pa[k], pb[k], 1e-3f) << k;
  // Along the arms the bodies cannot turn: the force is shared out by their masses.
  EXPECT_NEAR(a->force[0], 2.0f, 1e-4f);
  EXPECT_NEAR(b->force[0], 2.0f, 1e-4f);
  EXPECT_NEAR(list[0]->lastForce[0], -2.0f, 1e-4f);
  // Nothing left to correct: the second solve keeps the inverse diagonal.
  for (_TBBody* body : {a, b}) {
    bmVanillaVectorSet(body->velocity, 0, 0, 0, 1);
    bmVanillaVectorSet(body->angularVelocity, 0, 0, 0, 1);
    bmVanillaVectorSet(body->force, 0, 0, 0, 1);
    bmVanillaVectorSet(body->torque, 0, 0, 0, 1);
  }
  // The velocities and forces are zero again, so the blocks are not rebuilt and the earlier
  // reciprocals stay valid.
  bFastConstraintSolveConstraints(s);
  EXPECT_TRUE(s->flags & BFASTSOLVER_INVERSEVALID);
  EXPECT_FLOAT_EQ(s->inverseDiagonal[1], 1.0f / diagonal);
  deleteSolver(s);
}

// Neither body can move, so the diagonal is 0. The solver stores 0 in place of a reciprocal, which
// gives a zero impulse and avoids a division by zero.
TEST(FastSolver, ARowBetweenImmovableBodiesIsSkipped) {
  Chain c;
  _TBBody* a = c.body(0, 0, 0, 0);
  _TBBody* b = c.body(1, 0, 0, 0);
  _TBJoint* list[] = {c.ball(a, b)};
  _TBConstraintSolver* s = bcConstraintSolverCreate(nullptr, list, 1, 0, nullptr);
  // Makes the residual large enough that the solve does not stop early and really reaches the
  // rows.
  b->velocity[1] = 2;
  bFastConstraintSolveConstraints(s);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->inverseDiagonal[i], 0.0f);
    EXPECT_EQ(s->impulses[i], 0.0f);
  }
  EXPECT_EQ(b->velocity[1], 2.0f);
  deleteSolver(s);
}

TEST(FastSolver, ANineBodyChainSolvesAlikeBandedAndDense) {
  std::vector<float> results[2];
  for (int banded = 0; banded < 2; ++banded) {
    Chain c;
    std::vector<_TBBody*> b;
    for (int i = 0; i < 9; ++i) {
      // The bodies sag along a parabola and grow heavier, from mass 1 to 3, so that the rows
      // differ and the joints couple in more than one direction.
      b.push_back(c.body(float(i), -0.1f * float(i * i), 0, 1.0f + 0.25f * float(i)));
      b.back()->velocity[1] = std::sin(float(i));
      b.back()->angularVelocity[2] = 0.3f * float(i % 3);
      b.back()->force[1] = -9.8f * (1.0f + 0.25f * float(i));
    }
    std::vector<_TBJoint*> list;
    // Joints 1, 4 and 7 are hinges and the rest ball joints, so the blocks have mixed sizes of 5
    // and 3 rows.
    for (int i = 0; i + 1 < 9; ++i) list.push_back(i % 3 == 1 ? c.hinge(b[size_t(i)], b[size_t(i) + 1])
                                                              : c.ball(b[size_t(i)], b[size_t(i) + 1]));
    _TBConstraintSolver* s =
        bcConstraintSolverCreate(nullptr, list.data(), int(list.size()), banded ? BFASTSOLVER_BANDED : 0, nullptr);
    EXPECT_EQ(s->rowCount, 5 * 3 + 3 * 5) << "five ball joints and three hinges";
    // Guards the comparison: had the band fallen back to dense, the test would compare dense with
    // dense.
    EXPECT_EQ((s->flags & BFASTSOLVER_BANDED) != 0, banded == 1);
    bFastConstraintSolveConstraints(s);
    for (int i = 0; i < s->rowCount; ++i) {
      results[banded].push_back(s->forces[i]);
      results[banded].push_back(s->impulses[i]);
    }
    for (_TBBody* body : b)
      for (int k = 0; k < 3; ++k) results[banded].push_back(body->velocity[k]);
    deleteSolver(s);
  }
  ASSERT_EQ(results[0].size(), results[1].size());
  // Each run yields 30 forces, 30 impulses and 27 velocity components. Both storages must agree
  // within a small tolerance, not bit for bit.
  for (size_t i = 0; i < results[0].size(); ++i) EXPECT_NEAR(results[0][i], results[1][i], 1e-4f) << i;
}
