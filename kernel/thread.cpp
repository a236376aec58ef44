/*
 * Passes thread, mutex and semaphore calls on to the OS layer and reduces the cache and
 * locked-cache operations to plain memory copies or nothing. Since each transfer finishes inside
 * its call, bkSRAMWait() has nothing to wait for.
 */
#include "kernel/thread.h"

#include "kernel/debug.h"

#include <cstring>

OSThread* bkCreateThread(OSThread* thread, void* (*function)(void*), void* argument, int, int priority, void* stack,
                         int stackSize, char*) {
  // The OS takes the high end of the stack: a base of 0x1000 with size 0x800 passes 0x1800.
  void* stackTop = stack ? static_cast<char*>(stack) + stackSize : nullptr;
  if (!OSCreateThread(thread, function, argument, stackTop, static_cast<uint32_t>(stackSize), priority,
                      OS_THREAD_ATTR_DETACH))
    return nullptr;
  // A new thread starts suspended, so without this call it would never run.
  OSResumeThread(thread);
  return thread;
}

void bkCreateMutex(OSMutex* mutex) { OSInitMutex(mutex); }

int bkDeleteMutex(OSMutex* mutex) {
  // Trying the lock tests for a holder without blocking.
  if (!OSTryLockMutex(mutex)) {
    bkPrintf("bkDeleteMutex: Mutex not deleted since it is still in used\n");
    return 0;
  }
  OSUnlockMutex(mutex);
  return 1;
}

int bkSemaphoreCreate(OSSemaphore* sem, const char*) {
  OSInitSemaphore(sem, 0);
  return 1;
}

int bkSemaphoreWait(OSSemaphore* sem) {
  OSWaitSemaphore(sem);
  return 1;
}

int bkSemaphoreSignal(OSSemaphore* sem) {
  OSSignalSemaphore(sem);
  return 1;
}

int bkSemaphoreDelete(OSSemaphore*) { return 1; }

void bkInvalidateDataCacheRange(void*, unsigned int) {}
void bkFlushDataCacheRange(void*, unsigned int) {}

// The locked cache is a plain scratch buffer here, so a transfer is a copy
// that is done by the time it returns.
void bkSRAMReadToMemory(void* destination, void* source, unsigned int size) {
  // memmove allows the two ranges to overlap.
  if (destination && source && size) std::memmove(destination, source, size);
}

void bkSRAMReadToCachedMemory(void* destination, void* source, unsigned int size) {
  bkInvalidateDataCacheRange(destination, size);
  bkSRAMReadToMemory(destination, source, size);
}

void bkSRAMWait() {}
