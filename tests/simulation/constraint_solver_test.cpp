#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "simulation/constraints/constraint_solver.h"

namespace {

// One pass as the simulation's solving runs it: the equality solve of A f = -b, then pivoting when any row is
// unilateral; values a = A f + b afterwards.
struct System {
  int n;
  std::vector<float> A, b;
  std::vector<uint32_t> flags;
  std::vector<float> f = {}, a = {};
  std::vector<int32_t> marks = {};

  void solve(bool iterative = false) {
    const size_t w = size_t(n);
    std::vector<float> copy(A), values(b), solution(w), subMatrix(w * w), subSolution(w), subRhs(w), changes(w),
        inverse(w), negated(w), scratch(w);
    std::vector<int32_t> states(w);
    marks.assign(w, 0);
    bcDegenerateRowMarks = marks.data();
    if (iterative) {
      for (float& v : values) v = -v;
      for (size_t i = 0; i < w; ++i) inverse[i] = A[i * w + i] != 0.0f ? 1.0f / A[i * w + i] : 0.0f;
      bcLCPIterativeSolveGS(A.data(), values.data(), solution.data(), inverse.data(), n, 0.0f, 0, false);
    } else {
      std::vector<int32_t> envelopes(w);
      for (size_t i = 0; i < w; ++i) negated[i] = -b[i];
      bcFactorEnvelope(A.data(), copy.data(), envelopes.data(), subRhs.data(), n);
      bcSolveEnvelope(copy.data(), envelopes.data(), negated.data(), solution.data(), n);
    }
    f = solution;
    bool unilateral = false;
    for (uint32_t fl : flags) unilateral |= (fl & BCONSTRAINT_UNILATERAL) != 0;
    if (unilateral) {
      std::fill(values.begin(), values.end(), 0.0f);
      bSolveConstraints(A.data(), copy.data(), f.data(), values.data(), subMatrix.data(), subSolution.data(),
                        subRhs.data(), solution.data(), changes.data(), states.data(), marks.data(), scratch.data(),
                        scratch.data(), scratch.data(), n, flags.data());
    }
    bcDegenerateRowMarks = nullptr;
    a.assign(w, 0.0f);
    for (size_t i = 0; i < w; ++i) {
      a[i] = b[i];
      for (size_t j = 0; j < w; ++j) a[i] += A[i * w + j] * f[j];
    }
  }
};

struct ConstraintSolver : ::testing::Test {
  void SetUp() override { constraintEpsilon = 0.001f; }
  void TearDown() override { constraintEpsilon = 0.0f; }
};

TEST_F(ConstraintSolver, OneContactCarriesWhatStopsTheApproach) {
  System s{1, {4.0f}, {-2.0f}, {BCONSTRAINT_UNILATERAL}};
  s.solve();
  EXPECT_FLOAT_EQ(s.f[0], 0.5f);
  EXPECT_NEAR(s.a[0], 0.0f, 1e-6f);
}

TEST_F(ConstraintSolver, ARowThatWouldPullIsFreedAndTheOtherTakesTheLoad) {
  // The equality solution is (1, -1): the second contact would pull.
  System s{2, {2.0f, 1.0f, 1.0f, 2.0f}, {-1.0f, 1.0f}, {BCONSTRAINT_UNILATERAL, BCONSTRAINT_UNILATERAL}};
  s.solve();
  EXPECT_NEAR(s.f[0], 0.5f, 1e-5f);
  EXPECT_NEAR(s.f[1], 0.0f, 1e-5f);
  EXPECT_NEAR(s.a[0], 0.0f, 1e-5f);
  EXPECT_NEAR(s.a[1], 1.5f, 1e-5f);
}

TEST_F(ConstraintSolver, ADegeneratePivotGivesZeroAndIsLeftOut) {
  System s{2, {0.00005f, 0.0f, 0.0f, 2.0f}, {-1.0f, -1.0f}, {BCONSTRAINT_UNILATERAL, BCONSTRAINT_UNILATERAL}};
  s.solve();
  EXPECT_EQ(s.f[0], 0.0f);
  EXPECT_EQ(s.marks[0], BROWMARK_DEGENERATE);
  EXPECT_NEAR(s.f[1], 0.5f, 1e-6f);
}

TEST_F(ConstraintSolver, ADegeneratePivotOfTheClampedRowsMarksThatRow) {
  // Rows 1 and 2 are the same constraint, both carrying load; the equality solve was iterative, so nothing is
  // marked yet. Driving row 0 meets the dependence in the sub-system's second pivot: row 2 is marked, not row 1
  // (its place in the sub-system).
  const float A[9] = {1, 0.5f, 0.5f, 0.5f, 1, 1, 0.5f, 1, 1};
  const uint32_t flags[3] = {BCONSTRAINT_UNILATERAL, BCONSTRAINT_UNILATERAL, BCONSTRAINT_UNILATERAL};
  float f[3] = {0, 1, 1}, a[3] = {-1, 0, 0}, subMatrix[9], subSolution[3], subRhs[3], df[3], da[3], scratch[3],
        coefficients[3] = {};
  int32_t states[3], marks[3] = {};
  bSolveConstraints(const_cast<float*>(A), nullptr, f, a, subMatrix, subSolution, subRhs, df, da, states, marks,
                    coefficients, scratch, nullptr, 3, flags);
  EXPECT_EQ(marks[1], BROWMARK_ELIGIBLE);
  EXPECT_EQ(marks[2], BROWMARK_DEGENERATE);
  EXPECT_NEAR(f[0], 4.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(f[1], 1.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(f[2], 1.0f, 1e-5f);
  for (float v : a) EXPECT_NEAR(v, 0.0f, 1e-5f);
}

TEST_F(ConstraintSolver, EliminationAndItsReadOff) {
  // An identity is read off by copying.
  float identity[4] = {1, 0, 0, 1}, r[2] = {3, -4}, x[2];
  bcLCPSolve(identity, r, x, 2);
  EXPECT_EQ(x[0], 3.0f);
  EXPECT_EQ(x[1], -4.0f);
  // A full elimination leaves the identity and the solution.
  float A[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2}, rhs[3] = {1, 2, 3}, out[3];
  for (int k = 0; k < 3; ++k) bcGaussianEliminate(A, rhs, 3, k, 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(A[i], (i % 4 == 0) ? 1.0f : 0.0f) << i;
  bcLCPSolve(A, rhs, out, 3);
  const float want[3] = {2.0f / 9.0f, 1.0f / 9.0f, 13.0f / 9.0f};  // 4x+y=1, x+3y+z=2, y+2z=3
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], want[i], 1e-5f);
  // A column outside the matrix is nothing.
  float B[1] = {2}, rb[1] = {2};
  bcGaussianEliminate(B, rb, 1, 1, 1);
  EXPECT_EQ(B[0], 2.0f);
}

// The elimination takes four entries of a row to a step; every entry must come out as the one-at-a-time
// elimination below (a reference of this test) leaves it, bit for bit, for banded and full matrices of every
// width, so that the simulation's motion does not change. The read-off copies only a true identity.
TEST_F(ConstraintSolver, EliminationMatchesOneEntryAtATime) {
  auto reference = [](std::vector<float>& A, std::vector<float>& r, int n) {
    for (int c = 0; c < n; ++c) {
      float* row = &A[size_t(c * n)];
      const float p = row[c];
      const float s = std::fabs(p) > 0.0001f ? 1.0f / p : 0.0f;
      int last = n;
      while (last > c + 1 && row[last - 1] == 0.0f) --last;
      if (s != 1.0f) {
        for (int j = c + 1; j < last; ++j) row[j] *= s;
        r[size_t(c)] *= s;
        row[c] = 1.0f;
      }
      for (int i = 0; i < n; ++i) {
        float* other = &A[size_t(i * n)];
        const float f = other[c];
        if (i == c || f == 0.0f) continue;
        for (int j = c + 1; j < last; ++j) other[j] -= f * row[j];
        other[c] = 0.0f;
        r[size_t(i)] -= f * r[size_t(c)];
      }
    }
  };
  std::mt19937 random(23);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 1 + trial % 23, band = trial % 2 ? 1 + trial % 6 : n;
    std::vector<float> A(static_cast<size_t>(n * n)), r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      r[size_t(i)] = u(random);
      for (int j = 0; j < n; ++j)
        A[size_t(i * n + j)] = std::abs(i - j) > band ? 0.0f : i == j ? 3.0f + u(random) : u(random);
    }
    std::vector<float> B(A), rb(r);
    for (int k = 0; k < n; ++k) bcGaussianEliminate(A.data(), r.data(), n, k, 1);
    reference(B, rb, n);
    ASSERT_EQ(std::memcmp(A.data(), B.data(), A.size() * sizeof(float)), 0);
    ASSERT_EQ(std::memcmp(r.data(), rb.data(), r.size() * sizeof(float)), 0);
    // One entry off the identity anywhere, before, on or after the diagonal: no copy.
    std::vector<float> I(size_t(n * n), 0.0f), x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) I[size_t(i * n + i)] = 1.0f;
    const size_t off = size_t(trial * 7) % I.size();
    I[off] += 0.5f;
    std::vector<float> rhs(static_cast<size_t>(n), 2.0f);
    bcLCPSolve(I.data(), rhs.data(), x.data(), n);
    const size_t at = off / size_t(n);
    EXPECT_NE(x[at], 2.0f) << "entry " << off;
  }
}

// The pass's equality solve factors the symmetric matrix within each row's envelope; it must give what the
// elimination gives (to rounding), the same rows marked degenerate with variable 0, for chains of coupled
// blocks, bands, full matrices, empty rows and rows that repeat another.
TEST_F(ConstraintSolver, TheEnvelopeFactorSolvesAsTheEliminationDoes) {
  std::mt19937 random(31);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int trial = 0; trial < 240; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 1 + trial % 41;
    // J: each row touches a band of "bodies" (chain: neighbours), A = J J^T + a little on the diagonal.
    const int reach = trial % 3 == 0 ? n : 1 + trial % 4;
    const int bodies = n + 2;
    std::vector<float> J(static_cast<size_t>(n * bodies), 0.0f);
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < bodies; ++k)
        if (k >= i && k <= i + reach) J[size_t(i * bodies + k)] = u(random);
    const int repeated = trial % 5 == 1 && n > 2 ? n / 2 : -1;  // a row the same as the one before it
    const int empty = trial % 7 == 3 ? trial % n : -1;         // a row coupling to nothing
    if (repeated > 0)
      for (int k = 0; k < bodies; ++k) J[size_t(repeated * bodies + k)] = J[size_t((repeated - 1) * bodies + k)];
    if (empty >= 0)
      for (int k = 0; k < bodies; ++k) J[size_t(empty * bodies + k)] = 0.0f;
    std::vector<float> A(static_cast<size_t>(n * n), 0.0f), r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      r[size_t(i)] = u(random);
      for (int j = 0; j < n; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < bodies; ++k) sum += J[size_t(i * bodies + k)] * J[size_t(j * bodies + k)];
        A[size_t(i * n + j)] = sum;
      }
      if (i != repeated - 1 && i != repeated && i != empty) A[size_t(i * n + i)] += 0.5f;
    }
    std::vector<float> E(A), re(r), x(static_cast<size_t>(n)), F(static_cast<size_t>(n * n)), scratch(static_cast<size_t>(n)),
        y(static_cast<size_t>(n));
    std::vector<int32_t> marksE(static_cast<size_t>(n), 0), marksF(static_cast<size_t>(n), 0),
        envelopes(static_cast<size_t>(n));
    bcDegenerateRowMarks = marksE.data();
    for (int k = 0; k < n; ++k) bcGaussianEliminate(E.data(), re.data(), n, k, 1);
    bcLCPSolve(E.data(), re.data(), x.data(), n);
    bcDegenerateRowMarks = marksF.data();
    bcFactorEnvelope(A.data(), F.data(), envelopes.data(), scratch.data(), n);
    bcSolveEnvelope(F.data(), envelopes.data(), r.data(), y.data(), n);
    bcDegenerateRowMarks = nullptr;
    EXPECT_EQ(marksF, marksE);
    float scale = 1.0f;
    for (float v : x) scale = std::fmax(scale, std::fabs(v));
    for (int i = 0; i < n; ++i) {
      if (marksE[size_t(i)] == BROWMARK_DEGENERATE) {
        EXPECT_EQ(y[size_t(i)], 0.0f) << i;
      }
      EXPECT_NEAR(y[size_t(i)], x[size_t(i)], 2e-4f * scale) << i;
    }
    // (In a full matrix the earlier pivots may leave the repeat more rounding than the smallest pivot.)
    if (repeated > 0 && reach < n) {
      EXPECT_EQ(marksF[size_t(repeated)], BROWMARK_DEGENERATE);
    }
    if (empty >= 0) {
      EXPECT_EQ(marksF[size_t(empty)], BROWMARK_DEGENERATE);
    }
    // A chain's rows start within its reach of the diagonal.
    if (reach < n && empty < 0 && repeated < 0) {
      for (int i = 0; i < n; ++i) EXPECT_GE(envelopes[size_t(i)], i - reach) << i;
    }
  }
}

// The envelope factor as first written: every sum over a row's whole envelope.
void factorWholeEnvelopes(const float* A, float* F, int32_t* first, float* scaled, int n) {
  for (int i = 0; i < n; ++i) {
    const float* a = A + i * n;
    float* l = F + i * n;
    int fi = 0;
    while (fi < i && a[fi] == 0.0f) ++fi;
    first[i] = fi;
    for (int j = fi; j < i; ++j) {
      const float* lj = F + j * n;
      float sum = 0.0f;
      for (int k = first[j] > fi ? first[j] : fi; k < j; ++k) sum += scaled[k] * lj[k];
      scaled[j] = a[j] - sum;
      l[j] = scaled[j] * lj[j];
    }
    float sum = 0.0f;
    for (int k = fi; k < i; ++k) sum += scaled[k] * l[k];
    const float p = a[i] - sum;
    if (std::fabs(p) > bcSmallestPivot) {
      l[i] = 1.0f / p;
    } else {
      l[i] = 0.0f;
      if (bcDegenerateRowMarks) bcDegenerateRowMarks[i] = BROWMARK_DEGENERATE;
    }
  }
}

// The factor's sums skip the zero entries of a row's envelope; the factor must be the whole sums' bit for bit
// (signed zeros included): for joint chains whose last rows couple back to the first (two runs), for rows of
// scattered entries (more runs than the factor keeps apart), with degenerate and empty rows.
TEST_F(ConstraintSolver, TheEnvelopeFactorSkipsZerosWithoutChangingABit) {
  std::mt19937 random(77);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 2 + trial % 60;
    const int bodies = n + 1;
    std::vector<float> J(static_cast<size_t>(n * bodies), 0.0f);
    for (int i = 0; i < n; ++i) {
      J[size_t(i * bodies + i)] = u(random);
      if (random() % 4) J[size_t(i * bodies + i + 1)] = u(random);
      if (trial % 3 == 0 && i >= n - 3) J[size_t(i * bodies)] = u(random);  // back to the first rows
      if (trial % 3 == 2)
        for (int k = 0; k < bodies; ++k)
          if (random() % unsigned(n) == 0) J[size_t(i * bodies + k)] = u(random);  // scattered
      if (trial % 11 == 5 && i == n / 2)
        for (int k = 0; k < bodies; ++k) J[size_t(i * bodies + k)] = 0.0f;  // empty
      if (trial % 13 == 7 && i > 0 && i == n - 1)
        for (int k = 0; k < bodies; ++k) J[size_t(i * bodies + k)] = J[size_t((i - 1) * bodies + k)];
    }
    std::vector<float> A(static_cast<size_t>(n * n), 0.0f);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        float sum = 0.0f;
        bool touches = false;
        for (int k = 0; k < bodies; ++k) {
          const float a = J[size_t(i * bodies + k)], b = J[size_t(j * bodies + k)];
          if (a != 0.0f && b != 0.0f) touches = true, sum += a * b;
        }
        // Entries of rows that share nothing stay 0, as the set-up leaves them.
        A[size_t(i * n + j)] = touches ? sum : 0.0f;
      }
    if (trial % 3 == 1) {
      // Pairs of coupled rows between lone rows, and a last row coupled to the first of each pair: its
      // envelope holds a run a pair, more than the factor keeps apart; its entries at the lone rows are -0.
      std::fill(A.begin(), A.end(), 0.0f);
      const int last = n - 1;
      for (int i = 0; i < n; ++i) A[size_t(i * n + i)] = 1.5f + u(random);
      for (int m = 0; 3 * m + 1 < last; ++m) {
        const int p0 = 3 * m, p1 = 3 * m + 1;
        A[size_t(p0 * n + p1)] = A[size_t(p1 * n + p0)] = u(random);
        A[size_t(last * n + p0)] = A[size_t(p0 * n + last)] = u(random);
        if (3 * m + 2 < last) A[size_t(last * n + 3 * m + 2)] = A[size_t((3 * m + 2) * n + last)] = -0.0f;
      }
    }
    const size_t nn = size_t(n) * size_t(n), w = size_t(n);
    std::vector<float> F(nn, 7.0f), G(nn, 7.0f), scratchF(w), scratchG(w);
    std::vector<int32_t> firstF(w), firstG(w), marksF(w, 0), marksG(w, 0);
    bcDegenerateRowMarks = marksF.data();
    bcFactorEnvelope(A.data(), F.data(), firstF.data(), scratchF.data(), n);
    bcDegenerateRowMarks = marksG.data();
    factorWholeEnvelopes(A.data(), G.data(), firstG.data(), scratchG.data(), n);
    bcDegenerateRowMarks = nullptr;
    EXPECT_EQ(firstF, firstG);
    EXPECT_EQ(marksF, marksG);
    EXPECT_EQ(std::memcmp(F.data(), G.data(), nn * sizeof(float)), 0);
  }
}

TEST_F(ConstraintSolver, GaussSeidelSolvesADiagonalSystemAtOnceAndApproximatesACoupledOne) {
  System diagonal{3, {2, 0, 0, 0, 4, 0, 0, 0, 5}, {-2, 8, -10},
                  {BCONSTRAINT_EQUALITY, BCONSTRAINT_EQUALITY, BCONSTRAINT_EQUALITY}};
  diagonal.solve(true);
  EXPECT_FLOAT_EQ(diagonal.f[0], 1.0f);
  EXPECT_FLOAT_EQ(diagonal.f[1], -2.0f);
  EXPECT_FLOAT_EQ(diagonal.f[2], 2.0f);
  System coupled{2, {1.0f, 0.9f, 0.9f, 1.0f}, {-1.0f, -1.0f}, {BCONSTRAINT_EQUALITY, BCONSTRAINT_EQUALITY}};
  coupled.solve(true);
  const float exact = 1.0f / 1.9f;
  EXPECT_GT(std::fabs(coupled.f[0] - exact), 1e-3f);
  EXPECT_LT(std::fabs(coupled.f[0] - exact), 0.5f);
}

// Random well-posed problems against a search over every set of active contacts.
TEST_F(ConstraintSolver, RandomProblemsMeetTheirConditionsAndTheExactSolution) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 1 + trial % 5;
    std::vector<float> M(size_t(n * n));
    for (float& m : M) m = u(random);
    System s{n, std::vector<float>(size_t(n * n)), std::vector<float>(size_t(n)), std::vector<uint32_t>(size_t(n))};
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        float sum = i == j ? 0.5f : 0.0f;
        for (int k = 0; k < n; ++k) sum += M[size_t(i * n + k)] * M[size_t(j * n + k)];
        s.A[size_t(i * n + j)] = sum;
      }
    for (int i = 0; i < n; ++i) {
      s.b[size_t(i)] = u(random) * 2.0f;
      s.flags[size_t(i)] = (trial % 3 == 0 && i == 0) ? BCONSTRAINT_EQUALITY : BCONSTRAINT_UNILATERAL;
    }
    s.solve();
    for (int i = 0; i < n; ++i) {
      if (s.flags[size_t(i)] & BCONSTRAINT_EQUALITY) {
        EXPECT_NEAR(s.a[size_t(i)], 0.0f, 0.01f) << i;
      } else {
        EXPECT_GE(s.a[size_t(i)], -0.01f) << i;
        EXPECT_GE(s.f[size_t(i)], -0.01f) << i;
        EXPECT_LT(std::fabs(s.a[size_t(i)] * s.f[size_t(i)]), 0.01f) << i;
      }
    }
    // The exact answer: the active set whose solution is admissible (unique for a positive definite A).
    std::vector<double> best;
    for (int set = 0; set < (1 << n) && best.empty(); ++set) {
      bool ok = true;
      for (int i = 0; i < n; ++i)
        if ((s.flags[size_t(i)] & BCONSTRAINT_EQUALITY) && !(set & (1 << i))) ok = false;
      if (!ok) continue;
      std::vector<int> act;
      for (int i = 0; i < n; ++i)
        if (set & (1 << i)) act.push_back(i);
      const size_t m = act.size();
      std::vector<double> G(m * m), r(m), x(m);
      for (size_t p = 0; p < m; ++p) {
        for (size_t q = 0; q < m; ++q) G[p * m + q] = s.A[size_t(act[p] * n + act[q])];
        r[p] = -s.b[size_t(act[p])];
      }
      for (size_t c = 0; c < m; ++c) {  // plain elimination in double
        for (size_t p = 0; p < m; ++p) {
          if (p == c) continue;
          const double k = G[p * m + c] / G[c * m + c];
          for (size_t q = 0; q < m; ++q) G[p * m + q] -= k * G[c * m + q];
          r[p] -= k * r[c];
        }
      }
      for (size_t p = 0; p < m; ++p) x[p] = r[p] / G[p * m + p];
      std::vector<double> f(size_t(n), 0.0);
      for (size_t p = 0; p < m; ++p) f[size_t(act[p])] = x[p];
      for (int i = 0; i < n && ok; ++i) {
        double a = s.b[size_t(i)];
        for (int j = 0; j < n; ++j) a += s.A[size_t(i * n + j)] * f[size_t(j)];
        if (s.flags[size_t(i)] & BCONSTRAINT_UNILATERAL) ok = f[size_t(i)] >= -1e-9 && a >= -1e-6;
      }
      if (ok) best = f;
    }
    ASSERT_FALSE(best.empty());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(s.f[size_t(i)], best[size_t(i)], 0.01) << i;
  }
}

}  // namespace
