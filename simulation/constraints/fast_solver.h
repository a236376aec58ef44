// The fast constraint solver: the locked axes of a chain of ball, hinge,
// wheel and suspension joints as equality rows, their block matrix
// J M^-1 J^T kept dense or banded, solved for forces and velocity-correcting
// impulses by a fixed number of Gauss-Seidel sweeps.
#pragma once
#include <cstdint>

#include "simulation/constraints/joint.h"

constexpr uint32_t BFASTSOLVER_BANDED = 0x1;
constexpr uint32_t BFASTSOLVER_INVERSEVALID = 0x2;

struct _TBConstraintSolver {
  float* matrix;  // starts the solver's one storage block
  float* accelerationVector;
  float* velocityVector;
  float* forces;
  float* impulses;
  float* inverseDiagonal;
  int32_t rowCount;
  int32_t leadingDimension;
  int32_t* rowStarts;       // per joint
  int32_t* rowDataOffsets;  // per row, banded only
  int32_t* rowWidths;       // per row, banded only
  int32_t* rowFirstColumns; // per row, banded only
  uint32_t flags;
  int32_t jointCount;
  _TBJoint** joints;  // the caller's, in chain order
  int32_t crossPairCount;
  int32_t (*crossPairs)[2];  // (p, q): joint p's body B is joint q's body A
  int32_t* rowsPerJoint;
  void* userData;
};

/// Engine-wide: the residuals below which a solve does nothing (the bias on the position errors is
/// bVelocityBias, shared with the constraint rows).
extern float fastConstraintVelocityTolerance;
extern float fastConstraintAccelerationTolerance;

_TBConstraintSolver* bcConstraintSolverCreate(_TBConstraintSolver* storage, _TBJoint** joints, int count, int flags,
                                              void* userData);
/// Frees the storage block, and the record unless it is the caller's.
void bcConstraintSolverDelete(_TBConstraintSolver* solver, int callerStorage);
void bFastConstraintSolveConstraints(_TBConstraintSolver* solver);
void bFastConstraintInitConstraintMatrix(_TBConstraintSolver* solver);
void bFastConstraintSetupConstraintMatrixBlock(_TBConstraintSolver* solver, int i, int j, int stride);
/// 1 same body A, 2 j1's A is j2's B, 3 j1's B is j2's A, 4 same body B, else 0.
int bAreJointsDependent(_TBJoint* j1, _TBJoint* j2);

void bFastConstraintSetupCMBlockSingleJoint2(_TBConstraintSolver* solver, _TBJoint* joint, int row, int stride);
void bFastConstraintSetupCMBlockSingleJoint3(_TBConstraintSolver* solver, _TBJoint* joint, int row, int stride);
void bFastConstraintSetupCMBlockSingleJoint5(_TBConstraintSolver* solver, _TBJoint* joint, int row, int stride);
void bFastConstraintSetupCMBlockSameBody1(_TBConstraintSolver* solver, _TBJoint* j1, _TBJoint* j2, int column,
                                          int row, int stride);
void bFastConstraintSetupCMBlockJ1B2EqualsJ2B1(_TBConstraintSolver* solver, _TBJoint* j1, _TBJoint* j2, int column,
                                               int row, int stride);
void bFastConstraintTransposeConstraintMatrixBlock(_TBConstraintSolver* solver, int column, int columns, int row,
                                                   int rows, int stride);

void bFastConstraintSetupInverseDiagonal(_TBConstraintSolver* solver);
int bFastConstraintSetupInitialVelocityVector(_TBConstraintSolver* solver);
int bFastConstraintSetupInitialAccelerationVector(_TBConstraintSolver* solver);
void bVanillaFastConstraintLCPIterativeSolveGS(_TBConstraintSolver* solver, float* rhs, float* x,
                                               float* inverseDiagonal);
void bFastConstraintApplyJointForces(_TBConstraintSolver* solver);
void bFastConstraintApplyJointImpulses(_TBConstraintSolver* solver);

/// The rows a joint of this type gives the fast solver.
int bFastConstraintRowsOf(const _TBJoint* joint);
/// The element (row, column) of the matrix at the stride, or null where banded storage keeps none.
float* bFastConstraintElement(_TBConstraintSolver* solver, int row, int column, int stride);
