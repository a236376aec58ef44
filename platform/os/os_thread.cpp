#include "platform/os/os_thread.h"

#include "platform/os/os_time.h"

#include <chrono>

namespace {
thread_local OSThread* currentThread = nullptr;
thread_local uint64_t yieldCount = 0;
std::atomic<void (*)()> yieldHook{nullptr};
OSThread mainThreadRecord;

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

BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction function, void* argument, void*, uint32_t, int priority,
                    uint16_t attributes) {
  if (!thread || !function || thread->host.joinable()) return 0;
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
  std::lock_guard<std::mutex> guard(mutex->lock);
  mutex->owner = std::thread::id();
  mutex->count = 0;
}

void OSLockMutex(OSMutex* mutex) {
  const auto me = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> guard(mutex->lock);
    if (mutex->count == 0 || mutex->owner == me) {
      mutex->owner = me;
      ++mutex->count;
      return;
    }
  }
  // The section outlives the guard: the interrupt lock is never taken while
  // the mutex's own lock is held.
  BlockingSection unblock;
  std::unique_lock<std::mutex> guard(mutex->lock);
  mutex->released.wait(guard, [mutex] { return mutex->count == 0; });
  mutex->owner = me;
  mutex->count = 1;
}

void OSUnlockMutex(OSMutex* mutex) {
  std::unique_lock<std::mutex> guard(mutex->lock);
  if (mutex->count == 0 || mutex->owner != std::this_thread::get_id()) return;
  // Notified under the lock: a waiter may free the mutex as soon as it has it.
  if (--mutex->count == 0) {
    mutex->owner = std::thread::id();
    mutex->released.notify_one();
  }
}

BOOL OSTryLockMutex(OSMutex* mutex) {
  const auto me = std::this_thread::get_id();
  std::lock_guard<std::mutex> guard(mutex->lock);
  if (mutex->count > 0 && mutex->owner != me) return 0;
  mutex->owner = me;
  ++mutex->count;
  return 1;
}

void OSInitCond(OSCond*) {}

void OSWaitCond(OSCond* cond, OSMutex* mutex) {
  const auto me = std::this_thread::get_id();
  BlockingSection unblock;
  std::unique_lock<std::mutex> guard(mutex->lock);
  if (mutex->count == 0 || mutex->owner != me) return;
  const int depth = mutex->count;
  mutex->count = 0;
  mutex->owner = std::thread::id();
  mutex->released.notify_one();
  cond->signal.wait(guard);
  mutex->released.wait(guard, [mutex] { return mutex->count == 0; });
  mutex->owner = me;
  mutex->count = depth;
}

void OSSignalCond(OSCond* cond) { cond->signal.notify_all(); }

void OSInitSemaphore(OSSemaphore* sem, int count) {
  std::lock_guard<std::mutex> guard(sem->lock);
  sem->count = count;
}

int OSWaitSemaphore(OSSemaphore* sem) {
  {
    std::lock_guard<std::mutex> guard(sem->lock);
    if (sem->count > 0) return sem->count--;
  }
  BlockingSection unblock;
  std::unique_lock<std::mutex> guard(sem->lock);
  sem->changed.wait(guard, [sem] { return sem->count > 0; });
  return sem->count--;
}

int OSTryWaitSemaphore(OSSemaphore* sem) {
  std::lock_guard<std::mutex> guard(sem->lock);
  const int before = sem->count;
  if (sem->count > 0) --sem->count;
  return before;
}

int OSSignalSemaphore(OSSemaphore* sem) {
  // Notified under the lock: the waiter may free the semaphore once it returns.
  std::lock_guard<std::mutex> guard(sem->lock);
  const int before = sem->count++;
  sem->changed.notify_one();
  return before;
}

int OSGetSemaphoreCount(OSSemaphore* sem) {
  std::lock_guard<std::mutex> guard(sem->lock);
  return sem->count;
}
