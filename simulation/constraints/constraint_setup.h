// One solving pass over a constraint group: choosing the group, turning its
// contacts and joints into rows, the matrix that couples the rows through the
// bodies' masses and inertias, each pass's right-hand side, and applying the
// solved multipliers back as forces, impulses or displacements.
#pragma once
#include <cstdint>

#include "simulation/simulation.h"

struct _TBJoint;

// Row flags (the kind bits 0x100 and 0x200 are the solver's).
enum : uint32_t {
  BROW_JOINT = 0x800,
  BROW_AXIS0 = 0x1000,
  BROW_AXIS1 = 0x2000,
  BROW_AXIS2 = 0x4000,
  BROW_CONELIMIT = 0x8000,
  BROW_TWISTLIMIT = 0x100000,
  BROW_RADIAL2 = 0x200000,  // over the joint's last two axes
  BROW_RADIAL3 = 0x400000,  // over all three axes
  BROW_LAST = 0x800000,     // the next row belongs to the next contact or joint
  BROW_NEGATIVE = 0x1000000,
  BROW_NEWARMS = 0x2000000,  // the rows after this one use other attachment points
  BROW_SINGLE = 0x4000000,   // the one row of a joint in the fast set-up
  BROW_CONTACT = 0x800100,
};

// Solver options (the simulation's solverOptions word).
enum : uint32_t {
  BSOLVER_INCREMENTAL = 0x1,
  BSOLVER_ITERATIVE = 0x2,
  BSOLVER_FAST = 0x4,
  BSOLVER_CONTACTSFIRST = 0x8,  // contacts and joints in separate passes; a joint does not merge contact rings
  BSOLVER_LIMITROWS = 0x10,
};

// Run flags read here.
constexpr uint32_t BSIMRUN_NOANGULARRESPONSE = 0x20;  // the solver applies no torque or angular impulse

// The workspace's arrays.
enum BConstraintMatrix { BCM_MATRIX, BCM_ELIMINATION, BCM_SUBMATRIX };
enum BConstraintVector {
  BCV_SUBRHS,
  BCV_SUBSOLUTION,
  BCV_VALUES,
  BCV_TOTALS,
  BCV_SOLUTION,
  BCV_VALUECHANGES,
  BCV_ROWSTATES,  // i32
  BCV_ROWFLAGS,   // u32
  BCV_ROWMARKS,   // i32
  BCV_INVERSEDIAGONAL,
  BCV_NEGATEDVALUES,
  BCV_COEFFICIENTS,
};
enum BConstraintRows { BCR_DIRECTION, BCR_ARMA, BCR_ARMB };

inline float* bConstraintVector(_TBSimulation* s, BConstraintVector v) { return s->workspace.vectors[v]; }
inline uint32_t* bConstraintRowFlags(_TBSimulation* s) {
  return reinterpret_cast<uint32_t*>(s->workspace.vectors[BCV_ROWFLAGS]);
}
inline int32_t* bConstraintRowInts(_TBSimulation* s, BConstraintVector v) {
  return reinterpret_cast<int32_t*>(s->workspace.vectors[v]);
}

// Pass globals.
extern uint8_t doContacts;
extern uint8_t doJoints;
extern uint8_t doJointContacts;
extern uint8_t useFriction;
extern uint8_t useAngularEffects;
extern uint8_t addAngularEffects;
extern uint8_t doIncremental;
extern uint8_t doIterativeSolve;
extern uint8_t fastAndLessAccurate;
extern _TBSimulationContact* startContact;
extern _TBJoint* startJoint;

extern const float bContactVelocityBias;           // 7.0
extern const float bContactVelocityBiasTolerance;  // 2.0
extern const float bVelocityBias;                  // 7.0
extern const float bDisplacementConstraintFactor;  // 1.0

typedef void (*TBConstraintPassFunction)(_TBSimulation*, int rows);

/// One pass: rows 0 sets up the next group first; the rows solved, 0 when nothing is left.
int commonSolve(_TBSimulation* simulation, int rows, TBConstraintPassFunction apply, TBConstraintPassFunction vector);

/// Chooses the next group and builds its rows; 0 when nothing is left.
int commonSetup(_TBSimulation* simulation);
void findStartJointAndContact(_TBSimulation* simulation);
int bSetupContactsInConstraintMatrix(_TBSimulation* simulation);

void accDueToForceOnContact(_TBSimulationContact* contact, float* linearA, float* linearB, float* angularA,
                            float* angularB, _TBBody** outA, _TBBody** outB, int row);
void accDueToForceOnJoint(_TBJoint* joint, float* linearA, float* linearB, float* angularA, float* angularB,
                          _TBBody** outA, _TBBody** outB, int rowFlags, const float* direction, const float* armA,
                          const float* armB);

void bSetupInitialAccelerationVector(_TBSimulation* simulation, int rows);
void bSetupInitialVelocityVector(_TBSimulation* simulation, int rows);
void bSetupInitialDisplacementVector(_TBSimulation* simulation, int rows);
void bApplyContactForces(_TBSimulation* simulation, int rows);
void bApplyContactImpulses(_TBSimulation* simulation, int rows);
void bApplyContactDisplacements(_TBSimulation* simulation, int rows);

// A joint row's geometry, by its row flags.
void getJointNormal(float* out, _TBJoint* joint, int rowFlags);
/// body 0: A's arm, 1: B's.
void getJointWorldSpaceOffset(float* out, _TBJoint* joint, int rowFlags, int body);
void getJointWorldSpaceSeperation(float* out, _TBJoint* joint, int rowFlags);
float getJointLastForce(_TBJoint* joint, int rowFlags);
float getJointLastImpulse(_TBJoint* joint, int rowFlags);
void setJointLastForce(_TBJoint* joint, int rowFlags, float value);
void setJointLastImpulse(_TBJoint* joint, int rowFlags, float value);

/// Whether a row's body moves under the solver: present, dynamic and not kinematic.
bool bConstraintBodyMoves(const _TBBody* body);
