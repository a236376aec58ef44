// The fixed-block pool of the fleeing crowd: every registry record, figure
// and per-frame render record of the crowd is one block of it. Each block
// starts with a 16-byte header naming its table entry; callers get the
// address behind the header. The pool lives from the first crowd manager of
// a run until a manager is destroyed while no block is out.
#pragma once
#include <cstdint>

struct TCrowdBlockEntry {
  uint8_t* block;  // the block's header
  TCrowdBlockEntry* next;
  TCrowdBlockEntry* previous;
  int32_t inUse;  // on the used list
};

extern uint32_t gs_un32NumBlocks;
extern uint32_t gs_un32BlockSize;  // bytes per block, header included
extern uint8_t* gs_pbBlockMemory;
extern TCrowdBlockEntry* gs_pbBlockAllocTableMemory;
extern TCrowdBlockEntry* gs_pxFreeTableBlockHead;
extern TCrowdBlockEntry* gs_pxUsedTableBlockHead;
extern uint32_t gs_un32BlocksUsed;

constexpr uint32_t CROWDBLOCK_HEADER = 16;

/// Makes the pool of count blocks for payloads of up to size bytes (block size (size + 31) rounded down to
/// a multiple of 16); 1, or 0 when an allocation failed or a pool already exists.
int CreateMemoryBlocks(uint32_t count, uint32_t size);
/// A block of at least size payload bytes, or null: too large, or the pool is out (one block always stays
/// free, so 1199 of 1200 at most).
void* GetBlockFunc(uint32_t size);
/// Gives a block back. A pointer that is not the payload of a block of the pool, or a block that is not out,
/// is refused with a log line.
void ReleaseBlock(void* block);
/// Frees the pool when no block is out; 1 when it is gone afterwards.
int FreeMemoryBlocks();
