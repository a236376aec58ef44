/*
 * Divides the console's two memory arenas at start-up, then answers for blocks in the second one.
 * bSpecificHeapInit takes the fixed buffers and the kernel heap from local copies of the arena
 * bounds; only when all four fit does it turn the remainder into two expanded heaps and mark the
 * system arenas full. The free and size calls first check a pointer against the second arena's
 * range, then tell the world block from other expanded-heap blocks. bSpecificHeapShutdown restores
 * the arena marks so that set-up can run again.
 */
#include "kernel/revHeap.h"

#include "kernel/debug.h"
#include "platform/os/os_arena.h"
#include "platform/os/os_system.h"

#include <atomic>
#include <cstddef>

uint32_t bRvlHeapInitFlags = 3;
void* bRvlFifoQueue = nullptr;
uint32_t bRvlGXFifoSize = 0x40000;
void* bRvlARAMBuffer = nullptr;
uint32_t bRvlARAMBufferSize = 16u << 20;
void* bRvlFrameBuffer = nullptr;
uint32_t bRvlFrameBufferSize = 640u << 10;
uint8_t* bRvlMem2Base = nullptr;
namespace {
// bRvlMem2Base as other threads see it (operator delete runs on any thread).
std::atomic<uint8_t*> mem2Base{nullptr};
}  // namespace
MEMHeapHandle bRvlMem1Heap = MEM_HEAP_INVALID_HANDLE;
MEMHeapHandle bRvlMem2Heap = MEM_HEAP_INVALID_HANDLE;
void* bRvlMem2World = nullptr;
uint32_t bRvlMem2WorldSize = 32u << 20;
int bRvlMem2WorldRefCount = 0;
uint32_t bRvlMem2WorldSizeThreshold = 4u << 20;
int bRvlMem2UseForRenderTargets = 0;
int bRvlMem2NoofRenderTargetAllocs = 0;

namespace {
// The arenas' marks before the set-up, given back at shutdown.
void* savedLo[2] = {nullptr, nullptr};
// True from the moment both arenas are marked full until shutdown. While it is set, the saved
// marks must not be taken again, because the low ends then equal the high ends.
bool carved = false;

// Arena bounds are rounded inwards: 0x21 becomes 0x40 here, and 0x5F becomes 0x40 in down32.
uintptr_t up32(uintptr_t v) { return (v + 31) & ~uintptr_t(31); }
uintptr_t down32(uintptr_t v) { return v & ~uintptr_t(31); }
uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
void* ptr(uintptr_t v) { return reinterpret_cast<void*>(v); }
uint32_t console(uintptr_t v) { return hostArenaConsoleAddress(ptr(v)); }

void dashes() { bkPrintf("------------------------------------------------------\n"); }

struct Arena {
  uintptr_t lo, hi;
};

// Takes size bytes, 32-aligned, from the arena's low end; NULL with the log line when it does not fit.
void* carve(Arena& arena, uint32_t size) {
  const uintptr_t at = up32(arena.lo);
  const uintptr_t want = up32(size);
  // The first test has to precede the subtraction, which is unsigned and would wrap to a huge free
  // size if rounding lifted the start past the end.
  if (at > arena.hi || arena.hi - at < want) {
    bkPrintf("Unable to allocate aligned memory of %d bytes [0x%X 0x%X] %d available\n", int(size), console(at),
             console(arena.hi), at > arena.hi ? 0 : int(arena.hi - at));
    return nullptr;
  }
  arena.lo = at + want;
  return ptr(at);
}

const char* arenaName(uint32_t bit) { return (bRvlHeapInitFlags & bit) ? "1" : "2"; }
}  // namespace

unsigned int bSpecificHeapDefaultSize(unsigned int) {
  const bool heapInFirst = true;  // bit 0 is set at every heap start-up
  auto inHeapArena = [&](uint32_t bit) { return ((bRvlHeapInitFlags & bit) != 0) == heapInFirst; };
  // This must be asked before set-up: once bSpecificHeapInit has raised the low mark to the high
  // one, the range is empty and the result is 0.
  const uintptr_t lo = up32(addr(OSGetMEM1ArenaLo()));
  const uintptr_t hi = down32(addr(OSGetMEM1ArenaHi()));
  int64_t free = hi > lo ? int64_t(hi - lo) : 0;
  // With the usual flags of 3 only the FIFO shares the first arena, so 0x40000 bytes come off here
  // and the next two lines take nothing.
  if (inHeapArena(2)) free -= up32(bRvlGXFifoSize);
  if (inHeapArena(4)) free -= up32(bRvlARAMBufferSize);
  if (inHeapArena(8)) free -= up32(bRvlFrameBufferSize);
  // A heap of the returned size leaves this much for the expanded heap created in the first arena.
  free -= 64 * 1024;
  return free > 0 ? static_cast<unsigned int>(free) : 0;
}

void* bSpecificHeapInit(void* base, unsigned int size) {
  if (base) {
    bkPrintf(" Heap from specified base address not supported\n");
    dashes();
    return nullptr;
  }
  if (!carved) {
    savedLo[0] = OSGetMEM1ArenaLo();
    savedLo[1] = OSGetMEM2ArenaLo();
  }
  Arena arenas[2] = {{up32(addr(OSGetMEM1ArenaLo())), down32(addr(OSGetMEM1ArenaHi()))},
                     {up32(addr(OSGetMEM2ArenaLo())), down32(addr(OSGetMEM2ArenaHi()))}};
  for (int i = 0; i < 2; ++i)
    bkPrintf("bSpecificHeapInit: Arena %d: Lo=0x%X, Hi=0x%X, size=%dKB,\n", i + 1, console(arenas[i].lo),
             console(arenas[i].hi), int((arenas[i].hi - arenas[i].lo) / 1024));
  // Taken before anything is carved, so buffers placed in the second arena also count as
  // second-arena pointers.
  bRvlMem2Base = reinterpret_cast<uint8_t*>(arenas[1].lo);
  mem2Base.store(bRvlMem2Base, std::memory_order_release);
  bRvlHeapInitFlags |= 1;
  auto arenaFor = [&](uint32_t bit) -> Arena& { return arenas[(bRvlHeapInitFlags & bit) ? 0 : 1]; };

  // Each step runs only if the one before it succeeded, so a failure logs a single line. Carving
  // moves the local bounds only; the system arenas keep their marks if the function gives up.
  bRvlFifoQueue = carve(arenaFor(2), bRvlGXFifoSize);
  bRvlARAMBuffer = bRvlFifoQueue ? carve(arenaFor(4), bRvlARAMBufferSize) : nullptr;
  bRvlFrameBuffer = bRvlARAMBuffer ? carve(arenaFor(8), bRvlFrameBufferSize) : nullptr;
  void* heap = bRvlFrameBuffer ? carve(arenaFor(1), size) : nullptr;
  if (!heap) {
    bRvlFifoQueue = bRvlARAMBuffer = bRvlFrameBuffer = nullptr;
    return nullptr;
  }
  bkPrintf(" Tessary heap of size %dKB reserved in Arena %s\n", int(size / 1024), arenaName(1));
  bkPrintf(" GX FIFO of size %dKB reserved in Arena %s\n", int(bRvlGXFifoSize / 1024), arenaName(2));
  bkPrintf(" Emulated ARAM of size %dKB reserved in Arena %s\n", int(bRvlARAMBufferSize / 1024), arenaName(4));
  bkPrintf(" Frame buffer of size %dKB reserved in Arena %s\n", int(bRvlFrameBufferSize / 1024), arenaName(8));
  dashes();

  bRvlMem1Heap = MEMCreateExpHeap(ptr(arenas[0].lo), static_cast<uint32_t>(arenas[0].hi - arenas[0].lo));
  if (!bRvlMem1Heap) OSPanic("revHeap", 235, "MEM1 heap allocation error.\n");
  OSSetMEM1ArenaLo(OSGetMEM1ArenaHi());
  bRvlMem2Heap = MEMCreateExpHeap(ptr(arenas[1].lo), static_cast<uint32_t>(arenas[1].hi - arenas[1].lo));
  if (!bRvlMem2Heap) OSPanic("revHeap", 246, "MEM2 heap allocation error.\n");
  OSSetMEM2ArenaLo(OSGetMEM2ArenaHi());
  carved = true;

  bRvlMem2WorldRefCount = 0;
  // This block stays allocated until its heap is destroyed, and freeing a world only lowers the
  // reference count.
  bRvlMem2World = MEMAllocFromExpHeapEx(bRvlMem2Heap, bRvlMem2WorldSize, 1024);
  return heap;
}

// mem2Base keeps its value, so a delete that arrives after shutdown is still recognised as a
// second-arena pointer and bRvlMem2Free can drop it.
void bSpecificHeapShutdown() {
  if (!carved) return;
  MEMDestroyExpHeap(bRvlMem1Heap);
  MEMDestroyExpHeap(bRvlMem2Heap);
  bRvlMem1Heap = bRvlMem2Heap = MEM_HEAP_INVALID_HANDLE;
  bRvlMem2World = nullptr;
  bRvlMem2WorldRefCount = 0;
  bRvlMem2NoofRenderTargetAllocs = 0;
  OSSetMEM1ArenaLo(savedLo[0]);
  OSSetMEM2ArenaLo(savedLo[1]);
  carved = false;
}

int bRvlIsMem2Pointer(const void* data) {
  const uint8_t* base = mem2Base.load(std::memory_order_acquire);
  return base && data >= base && data < hostArenaMem2End();
}

// The block is not counted here. bRvlMem2Free releases it only while
// bRvlMem2NoofRenderTargetAllocs is above zero, so the caller has to raise that count.
void* bRvlMem2Alloc(unsigned int size, int align) {
  if (!bRvlMem2Heap) return nullptr;
  return MEMAllocFromExpHeapEx(bRvlMem2Heap, size, align ? align : 4);
}

int bRvlMem2Free(void* data) {
  if (!bRvlIsMem2Pointer(data)) return 0;
  if (!bRvlMem2Heap) return 1;  // after shutdown the blocks are gone with their heap
  // Tested before the general case, which could hand the world block back to the heap.
  if (data == bRvlMem2World) {
    if (bRvlMem2WorldRefCount > 0) --bRvlMem2WorldRefCount;
    bkPrintf("bkHeapFree: Freeing world loaded into Mem2\n");
    return 1;
  }
  if (bRvlMem2NoofRenderTargetAllocs > 0 && memExpHeapOwnsBlock(bRvlMem2Heap, data)) {
    MEMFreeToExpHeap(bRvlMem2Heap, data);
    --bRvlMem2NoofRenderTargetAllocs;
    return 1;
  }
  OSPanic(__FILE__, __LINE__, "bkHeapFree: 0x%X is not a block of the second arena that may be freed here\n",
          hostArenaConsoleAddress(data));
}

int bRvlMem2GetBlockSize(const void* data) {
  if (!bRvlIsMem2Pointer(data)) return 0;
  // The world block is an expanded-heap block too, so it is tested first to report its configured
  // size.
  if (data == bRvlMem2World && bRvlMem2World) return static_cast<int>(bRvlMem2WorldSize);
  if (bRvlMem2Heap && memExpHeapOwnsBlock(bRvlMem2Heap, data))
    return static_cast<int>(MEMGetSizeForMBlockExpHeap(data));
  return 0;
}
