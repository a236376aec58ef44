// Active-set pivoting: from the equality solution, each inadmissible row in
// turn is driven (its multiplier changed along the direction that mends it,
// the clamped rows following so their values stay put) until it becomes
// admissible or another row blocks the step; at most 4n steps.
#include <cfloat>

#include "simulation/constraints/constraint_solver.h"

namespace {
// An equality row wants its value at 0 and accepts a multiplier of either sign; a unilateral row
// wants neither value nor multiplier negative. Equality is tested first where both flags are set,
// and a row with neither flag is never found disobeyed.
bool isEquality(const uint32_t* flags, int i) { return flags[i] & BCONSTRAINT_EQUALITY; }
bool isUnilateral(const uint32_t* flags, int i) { return flags[i] & BCONSTRAINT_UNILATERAL; }
}  // namespace

// Returns the direction in which to drive the row's multiplier: 1 up, -1 down, 0 when the row is
// admissible. For a unilateral row with epsilon 0.001, value -0.5 gives 1, value 0.5 with total 2
// gives -1, and value 0.5 with total 0 gives 0.
int isThisConstraintsDisobeyed(const float* values, const float* totals, const float*, const int32_t*, int row,
                               const uint32_t* rowFlags) {
  const float e = constraintEpsilon;
  const float a = values[row], f = totals[row];
  if (isEquality(rowFlags, row)) return a < -e ? 1 : a > e ? -1 : 0;
  if (isUnilateral(rowFlags, row)) {
    if (a < -e) return 1;  // the bodies would approach
    if (a > e && f > e) return -1;  // it pushes while they separate
    if (f < -e) return 1;  // it pulls
  }
  return 0;
}

int areThereAnyDisobeyedConstraints(const float* values, const float* totals, const float* coefficients, int n,
                                    int* index, const int32_t* rowStates, int32_t* rowMarks,
                                    const uint32_t* rowFlags) {
  // Skipped rows are passed over at first, so other disobeyed rows get their turn before them.
  for (int i = 0; i < n; ++i) {
    if (rowMarks[i] != BROWMARK_ELIGIBLE) continue;
    if (int s = isThisConstraintsDisobeyed(values, totals, coefficients, rowStates, i, rowFlags)) {
      *index = i;
      return s;
    }
  }
  // No eligible row is disobeyed, so the skipped ones become eligible again and are checked too. A
  // result of 0 therefore means that all rows except the degenerate ones are admissible; index is
  // then left unset.
  for (int i = 0; i < n; ++i)
    if (rowMarks[i] != BROWMARK_DEGENERATE) rowMarks[i] = BROWMARK_ELIGIBLE;
  for (int i = 0; i < n; ++i) {
    if (rowMarks[i] == BROWMARK_DEGENERATE) continue;
    if (int s = isThisConstraintsDisobeyed(values, totals, coefficients, rowStates, i, rowFlags)) {
      *index = i;
      return s;
    }
  }
  return 0;
}

// Builds the system that keeps the clamped values still while the driven multiplier rises by 1.
// With A = [2 1; 1 2], row 1 driven and row 0 clamped, it is 2x = -1, so x = -0.5 and row 0
// changes by 2 * -0.5 + 1 = 0.
int setupSubMatrix(const float* A, float* subMatrix, float* subRhs, const float*, int driving, int n,
                   const int32_t* rowStates, const int32_t* rowMarks, const uint32_t*) {
  int size = 0;
  // The size must be known before anything is written, because it is the row stride of the packed
  // matrix.
  for (int i = 0; i < n; ++i)
    if (i != driving && rowStates[i] == 1 && rowMarks[i] == BROWMARK_ELIGIBLE) ++size;
  int r = 0;
  for (int i = 0; i < n; ++i) {
    if (i == driving || rowStates[i] != 1 || rowMarks[i] != BROWMARK_ELIGIBLE) continue;
    int c = 0;
    for (int j = 0; j < n; ++j)
      if (j != driving && rowStates[j] == 1 && rowMarks[j] == BROWMARK_ELIGIBLE) subMatrix[r * size + c++] = A[i * n + j];
    subRhs[r++] = -A[i * n + driving];
  }
  return size;
}

// Finds how far the multipliers can move along df before the driven row is mended or another row
// reaches its bound, and names the row that ends the step. That is d itself unless another row
// comes first.
float calculateMaximumStepSize(const float* values, const float* totals, const float* valueChanges, const float* df,
                               const int32_t* rowStates, int32_t* rowMarks, const float*, int d, int n,
                               int* blocking, const uint32_t* rowFlags) {
  const float e = constraintEpsilon;
  float t = FLT_MAX;
  *blocking = d;
  const float a = values[d], f = totals[d], da = valueChanges[d];
  // Released to a zero multiplier whichever way the row was driven.
  auto release = [&]() {
    // The mark keeps the row from being chosen again in this solve. The step may be negative:
    // multiplier 3 driven up at rate 1 gives -3, which brings it back to 0. Returning here also
    // bypasses the blocking test on the other rows.
    rowMarks[d] = BROWMARK_DEGENERATE;
    return df[d] != 0.0f ? -f / df[d] : 0.0f;
  };
  if (isEquality(rowFlags, d)) {
    if (da != 0.0f) t = -a / da;
    // A row whose value does not move with it cannot be driven: released rather than stepped without end.
    else return release();
    // A negative step means that driving takes the value further from 0.
    if (t < 0.0f) return release();
  } else {
    if (a > e && f > e) {
      // Whichever reaches 0 first: the value, when it falls, or the multiplier, when it falls.
      if (da < 0.0f) t = -a / da;
      if (df[d] < 0.0f && -f / df[d] < t) t = -f / df[d];
    } else if (f < -e) {
      // A pulling row is driven upwards at rate 1, so a step of -f brings its multiplier exactly
      // to 0.
      t = -f;
    } else if (da > 0.0f) {
      // The bodies approach and the value rises: value -3 changing at 1.5 reaches 0 at step 2.
      t = -a / da;
    } else {
      return release();
    }
  }
  // A clamped row blocks when its falling multiplier reaches 0, an unclamped one when its falling
  // value does. Equality rows never block.
  for (int i = 0; i < n; ++i) {
    if (i == d || !isUnilateral(rowFlags, i) || rowMarks[i] != BROWMARK_ELIGIBLE) continue;
    float candidate = FLT_MAX;
    if (rowStates[i] == 1) {
      if (df[i] < 0.0f && totals[i] > 0.0f) candidate = -totals[i] / df[i];
    } else if (valueChanges[i] < 0.0f && values[i] > 0.0f) {
      candidate = -values[i] / valueChanges[i];
    }
    // Strictly less, so on a tie the driven row, or the earlier blocking row, keeps the step.
    if (candidate < t) {
      t = candidate;
      *blocking = i;
    }
  }
  return t;
}

// Expects values and totals from the equality solution and rowMarks already filled in, since the
// marks are read before they are written. Values and totals are updated in place; a row state of 1
// means clamped.
void bSolveConstraints(float* A, float*, float* totals, float* values, float* subMatrix, float* subSolution,
                       float* subRhs, float* solution, float* valueChanges, int32_t* rowStates, int32_t* rowMarks,
                       float* coefficients, float* scratch, float*, int n, const uint32_t* rowFlags) {
  const float e = constraintEpsilon;
  for (int i = 0; i < n; ++i) {
    const float magnitude = isEquality(rowFlags, i) ? values[i] : totals[i];
    const bool clamped = isEquality(rowFlags, i) ? (magnitude <= e && magnitude >= -e) : (magnitude > e || magnitude < -e);
    rowStates[i] = clamped ? 1 : 0;
  }
  int d = -1;
  int s = areThereAnyDisobeyedConstraints(values, totals, coefficients, n, &d, rowStates, rowMarks, rowFlags);
  int previousBlocking = -1;
  // The limit also ends a solve that does not settle, so a row may still be disobeyed on return;
  // three rows get at most 12 steps.
  for (int step = 0; s != 0 && step < 4 * n; ++step) {
    const int size = setupSubMatrix(A, subMatrix, subRhs, coefficients, d, n, rowStates, rowMarks, rowFlags);
    if (s < 0)
      for (int k = 0; k < size; ++k) subRhs[k] = -subRhs[k];
    // The elimination records a degenerate pivot at its place in the sub-system; the scratch array takes
    // those marks so that the clamped row itself is marked below.
    int32_t* subMarks = scratch ? reinterpret_cast<int32_t*>(scratch) : nullptr;
    if (size > 0) {
      int32_t* marks = bcDegenerateRowMarks;
      if (subMarks)
        for (int k = 0; k < size; ++k) subMarks[k] = BROWMARK_ELIGIBLE;
      // The elimination marks through this global pointer, using sub-system indices. Left pointing
      // at the group's marks, it would mark the wrong rows, so it is swapped for the solve and put
      // back afterwards.
      bcDegenerateRowMarks = subMarks;
      for (int k = 0; k < size; ++k) bcGaussianEliminate(subMatrix, subRhs, size, k, 1);
      bcLCPSolve(subMatrix, subRhs, subSolution, size);
      bcDegenerateRowMarks = marks;
    }
    // Unpacks in the order setupSubMatrix packed, so both must choose rows by the same test.
    // Marking row i here does not disturb k, because its mark has already been read.
    int k = 0;
    for (int i = 0; i < n; ++i) {
      if (i == d) {
        solution[i] = float(s);
      } else if (rowStates[i] == 1 && rowMarks[i] == BROWMARK_ELIGIBLE) {
        if (subMarks && subMarks[k] == BROWMARK_DEGENERATE) rowMarks[i] = BROWMARK_DEGENERATE;
        solution[i] = subSolution[k++];
      } else {
        solution[i] = 0.0f;
      }
    }
    // Unclamped rows move as well, and their changes are what the step calculation checks for
    // blocking.
    for (int i = 0; i < n; ++i) {
      float sum = 0.0f;
      for (int j = 0; j < n; ++j) sum += A[i * n + j] * solution[j];
      valueChanges[i] = sum;
    }
    int j = -1;
    const float t = calculateMaximumStepSize(values, totals, valueChanges, solution, rowStates, rowMarks,
                                             coefficients, d, n, &j, rowFlags);
    // Both move by the same step, so the values remain those that belong to the totals.
    for (int i = 0; i < n; ++i) {
      values[i] += t * valueChanges[i];
      totals[i] += t * solution[i];
    }
    if (j == d) {
      rowStates[d] = isEquality(rowFlags, d) ? 1 : 1 - rowStates[d];
    } else if (j >= 0 && isUnilateral(rowFlags, j)) {
      // The blocking row changes sides: a clamped one whose multiplier reached 0 is let go, and an
      // unclamped one whose value reached 0 is clamped.
      rowStates[j] = 1 - rowStates[j];
    }
    // A row that ends two steps running is set aside, so that it does not keep flipping while
    // others wait; areThereAnyDisobeyedConstraints makes it eligible again once no eligible row is
    // disobeyed.
    if (j >= 0 && j == previousBlocking) rowMarks[j] = BROWMARK_SKIPPED;
    previousBlocking = j;
    s = areThereAnyDisobeyedConstraints(values, totals, coefficients, n, &d, rowStates, rowMarks, rowFlags);
  }
}
