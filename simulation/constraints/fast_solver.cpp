// The fast constraint solver's record, its one storage block, the band of
// each joint, and the solve: residuals, Gauss-Seidel sweeps and the forces
// and impulses they give the bodies.
#include "simulation/constraints/fast_solver.h"

#include <cstring>
#include <initializer_list>

#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/constraint_setup.h"
#include "simulation/simulation.h"
#include "simulation/simulation_heap.h"

// Solves a list of joints together by Gauss-Seidel sweeps, once for acceleration and once for
// velocity. bcConstraintSolverCreate counts the rows and lays out the matrix, vectors and index
// tables in one block; bFastConstraintSolveConstraints then measures the residuals, refreshes
// matrix blocks, sweeps, and gives the results to the bodies as forces and impulses. Taking the
// inverse diagonal wipes the diagonal from the matrix, so the diagonal blocks have to be rebuilt
// before it is taken again; BFASTSOLVER_INVERSEVALID tracks this. Both tolerances are globals that
// each solve overwrites.
float fastConstraintVelocityTolerance = 0.0001f;
float fastConstraintAccelerationTolerance = 0.0001f;

namespace {

constexpr unsigned short kTag = 0x2009;
constexpr int kSweeps = 7;
constexpr float kDefaultTolerance = 0.0001f;

// Row k of a joint: its sub-joint (a hinge's rows 3 and 4 are the second sub-joint's X and Y) and axis.
_TBJoint* rowJoint(_TBJoint* j, int k, int* axis) {
  *axis = k < 3 ? k : k - 3;
  // The second sub-joint is the next element in memory, so a hinge has to be stored as two
  // adjacent joints. Row 4 gives joint j + 1, axis 1.
  return k < 3 ? j : j + 1;
}

float inverseMass(const _TBBody* b) { return b ? bBodyInverseMass(b) : 0.0f; }

// The velocity (or, from the accumulators, the acceleration) of the body's point at arm r.
void pointMotion(float* out, const _TBBody* b, const float* r, bool acceleration) {
  // A missing body stands for the fixed world, which does not move.
  if (!b) {
    bmVanillaVectorSet(out, 0, 0, 0, 1);
    return;
  }
  float lin[4], ang[4];
  if (acceleration) {
    // The accumulators hold force and torque, so they are turned into accelerations here. The
    // velocities below are used as they are.
    bmVanillaVectorCMul(lin, b->force, inverseMass(b));
    bmSimMatVector33(ang, b->worldInverseInertia, b->torque);
  } else {
    bmVanillaVectorCopy(lin, b->velocity);
    bmVanillaVectorCopy(ang, b->angularVelocity);
  }
  float t[4];
  bmVanillaVectorCross(t, r, ang);
  bmVanillaVectorAdd(out, lin, t);
}

// The right-hand side of one pass; 1 when a residual is over the tolerance.
int residuals(_TBConstraintSolver* s, float* out, bool acceleration, float tolerance) {
  // Every residual is written, small or not, because the sweeps need the full vector. The
  // tolerance affects just the returned flag.
  int over = 0;
  for (int i = 0; i < s->jointCount; ++i) {
    _TBJoint* head = s->joints[i];
    for (int k = 0; k < s->rowsPerJoint[i]; ++k) {
      int axis;
      _TBJoint* j = rowJoint(head, k, &axis);
      float pa[4], pb[4];
      pointMotion(pa, j->bodyA, j->worldArmA, acceleration);
      pointMotion(pb, j->bodyB, j->worldArmB, acceleration);
      float d[4];
      bmVanillaVectorSub(d, pa, pb);
      float v = bmVanillaVectorDot(d, j->worldAxes[axis]);
      // The bias leaves a target velocity that depends on the joint's drift. With an excess of 0.1
      // and no relative motion the residual is -0.7, and solving it leaves a relative velocity of
      // 0.7 along the axis.
      if (!acceleration) v -= bVelocityBias * j->axisExcess[axis];
      out[s->rowStarts[i] + k] = v;
      if (v > tolerance || v < -tolerance) over = 1;
    }
  }
  return over;
}

// Gives each joint's rows x to its bodies: as forces into the accumulators, or as impulses into the velocities.
void apply(_TBConstraintSolver* s, const float* x, bool impulses) {
  for (int i = 0; i < s->jointCount; ++i) {
    _TBJoint* head = s->joints[i];
    const int rows = s->rowsPerJoint[i];
    // Each step of three rows is one sub-joint with its own arms. A hinge's five rows give rows 0
    // to 2 to the first and rows 3 and 4 to the second.
    for (int first = 0; first < rows; first += 3) {
      int axis;
      _TBJoint* j = rowJoint(head, first, &axis);
      float f[4] = {0, 0, 0, 1};
      for (int k = first; k < rows && k < first + 3; ++k) {
        const float value = x[s->rowStarts[i] + k];
        bmVanillaVectorCMulAdd(f, j->worldAxes[k - first], value, f);
        (impulses ? j->lastImpulse : j->lastForce)[k - first] = value;
      }
      auto give = [&](_TBBody* b, float sign, const float* arm) {
        if (!b) return;
        float t[4];
        bmVanillaVectorCross(t, f, arm);
        if (impulses) {
          // Impulses change the velocities at once and so need the inverse mass and inertia here.
          // Forces go into the accumulators unscaled.
          bmVanillaVectorCMulAdd(b->velocity, f, sign * inverseMass(b), b->velocity);
          float w[4];
          bmSimMatVector33(w, b->worldInverseInertia, t);
          bmVanillaVectorCMulAdd(b->angularVelocity, w, sign, b->angularVelocity);
        } else {
          bmVanillaVectorCMulAdd(b->force, f, sign, b->force);
          bmVanillaVectorCMulAdd(b->torque, t, sign, b->torque);
        }
      };
      // The residual is A's motion minus B's, so a positive multiplier has to slow A and speed up
      // B. accDueToForceOnJoint uses the opposite signs.
      give(j->bodyA, -1.0f, j->worldArmA);
      give(j->bodyB, 1.0f, j->worldArmB);
    }
  }
}

int rowStart(_TBJoint** joints, int i) {
  int r = 0;
  for (int k = 0; k < i; ++k) r += bFastConstraintRowsOf(joints[k]);
  return r;
}

// The band of joint i: the columns from the first joint it shares a body with to the end of the last.
void band(_TBJoint** joints, int count, int i, int* first, int* width) {
  // A joint without bodies matches nothing, not even itself, and keeps just its own columns.
  int lo = i, hi = i;
  for (int j = 0; j < count; ++j)
    if (bAreJointsDependent(joints[i], joints[j])) {
      lo = j;
      break;
    }
  // The band runs without gaps from the first match to the last, so it also holds columns of
  // joints in between that share no body with this one.
  for (int j = count - 1; j >= 0; --j)
    if (bAreJointsDependent(joints[i], joints[j])) {
      hi = j;
      break;
    }
  *first = rowStart(joints, lo);
  *width = rowStart(joints, hi) + bFastConstraintRowsOf(joints[hi]) - *first;
}

}  // namespace

// Both the block's size and the row tables are worked out from these counts, so they must not
// change while a solver exists. A type not listed gives no rows.
int bFastConstraintRowsOf(const _TBJoint* j) {
  switch (j->type) {
    case BJOINT_BALLANDSOCKET: case BJOINT_LIMITEDBALLANDSOCKET: case BJOINT_WHEEL: return 3;
    case BJOINT_HINGE: case BJOINT_LIMITEDHINGE: case BJOINT_SPRUNGHINGE: return 5;
    case BJOINT_SUSPENSION: return 2;
    default: return 0;
  }
}

// Tells which sides share a body: 1 for A and A, 2 for j1's A with j2's B, 3 for j1's B with j2's
// A, 4 for B and B. The first match wins, so two joints between the same bodies in the same order
// give 1. It is more than a query: on a shared body A it also clears BJOINTFLAG_WORLDAXES on
// ball-and-socket joints.
int bAreJointsDependent(_TBJoint* j1, _TBJoint* j2) {
  if (j1->bodyA && j1->bodyA == j2->bodyA) {
    for (_TBJoint* j : {j1, j2})
      if ((j->flags & BJOINTFLAG_WORLDAXES) && (j->type == BJOINT_BALLANDSOCKET || j->type == BJOINT_LIMITEDBALLANDSOCKET))
        j->flags &= ~BJOINTFLAG_WORLDAXES;
    return 1;
  }
  if (j1->bodyA && j1->bodyA == j2->bodyB) return 2;
  if (j1->bodyB && j1->bodyB == j2->bodyA) return 3;
  if (j1->bodyB && j1->bodyB == j2->bodyB) return 4;
  return 0;
}

// The joints array is kept by pointer, not copied, so it has to outlive the solver. With null
// storage the record itself is allocated, and the deletion must then be called with callerStorage
// 0.
_TBConstraintSolver* bcConstraintSolverCreate(_TBConstraintSolver* storage, _TBJoint** joints, int count, int flags,
                                              void* userData) {
  _TBConstraintSolver* s = storage ? storage
                                   : static_cast<_TBConstraintSolver*>(bSimAlloc(sizeof(_TBConstraintSolver), __LINE__));
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->userData = userData;
  s->flags = uint32_t(flags) & BFASTSOLVER_BANDED;
  s->joints = joints;
  s->jointCount = count;
  int n = 0;
  for (int i = 0; i < count; ++i) n += bFastConstraintRowsOf(joints[i]);
  s->rowCount = s->leadingDimension = n;
  int pairs = 0;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j) {
      const int d = bAreJointsDependent(joints[i], joints[j]);
      // This test has to agree with the one that fills crossPairs below, since the block has room
      // for exactly this many pairs.
      if (d == 2 || d == 3) ++pairs;
    }
  s->crossPairCount = pairs;
  size_t bandedSize = 0;
  if (s->flags & BFASTSOLVER_BANDED) {
    for (int i = 0; i < count; ++i) {
      int first, width;
      band(joints, count, i, &first, &width);
      bandedSize += size_t(bFastConstraintRowsOf(joints[i])) * size_t(width);
    }
    // Banded storage costs three more tables and is dropped when it saves less than a tenth. For
    // 20 rows the full matrix has 400 floats, so a band of more than 360 is stored in full.
    if (float(bandedSize) > 0.9f * float(n) * float(n)) s->flags &= ~BFASTSOLVER_BANDED;
  }
  const bool banded = (s->flags & BFASTSOLVER_BANDED) != 0;
  const size_t matrixFloats = banded ? bandedSize : size_t(n) * size_t(n);
  // Floats and 32-bit integers are both counted as four-byte words: the matrix, five vectors, two
  // tables per joint, the pairs and, if banded, three tables per row. One ball-and-socket joint
  // stored in full takes 9 + 15 + 2 = 26 words, rounded up to 28.
  size_t words = matrixFloats + 5 * size_t(n) + 2 * size_t(count) + 2 * size_t(pairs) + (banded ? 3 * size_t(n) : 0);
  words = (words + 3) & ~size_t(3);
  // An empty joint list still gets a block, so the deletion has something to free.
  if (words == 0) words = 4;
  auto* block = static_cast<uint32_t*>(
      bkHeapAllocEx(unsigned(words * 4), __FILE__, __LINE__, kTag, bGetCurrentGroup(), 64));
  std::memset(block, 0, words * 4);
  float* f = reinterpret_cast<float*>(block);
  // The matrix comes first, so its pointer is also the address of the whole block; the deletion
  // relies on this.
  s->matrix = f;
  f += matrixFloats;
  for (float** v : {&s->accelerationVector, &s->velocityVector, &s->forces, &s->impulses, &s->inverseDiagonal}) {
    *v = f;
    f += n;
  }
  auto* w = reinterpret_cast<int32_t*>(f);
  s->rowStarts = w;
  w += count;
  s->crossPairs = reinterpret_cast<int32_t(*)[2]>(w);
  w += 2 * pairs;
  s->rowsPerJoint = w;
  w += count;
  if (banded) {
    s->rowDataOffsets = w;
    s->rowFirstColumns = w + n;
    s->rowWidths = w + 2 * n;
  }
  for (int i = 0; i < count; ++i) {
    s->rowsPerJoint[i] = bFastConstraintRowsOf(joints[i]);
    s->rowStarts[i] = rowStart(joints, i);
  }
  int p = 0;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j) {
      const int d = bAreJointsDependent(joints[i], joints[j]);
      // Pairs are stored so that the first joint's body B is the second joint's body A, whichever
      // order the list has them in.
      if (d == 3) {
        s->crossPairs[p][0] = i;
        s->crossPairs[p++][1] = j;
      } else if (d == 2) {
        s->crossPairs[p][0] = j;
        s->crossPairs[p++][1] = i;
      }
    }
  if (banded) {
    int offset = 0;
    for (int i = 0; i < count; ++i) {
      int first, width;
      band(joints, count, i, &first, &width);
      // The rows of a joint share one band but have their own data. A first joint of 3 rows and
      // width 8 starts them at 0, 8 and 16, and the next joint starts at 24.
      for (int k = 0; k < s->rowsPerJoint[i]; ++k) {
        const int row = s->rowStarts[i] + k;
        s->rowDataOffsets[row] = offset;
        s->rowFirstColumns[row] = first;
        s->rowWidths[row] = width;
        offset += width;
      }
    }
  }
  // Comes last because the matrix blocks are placed with the row and band tables filled above.
  bFastConstraintInitConstraintMatrix(s);
  return s;
}

void bcConstraintSolverDelete(_TBConstraintSolver* s, int callerStorage) {
  // Frees the vectors and tables too, as they all lie in the matrix's block.
  bkFreeAligned(s->matrix);
  if (!callerStorage) bkHeapFree(s);
}

void bFastConstraintInitConstraintMatrix(_TBConstraintSolver* s) {
  for (int i = 0; i < s->jointCount; ++i)
    for (int j = 0; j < s->jointCount; ++j) bFastConstraintSetupConstraintMatrixBlock(s, i, j, 0);
  s->flags &= ~BFASTSOLVER_INVERSEVALID;
}

// Clearing the diagonal lets the sweeps sum a whole row without skipping its own term. A second
// call without rebuilt blocks would read zeros and switch off every row, so the flag set at the
// end guards against it.
void bFastConstraintSetupInverseDiagonal(_TBConstraintSolver* s) {
  for (int i = 0; i < s->rowCount; ++i) {
    float* d = bFastConstraintElement(s, i, i, 0);
    // A row between two bodies that cannot move has no diagonal: it is left out of the sweeps.
    s->inverseDiagonal[i] = *d != 0.0f ? 1.0f / *d : 0.0f;
    *d = 0.0f;
  }
  s->flags |= BFASTSOLVER_INVERSEVALID;
}

// The set-up writes to the solver's own inverseDiagonal, so d has to be that array for a fresh
// inverse to be used.
void bVanillaFastConstraintLCPIterativeSolveGS(_TBConstraintSolver* s, float* b, float* x, float* d) {
  if (!(s->flags & BFASTSOLVER_INVERSEVALID)) bFastConstraintSetupInverseDiagonal(s);
  const int n = s->rowCount;
  // The first guess ignores the coupling between rows.
  for (int i = 0; i < n; ++i) x[i] = b[i] * d[i];
  const bool banded = (s->flags & BFASTSOLVER_BANDED) != 0;
  for (int sweep = 0; sweep < kSweeps; ++sweep)
    for (int i = 0; i < n; ++i) {
      const int first = banded ? s->rowFirstColumns[i] : 0;
      const int width = banded ? s->rowWidths[i] : n;
      const float* row = banded ? s->matrix + s->rowDataOffsets[i] : s->matrix + size_t(i) * size_t(s->leadingDimension);
      float sum = 0.0f;
      for (int c = 0; c < width; ++c) sum += row[c] * x[first + c];
      // The new value is used at once by the rows after it. With diagonal 2, coupling 1 and b =
      // (3, 3), the guess (1.5, 1.5) becomes (0.75, 1.125) after one sweep, heading for (1, 1).
      x[i] = (b[i] - sum) * d[i];
    }
}

int bFastConstraintSetupInitialVelocityVector(_TBConstraintSolver* s) {
  return residuals(s, s->velocityVector, false, fastConstraintVelocityTolerance);
}

int bFastConstraintSetupInitialAccelerationVector(_TBConstraintSolver* s) {
  return residuals(s, s->accelerationVector, true, fastConstraintAccelerationTolerance);
}

void bFastConstraintApplyJointForces(_TBConstraintSolver* s) { apply(s, s->forces, false); }

void bFastConstraintApplyJointImpulses(_TBConstraintSolver* s) { apply(s, s->impulses, true); }

void bFastConstraintSolveConstraints(_TBConstraintSolver* s) {
  // The first joint's simulation sets the tolerances for the whole list.
  if (s->jointCount > 0 && s->joints[0]->simulation) {
    fastConstraintVelocityTolerance = s->joints[0]->simulation->impulseEpsilon;
    fastConstraintAccelerationTolerance = s->joints[0]->simulation->forceEpsilon;
  } else {
    fastConstraintVelocityTolerance = fastConstraintAccelerationTolerance = kDefaultTolerance;
  }
  if (s->rowCount == 0) return;
  // Both residuals are taken before anything is applied. The forces change just the accumulators
  // and the impulses just the velocities, so neither solve disturbs the other's input.
  const int velocity = bFastConstraintSetupInitialVelocityVector(s);
  const int acceleration = bFastConstraintSetupInitialAccelerationVector(s);
  // When both residuals are within tolerance nothing is applied, and the joints keep the lastForce
  // and lastImpulse of an earlier solve.
  if (velocity || acceleration) {
    // Puts back the diagonal that the previous solve cleared, at the bodies' current state.
    for (int i = 0; i < s->jointCount; ++i) bFastConstraintSetupConstraintMatrixBlock(s, i, i, 0);
    for (int p = 0; p < s->crossPairCount; ++p)
      bFastConstraintSetupConstraintMatrixBlock(s, s->crossPairs[p][0], s->crossPairs[p][1], 0);
    // The first sweep call below then takes the inverse diagonal, and the second reuses it with
    // the same matrix.
    s->flags &= ~BFASTSOLVER_INVERSEVALID;
  }
  if (acceleration) {
    bVanillaFastConstraintLCPIterativeSolveGS(s, s->accelerationVector, s->forces, s->inverseDiagonal);
    bFastConstraintApplyJointForces(s);
  }
  if (velocity) {
    bVanillaFastConstraintLCPIterativeSolveGS(s, s->velocityVector, s->impulses, s->inverseDiagonal);
    bFastConstraintApplyJointImpulses(s);
  }
}
