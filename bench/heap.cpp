// A mixed allocate/free workload on the engine heap and, in the same run, on
// the host's malloc: a set of live blocks in which a pseudo-random slot is
// freed and refilled with a block of pseudo-random size each step. The same
// program is built three times: bench_heap beside glibc's malloc, and
// bench_heap_jemalloc and bench_heap_mimalloc linked to those allocators, whose
// malloc then stands in glibc's place (Debian's builds of both replace malloc
// in the whole program); TESS_HOST_MALLOC names the one in use.
#include "kernel/heap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kSlots = 1024;

struct Workload {
  std::vector<uint32_t> slot, size;
  Workload() {
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 65536; ++i) {
      slot.push_back(next() % kSlots);
      // Mostly small blocks, some medium, a few large (all below the 1 MB threshold).
      const uint32_t r = next();
      size.push_back((r >> 28) < 12 ? 16 + (r % 240) : (r >> 28) < 15 ? 256 + (r % 3840) : 4096 + (r % 60000));
    }
  }
};
const Workload& workload() {
  static const Workload w;
  return w;
}

// The framework's default heap of 20 MB (its start-up lines go to the log).
struct EngineHeap {
  EngineHeap() { bInitHeap(nullptr, 20480u * 1024u); }
};

void* engineAlloc(uint32_t n) { return bkHeapAlloc(n, "bench", 0, 0x2001); }
void engineFree(void* p) { bkHeapFree(p); }
void* hostAlloc(uint32_t n) { return std::malloc(n); }
void hostFree(void* p) { std::free(p); }

void run(benchmark::State& state, void* (*alloc)(uint32_t), void (*release)(void*)) {
  const Workload& w = workload();
  std::vector<void*> live(kSlots, nullptr);
  size_t step = 0;
  for (auto _ : state) {
    const size_t i = step++ & 65535;
    const uint32_t slot = w.slot[i];
    release(live[slot]);
    live[slot] = alloc(w.size[i]);
    benchmark::DoNotOptimize(live[slot]);
  }
  for (size_t slot = 0; slot < live.size(); ++slot) release(live[slot]);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_EngineHeap(benchmark::State& state) {
  static EngineHeap heap;
  run(state, engineAlloc, engineFree);
}

void BM_HostMalloc(benchmark::State& state) { run(state, hostAlloc, hostFree); }
}  // namespace

#ifndef TESS_HOST_MALLOC
#define TESS_HOST_MALLOC "glibc"
#endif

BENCHMARK(BM_EngineHeap);
BENCHMARK(BM_HostMalloc)->Name("BM_HostMalloc/" TESS_HOST_MALLOC);
