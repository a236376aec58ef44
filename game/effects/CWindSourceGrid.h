// The frame's local wind sources binned by the ground cells their reach
// covers, so that a wind sample tests only the sources that can reach it.
// Each bin keeps its sources in list order, and a sample adds them in that
// order, so its sum is the one a test of every source would give.
#pragma once
#include <cmath>
#include <cstdint>

struct TWindSource;

class CWindSourceGrid {
 public:
  static constexpr int kBins = 1024;
  static constexpr float kCellSize = 256.0f;
  /// A source whose reach spans more cells than this is tested by every sample.
  static constexpr int kMostCells = 16;
  static constexpr int kMostSources = 100;

  /// Bins sources [0, count).
  void Build(const TWindSource* sources, int count);
  /// Calls visit(index) for every source that may reach the point, in ascending index order; every source when
  /// the point is not finite.
  template <typename Visit>
  void ForEachNear(const float* position, int count, Visit visit) const;

  int32_t builtCount = -1;  // the source count binned; -1 before the first build

 private:
  // Cells far from the origin lose the precision to bin by; a point or source out there is tested as everywhere.
  static constexpr float kFarthest = 1.0e6f;
  static bool cellOf(float x, float z, int32_t* cx, int32_t* cz) {
    if (!(std::fabs(x) < kFarthest) || !(std::fabs(z) < kFarthest)) return false;
    *cx = floorOf(x / kCellSize);
    *cz = floorOf(z / kCellSize);
    return true;
  }
  // std::floor for a value well inside the int range, whose truncation is exact as a float: one less when
  // truncation moved it up.
  static int32_t floorOf(float v) {
    const int32_t t = int32_t(v);
    return t - int32_t(float(t) > v);
  }
  static int binOf(int32_t cx, int32_t cz) {
    return int((uint32_t(cx) * 0x9E3779B1u ^ uint32_t(cz) * 0x85EBCA77u) >> 22) & (kBins - 1);
  }
  uint16_t start[kBins + 1] = {};
  uint8_t entries[kMostSources * kMostCells] = {};
  uint8_t everywhere[kMostSources] = {};
  int32_t everywhereCount = 0;
};

template <typename Visit>
void CWindSourceGrid::ForEachNear(const float* position, int count, Visit visit) const {
  int32_t cx, cz;
  if (!cellOf(position[0], position[2], &cx, &cz)) {
    for (int i = 0; i < count; ++i) visit(i);
    return;
  }
  const int bin = binOf(cx, cz);
  int a = start[bin], b = 0;
  const int aEnd = start[bin + 1], bEnd = everywhereCount;
  if (bEnd == 0) {
    for (; a < aEnd; ++a) visit(int(entries[a]));
    return;
  }
  // Two ascending lists merged; a source is in at most one of them.
  while (a < aEnd || b < bEnd) {
    if (b >= bEnd || (a < aEnd && entries[a] < everywhere[b]))
      visit(int(entries[a++]));
    else
      visit(int(everywhere[b++]));
  }
}
