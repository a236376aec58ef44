// One solving pass over a group: its right-hand side, the equality solve,
// the pivoting when any row is unilateral, and the application.
#include <algorithm>

#include "simulation/constraints/constraint_setup.h"
#include "simulation/constraints/constraint_solver.h"

namespace {

bool admissible(const float* b, const uint32_t* flags, int n) {
  const float e = constraintEpsilon;
  for (int i = 0; i < n; ++i) {
    if (flags[i] & BCONSTRAINT_UNILATERAL) {
      if (b[i] < -e) return false;
    } else if (b[i] < -e || b[i] > e) {
      return false;
    }
  }
  return true;
}

}  // namespace

int commonSolve(_TBSimulation* s, int n, TBConstraintPassFunction apply, TBConstraintPassFunction vector) {
  if (n == 0) n = commonSetup(s);
  if (n == 0) return 0;
  bcDegenerateRowMarks = bConstraintRowInts(s, BCV_ROWMARKS);
  vector(s, n);
  float* A = s->workspace.matrices[BCM_MATRIX];
  float* values = bConstraintVector(s, BCV_VALUES);
  float* totals = bConstraintVector(s, BCV_TOTALS);
  float* solution = bConstraintVector(s, BCV_SOLUTION);
  float* inverse = bConstraintVector(s, BCV_INVERSEDIAGONAL);
  float* negated = bConstraintVector(s, BCV_NEGATEDVALUES);
  const uint32_t* flags = bConstraintRowFlags(s);
  if (admissible(values, flags, n)) {
    if (doIncremental) apply(s, n);
    bcDegenerateRowMarks = nullptr;
    return n;
  }
  if (doIterativeSolve) {
    for (int i = 0; i < n; ++i) {
      values[i] = -values[i];
      const float d = A[i * n + i];
      inverse[i] = d != 0.0f ? 1.0f / d : 0.0f;
    }
    bcLCPIterativeSolveGS(A, values, solution, inverse, n, 0.0f, 0, false);
  } else {
    // The set-up's matrix is symmetric, and the passes over one group share it, so it is factored once. The
    // factor's row envelopes go in the coefficient array, which nothing else reads; its scratch row in the
    // sub right-hand side, which the pivoting sets before it reads it.
    float* factor = s->workspace.matrices[BCM_ELIMINATION];
    int32_t* envelopes = bConstraintRowInts(s, BCV_COEFFICIENTS);
    if (bcFactoredMatrix != A) {
      bcFactorEnvelope(A, factor, envelopes, bConstraintVector(s, BCV_SUBRHS), n);
      bcFactoredMatrix = A;
    }
    for (int i = 0; i < n; ++i) negated[i] = -values[i];
    bcSolveEnvelope(factor, envelopes, negated, solution, n);
  }
  for (int i = 0; i < n; ++i) totals[i] = doIncremental ? totals[i] + solution[i] : solution[i];
  if (doContacts || doJointContacts) {
    std::fill(values, values + n, 0.0f);
    bSolveConstraints(A, s->workspace.matrices[BCM_ELIMINATION], totals, values, s->workspace.matrices[BCM_SUBMATRIX],
                      bConstraintVector(s, BCV_SUBSOLUTION), bConstraintVector(s, BCV_SUBRHS), solution,
                      bConstraintVector(s, BCV_VALUECHANGES), bConstraintRowInts(s, BCV_ROWSTATES),
                      bConstraintRowInts(s, BCV_ROWMARKS), bConstraintVector(s, BCV_COEFFICIENTS), inverse, negated,
                      n, flags);
  }
  bcDegenerateRowMarks = nullptr;
  apply(s, n);
  return n;
}
