// The equality solves: Gauss-Jordan elimination with the read-off of its
// variables, and Gauss-Seidel sweeps. A pivot too small to divide by makes its
// variable 0 and marks its row degenerate.
#include <cfloat>
#include <cmath>

#include "simulation/constraints/constraint_lanes.h"
#include "simulation/constraints/constraint_solver.h"

float constraintEpsilon = 0.0f;
int32_t* bcDegenerateRowMarks = nullptr;

namespace {
// other[j] -= f * row[j] for j in [from, to), four entries to a step; each entry's product and difference are
// its own, as one at a time.
void subtractScaled(float* __restrict other, const float* __restrict row, float f, int from, int to) {
  int j = from;
  for (; j + 4 <= to; j += 4) {
    const BConstraintLanes v = bConstraintLoad(other + j) - f * bConstraintLoad(row + j);
    __builtin_memcpy(other + j, &v, sizeof v);
  }
  for (; j < to; ++j) other[j] -= f * row[j];
}

// Whether row[j] == 0 for every j in [from, to).
bool zeros(const float* row, int from, int to) { return bConstraintFirstNonZero(row, from, to) == to; }
}  // namespace

void bcGaussianEliminate(float* A, float* r, int n, int k, int m) {
  if (k < 0 || k >= n || m <= 0) return;
  for (int c = k; c < k + m && c < n; ++c) {
    float* row = A + c * n;
    const float p = row[c];
    float s = 0.0f;
    if (std::fabs(p) > bcSmallestPivot) {
      s = 1.0f / p;
    } else if (bcDegenerateRowMarks) {
      bcDegenerateRowMarks[c] = BROWMARK_DEGENERATE;
    }
    // The entries right of the diagonal, less the zero tail.
    int last = n;
    while (last > c + 1 && row[last - 1] == 0.0f) --last;
    if (s != 1.0f) {
      for (int j = c + 1; j < last; ++j) row[j] *= s;
      r[c] *= s;
      row[c] = 1.0f;
    }
    for (int i = 0; i < n; ++i) {
      if (i == c) continue;
      float* other = A + i * n;
      const float f = other[c];
      if (f == 0.0f) continue;
      subtractScaled(other, row, f, c + 1, last);
      other[c] = 0.0f;
      r[i] -= f * r[c];
    }
  }
}

void bcLCPSolve(float* M, float* r, float* x, int n) {
  for (int i = 0; i < n; ++i) x[i] = FLT_MAX;
  // Row by row: the zeros left of the diagonal, the one, the zeros right of it.
  bool identity = true;
  for (int i = 0; i < n && identity; ++i) {
    const float* row = M + i * n;
    identity = row[i] == 1.0f && zeros(row, 0, i) && zeros(row, i + 1, n);
  }
  if (identity) {
    for (int i = 0; i < n; ++i) x[i] = r[i];
    return;
  }
  auto settle = [&](int j, float value) {
    x[j] = value;
    for (int i = 0; i < n; ++i) {
      float& e = M[i * n + j];
      if (e != 0.0f) {
        r[i] -= e * value;
        e = 0.0f;
      }
    }
  };
  for (;;) {
    for (int round = 0; round < n; ++round) {
      bool found = false;
      for (int row = 0; row < n; ++row) {
        int only = -1, count = 0;
        for (int j = 0; j < n && count < 2; ++j)
          if (M[row * n + j] != 0.0f) {
            only = j;
            ++count;
          }
        if (count != 1) continue;
        const float value = r[row] / M[row * n + only];
        r[row] = 0.0f;
        M[row * n + only] = 0.0f;
        settle(only, value);
        found = true;
      }
      if (!found) break;
    }
    // A variable whose diagonal was cleared and that is still unknown is taken as 0.
    int loose = -1;
    for (int i = n - 1; i >= 0 && loose < 0; --i)
      if (M[i * n + i] == 0.0f && x[i] == FLT_MAX) loose = i;
    if (loose < 0) return;
    settle(loose, 0.0f);
  }
}

void bcLCPIterativeSolveGS(float* A, float* r, float* x, float* d, int n, float tolerance, int sweeps, bool warm) {
  if (!warm)
    for (int i = 0; i < n; ++i) x[i] = r[i] * d[i];
  if (sweeps == 0) sweeps = 3;
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    for (int i = 0; i < n; ++i) {
      float sum = r[i];
      for (int j = 0; j < n; ++j)
        if (j != i) sum -= A[i * n + j] * x[j];
      x[i] = sum * d[i];
    }
    if (tolerance == 0.0f) continue;
    bool settled = true;
    for (int i = 0; i < n && settled; ++i) {
      float sum = -r[i];
      for (int j = 0; j < n; ++j) sum += A[i * n + j] * x[j];
      settled = std::fabs(sum) <= tolerance;
    }
    if (settled) return;
  }
}
