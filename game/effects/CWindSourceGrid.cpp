#include "game/effects/CWindSourceGrid.h"

#include <cmath>
#include <cstring>

#include "game/effects/CWindManager.h"

namespace {
// The reach's half-width on the ground, with room for rounding: a point outside it is surely farther than the
// radius, whatever the float sums give.
float reachOf(float radiusSquared) { return std::sqrt(radiusSquared) * 1.001f + 1.0f; }
}  // namespace

void CWindSourceGrid::Build(const TWindSource* sources, int count) {
  if (count > kMostSources) count = kMostSources;
  builtCount = count;
  everywhereCount = 0;
  // Each source's bins, each once (two cells of one source may share a bin), counted into `start` as they are found.
  uint16_t bins[kMostSources][kMostCells];
  uint8_t binCount[kMostSources];
  std::memset(start, 0, sizeof start);
  for (int i = 0; i < count; ++i) {
    const TWindSource& s = sources[i];
    binCount[i] = 0;
    // A source that can reach nothing is left out: its test would skip it.
    if (!(s.radiusSquared > 0.0f)) continue;
    const float r = reachOf(s.radiusSquared);
    int32_t x0, z0, x1, z1;
    if (!(r < kFarthest) || !cellOf(s.position[0] - r, s.position[2] - r, &x0, &z0) ||
        !cellOf(s.position[0] + r, s.position[2] + r, &x1, &z1) ||
        int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > kMostCells) {
      everywhere[everywhereCount++] = uint8_t(i);
      continue;
    }
    uint16_t* listed = bins[i];
    int n = 0;
    for (int32_t cz = z0; cz <= z1; ++cz)
      for (int32_t cx = x0; cx <= x1; ++cx) {
        const uint16_t bin = uint16_t(binOf(cx, cz));
        bool again = false;
        for (int k = 0; k < n; ++k) again = again || listed[k] == bin;
        if (again) continue;
        listed[n++] = bin;
        ++start[bin];
      }
    binCount[i] = uint8_t(n);
  }
  // Each bin's end; filled back to front from the last source, so that every bin lists its sources ascending and
  // its start is left at its first.
  for (int b = 1; b < kBins; ++b) start[b] = uint16_t(start[b] + start[b - 1]);
  start[kBins] = start[kBins - 1];
  for (int i = count; i-- > 0;)
    for (int k = binCount[i]; k-- > 0;) entries[--start[bins[i][k]]] = uint8_t(i);
}
