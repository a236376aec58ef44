/*
 * Runs a first-fit allocator whose block headers sit in the managed memory, while the heap head
 * with its lock and two list heads is allocated apart. Free blocks form a list in address order
 * and used blocks an unordered one. Allocation unlinks a free block, gives back what it can spare
 * at either end and puts the rest on the used list; freeing looks the block up there and merges
 * its region into the free list.
 */
#include "platform/mem/mem_expheap.h"

#include <cstddef>
#include <mutex>

namespace {
constexpr uint16_t kUsed = 0x5544;  // "UD"
constexpr uint16_t kFree = 0x4652;  // "FR"
constexpr uintptr_t kHeader = 32;
// A remainder smaller than this stays with the block it was cut from.
constexpr uintptr_t kMinFree = kHeader + 32;

// Sits directly before the data. With 8-byte pointers the fields add up to 2 + 2 + 4 + 24 = 32
// bytes, which the assertion below holds to kHeader.
struct Block {
  uint16_t magic;
  uint16_t padBefore;  // bytes in front of the header that belong to the block
  uint32_t size;       // data bytes after the header
  Block* prev;
  Block* next;
  MEMiHeapHead* owner;
};
static_assert(sizeof(Block) == kHeader);

// Both roundings need a to be a power of 2, since a - 1 serves as the bit mask.
uintptr_t alignUp(uintptr_t v, uintptr_t a) { return (v + a - 1) & ~(a - 1); }
uintptr_t alignDown(uintptr_t v, uintptr_t a) { return v & ~(a - 1); }
uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
uintptr_t dataOf(const Block* b) { return addr(b) + kHeader; }
uintptr_t endOf(const Block* b) { return dataOf(b) + b->size; }
}  // namespace

struct MEMiHeapHead {
  uintptr_t start, end;
  std::mutex lock;
  Block* freeHead = nullptr;  // address order
  Block* usedHead = nullptr;
};

namespace {
void unlink(Block*& head, Block* b) {
  if (b->prev) b->prev->next = b->next;
  else head = b->next;
  if (b->next) b->next->prev = b->prev;
  b->prev = b->next = nullptr;
}

void pushFront(Block*& head, Block* b) {
  b->prev = nullptr;
  b->next = head;
  if (head) head->prev = b;
  head = b;
}

// Writes a header over whatever lies at that address and leaves the block in no list; the caller
// links it. The size excludes the header: 0x1000 to 0x1040 gives 32 data bytes.
Block* makeBlock(uintptr_t at, uintptr_t end, uint16_t magic, MEMiHeapHead* owner) {
  auto* b = reinterpret_cast<Block*>(at);
  b->magic = magic;
  b->padBefore = 0;
  b->size = static_cast<uint32_t>(end - at - kHeader);
  b->prev = b->next = nullptr;
  b->owner = owner;
  return b;
}

// Puts a free region back in address order, merging it with its neighbours.
void insertFree(MEMiHeapHead* heap, uintptr_t from, uintptr_t to) {
  // The walk ends with before and after as the free blocks on either side of the region. With
  // 0x1000-0x1040 and 0x1080-0x10C0 free, giving back 0x1040-0x1080 first takes in the upper
  // block, then stretches the lower one to 0x10C0, so its size becomes 160.
  Block* before = nullptr;
  Block* after = heap->freeHead;
  while (after && addr(after) < from) {
    before = after;
    after = after->next;
  }
  if (after && to == addr(after)) {
    to = endOf(after);
    unlink(heap->freeHead, after);
    after = before ? before->next : heap->freeHead;
  }
  if (before && endOf(before) == from) {
    before->size = static_cast<uint32_t>(to - dataOf(before));
    return;
  }
  Block* b = makeBlock(from, to, kFree, heap);
  b->prev = before;
  b->next = after;
  if (before) before->next = b;
  else heap->freeHead = b;
  if (after) after->prev = b;
}

Block* findUsed(MEMiHeapHead* heap, const void* data) {
  // The pointer is only compared, not read through, so a foreign address or a block already freed
  // simply yields null. The caller holds the heap's lock, as the list is walked here.
  if (!heap || addr(data) < heap->start + kHeader || addr(data) >= heap->end) return nullptr;
  for (Block* b = heap->usedHead; b; b = b->next)
    if (dataOf(b) == addr(data)) return b;
  return nullptr;
}
}  // namespace

MEMHeapHandle MEMCreateExpHeap(void* start, uint32_t size) { return MEMCreateExpHeapEx(start, size, 0); }

MEMHeapHandle MEMCreateExpHeapEx(void* start, uint32_t size, uint16_t) {
  if (!start) return MEM_HEAP_INVALID_HANDLE;
  // The range shrinks inward to 32-byte bounds. Start 0x1004 with size 100 becomes 0x1020 to
  // 0x1060, exactly the 64 bytes that are just enough.
  const uintptr_t from = alignUp(addr(start), kHeader);
  const uintptr_t to = alignDown(addr(start) + size, kHeader);
  if (to <= from || to - from < kMinFree) return MEM_HEAP_INVALID_HANDLE;
  auto* heap = new MEMiHeapHead;
  heap->start = from;
  heap->end = to;
  heap->freeHead = makeBlock(from, to, kFree, heap);
  return heap;
}

void* MEMDestroyExpHeap(MEMHeapHandle heap) {
  if (!heap) return nullptr;
  // This is the start after rounding up, so it can lie above the address given at creation.
  void* start = reinterpret_cast<void*>(heap->start);
  delete heap;
  return start;
}

void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, uint32_t size, int alignment) {
  if (!heap) return nullptr;
  const bool fromTop = alignment < 0;
  // Widening to 64 bits before negating keeps the most negative int from overflowing.
  uintptr_t align = static_cast<uintptr_t>(fromTop ? -static_cast<int64_t>(alignment) : alignment);
  if (align < 4) align = 4;
  if (align & (align - 1)) return nullptr;
  // A request for 0 bytes still takes 4, so its block has an address of its own.
  const uintptr_t want = alignUp(size ? size : 1, 4);
  std::lock_guard<std::mutex> guard(heap->lock);
  Block* chosen = nullptr;
  uintptr_t data = 0;
  if (!fromTop) {
    for (Block* b = heap->freeHead; b && !chosen; b = b->next) {
      // Alignment applies to the data, not the header. The header goes in the 32 bytes before it,
      // which exist because the data never starts below the free block's own.
      const uintptr_t d = alignUp(dataOf(b), align);
      if (d + want <= endOf(b)) chosen = b, data = d;
    }
  } else {
    Block* last = heap->freeHead;
    while (last && last->next) last = last->next;
    for (Block* b = last; b && !chosen; b = b->prev) {
      // Without this check the subtraction on the next line could wrap below zero.
      if (endOf(b) < want) continue;
      const uintptr_t d = alignDown(endOf(b) - want, align);
      if (d >= dataOf(b)) chosen = b, data = d;
    }
  }
  if (!chosen) return nullptr;
  // Both bounds are copied out now because the headers written below may overwrite the chosen
  // block's.
  const uintptr_t regionStart = addr(chosen);
  const uintptr_t regionEnd = endOf(chosen);
  unlink(heap->freeHead, chosen);
  uintptr_t header = data - kHeader;
  uintptr_t blockStart = regionStart;
  // A gap in front under 64 bytes cannot stand as a free block, so it stays with this one and is
  // recorded in padBefore for the free to return.
  if (header - regionStart >= kMinFree) {
    insertFree(heap, regionStart, header);
    blockStart = header;
  }
  uintptr_t blockEnd = regionEnd;
  // For 100 bytes at 0x1020 in a region ending at 0x1400, the data ends at 0x1084, the block at
  // 0x10A0, and the rest becomes a free block. The block's size is then 128, not 100.
  if (regionEnd - (data + want) >= kMinFree) {
    blockEnd = alignUp(data + want, kHeader);
    if (regionEnd - blockEnd >= kMinFree) insertFree(heap, blockEnd, regionEnd);
    else blockEnd = regionEnd;
  }
  Block* b = makeBlock(header, blockEnd, kUsed, heap);
  b->padBefore = static_cast<uint16_t>(header - blockStart);
  pushFront(heap->usedHead, b);
  return reinterpret_cast<void*>(data);
}

void* MEMAllocFromExpHeap(MEMHeapHandle heap, uint32_t size) { return MEMAllocFromExpHeapEx(heap, size, 4); }

void MEMFreeToExpHeap(MEMHeapHandle heap, void* block) {
  if (!heap || !block) return;
  std::lock_guard<std::mutex> guard(heap->lock);
  Block* b = findUsed(heap, block);
  if (!b) return;
  unlink(heap->usedHead, b);
  const uintptr_t from = addr(b) - b->padBefore;
  const uintptr_t to = endOf(b);
  // Merging may leave this old header in place, so the mark is wiped to make a later size query on
  // the pointer give 0.
  b->magic = 0;
  insertFree(heap, from, to);
}

uint32_t MEMGetSizeForMBlockExpHeap(const void* block) {
  if (!block) return 0;
  const auto* b = reinterpret_cast<const Block*>(addr(block) - kHeader);
  return b->magic == kUsed ? b->size : 0;
}

uint32_t MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap) {
  if (!heap) return 0;
  std::lock_guard<std::mutex> guard(heap->lock);
  uint32_t total = 0;
  for (Block* b = heap->freeHead; b; b = b->next) total += b->size;
  return total;
}

uint32_t MEMGetAllocatableSizeForExpHeapEx(MEMHeapHandle heap, int alignment) {
  if (!heap) return 0;
  uintptr_t align = static_cast<uintptr_t>(alignment < 0 ? -static_cast<int64_t>(alignment) : alignment);
  if (align < 4) align = 4;
  std::lock_guard<std::mutex> guard(heap->lock);
  uintptr_t best = 0;
  for (Block* b = heap->freeHead; b; b = b->next) {
    const uintptr_t d = alignUp(dataOf(b), align);
    if (d < endOf(b) && endOf(b) - d > best) best = endOf(b) - d;
  }
  // Rounded down to 4 because an allocation rounds its size up to 4. The figure also holds for
  // allocation from the top, which can at worst land on the same aligned address.
  return static_cast<uint32_t>(best & ~uintptr_t(3));
}

uint32_t MEMGetAllocatableSizeForExpHeap(MEMHeapHandle heap) { return MEMGetAllocatableSizeForExpHeapEx(heap, 4); }

int memExpHeapOwnsBlock(MEMHeapHandle heap, const void* block) {
  if (!heap) return 0;
  std::lock_guard<std::mutex> guard(heap->lock);
  return findUsed(heap, block) ? 1 : 0;
}

void* memExpHeapStart(MEMHeapHandle heap) { return heap ? reinterpret_cast<void*>(heap->start) : nullptr; }
void* memExpHeapEnd(MEMHeapHandle heap) { return heap ? reinterpret_cast<void*>(heap->end) : nullptr; }
