// OS threads, mutexes, condition variables and semaphores on std::thread.
//
// A thread that blocks in one of these with interrupts disabled (see
// os_system.h) lets interrupt-level callbacks run meanwhile, as the console's
// scheduler would, and disables them again before it returns.
#pragma once
#include "platform/os/os_system.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

typedef void* (*OSThreadStartFunction)(void*);

enum OSThreadState { OS_THREAD_STATE_INACTIVE = 0, OS_THREAD_STATE_READY = 1, OS_THREAD_STATE_RUNNING = 2, OS_THREAD_STATE_MORIBUND = 8 };
constexpr uint16_t OS_THREAD_ATTR_DETACH = 0x0001;

struct OSThread {
  std::thread host;
  OSThreadStartFunction function = nullptr;
  void* argument = nullptr;
  void* result = nullptr;
  int priority = 16;
  uint16_t attributes = 0;
  std::atomic<int> state{OS_THREAD_STATE_INACTIVE};
};

// A futex word: an uncontended lock is one atomic operation, an unlock a
// store and a read, and only a thread that has to wait enters the kernel.
struct OSMutex {
  std::atomic<uint32_t> state{0};   // 0 free, 1 held
  std::atomic<uintptr_t> owner{0};  // the holding thread's token; 0 when free
  int count = 0;                    // lock depth, touched only by the holder
};

struct OSCond {
  std::atomic<uint32_t> sequence{0};  // bumped by every signal; waiters sleep on it
};

// A futex word as the count: taking a count is one atomic operation, giving one an add and a read of the
// waiter count (kept outside, as the mutexes' are, since a waiter may free the semaphore once it returns).
struct OSSemaphore {
  std::atomic<uint32_t> count{0};
};

/// Sets the thread up suspended; stack and stack size are the console's and unused here. 1 on success.
BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction function, void* argument, void* stackTop,
                    uint32_t stackSize, int priority, uint16_t attributes);
/// Starts a thread made by OSCreateThread; returns the previous suspend count (1).
int OSResumeThread(OSThread* thread);
/// Lets the thread's record be reused once it ends, without a join.
void OSDetachThread(OSThread* thread);
/// Waits for the thread to end; stores its result when val is not NULL. 1 on success.
BOOL OSJoinThread(OSThread* thread, void** val);
/// 1 once a joinable thread's function has returned, or when it never started.
BOOL OSIsThreadTerminated(OSThread* thread);
/// The calling thread's record (a record of its own for the main thread).
OSThread* OSGetCurrentThread();
/// Gives the processor to another ready thread.
void OSYieldThread();
/// Host: yields made by the calling thread so far (for tests).
uint64_t hostThreadYieldCount();
/// Host: a function every yield calls first (tests move the fake clock with it); NULL for none.
void hostThreadSetYieldHook(void (*hook)());
/// Host: the next count calls of OSCreateThread fail (tests of a thread that cannot be had); 0 ends it.
void hostThreadFailCreates(int count);
/// Sleeps for the given ticks; with the fake clock on, advances it instead.
void OSSleepTicks(int64_t ticks);

// The mutexes' uncontended paths are inline, as the heap and everything else
// takes them all the time; waiting and waking are out of line.
namespace os_detail {
// Its address identifies the calling thread to the mutexes.
extern thread_local constinit char threadToken;
inline uintptr_t self() { return reinterpret_cast<uintptr_t>(&threadToken); }
inline bool tryAcquire(OSMutex* mutex) {
  uint32_t expected = 0;
  return mutex->state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
}
// Takes the word after a failed first try, letting interrupt-level work run meanwhile.
void lockContended(OSMutex* mutex);
void wakeWaiter(OSMutex* mutex);
// Threads waiting for a mutex (or a semaphore), counted in a slot chosen by its
// address. The counts live outside the mutexes: once its word is free a mutex
// may be freed by its next holder, so the unlock reads nothing of it after
// that (two mutexes sharing a slot only cost a needless wake-up).
constexpr int kWaiterSlots = 64;
extern std::atomic<uint32_t> waiting[kWaiterSlots];
inline std::atomic<uint32_t>& waitersOf(const void* object) {
  return waiting[(reinterpret_cast<uintptr_t>(object) >> 4) % kWaiterSlots];
}
// An unlock frees the word with a plain store and then reads the waiter
// count (see os_thread.cpp for why no wake-up is missed).
inline void release(OSMutex* mutex) {
  std::atomic<uint32_t>& waiters = waitersOf(mutex);
  mutex->owner.store(0, std::memory_order_relaxed);
  mutex->state.store(0, std::memory_order_release);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (waiters.load(std::memory_order_relaxed)) wakeWaiter(mutex);
}
}  // namespace os_detail

void OSInitMutex(OSMutex* mutex);
/// Locks; recursive for the owning thread.
inline void OSLockMutex(OSMutex* mutex) {
  const uintptr_t me = os_detail::self();
  if (mutex->owner.load(std::memory_order_relaxed) == me) {
    ++mutex->count;
    return;
  }
  if (!os_detail::tryAcquire(mutex)) os_detail::lockContended(mutex);
  mutex->owner.store(me, std::memory_order_relaxed);
  mutex->count = 1;
}
inline void OSUnlockMutex(OSMutex* mutex) {
  if (mutex->owner.load(std::memory_order_relaxed) != os_detail::self()) return;
  if (--mutex->count == 0) os_detail::release(mutex);
}
/// Locks without waiting; 1 when locked (or already owned by the caller).
BOOL OSTryLockMutex(OSMutex* mutex);

void OSInitCond(OSCond* cond);
/// Releases the mutex (whatever its lock count), waits for a signal, then takes it back as before.
void OSWaitCond(OSCond* cond, OSMutex* mutex);
/// Wakes every thread waiting on the condition.
void OSSignalCond(OSCond* cond);

void OSInitSemaphore(OSSemaphore* sem, int count);
/// Waits until the count is above 0 and lowers it; returns the count before the call.
int OSWaitSemaphore(OSSemaphore* sem);
/// Lowers the count only when it is above 0; returns the count before the call.
int OSTryWaitSemaphore(OSSemaphore* sem);
/// Host: as OSWaitSemaphore, but back after ticks without a count (a wait that must also look at other
/// things now and then); the count before the call when it took one, else 0.
int hostThreadWaitSemaphoreFor(OSSemaphore* sem, int64_t ticks);
/// Raises the count; returns the count before the call.
int OSSignalSemaphore(OSSemaphore* sem);
int OSGetSemaphoreCount(OSSemaphore* sem);
