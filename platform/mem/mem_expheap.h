// Expanded heaps of the console's memory library: a heap over a caller's
// memory range, allocation from the bottom (positive alignment) or the top
// (negative alignment), first fit, merging of free neighbours on free.
// The block headers live in the heap's memory; each heap has its own lock.
#pragma once
#include <cstdint>

struct MEMiHeapHead;
typedef MEMiHeapHead* MEMHeapHandle;
constexpr MEMHeapHandle MEM_HEAP_INVALID_HANDLE = nullptr;

/// Makes an expanded heap over [start, start + size); MEM_HEAP_INVALID_HANDLE when the range is too small.
MEMHeapHandle MEMCreateExpHeap(void* start, uint32_t size);
/// As MEMCreateExpHeap; the option flags are accepted and the heap is always thread-safe.
MEMHeapHandle MEMCreateExpHeapEx(void* start, uint32_t size, uint16_t options);
/// Ends the heap; returns its start address. Blocks still allocated are simply dropped.
void* MEMDestroyExpHeap(MEMHeapHandle heap);
/// A block of size bytes; alignment 4 or more (a power of 2), negative to take it from the top. NULL when none fits.
void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, uint32_t size, int alignment);
/// MEMAllocFromExpHeapEx with alignment 4.
void* MEMAllocFromExpHeap(MEMHeapHandle heap, uint32_t size);
/// Returns a block to its heap.
void MEMFreeToExpHeap(MEMHeapHandle heap, void* block);
/// The usable size of a block (at least what was asked).
uint32_t MEMGetSizeForMBlockExpHeap(const void* block);
/// Bytes free in the heap, headers of free blocks excluded.
uint32_t MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap);
/// The largest block that an allocation with this alignment could get now.
uint32_t MEMGetAllocatableSizeForExpHeapEx(MEMHeapHandle heap, int alignment);
uint32_t MEMGetAllocatableSizeForExpHeap(MEMHeapHandle heap);

// --- host queries ---
/// 1 when block is the start of a block allocated from heap (else 0), without touching other memory.
int memExpHeapOwnsBlock(MEMHeapHandle heap, const void* block);
/// The heap's memory range.
void* memExpHeapStart(MEMHeapHandle heap);
void* memExpHeapEnd(MEMHeapHandle heap);
