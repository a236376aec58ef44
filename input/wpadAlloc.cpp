// WPAD's allocator: blocks from the second memory bank's expanded heap.
#include "input/input.h"
#include "kernel/revHeap.h"
#include "platform/mem/mem_expheap.h"
#include "platform/os/os_system.h"

// Failure ends in OSPanic instead of a null return, so bRvlMem2Heap must exist before WPAD first
// asks for memory.
void* bWPADInit_Alloc(unsigned long size) {
  if (bRvlMem2Heap == MEM_HEAP_INVALID_HANDLE)
    OSPanic("revHAL", 165, "bWPADInit_Alloc: Mem2 heap not initialised. Report to Tech Team");
  void* block = bRvlMem2Alloc(static_cast<unsigned int>(size), 32);
  if (!block) OSPanic("revHAL", 168, "bWPADInit_Alloc: Cannot allocate memory from Mem2 heap. Report to Tech Team");
  return block;
}

int bWPADInit_Free(void* block) {
  if (!block) OSPanic("revHAL", 184, "bWPADInit_Free: Trying to free NULL memory. Report to Tech Team");
  if (bRvlMem2Heap == MEM_HEAP_INVALID_HANDLE)
    OSPanic("revHAL", 186, "bWPADInit_Free: Mem2 heap not initialised. Report to Tech Team");
  // The block goes straight back to the heap bRvlMem2Alloc serves, so a pointer from another heap
  // must not be passed in.
  MEMFreeToExpHeap(bRvlMem2Heap, block);
  return 1;
}
