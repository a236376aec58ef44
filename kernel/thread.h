// Kernel wrappers over the OS threads, mutexes and semaphores, and the cache
// transfer operations. The mutex wrappers lock only while interrupts are
// enabled, so interrupt-level callbacks never block.
#pragma once
#include "platform/os/os_thread.h"

/// Creates a detached thread running function(argument) and starts it; the stack top is stack + stackSize.
OSThread* bkCreateThread(OSThread* thread, void* (*function)(void*), void* argument, int unused, int priority,
                         void* stack, int stackSize, char* name);

/// Initialises the mutex.
void bkCreateMutex(OSMutex* mutex);
/// Locks the mutex unless interrupts are disabled; 1.
inline int bkWaitMutex(OSMutex* mutex) {
  if (OSInterruptsEnabled()) OSLockMutex(mutex);
  return 1;
}
/// Unlocks the mutex unless interrupts are disabled; 1.
inline int bkReleaseMutex(OSMutex* mutex) {
  if (OSInterruptsEnabled()) OSUnlockMutex(mutex);
  return 1;
}
/// 1 when the mutex was free; 0 with a log line when it is still held.
int bkDeleteMutex(OSMutex* mutex);

/// Initialises the semaphore with count 0; 1.
int bkSemaphoreCreate(OSSemaphore* sem, const char* name);
/// Waits for and takes one count; 1.
int bkSemaphoreWait(OSSemaphore* sem);
/// Adds one count; 1.
int bkSemaphoreSignal(OSSemaphore* sem);
/// Nothing to release; 1.
int bkSemaphoreDelete(OSSemaphore* sem);

/// Data-cache invalidate over a range (coherent memory here: nothing to do).
void bkInvalidateDataCacheRange(void* start, unsigned int size);
/// Data-cache flush over a range (coherent memory here: nothing to do).
void bkFlushDataCacheRange(void* start, unsigned int size);
/// Copies from the locked-cache scratch area to main memory.
void bkSRAMReadToMemory(void* destination, void* source, unsigned int size);
/// As bkSRAMReadToMemory, invalidating the destination's cache range first.
void bkSRAMReadToCachedMemory(void* destination, void* source, unsigned int size);
/// Waits until every queued locked-cache transfer is done.
void bkSRAMWait();
