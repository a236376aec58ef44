// The frame's local wind sources binned by the ground cells their reach
// covers, so that a wind sample tests only the sources that can reach it.
// Each bin is a set of source numbers, walked lowest first, so a sample adds
// its sources in list order and its sum is the one a test of every source
// would give.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

struct TWindSource;

class CWindSourceGrid {
 public:
  static constexpr int kBins = 1024;
  static constexpr float kCellSize = 256.0f;
  /// A source whose reach spans more cells than this is tested by every sample.
  static constexpr int kMostCells = 16;
  static constexpr int kMostSources = 128;

  /// Bins sources [0, count).
  void Build(const TWindSource* sources, int count);
  /// Calls visit(index) for every source that may reach the point, in ascending index order; every source when
  /// the point is not finite.
  template <typename Visit>
  void ForEachNear(const float* position, int count, Visit visit) const {
    ForEachInBin(BinOf(position), count, visit);
  }
  /// The bin a point samples, or -1 for a point too far out or not finite; it depends on the point alone, so a
  /// still sampler may keep it.
  static int32_t BinOf(const float* position) {
    int32_t cx, cz;
    return cellOf(position[0], position[2], &cx, &cz) ? binOf(cx, cz) : -1;
  }
  /// ForEachNear for a point whose BinOf is bin.
  template <typename Visit>
  void ForEachInBin(int32_t bin, int count, Visit visit) const;

  int32_t builtCount = -1;  // the source count binned; -1 before the first build

 private:
  struct Set {
    uint64_t word[2];
  };
  // Cells far from the origin lose the precision to bin by; a point or source out there is tested as everywhere.
  static constexpr float kFarthest = 1.0e6f;
  // Moves every cell number below kFarthest above zero, where truncation is the floor.
  static constexpr float kCellBias = 4096.0f;
  // A cell number never falls as x grows (each step rounds the same way), which is all the bins need: a point
  // between a source's two extremes lies in a cell between theirs.
  static bool cellOf(float x, float z, int32_t* cx, int32_t* cz) {
    if (!(std::fabs(x) < kFarthest) || !(std::fabs(z) < kFarthest)) return false;
    *cx = int32_t(x * (1.0f / kCellSize) + kCellBias);
    *cz = int32_t(z * (1.0f / kCellSize) + kCellBias);
    return true;
  }
  // The ground tiled by 32 x 32 cells, 8,192 units a side: near cells never share a bin, and the bin is two masks
  // and a shift from the cell.
  static int binOf(int32_t cx, int32_t cz) { return int((uint32_t(cx) & 31u) | (uint32_t(cz) & 31u) << 5); }
  static_assert(kBins == 32 * 32);
  Set bins[kBins] = {};
  Set everywhere = {};
  // The bins the last build filled, emptied by the next: a frame's sources touch few of them.
  uint16_t filled[kMostSources * kMostCells] = {};
  int32_t filledCount = 0;
};

template <typename Visit>
void CWindSourceGrid::ForEachInBin(int32_t bin, int count, Visit visit) const {
  if (bin < 0) {
    for (int i = 0; i < count; ++i) visit(i);
    return;
  }
  const Set& near = bins[bin & (kBins - 1)];
  const uint64_t high = near.word[1] | everywhere.word[1];
  for (uint64_t left = near.word[0] | everywhere.word[0]; left; left &= left - 1) visit(std::countr_zero(left));
  for (uint64_t left = high; left; left &= left - 1) visit(64 + std::countr_zero(left));
}
