// The gradient noise: the tables that generator state 1 gives (a permutation,
// unit gradients, the draws taken), the lattice zeros, the period, the cell
// below -4096, the improved noise's y = 0 shortcut, inputs too large for an
// int, and a table of pinned values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/feClient.h"
#include "game/effects/CNoiseGenerator.h"
#include "kernel/random.h"

namespace {

// Checks the noise tables and functions against independent calculations made in the test. The
// fixture fills the shared static tables from generator state 1 before each test, so expected
// values can be worked out from a known sequence of draws. This step and drawOf replay that
// sequence without touching bHoldRand, and generalNoise3 evaluates the three-dimensional formula
// in full from the same permutation. A test that changes the tables or the init hook relies on the
// next SetUp for the tables but must put the hook back itself.
unsigned step(unsigned x) { return x * 214013u + 2531011u; }
// A draw is bits 16 to 30 of the state, so it runs from 0 to 32767. State 1 steps to 2745024,
// whose draw is 41.
int drawOf(unsigned x) { return int((x >> 16) & 0x7fffu); }

class NoiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The state must be set before Init, which draws from it. Any other state would give other
    // tables and break the pinned values.
    bHoldRand = 1;
    CNoiseGenerator::Init();
  }
};

// The general improved-noise formula, without the y = 0 shortcut.
float generalNoise3(float px, float py, float pz) {
  const int* p = CNoiseGenerator::p;
  // The curve runs from 0 at 0 to 1 at 1 and is flat at both ends, so neighbouring cells join
  // smoothly. Its value at 0.5 is 0.5.
  auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
  auto lerp = [](float t, float a, float b) { return a + t * (b - a); };
  // The low four bits pick two of the three coordinates, and bits 0 and 1 flip their signs. Hash
  // 12 gives x + y, and hash 15 gives -y - z.
  auto grad = [](int hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 || h == 12 || h == 13 ? x : y;
    const float v = h < 4 || h == 12 || h == 13 ? y : z;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
  };
  // Flooring before the mask keeps negative input in the right cell: -2.25 floors to -3, which the
  // mask turns into 253, with a fraction of 0.75.
  const int X = int(std::floor(px)) & 255, Y = int(std::floor(py)) & 255, Z = int(std::floor(pz)) & 255;
  const float x = px - std::floor(px), y = py - std::floor(py), z = pz - std::floor(pz);
  const float u = fade(x), v = fade(y), w = fade(z);
  // The sums are not masked again. An entry of up to 255 plus a cell of up to 255 plus 1 reaches
  // 511, which the repeated part of the table covers.
  const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z, B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
  return lerp(w,
              lerp(v, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z)),
                   lerp(u, grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z))),
              lerp(v, lerp(u, grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1)),
                   lerp(u, grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1))));
}

TEST_F(NoiseTest, StateOneGivesAPermutationAndUnitGradientsFromItsDraws) {
  // 256 values in range with no repeat must be a full permutation.
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) {
    const int v = CNoiseGenerator::p[i];
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 256);
    EXPECT_FALSE(seen[v]) << v << " twice";
    seen[v] = true;
  }
  for (int i = 0; i < NOISE_TABLE; ++i) {
    const float* a = CNoiseGenerator::g2[i];
    const float* b = CNoiseGenerator::g3[i];
    EXPECT_NEAR(std::sqrt(a[0] * a[0] + a[1] * a[1]), 1.0f, 1e-6f) << i;
    EXPECT_NEAR(std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]), 1.0f, 1e-6f) << i;
    EXPECT_GE(CNoiseGenerator::g1[i], -1.0f);
    // The bound is open at the top because the largest remainder, 511, gives 255/256.
    EXPECT_LT(CNoiseGenerator::g1[i], 1.0f);
  }
  // The tables repeat past 256 so that a lookup of the next cell needs no wrap. The last two
  // entries, 512 and 513, match 256 and 257, which are themselves copies of 0 and 1.
  for (int i = 0; i < 258; ++i) {
    EXPECT_EQ(CNoiseGenerator::p[256 + i], CNoiseGenerator::p[i]);
    EXPECT_EQ(CNoiseGenerator::g1[256 + i], CNoiseGenerator::g1[i]);
    EXPECT_EQ(CNoiseGenerator::g3[256 + i][2], CNoiseGenerator::g3[i][2]);
  }
  // Six draws per entry in order g1, g2, g3, then the shuffle's 255, and nothing more.
  unsigned x = 1;
  int draws[1536 + 255];
  for (int& d : draws) d = drawOf(x = step(x));
  // Equal states show that Init took just these 1791 draws, since one more or one fewer would
  // leave another state.
  EXPECT_EQ(bHoldRand, x);
  for (int i : {0, 1, 128, 255}) {
    // Entry i starts at draw 6i: one draw for g1, two for g2 and three for g3. The first draw, 41,
    // gives (41 - 256) / 256 = -0.83984375.
    EXPECT_EQ(CNoiseGenerator::g1[i], float(draws[6 * i] % 512 - 256) / 256.0f) << i;
    const float gx = float(draws[6 * i + 3] % 512 - 256) / 256.0f;
    const float gy = float(draws[6 * i + 4] % 512 - 256) / 256.0f;
    const float gz = float(draws[6 * i + 5] % 512 - 256) / 256.0f;
    EXPECT_NEAR(CNoiseGenerator::g3[i][0], gx / std::sqrt(gx * gx + gy * gy + gz * gz), 1e-6f) << i;
  }
  int perm[256];
  for (int i = 0; i < 256; ++i) perm[i] = i;
  // The swap partner is taken from all 256 slots, not just from those up to i. Narrowing that
  // range would give a different permutation from the same draws.
  for (int i = 255, k = 1536; i > 0; --i, ++k) std::swap(perm[i], perm[draws[k] % 256]);
  EXPECT_TRUE(std::equal(perm, perm + 256, CNoiseGenerator::p));
}

TEST_F(NoiseTest, TheClientsFirstHookFillsTheTablesFromStateOneAndPutsTheStateBack) {
  int32_t expected[NOISE_TABLE];
  std::copy(CNoiseGenerator::p, CNoiseGenerator::p + NOISE_TABLE, expected);
  // Clearing the permutation makes sure that the match below comes from the hook and not from
  // SetUp's tables.
  std::fill(CNoiseGenerator::p, CNoiseGenerator::p + NOISE_TABLE, 0);
  void (*saved)() = gInitNoiseTables;
  gInitNoiseTables = CNoiseGenerator::Init;
  // State 77 differs from the 1 that the tables need, so the test sees both that the hook fills
  // them from state 1 and that the caller's state returns.
  bHoldRand = 77;
  feClientInit(nullptr, nullptr, nullptr);
  gInitNoiseTables = saved;
  EXPECT_EQ(bHoldRand, 77u) << "later draws start where they would have";
  EXPECT_TRUE(std::equal(expected, expected + NOISE_TABLE, CNoiseGenerator::p));
}

TEST_F(NoiseTest, ZeroAtTheLatticeAndPeriodic256) {
  // At a whole number the fraction and the blend weight are both 0, leaving a gradient times 0.
  // The list includes negative cells, the wrap at 255 and 256, and the -4096 boundary.
  for (int n : {-300, -4096, -1, 0, 1, 7, 255, 256, 1000}) {
    const float q = float(n);
    EXPECT_EQ(CNoiseGenerator::Noise1(q), 0.0f) << n;
    const float v2[2] = {q, float(n / 2)};
    EXPECT_EQ(CNoiseGenerator::Noise2(v2), 0.0f) << n;
    const float v3[3] = {q, float(n / 3), 5.0f};
    EXPECT_EQ(CNoiseGenerator::Noise3(v3), 0.0f) << n;
  }
  for (float x : {0.3f, 12.75f, -40.125f}) {
    // The tolerance is wider here because adding 256 costs a float low bits: near 256 its steps
    // are about 0.00003, so 0.3 does not keep its exact fraction.
    EXPECT_NEAR(CNoiseGenerator::Noise1(x), CNoiseGenerator::Noise1(x + 256.0f), 1e-4f) << x;
    const float a[2] = {x, 3.5f}, b[2] = {x + 256.0f, 3.5f - 256.0f};
    EXPECT_NEAR(CNoiseGenerator::Noise2(a), CNoiseGenerator::Noise2(b), 1e-4f) << x;
  }
}

TEST_F(NoiseTest, BelowMinus4096TheCellTruncatesTowardZero) {
  // -4096.25 + 4096 = -0.25: cell 0 by truncation, fraction -0.25, so u = -0.25 g1[p[0]], v = -1.25 g1[p[1]].
  const float r0 = -0.25f, r1 = -1.25f;
  const float u = r0 * CNoiseGenerator::g1[CNoiseGenerator::p[0]];
  const float v = r1 * CNoiseGenerator::g1[CNoiseGenerator::p[1]];
  // The fraction is negative here, so the weight is 0.0625 * 3.5 = 0.21875. Flooring would instead
  // pick the cell below, with a fraction of 0.75, and give another result.
  const float s = r0 * r0 * (3.0f - 2.0f * r0);
  EXPECT_FLOAT_EQ(CNoiseGenerator::Noise1(-8192.25f + 4096.0f), u + s * (v - u));
}

TEST_F(NoiseTest, TheImprovedNoiseShortcutAtYZeroEqualsTheGeneralFormula) {
  for (float x : {0.1f, 3.7f, -2.25f, 100.5f})
    for (float z : {0.45f, -7.8f, 31.0f}) {
      const float v[3] = {x, 0.0f, z};
      EXPECT_NEAR(CNoiseGenerator::Noise3(v), generalNoise3(x, 0.0f, z), 1e-6f) << x << " " << z;
      // A y of 0.3 takes the path without the shortcut, so the reference formula is itself
      // compared with the full noise.
      const float off[3] = {x, 0.3f, z};
      EXPECT_NEAR(CNoiseGenerator::Noise3(off), generalNoise3(x, 0.3f, z), 1e-6f);
    }
}

TEST_F(NoiseTest, InputsBeyondAnIntOrNotANumberStayFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 3.0e9 is already past the largest int, 2147483647, and C++ leaves the conversion of such a
  // float undefined. Infinities and NaN have no cell either, yet the result must still be finite.
  for (float q : {3.0e9f, -3.0e9f, 1.0e30f, inf, -inf, nan}) {
    EXPECT_TRUE(std::isfinite(CNoiseGenerator::Noise1(q))) << q;
    const float v2[2] = {q, q};
    EXPECT_TRUE(std::isfinite(CNoiseGenerator::Noise2(v2))) << q;
    const float v3[3] = {q, q, q};
    EXPECT_TRUE(std::isfinite(CNoiseGenerator::Noise3(v3))) << q;
  }
}

TEST_F(NoiseTest, NoisyValuesScaleAndOffsetEachForm) {
  CNoisyValue n;
  n.base = 2.0f;
  n.amplitude = 3.0f;
  n.frequency = 0.5f;
  // The frequency scales the input first, 1.5 * 0.5 = 0.75. The noise is then raised by 1 before
  // the amplitude applies, so a noise of 0 gives 2 + 3 = 5, not the base.
  EXPECT_FLOAT_EQ(n.Value(1.5f), 2.0f + 3.0f * (1.0f + CNoiseGenerator::Noise1(0.75f)));
  const float two[2] = {1.5f, 2.5f}, twoScaled[2] = {0.75f, 1.25f};
  // The array and the separate-argument forms must agree to the last bit, hence the exact
  // comparison.
  EXPECT_EQ(n.Value2(two), n.Value2(1.5f, 2.5f));
  EXPECT_FLOAT_EQ(n.Value2(two), 2.0f + 3.0f * (1.0f + CNoiseGenerator::Noise2(twoScaled)));
  const float three[3] = {1.5f, 2.5f, 3.5f};
  EXPECT_EQ(n.Value3(three), n.Value3(1.5f, 2.5f, 3.5f));
}

TEST_F(NoiseTest, PinnedValuesOfTheOneDimensionalNoise) {
  struct Row {
    float x, value;
  };
  // At 0.5 the weight is 0.5, so the value is a quarter of the difference between two g1
  // gradients: -31/256 / 4 = -0.0302734375. The -5000.2 row lies below -4096 and so also pins the
  // truncating cell.
  const Row rows[] = {
      {0.5f, -0.0302734375f}, {1.25f, -0.12689209f}, {2.75f, -0.0807495117f}, {-0.5f, 0.27734375f}, {10.1f, -0.0148836505f},
      {33.3f, -0.023095727f}, {-77.7f, -0.0638493076f}, {128.9f, -0.0192748904f}, {1000.6f, 0.352317065f}, {-5000.2f, 0.234175995f},
  };
  for (const Row& r : rows) EXPECT_NEAR(CNoiseGenerator::Noise1(r.x), r.value, 1e-6f) << r.x;
}

}  // namespace
