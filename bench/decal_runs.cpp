// Decal vertex runs: the same seeded churn of allocations (5 to 20 vertices)
// and frees on a 4,096-vertex system, through the decal system's run-length
// free table and through a plain first-fit scan of one free flag per vertex.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeDecalSystem.h"

namespace {
constexpr int kVertices = 4096;
constexpr int kLive = 300;  // decals kept before each free

/// The churn: a run length to allocate, then which live run to free, drawn from one generator.
struct Churn {
  uint32_t x = 2026u;
  uint32_t next() { return x = x * 1664525u + 1013904223u; }
  int length() { return 5 + int((next() >> 8) % 16); }
  size_t pick(size_t live) { return size_t((next() >> 8) % live); }
};

/// One free flag per vertex, searched from the start each time.
struct FirstFit {
  std::vector<int> length = std::vector<int>(kVertices, 0);  // at a run's first vertex: its length; else 0
  std::vector<uint8_t> used = std::vector<uint8_t>(kVertices, 0);
  int allocate(int n) {
    int run = 0;
    for (int i = 0; i < kVertices; ++i) {
      run = used[size_t(i)] ? 0 : run + 1;
      if (run == n) {
        const int first = i - n + 1;
        for (int k = first; k <= i; ++k) used[size_t(k)] = 1;
        length[size_t(first)] = n;
        return first;
      }
    }
    return -1;
  }
  void free(int first) {
    for (int k = 0; k < length[size_t(first)]; ++k) used[size_t(first + k)] = 0;
  }
};

template <class Allocate, class Free>
void churn(benchmark::State& state, Allocate allocate, Free free) {
  Churn c;
  std::vector<int> live;
  for (auto _ : state) {
    while (int(live.size()) < kLive) {
      const int first = allocate(c.length());
      if (first < 0) break;
      live.push_back(first);
    }
    const size_t at = c.pick(live.size());
    free(live[at]);
    live[at] = live.back();
    live.pop_back();
  }
}

void BM_DecalRunTable(benchmark::State& state) {
  bkInitCRCTable();
  auto* d = bkNew(0x100D) CFWorldNodeDecalSystem();
  TFDecalSystemLimits limits{kVertices, kVertices, 0, 5, 5, 0};
  d->systemFlags = 0;
  d->InitialiseFromStructure(&limits);
  churn(
      state, [&](int n) { return d->AllocateVertices(uint8_t(n)); }, [&](int first) { d->FreeVertices(first, 0); });
  delete d;
}
BENCHMARK(BM_DecalRunTable);

void BM_FirstFitPerVertex(benchmark::State& state) {
  FirstFit f;
  churn(
      state, [&](int n) { return f.allocate(n); }, [&](int first) { f.free(first); });
}
BENCHMARK(BM_FirstFitPerVertex);

}  // namespace
