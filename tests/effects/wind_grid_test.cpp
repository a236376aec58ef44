// The wind's sources binned by ground cell: every sample is the sum a test of
// every source gives, bit for bit, over random fields of sources (small and
// wide reaches, none, endless, not finite) and points (on cell edges, far
// away, not finite), and a change of the sources is seen at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "game/effects/CWindManager.h"

namespace {

// Every source tested, in list order: what the wind gave before it was binned.
void everySource(const CWindManager& w, float* out, const float* position) {
  out[0] = w.windX;
  out[1] = 0.0f;
  out[2] = w.windZ;
  out[3] = 1.0f;
  for (int i = 0; i < w.sourceCount; ++i) {
    const TWindSource& src = w.sources[i];
    const float d[3] = {position[0] - src.position[0], position[1] - src.position[1], position[2] - src.position[2]};
    const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (!(d2 <= src.radiusSquared) || !(src.radiusSquared > 0.0f)) continue;
    const float f = (src.radiusSquared - d2) / src.radiusSquared;
    if (src.kind != WINDSOURCE_RADIAL) {
      for (int k = 0; k < 3; ++k) out[k] += src.vector[k] * f;
      continue;
    }
    const float length = std::sqrt(d2);
    if (!(length > 0.0f)) continue;
    const float scale = f * src.vector[0] / length;
    for (int k = 0; k < 3; ++k) out[k] += d[k] * scale;
  }
}

TEST(WindGrid, EverySampleIsTheSumOfEverySourceBitForBit) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-3000.0f, 3000.0f), reach(0.0f, 900.0f), unit(-1.0f, 1.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float oddRadii[] = {0.0f, -4.0f, nan, inf, 1.0e13f, 256.0f * 256.0f};
  const float oddPoints[][3] = {{0.0f, 0.0f, 0.0f},   {256.0f, 0.0f, -256.0f}, {-0.0f, 5.0f, 512.0f},
                                {nan, 0.0f, 0.0f},    {0.0f, 0.0f, inf},       {2.0e6f, 0.0f, 10.0f},
                                {1.0e6f, 0.0f, 0.0f}, {-1.0e6f, 1.0f, -1.0e6f}};
  CWindManager wind;
  wind.windX = 3.0f;
  wind.windZ = -2.0f;
  int compared = 0;
  for (int field = 0; field < 40; ++field) {
    wind.sourceCount = 0;
    const int count = field == 0 ? 0 : int(random() % (WIND_MAX_SOURCES + 10));
    for (int s = 0; s < count; ++s) {
      float at[3] = {place(random), place(random) * 0.1f, place(random)};
      // Now and then on a cell corner, or placed nowhere.
      if (random() % 10 == 0) at[0] = 256.0f * float(int(random() % 9) - 4), at[2] = 256.0f * float(int(random() % 9) - 4);
      if (random() % 40 == 0) at[random() % 3] = random() % 2 ? nan : inf;
      const float push[3] = {unit(random) * 200.0f, unit(random) * 50.0f, unit(random) * 200.0f};
      float r = reach(random);
      float radiusSquared = random() % 8 == 0 ? oddRadii[random() % 6] : r * r;
      wind.AddSource(at, push, radiusSquared, int32_t(random() % 3));
    }
    for (int p = 0; p < 400; ++p) {
      float at[3] = {place(random), place(random) * 0.1f, place(random)};
      if (p < 8) std::memcpy(at, oddPoints[p], sizeof at);
      // Points on cell edges and on source centres.
      if (p % 5 == 1) at[0] = 256.0f * float(int(random() % 17) - 8);
      if (p % 7 == 2 && wind.sourceCount > 0) std::memcpy(at, wind.sources[random() % wind.sourceCount].position, sizeof at);
      float got[4], want[4];
      wind.GetWindForPosition(got, at);
      everySource(wind, want, at);
      ASSERT_EQ(std::memcmp(got, want, sizeof got), 0)
          << "field " << field << " point " << p << " at (" << at[0] << ", " << at[1] << ", " << at[2] << "): ("
          << got[0] << ", " << got[1] << ", " << got[2] << ") against (" << want[0] << ", " << want[1] << ", "
          << want[2] << ")";
      ++compared;
    }
  }
  EXPECT_EQ(compared, 40 * 400);
}

TEST(WindGrid, ASourceAddedOrClearedIsSeenByTheNextSample) {
  CWindManager wind;
  wind.windX = wind.windZ = 0.0f;
  const float at[3] = {100.0f, 0.0f, 100.0f}, push[3] = {10.0f, 0.0f, 0.0f};
  float w[4];
  wind.GetWindForPosition(w, at);
  EXPECT_EQ(w[0], 0.0f);
  wind.AddSource(at, push, 50.0f * 50.0f, WINDSOURCE_DIRECTIONAL);
  wind.GetWindForPosition(w, at);
  EXPECT_EQ(w[0], 10.0f);
  // The list emptied and refilled to the same count with a source elsewhere.
  wind.sourceCount = 0;
  const float far[3] = {5000.0f, 0.0f, 5000.0f};
  wind.AddSource(far, push, 50.0f * 50.0f, WINDSOURCE_DIRECTIONAL);
  wind.GetWindForPosition(w, at);
  EXPECT_EQ(w[0], 0.0f);
  wind.sourceCount = 0;
  wind.GetWindForPosition(w, far);
  EXPECT_EQ(w[0], 0.0f);
}

}  // namespace
