/*
 * Forwards physics allocations to the engine heap and aborts when one fails, so callers never see
 * null.
 */
#include "simulation/simulation_heap.h"

#include <cstdlib>

#include "kernel/debug.h"
#include "kernel/heap.h"

void* bSimAlloc(unsigned int size, int line) {
  void* block = bkHeapAlloc(size, __FILE__, line, 0x2009);
  if (!block) {
    bkPrintf("bSimAlloc: ERROR - the engine heap has no room for %u bytes of physics records\n", size);
    std::abort();
  }
  return block;
}
