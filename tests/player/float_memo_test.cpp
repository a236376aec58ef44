// The player's memo of a pure sum: its result only for arguments equal bit for
// bit, whichever of them differs, and never before one is kept.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "game/player/FloatMemo.h"

namespace {
// The third float is plain zero, so that a key with minus zero in its place differs in the sign
// bit alone.
constexpr float kKey[5] = {0.25f, -1.5f, 0.0f, 3.0f, 1.0f};
constexpr float kResult[2] = {7.0f, -8.0f};

float withBits(uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(FloatMemoTest, NothingIsFoundBeforeAResultIsKept) {
  TFloatMemo<5, 2> memo;
  float out[2] = {};
  EXPECT_FALSE(memo.Find(kKey, out));
  memo.Keep(kKey, kResult);
  ASSERT_TRUE(memo.Find(kKey, out));
  EXPECT_EQ(out[0], 7.0f);
  EXPECT_EQ(out[1], -8.0f);
}

TEST(FloatMemoTest, AKeyDifferingInAnyOneFloatIsNotFound) {
  struct Case {
    int index;
    float value;
    const char* what;
  };
  // Each case changes one float and leaves the other four equal. Compared by value, 0.0 and -0.0
  // would count as the same key; their bits differ.
  const Case cases[] = {
      {0, std::nextafter(0.25f, 1.0f), "the first, by one unit"},
      {1, std::nextafter(-1.5f, -2.0f), "the second, by one unit"},
      {2, -0.0f, "zero against minus zero"},
      {3, std::numeric_limits<float>::quiet_NaN(), "a NaN"},
      {4, std::nextafter(1.0f, 0.0f), "the last, by one unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFloatMemo<5, 2> memo;
    memo.Keep(kKey, kResult);
    float key[5];
    for (int k = 0; k < 5; ++k) key[k] = kKey[k];
    key[c.index] = c.value;
    // Starts from values other than the kept 7 and -8, so a miss that wrote its result would show.
    float out[2] = {1.0f, 2.0f};
    EXPECT_FALSE(memo.Find(key, out));
    EXPECT_EQ(out[0], 1.0f) << "a miss leaves the result alone";
    EXPECT_EQ(out[1], 2.0f);
  }
}

// A NaN never equals itself by value, so only a comparison of bits can find this key again. The
// second NaN differs in its lowest bit and must miss.
TEST(FloatMemoTest, NaNsAreFoundOnlyWithTheSameBits) {
  const float nan = withBits(0x7FC00000u);
  const float other = withBits(0x7FC00001u);
  TFloatMemo<1, 1> memo;
  const float key[1] = {nan};
  const float result[1] = {4.0f};
  memo.Keep(key, result);
  float out = 0.0f;
  EXPECT_TRUE(memo.Find(key, &out));
  EXPECT_EQ(out, 4.0f);
  const float changed[1] = {other};
  EXPECT_FALSE(memo.Find(changed, &out));
}
}  // namespace
