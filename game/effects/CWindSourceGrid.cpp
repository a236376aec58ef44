#include "game/effects/CWindSourceGrid.h"

#include <cmath>

#include "game/effects/CWindManager.h"

namespace {
// The reach's half-width on the ground, with room for rounding: a point outside it is surely farther than the
// radius, whatever the float sums give.
float reachOf(float radiusSquared) { return std::sqrt(radiusSquared) * 1.001f + 1.0f; }
}  // namespace

void CWindSourceGrid::Build(const TWindSource* sources, int count) {
  if (count > kMostSources) count = kMostSources;
  builtCount = count;
  for (int k = 0; k < filledCount; ++k) bins[filled[k]] = Set{};
  filledCount = 0;
  everywhere = Set{};
  for (int i = 0; i < count; ++i) {
    const TWindSource& s = sources[i];
    // A source that can reach nothing is left out: its test would skip it.
    if (!(s.radiusSquared > 0.0f)) continue;
    const float r = reachOf(s.radiusSquared);
    const uint64_t bit = uint64_t(1) << (i & 63);
    const int w = i >> 6;
    int32_t x0, z0, x1, z1;
    if (!(r < kFarthest) || !cellOf(s.position[0] - r, s.position[2] - r, &x0, &z0) ||
        !cellOf(s.position[0] + r, s.position[2] + r, &x1, &z1) ||
        int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > kMostCells) {
      everywhere.word[w] |= bit;
      continue;
    }
    // Two cells of one source may share a bin: the set holds it once.
    for (int32_t cz = z0; cz <= z1; ++cz)
      for (int32_t cx = x0; cx <= x1; ++cx) {
        const int bin = binOf(cx, cz);
        bins[bin].word[w] |= bit;
        filled[filledCount++] = uint16_t(bin);
      }
  }
}
