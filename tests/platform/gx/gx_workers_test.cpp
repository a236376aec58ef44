// The rasteriser's workers: every item of shared work is done exactly once and
// before the call returns, however late the helpers start.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/gx/gx_workers.h"

namespace {

struct Work {
  std::atomic<int> next{0};
  std::vector<int> done = std::vector<int>(64, 0);
};

void takeItems(int, void* context) {
  Work& w = *static_cast<Work*>(context);
  for (;;) {
    const int k = w.next.fetch_add(1, std::memory_order_relaxed);
    if (k >= static_cast<int>(w.done.size())) return;
    // Long enough that helpers are still inside an item when the caller takes the last one.
    volatile uint32_t x = static_cast<uint32_t>(k);
    for (int i = 0; i < 20000; ++i) x = x * 1664525u + 1013904223u;
    ++w.done[static_cast<size_t>(k)];
  }
}

TEST(GxWorkers, EveryItemIsDoneOnceBeforeTheCallReturns) {
  for (int threads : {2, 5, 16}) {
    for (int round = 0; round < 100; ++round) {
      Work w;
      gxh::runParallel(threads, takeItems, &w);
      for (size_t k = 0; k < w.done.size(); ++k) ASSERT_EQ(w.done[k], 1) << threads << " threads, item " << k;
    }
  }
}

}  // namespace
