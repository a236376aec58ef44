// The direct equality solve of a group's symmetric matrix as L D L^T within
// each row's envelope: the entries from its first non-zero one to the
// diagonal. Rows are eliminated in index order, so the pivots are the
// elimination's and a pivot too small to divide by makes its variable 0 and
// leaves it out of the rest; but nothing outside a row's envelope ever fills
// in, so a chain of joints, whose rows couple only to their neighbours', costs
// time in proportion to its length instead of to its cube.
#include <cmath>

#include "simulation/constraints/constraint_lanes.h"
#include "simulation/constraints/constraint_solver.h"

const float* bcFactoredMatrix = nullptr;

namespace {
// The sum of a[k] * b[k] for k in [from, to).
float dot(const float* a, const float* b, int from, int to) {
  float sum = 0.0f;
  for (int k = from; k < to; ++k) sum += a[k] * b[k];
  return sum;
}

// Where a row's scaled entries may be non-zero: the runs cover every non-zero one, in order. A zero entry's
// products add nothing to a sum (which, begun at +0, is never -0), so a sum over the runs is the sum over the
// whole envelope bit for bit. A chain's last joint couples to its first, so its rows' envelopes span the
// matrix but hold two short runs; more runs than kept merge into the last.
struct Runs {
  static constexpr int kMost = 8;
  int begin[kMost], end[kMost];
  int count = 0;

  void add(int k) {
    if (count > 0 && end[count - 1] == k) {
      end[count - 1] = k + 1;
    } else if (count < kMost) {
      begin[count] = k;
      end[count++] = k + 1;
    } else {
      end[count - 1] = k + 1;
    }
  }
  // The sum of a[k] * b[k] for k in [from, to), in order, skipping what lies outside the runs.
  float dot(const float* a, const float* b, int from, int to) const {
    float sum = 0.0f;
    for (int r = 0; r < count; ++r) {
      const int lo = begin[r] > from ? begin[r] : from;
      const int hi = end[r] < to ? end[r] : to;
      for (int k = lo; k < hi; ++k) sum += a[k] * b[k];
    }
    return sum;
  }
};
}  // namespace

void bcFactorEnvelope(const float* A, float* F, int32_t* first, float* scaled, int n) {
  for (int i = 0; i < n; ++i) {
    const float* a = A + i * n;
    float* l = F + i * n;
    const int fi = bConstraintFirstNonZero(a, 0, i);
    first[i] = fi;
    Runs runs;
    // scaled[j] = L[i][j] D[j], then l[j] = L[i][j].
    for (int j = fi; j < i; ++j) {
      const float* lj = F + j * n;
      const int from = first[j] > fi ? first[j] : fi;
      scaled[j] = a[j] - runs.dot(scaled, lj, from, j);
      if (scaled[j] != 0.0f) runs.add(j);
      l[j] = scaled[j] * lj[j];
    }
    const float p = a[i] - runs.dot(scaled, l, fi, i);
    if (std::fabs(p) > bcSmallestPivot) {
      l[i] = 1.0f / p;
    } else {
      l[i] = 0.0f;
      if (bcDegenerateRowMarks) bcDegenerateRowMarks[i] = BROWMARK_DEGENERATE;
    }
  }
}

void bcSolveEnvelope(const float* F, const int32_t* first, const float* r, float* x, int n) {
  for (int i = 0; i < n; ++i) {
    const float* l = F + i * n;
    x[i] = r[i] - dot(l, x, first[i], i);
  }
  for (int i = 0; i < n; ++i) x[i] *= F[i * n + i];
  for (int i = n - 1; i > 0; --i) {
    const float* l = F + i * n;
    const float xi = x[i];
    if (xi == 0.0f) continue;
    for (int k = first[i]; k < i; ++k) x[k] -= l[k] * xi;
  }
}
