#include "game/effects/CWindSourceGrid.h"

#include <cmath>

#include "game/effects/CWindManager.h"

namespace {
// The reach's half-width on the ground, with room for rounding: a point outside it is surely farther than the
// radius, whatever the float sums give.
float reachOf(float radiusSquared) { return std::sqrt(radiusSquared) * 1.001f + 1.0f; }
}  // namespace

void CWindSourceGrid::Build(const TWindSource* sources, int count) {
  typedef float F4 __attribute__((vector_size(16)));
  typedef int32_t I4 __attribute__((vector_size(16)));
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
    // Both extremes' x and z on four lanes, each lane as cellOf works it out.
    const F4 at = {s.position[0], s.position[2], s.position[0], s.position[2]};
    const F4 reach = {r, r, r, r};
    const F4 ends = __builtin_shufflevector(at - reach, at + reach, 0, 1, 6, 7);
    const I4 near = (ends < kFarthest) & (-ends < kFarthest);
    const I4 cell = __builtin_convertvector(ends * (1.0f / kCellSize) + kCellBias, I4);
    const int32_t x0 = cell[0], z0 = cell[1], x1 = cell[2], z1 = cell[3];
    if (!(r < kFarthest) || !(near[0] & near[1] & near[2] & near[3]) ||
        int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > kMostCells) {
      everywhere.word[w] |= bit;
      continue;
    }
    // Most reaches span at most two cells each way: their four bins at once (a set holds a source once, and a bin
    // emptied twice stays empty).
    if (x1 - x0 <= 1 && z1 - z0 <= 1) {
      const int b[4] = {binOf(x0, z0), binOf(x1, z0), binOf(x0, z1), binOf(x1, z1)};
      for (int k = 0; k < 4; ++k) {
        bins[b[k]].word[w] |= bit;
        filled[filledCount + k] = uint16_t(b[k]);
      }
      filledCount += 4;
      continue;
    }
    for (int32_t cz = z0; cz <= z1; ++cz)
      for (int32_t cx = x0; cx <= x1; ++cx) {
        const int bin = binOf(cx, cz);
        bins[bin].word[w] |= bit;
        filled[filledCount++] = uint16_t(bin);
      }
  }
}
