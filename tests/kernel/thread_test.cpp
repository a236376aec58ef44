#include "kernel/thread.h"
#include "platform/os/os_time.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {
// Holds a mutex on its own thread until told to let go.
struct Holder {
  OSMutex* mutex;
  OSSemaphore locked, release, done;
  OSThread thread;
  explicit Holder(OSMutex* m) : mutex(m) {
    bkSemaphoreCreate(&locked, "locked");
    bkSemaphoreCreate(&release, "release");
    bkSemaphoreCreate(&done, "done");
    bkCreateThread(&thread, run, this, 0, 16, nullptr, 0, nullptr);
    bkSemaphoreWait(&locked);
  }
  ~Holder() {
    bkSemaphoreSignal(&release);
    bkSemaphoreWait(&done);
  }
  static void* run(void* self) {
    auto* h = static_cast<Holder*>(self);
    bkWaitMutex(h->mutex);
    bkSemaphoreSignal(&h->locked);
    bkSemaphoreWait(&h->release);
    bkReleaseMutex(h->mutex);
    bkSemaphoreSignal(&h->done);
    return nullptr;
  }
};

TEST(KernelMutex, DeleteReportsMutexHeldElsewhere) {
  OSMutex mutex;
  bkCreateMutex(&mutex);
  {
    Holder holder(&mutex);
    EXPECT_EQ(LogOf([&] { EXPECT_EQ(bkDeleteMutex(&mutex), 0); }),
              "bkDeleteMutex: Mutex not deleted since it is still in used\n");
  }
  EXPECT_EQ(LogOf([&] { EXPECT_EQ(bkDeleteMutex(&mutex), 1); }), "");
}

TEST(KernelMutex, LockingSkippedWithInterruptsDisabled) {
  OSMutex mutex;
  bkCreateMutex(&mutex);
  Holder holder(&mutex);
  const BOOL level = OSDisableInterrupts();
  EXPECT_EQ(level, 1);
  EXPECT_FALSE(OSInterruptsEnabled());
  // Held by the other thread: with interrupts enabled this would block.
  EXPECT_EQ(bkWaitMutex(&mutex), 1);
  EXPECT_EQ(bkReleaseMutex(&mutex), 1);
  EXPECT_EQ(OSDisableInterrupts(), 0);
  OSRestoreInterrupts(0);
  EXPECT_EQ(OSRestoreInterrupts(level), 0);
  EXPECT_TRUE(OSInterruptsEnabled());
}

TEST(KernelMutex, RecursiveForItsOwner) {
  OSMutex mutex;
  bkCreateMutex(&mutex);
  bkWaitMutex(&mutex);
  bkWaitMutex(&mutex);
  bkReleaseMutex(&mutex);
  {
    // Still held once: another thread cannot take it.
    std::atomic<int> got{-1};
    OSThread t;
    OSCreateThread(&t, [](void* m) -> void* { return reinterpret_cast<void*>(intptr_t(OSTryLockMutex(static_cast<OSMutex*>(m)))); }, &mutex, nullptr, 0, 16, 0);
    OSResumeThread(&t);
    void* result = nullptr;
    ASSERT_EQ(OSJoinThread(&t, &result), 1);
    got = int(reinterpret_cast<intptr_t>(result));
    EXPECT_EQ(got, 0);
  }
  bkReleaseMutex(&mutex);
  EXPECT_EQ(bkDeleteMutex(&mutex), 1);
}

// Two threads that each disable interrupts around a read-modify-write never
// interleave: disabling interrupts excludes the other host threads.
TEST(Interrupts, DisablingExcludesOtherThreads) {
  static int counter;
  counter = 0;
  auto body = [](void*) -> void* {
    for (int i = 0; i < 2000; ++i) {
      BOOL level = OSDisableInterrupts();
      int v = counter;
      std::this_thread::yield();
      counter = v + 1;
      OSRestoreInterrupts(level);
    }
    return nullptr;
  };
  OSThread a, b;
  OSCreateThread(&a, body, nullptr, nullptr, 0, 16, 0);
  OSCreateThread(&b, body, nullptr, nullptr, 0, 16, 0);
  OSResumeThread(&a);
  OSResumeThread(&b);
  OSJoinThread(&a, nullptr);
  OSJoinThread(&b, nullptr);
  EXPECT_EQ(counter, 4000);
}

// A thread that waits with interrupts disabled lets interrupt-level work run
// meanwhile (else the signal below could never come).
TEST(Interrupts, WaitingWithInterruptsDisabledLetsHandlersRun) {
  static OSSemaphore sem;
  bkSemaphoreCreate(&sem, "irq");
  OSThread t;
  bkCreateThread(&t, [](void*) -> void* {
    hostOsRunAtInterruptLevel([](void*) { bkSemaphoreSignal(&sem); }, nullptr);
    return nullptr;
  }, nullptr, 0, 16, nullptr, 0, nullptr);
  const BOOL level = OSDisableInterrupts();
  bkSemaphoreWait(&sem);
  EXPECT_FALSE(OSInterruptsEnabled());
  OSRestoreInterrupts(level);
}

TEST(KernelSemaphore, SignalWakesWaiter) {
  static OSSemaphore sem;
  static std::atomic<int> stage;
  stage = 0;
  EXPECT_EQ(bkSemaphoreCreate(&sem, "test"), 1);
  EXPECT_EQ(OSGetSemaphoreCount(&sem), 0);
  OSThread t;
  ASSERT_EQ(bkCreateThread(&t, [](void*) -> void* {
    bkSemaphoreWait(&sem);
    stage = 1;
    return nullptr;
  }, nullptr, 0, 16, nullptr, 0, nullptr), &t);
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(bkSemaphoreSignal(&sem), 1);
  while (stage == 0) OSYieldThread();
  EXPECT_EQ(OSTryWaitSemaphore(&sem), 0);
  EXPECT_EQ(bkSemaphoreDelete(&sem), 1);
}

TEST(OSCondition, WaitReleasesAndRetakesTheMutex) {
  static OSMutex mutex;
  static OSCond cond;
  static bool ready;
  ready = false;
  OSInitMutex(&mutex);
  OSInitCond(&cond);
  OSLockMutex(&mutex);
  OSLockMutex(&mutex);  // held twice: the wait releases both levels
  OSThread t;
  OSCreateThread(&t, [](void*) -> void* {
    OSLockMutex(&mutex);
    ready = true;
    OSSignalCond(&cond);
    OSUnlockMutex(&mutex);
    return nullptr;
  }, nullptr, nullptr, 0, 16, 0);
  OSResumeThread(&t);
  while (!ready) OSWaitCond(&cond, &mutex);
  OSUnlockMutex(&mutex);
  EXPECT_EQ(OSTryLockMutex(&mutex), 1);  // still ours
  OSUnlockMutex(&mutex);
  OSUnlockMutex(&mutex);
  OSJoinThread(&t, nullptr);
  EXPECT_TRUE(OSIsThreadTerminated(&t));
}

// Threads that take the mutex in turns, some holding it across a yield so
// that others go to sleep on it: no increment is lost and no sleeper is left
// behind (a missed wake-up hangs the test).
TEST(OSMutexContention, EveryHolderInTurn) {
  static OSMutex mutex;
  static int counter;
  constexpr int kThreads = 4, kRounds = 20000;
  counter = 0;
  OSInitMutex(&mutex);
  OSThread threads[kThreads];
  for (OSThread& t : threads) {
    OSCreateThread(&t, [](void*) -> void* {
      for (int i = 0; i < kRounds; ++i) {
        OSLockMutex(&mutex);
        const int seen = counter;
        if (i % 64 == 0) OSYieldThread();
        counter = seen + 1;
        OSUnlockMutex(&mutex);
      }
      return nullptr;
    }, nullptr, nullptr, 0, 16, 0);
    OSResumeThread(&t);
  }
  for (OSThread& t : threads) OSJoinThread(&t, nullptr);
  EXPECT_EQ(counter, kThreads * kRounds);
}

// Counts given by two threads, each taken by the waiter in turn: a lost wake-up hangs the test, a lost or
// doubled count leaves the end count other than 0.
TEST(OSSemaphores, EveryCountGivenIsTakenOnce) {
  static OSSemaphore sem;
  constexpr int kThreads = 2, kCounts = 20000;
  OSInitSemaphore(&sem, 0);
  OSThread threads[kThreads];
  for (OSThread& t : threads) {
    OSCreateThread(&t, [](void*) -> void* {
      for (int i = 0; i < kCounts; ++i) {
        OSSignalSemaphore(&sem);
        if (i % 64 == 0) OSYieldThread();
      }
      return nullptr;
    }, nullptr, nullptr, 0, 16, 0);
    OSResumeThread(&t);
  }
  for (int i = 0; i < kThreads * kCounts; ++i) EXPECT_GE(OSWaitSemaphore(&sem), 1);
  for (OSThread& t : threads) OSJoinThread(&t, nullptr);
  EXPECT_EQ(OSGetSemaphoreCount(&sem), 0);
  EXPECT_EQ(OSTryWaitSemaphore(&sem), 0);
}

// A wait with a bound takes a count there is or one given meanwhile, and gives up on none.
TEST(OSSemaphores, BoundedWaitTakesACountOrGivesUp) {
  static OSSemaphore sem;
  OSInitSemaphore(&sem, 2);
  EXPECT_EQ(hostThreadWaitSemaphoreFor(&sem, OSMicrosecondsToTicks(100)), 2);
  EXPECT_EQ(hostThreadWaitSemaphoreFor(&sem, OSMicrosecondsToTicks(100)), 1);
  EXPECT_EQ(hostThreadWaitSemaphoreFor(&sem, OSMicrosecondsToTicks(100)), 0);
  EXPECT_EQ(OSGetSemaphoreCount(&sem), 0);
  OSThread t;
  OSCreateThread(&t, [](void*) -> void* {
    OSSignalSemaphore(&sem);
    return nullptr;
  }, nullptr, nullptr, 0, 16, 0);
  OSResumeThread(&t);
  EXPECT_EQ(hostThreadWaitSemaphoreFor(&sem, OSMillisecondsToTicks(60000)), 1);
  OSJoinThread(&t, nullptr);
  EXPECT_EQ(OSGetSemaphoreCount(&sem), 0);
}

TEST(KernelCache, LockedCacheTransferCopies) {
  char scratch[16] = "locked cache";
  char out[16] = {};
  bkSRAMReadToCachedMemory(out, scratch, sizeof scratch);
  bkSRAMWait();
  EXPECT_EQ(std::string(out), "locked cache");
}
}  // namespace
