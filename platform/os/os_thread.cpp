#include "platform/os/os_thread.h"

#include "platform/os/os_time.h"

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace {
using os_detail::release;
using os_detail::self;
using os_detail::tryAcquire;

thread_local OSThread* currentThread = nullptr;
thread_local uint64_t yieldCount = 0;
std::atomic<void (*)()> yieldHook{nullptr};
OSThread mainThreadRecord;

uint32_t* futexWord(std::atomic<uint32_t>* word) { return reinterpret_cast<uint32_t*>(word); }
// Sleeps while the word holds expected, at most for timeout when one is given
// (it may also wake for no reason).
void futexWait(std::atomic<uint32_t>* word, uint32_t expected, const timespec* timeout = nullptr) {
  syscall(SYS_futex, futexWord(word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}
// Waking by address only: harmless if the mutex was freed meanwhile.
void futexWake(std::atomic<uint32_t>* word, int count) {
  syscall(SYS_futex, futexWord(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// An unlock frees the word with a plain store and then reads the waiter
// count, which a processor may do in the other order. So a waiter, once
// counted, makes every other thread of the process pass a full memory barrier
// (membarrier): each unlock before that barrier has freed the word where the
// waiter sees it, and each one after it sees the waiter and wakes it.
bool processBarriers() {
  static const bool registered = syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  return registered;
}

// Takes the mutex's word after a failed first try: a short spin (the holder
// is usually about to let go), then sleeps as a counted waiter. Without the
// process-wide barrier a wake-up may be missed, so each sleep is then short.
void acquireContended(OSMutex* mutex) {
  for (int spin = 0; spin < 100; ++spin) {
    cpuRelax();
    if (mutex->state.load(std::memory_order_relaxed) == 0 && tryAcquire(mutex)) return;
  }
  std::atomic<uint32_t>& waiters = os_detail::waitersOf(mutex);
  waiters.fetch_add(1, std::memory_order_seq_cst);
  static constexpr timespec kShortSleep{0, 1000000};
  const bool barrier = processBarriers();
  if (barrier) syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
  while (!tryAcquire(mutex)) futexWait(&mutex->state, 1, barrier ? nullptr : &kShortSleep);
  waiters.fetch_sub(1, std::memory_order_relaxed);
}

struct BlockingSection {
  bool held = !OSInterruptsEnabled();
  BlockingSection() {
    if (held) OSEnableInterrupts();
  }
  ~BlockingSection() {
    if (held) OSDisableInterrupts();
  }
};

// A detached thread's record may be reused as soon as its function is done,
// so only a joinable thread writes its result back.
void runThread(OSThread* thread, OSThreadStartFunction function, void* argument, bool detached) {
  currentThread = thread;
  void* result = function(argument);
  if (detached) return;
  thread->result = result;
  thread->state = OS_THREAD_STATE_MORIBUND;
}
}  // namespace

namespace {
std::atomic<int> failingCreates{0};
}  // namespace

void hostThreadFailCreates(int count) { failingCreates = count; }

BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction function, void* argument, void*, uint32_t, int priority,
                    uint16_t attributes) {
  if (!thread || !function || thread->host.joinable()) return 0;
  for (int left = failingCreates; left > 0;)
    if (failingCreates.compare_exchange_weak(left, left - 1)) return 0;
  thread->function = function;
  thread->argument = argument;
  thread->result = nullptr;
  thread->priority = priority;
  thread->attributes = attributes;
  thread->state = OS_THREAD_STATE_READY;
  return 1;
}

int OSResumeThread(OSThread* thread) {
  if (!thread || thread->state != OS_THREAD_STATE_READY || thread->host.joinable()) return 0;
  thread->state = OS_THREAD_STATE_RUNNING;
  const bool detached = thread->attributes & OS_THREAD_ATTR_DETACH;
  thread->host = std::thread(runThread, thread, thread->function, thread->argument, detached);
  if (detached) thread->host.detach();
  return 1;
}

void OSDetachThread(OSThread* thread) {
  if (!thread) return;
  thread->attributes |= OS_THREAD_ATTR_DETACH;
  if (thread->host.joinable()) thread->host.detach();
}

BOOL OSJoinThread(OSThread* thread, void** val) {
  if (!thread || !thread->host.joinable() || thread->host.get_id() == std::this_thread::get_id()) return 0;
  {
    BlockingSection unblock;
    thread->host.join();
  }
  if (val) *val = thread->result;
  return 1;
}

BOOL OSIsThreadTerminated(OSThread* thread) {
  return thread->state == OS_THREAD_STATE_MORIBUND || thread->state == OS_THREAD_STATE_INACTIVE;
}

OSThread* OSGetCurrentThread() { return currentThread ? currentThread : &mainThreadRecord; }

uint64_t hostThreadYieldCount() { return yieldCount; }

void hostThreadSetYieldHook(void (*hook)()) { yieldHook = hook; }

void OSYieldThread() {
  BlockingSection unblock;
  ++yieldCount;
  if (void (*hook)() = yieldHook.load()) hook();
  std::this_thread::yield();
}

void OSSleepTicks(int64_t ticks) {
  BlockingSection unblock;
  if (hostClockIsFake()) {
    hostClockAdvance(ticks);
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(OSTicksToMicroseconds(ticks)));
}

void OSInitMutex(OSMutex* mutex) {
  mutex->state.store(0, std::memory_order_relaxed);
  mutex->owner.store(0, std::memory_order_relaxed);
  mutex->count = 0;
}

namespace os_detail {
thread_local constinit char threadToken;
std::atomic<uint32_t> waiting[kWaiterSlots];

void lockContended(OSMutex* mutex) {
  BlockingSection unblock;
  acquireContended(mutex);
}

void wakeWaiter(OSMutex* mutex) { futexWake(&mutex->state, 1); }
}  // namespace os_detail

BOOL OSTryLockMutex(OSMutex* mutex) {
  const uintptr_t me = self();
  if (mutex->owner.load(std::memory_order_relaxed) == me) {
    ++mutex->count;
    return 1;
  }
  if (!tryAcquire(mutex)) return 0;
  mutex->owner.store(me, std::memory_order_relaxed);
  mutex->count = 1;
  return 1;
}

void OSInitCond(OSCond* cond) { cond->sequence.store(0, std::memory_order_relaxed); }

// The sequence is read before the mutex is let go, so a signal given after
// that (under the mutex or not) is never missed.
void OSWaitCond(OSCond* cond, OSMutex* mutex) {
  const uintptr_t me = self();
  BlockingSection unblock;
  if (mutex->owner.load(std::memory_order_relaxed) != me) return;
  const int depth = mutex->count;
  const uint32_t seen = cond->sequence.load(std::memory_order_relaxed);
  mutex->count = 0;
  release(mutex);
  futexWait(&cond->sequence, seen);
  if (!tryAcquire(mutex)) acquireContended(mutex);
  mutex->owner.store(me, std::memory_order_relaxed);
  mutex->count = depth;
}

void OSSignalCond(OSCond* cond) {
  cond->sequence.fetch_add(1, std::memory_order_release);
  futexWake(&cond->sequence, INT32_MAX);
}

namespace {
// One count taken if there is one; its value before in before.
bool takeCount(OSSemaphore* sem, int* before) {
  uint32_t count = sem->count.load(std::memory_order_relaxed);
  while (count > 0) {
    if (sem->count.compare_exchange_weak(count, count - 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      *before = int(count);
      return true;
    }
  }
  return false;
}

// Sleeps while the count is 0, at most for timeout when one is given (it may also wake for no reason).
// A signal adds to the count and then reads the waiters, a waiter counts itself and then reads the
// count (in the kernel): one of the two sees the other.
void sleepOnCount(OSSemaphore* sem, const timespec* timeout) {
  std::atomic<uint32_t>& waiters = os_detail::waitersOf(sem);
  waiters.fetch_add(1, std::memory_order_seq_cst);
  futexWait(&sem->count, 0, timeout);
  waiters.fetch_sub(1, std::memory_order_relaxed);
}
}  // namespace

void OSInitSemaphore(OSSemaphore* sem, int count) {
  sem->count.store(count > 0 ? uint32_t(count) : 0, std::memory_order_release);
}

int OSWaitSemaphore(OSSemaphore* sem) {
  int before;
  if (takeCount(sem, &before)) return before;
  BlockingSection unblock;
  while (!takeCount(sem, &before)) sleepOnCount(sem, nullptr);
  return before;
}

int hostThreadWaitSemaphoreFor(OSSemaphore* sem, int64_t ticks) {
  int before;
  if (takeCount(sem, &before)) return before;
  BlockingSection unblock;
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(OSTicksToMicroseconds(ticks));
  while (!takeCount(sem, &before)) {
    const int64_t left =
        std::chrono::duration_cast<std::chrono::nanoseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return 0;
    const timespec timeout{time_t(left / 1000000000), long(left % 1000000000)};
    sleepOnCount(sem, &timeout);
  }
  return before;
}

int OSTryWaitSemaphore(OSSemaphore* sem) {
  int before;
  return takeCount(sem, &before) ? before : 0;
}

int OSSignalSemaphore(OSSemaphore* sem) {
  // Nothing of the semaphore is read after the add: the waiter that takes the count may free it.
  std::atomic<uint32_t>& waiters = os_detail::waitersOf(sem);
  const uint32_t before = sem->count.fetch_add(1, std::memory_order_seq_cst);
  if (waiters.load(std::memory_order_seq_cst)) futexWake(&sem->count, 1);
  return int(before);
}

int OSGetSemaphoreCount(OSSemaphore* sem) { return int(sem->count.load(std::memory_order_acquire)); }
