// The background loader in a repeatable run (the fake clock): a load ends in
// the very update that wakes the worker for it, however fast the worker's and
// the disc's threads happen to be, so a chain of loads (each queued by the
// completion of the one before, as a stream's blocks are) keeps its pace.
#include "kernel/bkgload.h"
#include "platform/os/os_thread.h"
#include "platform/os/os_time.h"
#include "tests/kernel/package_test_util.h"

namespace {
using namespace packagetest;

constexpr int kLoads = 12;
int updates = 0;
std::vector<int> doneAt;
uint8_t* buffer = nullptr;

void queueNext() {
  ASSERT_EQ(bQueueBackgroundLoad(BKGCHANNEL_AUDIO1, buffer, nullptr, "chain.bin", "chain", 0, 0, 4096, 1, "Chain",
                                 BKGLOAD_CALLER_DESTINATION),
            1);
}

void onChain(char*, char*, void* data, void*) {
  EXPECT_EQ(static_cast<_TBBkgLoadEventData*>(data)->code, BKGLOAD_OK);
  doneAt.push_back(updates);
  if (int(doneAt.size()) < kLoads) queueNext();
}

struct RepeatableLoads : DiscFixture {
  void SetUp() override {
    DiscFixture::SetUp();
    hostClockUseFake(true, 0);
    doneAt.clear();
    updates = 0;
    buffer = static_cast<uint8_t*>(bkMalloc(4096, 0x2001));
    bKernelInitBkgLoad();
    ASSERT_TRUE(bKernelBkgLoadRunning());
    bkCreateEvent("Chain");
    bkTrapEventCallback("Chain", onChain, nullptr);
  }
  void TearDown() override {
    bKernelShutdownBkgLoad();
    bkHeapFree(buffer);
    hostClockUseFake(false);
    DiscFixture::TearDown();
  }
};

TEST_F(RepeatableLoads, EachLoadOfAChainEndsInTheUpdateThatWakesTheWorker) {
  writeDiscFile("chain.bin", std::vector<uint8_t>(4096, 0x3C));
  queueNext();
  // No waiting between the updates: only the updates themselves may settle the threads, and they wait to
  // be woken by the worker and the disc rather than yielding until they are done.
  const uint64_t yields = hostThreadYieldCount();
  for (updates = 0; updates < 2 * kLoads && int(doneAt.size()) < kLoads; ++updates) bUpdateBkgLoad();
  EXPECT_EQ(hostThreadYieldCount(), yields);
  std::vector<int> expected;
  for (int i = 0; i < kLoads; ++i) expected.push_back(i);
  EXPECT_EQ(doneAt, expected);
  EXPECT_EQ(buffer[4095], 0x3C);
}

}  // namespace
