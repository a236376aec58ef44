/*
 * Hands out equal-sized blocks from one heap area, with a separate table holding one entry per
 * block. Each entry sits on either the free list or the used list, both doubly linked and kept in
 * globals, and moves between them as blocks are taken and released. A block's header stores the
 * address of its entry, which is checked against the table on release. The pool must be created
 * before blocks can be had, and it can be freed only once the used count is back to 0.
 */
#include "game/enemies/FleeingCrowdBlocks.h"

#include <cstring>

#include "game/core/GameNew.h"
#include "kernel/debug.h"

uint32_t gs_un32NumBlocks = 0;
uint32_t gs_un32BlockSize = 0;
uint8_t* gs_pbBlockMemory = nullptr;
TCrowdBlockEntry* gs_pbBlockAllocTableMemory = nullptr;
TCrowdBlockEntry* gs_pxFreeTableBlockHead = nullptr;
TCrowdBlockEntry* gs_pxUsedTableBlockHead = nullptr;
uint32_t gs_un32BlocksUsed = 0;

namespace {

uint8_t* firstBlock() { return gs_pbBlockMemory + CROWDBLOCK_HEADER; }

// Expects an entry that is already off the used list, since both links are overwritten here.
void pushFree(TCrowdBlockEntry* e) {
  e->previous = nullptr;
  e->next = gs_pxFreeTableBlockHead;
  if (e->next) e->next->previous = e;
  gs_pxFreeTableBlockHead = e;
  e->inUse = 0;
}

// The entry of a payload address, or null when the address is no block's payload.
TCrowdBlockEntry* entryOf(const void* payload) {
  if (!gs_pbBlockMemory || !payload) return nullptr;
  const auto at = reinterpret_cast<uintptr_t>(payload);
  // The first payload lies 32 bytes into the area: 16 before the first block and 16 for that
  // block's own header.
  const auto start = reinterpret_cast<uintptr_t>(firstBlock()) + CROWDBLOCK_HEADER;
  if (at < start) return nullptr;
  const uintptr_t offset = at - start;
  // Only an exact multiple of the block size is a payload start; a pointer into the middle of a
  // block is refused.
  if (offset % gs_un32BlockSize != 0) return nullptr;
  const uintptr_t index = offset / gs_un32BlockSize;
  if (index >= gs_un32NumBlocks) return nullptr;
  return &gs_pbBlockAllocTableMemory[index];
}

}  // namespace

int CreateMemoryBlocks(uint32_t count, uint32_t size) {
  if (gs_pbBlockMemory || count == 0) return 0;
  // A payload of 100 gives 131, rounded down to 128, which leaves 112 bytes behind the header.
  const uint32_t blockSize = (size + 31u) & ~15u;
  // Computed in 64 bits, so a large count cannot wrap round and pass the limit below.
  const uint64_t bytes = uint64_t(count) * blockSize + CROWDBLOCK_HEADER;
  if (bytes > 0x7FFFFFFFu) return 0;
  auto* area = static_cast<uint8_t*>(
      bkHeapAllocEx(uint32_t(bytes), "File", 0, 0x2001, bGetCurrentGroup(), int(CROWDBLOCK_HEADER)));
  if (!area) return 0;
  auto* table = static_cast<TCrowdBlockEntry*>(gameAlloc(uint32_t(count * sizeof(TCrowdBlockEntry))));
  if (!table) {
    bkHeapFree(area);
    return 0;
  }
  // The globals are set only after both allocations have succeeded, so a failure leaves no
  // half-made pool.
  gs_pbBlockMemory = area;
  gs_pbBlockAllocTableMemory = table;
  gs_un32NumBlocks = count;
  gs_un32BlockSize = blockSize;
  gs_pxFreeTableBlockHead = nullptr;
  gs_pxUsedTableBlockHead = nullptr;
  gs_un32BlocksUsed = 0;
  // Pushed from the last, so the free list runs in index order.
  for (uint32_t i = count; i-- > 0;) {
    table[i].block = firstBlock() + uint64_t(i) * blockSize;
    pushFree(&table[i]);
  }
  return 1;
}

void* GetBlockFunc(uint32_t size) {
  if (!gs_pbBlockMemory || size > gs_un32BlockSize - CROWDBLOCK_HEADER || !gs_pxFreeTableBlockHead) return nullptr;
  // The count goes up first and is put back on refusal. With 1200 blocks the 1199th request makes
  // it 1199 and succeeds; the next makes it 1200 and fails. A pool of one block therefore never
  // gives any out.
  if (++gs_un32BlocksUsed >= gs_un32NumBlocks) {
    gs_un32BlocksUsed = gs_un32NumBlocks - 1;
    return nullptr;
  }
  TCrowdBlockEntry* e = gs_pxFreeTableBlockHead;
  gs_pxFreeTableBlockHead = e->next;
  if (gs_pxFreeTableBlockHead) gs_pxFreeTableBlockHead->previous = nullptr;
  e->previous = nullptr;
  e->next = gs_pxUsedTableBlockHead;
  if (e->next) e->next->previous = e;
  gs_pxUsedTableBlockHead = e;
  e->inUse = 1;
  // The header holds the entry's address, not a copy of the entry; a caller writing in front of
  // its payload would destroy it.
  std::memcpy(e->block, &e, sizeof e);
  return e->block + CROWDBLOCK_HEADER;
}

void ReleaseBlock(void* block) {
  TCrowdBlockEntry* e = entryOf(block);
  if (!e) {
    bkPrintf("ReleaseBlock: ERROR - %p is no block of the crowd pool\n", block);
    return;
  }
  TCrowdBlockEntry* named = nullptr;
  std::memcpy(&named, e->block, sizeof named);
  // Releasing leaves the header as it was, so a second release is caught by inUse, while the
  // comparison catches an overwritten header.
  if (!e->inUse || named != e) {
    bkPrintf("ReleaseBlock: ERROR - block %u of the crowd pool is not in use\n",
             unsigned(e - gs_pbBlockAllocTableMemory));
    return;
  }
  if (e->previous) e->previous->next = e->next;
  else gs_pxUsedTableBlockHead = e->next;
  if (e->next) e->next->previous = e->previous;
  pushFree(e);
  --gs_un32BlocksUsed;
}

int FreeMemoryBlocks() {
  if (!gs_pbBlockMemory) return 1;
  if (gs_un32BlocksUsed != 0) return 0;
  bkHeapFree(gs_pbBlockMemory);
  bkHeapFree(gs_pbBlockAllocTableMemory);
  gs_pbBlockMemory = nullptr;
  gs_pbBlockAllocTableMemory = nullptr;
  gs_pxFreeTableBlockHead = gs_pxUsedTableBlockHead = nullptr;
  // gs_un32BlocksUsed needs no reset, being 0 already to get here.
  gs_un32NumBlocks = gs_un32BlockSize = 0;
  return 1;
}
