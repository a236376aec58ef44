// The blocks of the fast solver's matrix J M^-1 J^T: a joint's own rows
// against each other, two joints that hang from one body, and a joint whose
// body B is the next one's body A; every block between two joints is
// mirrored into its transpose.
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/fast_solver.h"

namespace {

// One row's direction and its arms on the two bodies.
struct Row {
  // These point into the sub-joint's own world vectors and copy nothing, so a Row must not outlive
  // its joint.
  const float* n;
  const float* armA;
  const float* armB;
};

// A five-row joint spreads its rows over two neighbouring sub-joints: k 0 to 2 take the head's
// axes, k 3 and 4 the first two axes of the record after it. Row 4 thus reads axis 1 of head + 1,
// with that sub-joint's arms.
Row rowOf(_TBJoint* head, int k) {
  _TBJoint* j = k < 3 ? head : head + 1;
  return {j->worldAxes[k < 3 ? k : k - 3], j->worldArmA, j->worldArmB};
}

float inverseMass(const _TBBody* b) { return b ? bBodyInverseMass(b) : 0.0f; }

// (1/m)(n1 . n2) + (n1 x r1) . I^-1 (n2 x r2) on one body; 0 without it.
float coupling(const _TBBody* b, const float* n1, const float* r1, const float* n2, const float* r2) {
  // A missing body is the world, which cannot move, so it adds nothing to the matrix.
  if (!b) return 0.0f;
  float a1[4], a2[4], w[4];
  // Both crosses use the order n x r. Swapping just one of them would flip the sign of the angular
  // term.
  bmVanillaVectorCross(a1, n1, r1);
  bmVanillaVectorCross(a2, n2, r2);
  bmSimMatVector33(w, b->worldInverseInertia, a2);
  return inverseMass(b) * bmVanillaVectorDot(n1, n2) + bmVanillaVectorDot(a1, w);
}

// An element that banded storage does not keep is dropped silently, so the block loops need no
// band test.
void set(_TBConstraintSolver* s, int row, int column, int stride, float value) {
  if (float* e = bFastConstraintElement(s, row, column, stride)) *e = value;
}

// A row pushes its two bodies in opposite directions, but here both factors of each product carry
// the same sign, so the two bodies' shares are added.
void singleJoint(_TBConstraintSolver* s, _TBJoint* j, int start, int stride, int rows) {
  for (int k = 0; k < rows; ++k)
    for (int l = 0; l < rows; ++l) {
      const Row a = rowOf(j, k), b = rowOf(j, l);
      set(s, start + k, start + l, stride,
          coupling(j->bodyA, a.n, a.armA, b.n, b.armA) + coupling(j->bodyB, a.n, a.armB, b.n, b.armB));
    }
}

// A joint that is not in the solver's list gives 0, and the block loops that use the count then
// write nothing.
int rowsAt(_TBConstraintSolver* s, _TBJoint* j) {
  for (int i = 0; i < s->jointCount; ++i)
    if (s->joints[i] == j) return s->rowsPerJoint[i];
  return 0;
}

}  // namespace

float* bFastConstraintElement(_TBConstraintSolver* s, int row, int column, int stride) {
  // Banded storage ignores the stride. With a first column of 3 and a width of 5, column 6 is the
  // fourth stored float of the row, while columns 2 and 8 give null.
  if (s->flags & BFASTSOLVER_BANDED) {
    const int c = column - s->rowFirstColumns[row];
    if (c < 0 || c >= s->rowWidths[row]) return nullptr;
    return s->matrix + s->rowDataOffsets[row] + c;
  }
  // A stride of 0 stands for the solver's own leading dimension.
  return s->matrix + size_t(row) * size_t(stride ? stride : s->leadingDimension) + size_t(column);
}

void bFastConstraintSetupCMBlockSingleJoint2(_TBConstraintSolver* s, _TBJoint* j, int row, int stride) {
  singleJoint(s, j, row, stride, 2);
}
void bFastConstraintSetupCMBlockSingleJoint3(_TBConstraintSolver* s, _TBJoint* j, int row, int stride) {
  singleJoint(s, j, row, stride, 3);
}
void bFastConstraintSetupCMBlockSingleJoint5(_TBConstraintSolver* s, _TBJoint* j, int row, int stride) {
  singleJoint(s, j, row, stride, 5);
}

void bFastConstraintSetupCMBlockSameBody1(_TBConstraintSolver* s, _TBJoint* j1, _TBJoint* j2, int column, int row,
                                          int stride) {
  // Rows belong to j2 and columns to j1. Both joints pull on the body as their body A, so the
  // coupling keeps its plus sign.
  const int columns = rowsAt(s, j1), rows = rowsAt(s, j2);
  for (int k = 0; k < rows; ++k)
    for (int l = 0; l < columns; ++l) {
      const Row r = rowOf(j2, k), c = rowOf(j1, l);
      set(s, row + k, column + l, stride, coupling(j1->bodyA, r.n, r.armA, c.n, c.armA));
    }
}

void bFastConstraintSetupCMBlockJ1B2EqualsJ2B1(_TBConstraintSolver* s, _TBJoint* j1, _TBJoint* j2, int column,
                                               int row, int stride) {
  const int columns = rowsAt(s, j1), rows = rowsAt(s, j2);
  for (int k = 0; k < rows; ++k)
    for (int l = 0; l < columns; ++l) {
      // The shared body is B to j1 and A to j2, so the two rows act on it with opposite signs and
      // the coupling is negated.
      const Row r = rowOf(j2, k), c = rowOf(j1, l);
      set(s, row + k, column + l, stride, -coupling(j1->bodyB, r.n, r.armA, c.n, c.armB));
    }
}

void bFastConstraintTransposeConstraintMatrixBlock(_TBConstraintSolver* s, int column, int columns, int row, int rows,
                                                   int stride) {
  for (int k = 0; k < rows; ++k)
    for (int l = 0; l < columns; ++l) {
      // A source element outside the band is mirrored as zero.
      const float* from = bFastConstraintElement(s, row + k, column + l, stride);
      set(s, column + l, row + k, stride, from ? *from : 0.0f);
    }
}

void bFastConstraintSetupConstraintMatrixBlock(_TBConstraintSolver* s, int i, int j, int stride) {
  _TBJoint* j1 = s->joints[i];
  _TBJoint* j2 = s->joints[j];
  const int column = s->rowStarts[i], columns = s->rowsPerJoint[i];
  const int row = s->rowStarts[j], rows = s->rowsPerJoint[j];
  if (i == j) {
    if (columns == 2) bFastConstraintSetupCMBlockSingleJoint2(s, j1, row, stride);
    if (columns == 3) bFastConstraintSetupCMBlockSingleJoint3(s, j1, row, stride);
    if (columns == 5) bFastConstraintSetupCMBlockSingleJoint5(s, j1, row, stride);
    return;
  }
  if (j1->bodyA && j1->bodyA == j2->bodyA) {
    // The pair is computed once, when i is the later joint; the call with i before j leaves its
    // block to that mirror.
    if (i > j) {
      bFastConstraintSetupCMBlockSameBody1(s, j1, j2, column, row, stride);
      bFastConstraintTransposeConstraintMatrixBlock(s, column, columns, row, rows, stride);
    }
    return;
  }
  if (j1->bodyB && j1->bodyB == j2->bodyA) {
    bFastConstraintSetupCMBlockJ1B2EqualsJ2B1(s, j1, j2, column, row, stride);
    bFastConstraintTransposeConstraintMatrixBlock(s, column, columns, row, rows, stride);
    return;
  }
  if (j1->bodyA && j1->bodyA == j2->bodyB) return;  // written as the mirror of block (j, i)
  // For pairs that none of the tests above matched, dense storage gets explicit zeros, while
  // banded storage is left untouched here.
  if (s->flags & BFASTSOLVER_BANDED) return;
  for (int k = 0; k < rows; ++k)
    for (int l = 0; l < columns; ++l) set(s, row + k, column + l, stride, 0.0f);
}
