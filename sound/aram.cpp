/*
 * Hands out stretches of one block of main memory by audio address, keeping the records that
 * describe them on the ordinary heap. A stretch sits in two structures at once: its heap's ring of
 * neighbours in address order, and either the free or the allocated list. Allocation splits a free
 * stretch and freeing joins it to free neighbours, so no two free stretches stay side by side; the
 * order of the allocated list depends on that. bARAMInitMemory has to run first, and sub-heaps
 * must go before the main heap, whose ring holds their parent blocks.
 */
#include "sound/aram.h"

#include <cstring>

#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "platform/ax/ax.h"
#include "platform/os/os_system.h"

_TBARAMHeap aramHeap;
_TBARAMHeap* activeHeap = &aramHeap;
uint8_t* aramBuffer = nullptr;
uint32_t aramBufferSize = 16u << 20;

namespace {
constexpr unsigned short kSoundTag = BHEAPTAG_MALLOC_SOUND;
constexpr uint32_t kSilenceSize = 256;

void listInit(_TARAMBlock* sentinel, int16_t allocated) {
  std::memset(static_cast<void*>(sentinel), 0, sizeof *sentinel);
  // An empty list is a sentinel linked to itself, so inserting and unlinking need no NULL tests.
  sentinel->next = sentinel->prev = sentinel;
  sentinel->allocated = allocated;
}

void listUnlink(_TARAMBlock* b) {
  b->prev->next = b->next;
  b->next->prev = b->prev;
  b->next = b->prev = nullptr;
}

void listInsertAfter(_TARAMBlock* at, _TARAMBlock* b) {
  b->prev = at;
  b->next = at->next;
  at->next->prev = b;
  at->next = b;
}

// The removed record keeps its own ring links; callers delete it straight afterwards.
void physicalUnlink(_TARAMBlock* b) {
  b->prevPhysical->nextPhysical = b->nextPhysical;
  b->nextPhysical->prevPhysical = b->prevPhysical;
}

// Every record of a heap's ring but the first.
void freeRing(_TBARAMHeap* h) {
  _TARAMBlock* first = h->firstBlock;
  if (!first) return;
  _TARAMBlock* b = first->nextPhysical;
  while (b && b != first) {
    _TARAMBlock* next = b->nextPhysical;
    delete b;
    b = next;
  }
}
}  // namespace

int bInitVirtualMemory(unsigned int) { return 1; }

void bUpdateARAM() {
  // On the host the audio hardware is paced by the game's frames when no
  // audio device asks for samples (a WAV file or no output).
  hostAxGameFrame();
}

int bARAMInitMemory() {
  // Leaves the main heap at least 32 bytes beyond the silence block, and keeps the size
  // subtraction in bARAMHeapReset from wrapping.
  if (aramBufferSize < kSilenceSize + 32) return 0;
  aramBuffer = static_cast<uint8_t*>(bkMalloc(aramBufferSize, kSoundTag));
  if (!aramBuffer) return 0;
  std::memset(aramBuffer, 0, kSilenceSize);
  aramHeap.firstBlock = bkNew(kSoundTag) _TARAMBlock{};
  if (!aramHeap.firstBlock) {
    bkHeapFree(aramBuffer);
    aramBuffer = nullptr;
    return 0;
  }
  // The reset writes through firstBlock, so that record must exist by now.
  bARAMHeapReset(nullptr);
  hostAxSetMemory(aramBuffer, aramBufferSize);
  bkPrintf("Cleared first 256 bytes of ARAM to zero\n");
  return 1;
}

void bARAMReleaseMemory() {
  // The audio library lets go of the memory before it is freed, so no voice is left reading it.
  hostAxSetMemory(nullptr, 0);
  bkHeapFree(aramBuffer);
  aramBuffer = nullptr;
}

uint8_t* bARAMPointer(uint32_t address, uint32_t length) {
  // Testing address first keeps the subtraction from wrapping, and subtracting avoids an overflow
  // in address + length. With 16 MB, address 0xFFFFF0 leaves 0x10 bytes, so a length of 0x20 gives
  // NULL.
  if (!aramBuffer || address > aramBufferSize || length > aramBufferSize - address) return nullptr;
  return aramBuffer + address;
}

void bARAMHeapReset(_TBARAMHeap* heap) {
  uint32_t base, size;
  if (!heap) {
    heap = &aramHeap;
    base = aramAddr;
    size = aramBufferSize - kSilenceSize;
    activeHeap = heap;
  } else {
    // A sub-heap takes its range from its first record, which must span the whole heap at this
    // point.
    base = heap->firstBlock->address;
    size = heap->firstBlock->size;
  }
  heap->next = heap->prev = heap;
  heap->base = base;
  heap->size = size;
  heap->used = heap->peak = 0;
  listInit(&heap->allocatedList, 1);
  listInit(&heap->freeList, 0);
  _TARAMBlock* first = heap->firstBlock;
  first->address = base;
  first->size = size;
  first->allocated = 0;
  first->tag = 0;
  first->heap = heap;
  first->nextPhysical = first->prevPhysical = first;
  listInsertAfter(&heap->freeList, first);
}

void bARAMConnectFreeBlock(_TARAMBlock* block) {
  _TARAMBlock* list = &activeHeap->freeList;
  if (list->next == list) {
    listInsertAfter(list, block);
    return;
  }
  // Looks for the last entry below the block: with 0x100 and 0x500 listed, 0x300 goes after 0x100.
  // A block below every entry falls out of the loop and goes to the head.
  for (_TARAMBlock* b = list->next; b != list; b = b->next) {
    if (int32_t(b->address) < int32_t(block->address) &&
        (b->next == list || int32_t(b->next->address) > int32_t(block->address))) {
      listInsertAfter(b, block);
      return;
    }
  }
  listInsertAfter(list, block);
}

_TARAMBlock* bARAMHeapAlloc(unsigned int size, unsigned short tag) {
  // Rounding turns 13 bytes into 16. A request larger than the heap becomes 0, which skips the
  // search and also keeps size + 7 from wrapping to a small number.
  _TBARAMHeap* heap = activeHeap;
  // A zero-byte request still takes a stretch of its own; sizes beyond the heap cannot fit.
  uint32_t want = size == 0 ? 8 : size > heap->size ? 0 : (size + 7) & ~7u;
  BOOL level = OSDisableInterrupts();
  _TARAMBlock* block = nullptr;
  if (want) {
    for (_TARAMBlock* b = heap->freeList.next; b != &heap->freeList; b = b->next) {
      if (b->size >= want) {
        block = b;
        break;
      }
    }
  }
  if (!block) {
    OSRestoreInterrupts(level);
    // This counts free bytes in total, not the longest stretch, so a fragmented heap can refuse a
    // request smaller than the figure.
    int available = int(heap->size) - heap->used - 32;
    bkPrintf("bARAMHeapAlloc: Out of memory (wanted %d bytes)\n", int(size));
    bkPrintf("bARAMHeapAlloc: (only %d bytes available: %d more required) ***\n", available, int(size) - available);
    return nullptr;
  }
  heap->used += int32_t(want);
  if (heap->used > heap->peak) heap->peak = heap->used;
  // The request takes the low end and a new record takes the tail: 0x40 bytes from a 0x400 stretch
  // at 0x100 leave 0x3C0 bytes at 0x140.
  if (block->size > want) {
    _TARAMBlock* rest = bkNew(kSoundTag) _TARAMBlock{};
    if (!rest) {
      heap->used -= int32_t(want);
      OSRestoreInterrupts(level);
      return nullptr;
    }
    rest->address = block->address + want;
    rest->size = block->size - want;
    rest->heap = heap;
    rest->prevPhysical = block;
    rest->nextPhysical = block->nextPhysical;
    block->nextPhysical->prevPhysical = rest;
    block->nextPhysical = rest;
    bkPrintf("bARAMHeapAlloc: offset = 0x%X\n", rest->address);
    block->size = want;
    bARAMConnectFreeBlock(rest);
    _TARAMBlock* after = rest->nextPhysical;
    if (after != heap->firstBlock && !after->allocated) {
      rest->size += after->size;
      physicalUnlink(after);
      listUnlink(after);
      delete after;
    }
  }
  listUnlink(block);
  block->allocated = 1;
  block->tag = tag;
  // The physical predecessor of a free stretch is allocated, because free neighbours are merged.
  // Linking behind it therefore keeps the allocated list in address order; behind a free one, the
  // block would land in the free list.
  if (block == heap->firstBlock) listInsertAfter(&heap->allocatedList, block);
  else listInsertAfter(block->prevPhysical, block);
  OSRestoreInterrupts(level);
  block->heap = heap;
  return block;
}

void bARAMHeapFree(_TARAMBlock* block) {
  if (!block || !block->allocated) return;
  _TBARAMHeap* saved = activeHeap;
  _TBARAMHeap* heap = block->heap ? block->heap : &aramHeap;
  // bARAMConnectFreeBlock works on the active heap, so the block's own heap is made active until
  // the merging is done.
  activeHeap = heap;
  BOOL level = OSDisableInterrupts();
  heap->used -= int32_t(block->size);
  listUnlink(block);
  block->allocated = 0;
  bARAMConnectFreeBlock(block);
  // Merging downwards keeps the lower record and deletes the one passed in, so the caller's
  // pointer is dead after the call. The first record is never deleted here, which keeps
  // heap->firstBlock valid.
  if (block != heap->firstBlock && !block->prevPhysical->allocated) {
    _TARAMBlock* prev = block->prevPhysical;
    prev->size += block->size;
    physicalUnlink(block);
    listUnlink(block);
    delete block;
    block = prev;
  }
  _TARAMBlock* next = block->nextPhysical;
  // The ring leads from the highest stretch back to the lowest, and those two do not touch in
  // memory.
  if (next != heap->firstBlock && !next->allocated) {
    block->size += next->size;
    physicalUnlink(next);
    listUnlink(next);
    delete next;
  }
  OSRestoreInterrupts(level);
  activeHeap = saved ? saved : &aramHeap;
}

int bARAMShutdownHeap(_TBARAMHeap* heap) {
  _TBARAMHeap* h = heap ? heap : &aramHeap;
  if (!h->firstBlock) return 1;
  if (h->allocatedList.next != &h->allocatedList) {
    bkPrintf("\nARAM Memory leaks detected!\n");
    for (_TARAMBlock* b = h->allocatedList.next; b != &h->allocatedList; b = b->next) {
      bkPrintf("0x%08x, %8d bytes\n", b->address, int(b->size));
    }
    bkPrintf("\nARAM Heap usage peaked at %d Kb.\n", h->peak / 1024);
  } else {
    bkPrintf("\nARAM Heap is clean (usage peaked at %d Kb).\n", h->peak / 1024);
  }
  // Every record goes, not only the first: leaked blocks are reported above.
  freeRing(h);
  // freeRing needs the first record as its end mark, so it is deleted last.
  delete h->firstBlock;
  h->firstBlock = nullptr;
  listInit(&h->allocatedList, 1);
  listInit(&h->freeList, 0);
  if (activeHeap == h) activeHeap = &aramHeap;
  if (h != &aramHeap) {
    _TBARAMHeap* saved = activeHeap;
    // Gives the sub-heap's whole range back to the main heap.
    bARAMHeapFree(h->parentBlock);
    activeHeap = saved;
    h->parentBlock = nullptr;
    bkPrintf("Shutting down ARAM subheap 0x%x\n", h->base);
  } else {
    bkPrintf("Shutting down ARAM\n");
  }
  return 1;
}

_TBARAMHeap* bkARAMCreateHeap(unsigned int size) {
  _TBARAMHeap* saved = activeHeap;
  activeHeap = &aramHeap;
  _TARAMBlock* block = bARAMHeapAlloc(size, 0);
  _TBARAMHeap* heap = block ? bkNew(kSoundTag) _TBARAMHeap{} : nullptr;
  _TARAMBlock* first = heap ? bkNew(kSoundTag) _TARAMBlock{} : nullptr;
  // A failure at any of the three steps leaves first NULL, and the clean-up accepts whichever of
  // the others is NULL.
  if (!first) {
    delete heap;
    bARAMHeapFree(block);
    activeHeap = saved;
    return nullptr;
  }
  *first = *block;
  heap->firstBlock = first;
  bARAMHeapReset(heap);
  // Linking follows the reset, which points the heap's ring links at itself.
  heap->prev = &aramHeap;
  heap->next = aramHeap.next;
  aramHeap.next->prev = heap;
  aramHeap.next = heap;
  heap->parentBlock = block;
  activeHeap = saved;
  return heap;
}

void bkARAMDeleteHeap(_TBARAMHeap* heap) {
  if (!heap || heap == &aramHeap) return;
  bARAMShutdownHeap(heap);
  heap->prev->next = heap->next;
  heap->next->prev = heap->prev;
  delete heap;
}

void bkARAMSetActiveHeap(_TBARAMHeap* heap) { activeHeap = heap ? heap : &aramHeap; }

int bkARAMUpload(void* source, _TARAMBlock* block, char* eventName, int offset, int length, _TBPackageIndex* package,
                 int, void* data) {
  if (!block) return 0;
  // Length 0 starts as the whole block and is then cut to what lies behind offset: a 0x1000 block
  // with offset 0xC00 gets 0x400 bytes.
  uint32_t count = length == 0 ? block->size : uint32_t(length);
  // Never past the block, whatever the caller asks.
  if (offset < 0 || uint32_t(offset) > block->size) count = 0;
  else if (count > block->size - uint32_t(offset)) count = block->size - uint32_t(offset);
  uint8_t* dst = count ? bARAMPointer(block->address + uint32_t(offset), count) : nullptr;
  if (dst && source) {
    BOOL level = OSDisableInterrupts();
    std::memcpy(dst, source, count);
    OSRestoreInterrupts(level);
  }
  // The event is raised even when nothing was copied, so a listener waiting for it still moves on.
  if (eventName) bkGenerateEvent(eventName, nullptr, data, 1);
  // A buffer read from a package file is the upload's to free; an image owns its data.
  if (package && !(package->id & 1u)) bkHeapFree(source);
  return 1;
}
