// The constraint solver's numeric core: for n rows with matrix A (row-major,
// stride n) and values b, the multipliers f such that a = A f + b satisfies
// every row — equality rows a = 0, unilateral rows a >= 0, f >= 0 and f = 0
// where a > 0. An equality solve (elimination of the symmetric matrix in row
// order, or three Gauss-Seidel sweeps) treats every row as an equality; active-set pivoting
// then drives each inadmissible row to an admissible state while keeping the
// others admissible. Every comparison uses `constraintEpsilon`.
#pragma once
#include <cstdint>

// Row flags read here.
enum : uint32_t {
  BCONSTRAINT_UNILATERAL = 0x100,  // a contact normal or a joint limit
  BCONSTRAINT_EQUALITY = 0x200,
};

// Row marks.
enum : int32_t {
  BROWMARK_ELIGIBLE = 0,
  BROWMARK_SKIPPED = 1,     // blocked two steps in a row: skipped until no other row is inadmissible
  BROWMARK_DEGENERATE = 2,  // left out of the rest of the solve
};

/// The smallest pivot an equality solve divides by.
constexpr float bcSmallestPivot = 0.0001f;
/// The tolerance of the current pass, set by the caller before each one.
extern float constraintEpsilon;
/// Where the elimination records a degenerate row (the solving system's row marks), or null.
extern int32_t* bcDegenerateRowMarks;

/// Gauss-Jordan elimination of columns k to k+m-1 of the n x n matrix A in place, with right-hand side r.
void bcGaussianEliminate(float* A, float* r, int n, int k, int m);
/// Reads the variables x off a system reduced by bcGaussianEliminate (M and r are used up).
void bcLCPSolve(float* M, float* r, float* x, int n);
/// Factors the symmetric n x n matrix A as L D L^T within each row's envelope, rows in index order: L below
/// F's diagonal, 1 / D on it (0 for a pivot too small to divide by, whose row is recorded degenerate as the
/// elimination records it); first (n entries) gets each row's first column, scaled is n entries of scratch.
void bcFactorEnvelope(const float* A, float* F, int32_t* first, float* scaled, int n);
/// The matrix whose factor the elimination copy holds, or null; the set-up clears it whenever it builds one.
extern const float* bcFactoredMatrix;
/// Solves A x = r with the factor of bcFactorEnvelope: a degenerate row's variable is 0.
void bcSolveEnvelope(const float* F, const int32_t* first, const float* r, float* x, int n);
/// Gauss-Seidel sweeps over A x = r with d the inverse diagonal; tolerance 0: none; sweeps 0: 3.
void bcLCPIterativeSolveGS(float* A, float* r, float* x, float* d, int n, float tolerance, int sweeps, bool warm);

/// Active-set pivoting from the equality solution: totals and values are corrected in place. scratchA (n
/// entries, may be null) holds the degenerate marks of each step's sub-system.
void bSolveConstraints(float* A, float* eliminationCopy, float* totals, float* values, float* subMatrix,
                       float* subSolution, float* subRhs, float* solution, float* valueChanges, int32_t* rowStates,
                       int32_t* rowMarks, float* coefficients, float* scratchA, float* scratchB, int n,
                       const uint32_t* rowFlags);
/// The first inadmissible row (into index) and its direction (+1 or -1), or 0 when every row is admissible.
int areThereAnyDisobeyedConstraints(const float* values, const float* totals, const float* coefficients, int n,
                                    int* index, const int32_t* rowStates, int32_t* rowMarks,
                                    const uint32_t* rowFlags);
/// Whether one row is inadmissible: +1, -1 (the direction to drive it) or 0.
int isThisConstraintsDisobeyed(const float* values, const float* totals, const float* coefficients,
                               const int32_t* rowStates, int row, const uint32_t* rowFlags);
/// The sub-system over the clamped rows other than the driving row: A restricted to them and -A[i][driving].
/// Returns its size.
int setupSubMatrix(const float* A, float* subMatrix, float* subRhs, const float* coefficients, int driving, int n,
                   const int32_t* rowStates, const int32_t* rowMarks, const uint32_t* rowFlags);
/// The largest step along df that keeps every other row admissible, and the row that blocks it.
float calculateMaximumStepSize(const float* values, const float* totals, const float* valueChanges, const float* df,
                               const int32_t* rowStates, int32_t* rowMarks, const float* coefficients, int driving,
                               int n, int* blocking, const uint32_t* rowFlags);
