#include "game/effects/CWindSourceGrid.h"

#include <cmath>

#include "game/effects/CWindManager.h"

namespace {
// Cells far from the origin lose the precision to bin by; a point or source out there is tested as everywhere.
constexpr float kFarthest = 1.0e6f;

// The reach's half-width on the ground, with room for rounding: a point outside it is surely farther than the
// radius, whatever the float sums give.
float reachOf(float radiusSquared) { return std::sqrt(radiusSquared) * 1.001f + 1.0f; }
}  // namespace

bool CWindSourceGrid::cellOf(float x, float z, int32_t* cx, int32_t* cz) {
  if (!(std::fabs(x) < kFarthest) || !(std::fabs(z) < kFarthest)) return false;
  *cx = int32_t(std::floor(x / kCellSize));
  *cz = int32_t(std::floor(z / kCellSize));
  return true;
}

namespace {
struct Span {
  int32_t x0, x1, z0, z1;  // empty (x1 < x0) for a source left out of the bins
};

// Each bin the span's cells fall in, once: two cells of one source may share a bin.
template <typename Visit>
void forEachBin(const Span& span, int (*binOf)(int32_t, int32_t), Visit visit) {
  int seen[CWindSourceGrid::kMostCells];
  int listed = 0;
  for (int32_t cz = span.z0; cz <= span.z1; ++cz)
    for (int32_t cx = span.x0; cx <= span.x1; ++cx) {
      const int bin = binOf(cx, cz);
      bool again = false;
      for (int k = 0; k < listed; ++k) again = again || seen[k] == bin;
      if (again) continue;
      seen[listed++] = bin;
      visit(bin);
    }
}
}  // namespace

void CWindSourceGrid::Build(const TWindSource* sources, int count) {
  if (count > kMostSources) count = kMostSources;
  builtCount = count;
  everywhereCount = 0;
  Span spans[kMostSources];
  uint16_t counts[kBins] = {};
  for (int i = 0; i < count; ++i) {
    const TWindSource& s = sources[i];
    spans[i] = {0, -1, 0, -1};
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
    spans[i] = {x0, x1, z0, z1};
    forEachBin(spans[i], binOf, [&](int bin) { ++counts[bin]; });
  }
  start[0] = 0;
  for (int b = 0; b < kBins; ++b) start[b + 1] = uint16_t(start[b] + counts[b]);
  uint16_t fill[kBins];
  for (int b = 0; b < kBins; ++b) fill[b] = start[b];
  // Filled in index order, so every bin lists its sources ascending.
  for (int i = 0; i < count; ++i) forEachBin(spans[i], binOf, [&](int bin) { entries[fill[bin]++] = uint8_t(i); });
}
