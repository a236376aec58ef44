/*
 * Sets up, hands out and tears down groups of equal memory blocks. Allocate records the group and
 * starts the setup; fSetupReservedBlocksNow is repeated until the blocks exist, and for heap
 * blocks it ends a round by asking for an eviction when memory is short. A block is then taken
 * either by a package through owners or by another user through the lent bits, and fFreeBlock
 * respects both. fClearReservedBlocksNow also works in rounds and ends the group once nothing is
 * owned or lent.
 */
#include "framework/CFReservedBlocks.h"

#include <cstdio>
#include <cstring>

#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "kernel/revHeap.h"
#include "platform/mem/mem_expheap.h"
#include "sound/aram.h"

bool g_boReservedBlocksInMem2 = false;

namespace {

constexpr unsigned short kSlotTag = BHEAPTAG_MALLOC_USER;  // module "User" with the malloc flag
constexpr uint32_t kHeader = 64;             // a heap block header

CFPackageHandler& handler() { return *fePackageHandler; }

// Heap blocks for the groups never come from a mode's pool.
struct PoolingOff {
  PoolingOff() : was(bkHeapEnablePooling(0)) {}
  ~PoolingOff() {
    if (was) bkHeapEnablePooling(1);
  }
  int was;
};

void* slotAlloc(uint64_t size) {
  // The size arrives in 64 bits so that an oversized total is caught here, before it is narrowed
  // to unsigned.
  if (size == 0 || size > 0x7FFFFFFF) return nullptr;
  PoolingOff off;
  CFPackageHandler& h = handler();
  h.fPushThreshold(h.reservedThreshold);
  void* block = bkHeapAllocEx(unsigned(size), "File", 0, kSlotTag, "SLOTS", 0);
  h.fPopThreshold();
  return block;
}

int largestFree() {
  int largest = 0;
  bkHeapFreeSpace(&largest);
  return largest;
}

void evictOne() { handler().UnloadLowPriorityPackage(EFPackagePriority(4), 0); }

}  // namespace

void CFReservedBlocks::Allocate(int blockCount, int size, const char* groupName, bool contiguous, bool audioMemory) {
  if (bBkInitFlags & 0x4000) return;
  // 0x7FFFFFE0 is the largest multiple of 32 an int holds, so the rounding below, which adds 31,
  // cannot overflow.
  if (blockCount <= 0 || size <= 0 || size > 0x7FFFFFE0 || !groupName) {
    bkPrintf("CFReservedBlocks::Allocate: ERROR - %d blocks of %d bytes is not a group\n", blockCount, size);
    return;
  }
  const size_t arrays = size_t(blockCount) * (sizeof(void*) + sizeof(CFPackage*));
  void* memory = nullptr;
  {
    PoolingOff off;
    memory = bkHeapCalloc(unsigned(arrays), 0, "File", 0, kSlotTag);
  }
  if (!memory) {
    bkPrintf("CFReservedBlocks::Allocate: ERROR - no memory for the group \"%s\"\n", groupName);
    return;
  }
  std::snprintf(name, sizeof name, "%s", groupName);
  nameCRC = bkStringCRC(groupName, 0);
  count = blockCount;
  // Whole multiples of 32, so that every block of a contiguous group, its header and its disc reads stay aligned.
  blockSize = (size + 31) & ~31;
  blocks = static_cast<void**>(memory);
  owners = reinterpret_cast<CFPackage**>(blocks + blockCount);
  flags = FRESERVED_INUSE | FRESERVED_SETUPPENDING | (contiguous ? FRESERVED_CONTIGUOUS : 0u) |
          (audioMemory ? FRESERVED_AUDIOMEMORY : 0u);
  // Counted before the first setup attempt, which may finish at once and count the group out
  // again.
  ++handler().groupsAwaitingSetup;
  fSetupReservedBlocksNow();
}

void CFReservedBlocks::fSetupDone() {
  flags &= ~FRESERVED_SETUPPENDING;
  --handler().groupsAwaitingSetup;
}

void CFReservedBlocks::fSetupReservedBlocksNow() {
  CFPackageHandler& h = handler();
  // Setup holds off while unloads are pending, so memory from an earlier eviction can come back
  // before another package is asked to go.
  if (!(flags & FRESERVED_SETUPPENDING) || (flags & FRESERVED_CLEARPENDING) || h.unloadsPending > 0) return;
  if (flags & FRESERVED_AUDIOMEMORY) {
    bool all = true;
    for (int i = 0; i < count; ++i) {
      if (!blocks[i]) blocks[i] = bkARAMCreateHeap(unsigned(blockSize));
      if (!blocks[i]) all = false;
    }
    if (all) fSetupDone();
    return;
  }
  if (flags & FRESERVED_CONTIGUOUS) {
    if (!blocks[0]) {
      // Three blocks of 128 bytes need (128 + 64) * 3 = 576: block 2 starts at 384 and ends at
      // 512, inside the allocation.
      const uint64_t need = (uint64_t(blockSize) + kHeader) * uint64_t(count);
      if (uint64_t(largestFree()) < need) {
        evictOne();
        return;
      }
      blocks[0] = slotAlloc(need);
      if (!blocks[0]) {
        evictOne();
        return;
      }
      fFakeHeaders();
    }
    fSetupDone();
    return;
  }
  bool allocated = false;
  for (int i = 0; i < count; ++i) {
    if (blocks[i]) continue;
    if (uint64_t(largestFree()) < uint64_t(blockSize) + 2 * kHeader) {
      evictOne();
      return;
    }
    blocks[i] = g_boReservedBlocksInMem2 ? bRvlMem2Alloc(unsigned(blockSize), 0x400) : slotAlloc(unsigned(blockSize));
    if (!blocks[i]) {
      evictOne();
      return;
    }
    allocated = true;
  }
  // A round that allocated something leaves the setup pending; the next round, which finds the
  // blocks present, completes it.
  if (!allocated) fSetupDone();
}

void CFReservedBlocks::fFakeHeaders() {
  auto* base = static_cast<uint8_t*>(blocks[0]);
  for (int i = 1; i < count; ++i) {
    // With 128-byte blocks, block 1 starts at 192 and its header is written at 128, directly after
    // block 0's data.
    uint8_t* block = base + size_t(i) * (size_t(blockSize) + kHeader);
    _TBHeapBlock header{};
    header.size = uint32_t(blockSize) + kHeader;
    header.used = 1;
    header.guard = BKHEAP_GUARD;
    std::memcpy(block - kHeader, &header, sizeof header);
    blocks[i] = block;
  }
}

int CFReservedBlocks::fFreeBlock() const {
  if (!(flags & FRESERVED_INUSE)) return -1;
  // A block already present can be handed out while the rest of the group is still being set up.
  // The i < 32 test keeps the shift within the width of lent.
  for (int i = 0; i < count; ++i)
    if (blocks[i] && !owners[i] && !(i < 32 && (lent >> i & 1))) return i;
  return -1;
}

int CFReservedBlocks::fLend() {
  const int i = fFreeBlock();
  if (i < 0 || i >= 32) return -1;
  lent |= 1u << i;
  return i;
}

void CFReservedBlocks::fGiveBack(int index) {
  // The -1 of a failed fLend has no effect here.
  if (index >= 0 && index < 32) lent &= ~(1u << index);
}

bool CFReservedBlocks::fRelease(const CFPackage* package) {
  if (!(flags & FRESERVED_INUSE) || !package) return false;
  for (int i = 0; i < count; ++i) {
    if (owners[i] != package) continue;
    owners[i] = nullptr;
    return true;
  }
  return false;
}

void CFReservedBlocks::fFreeArrays() {
  bkHeapFree(blocks);
  blocks = nullptr;
  owners = nullptr;
}

// Can be repeated: freed blocks are null and skipped, and the group ends in the round that finds
// no owner and no lent block. The group must already be counted in groupsAwaitingClear.
void CFReservedBlocks::fClearReservedBlocksNow() {
  CFPackageHandler& h = handler();
  bool owned = false;
  for (int i = 0; i < count; ++i) {
    CFPackage* owner = owners[i];
    if (owner) {
      if (owner->state == FPACKAGESTATE_LOADING || owner->state == FPACKAGESTATE_LOADED) {
        // The request made without a mode is withdrawn; others keep the package (and the group) for now.
        owner->fSetPriority(FPACKAGEPRIORITY_NONE, nullptr, 1);
        if (owner->state != FPACKAGESTATE_LOADED) h.flags &= ~FPACKAGEHANDLER_SETTLED;
      } else if (owner->state == FPACKAGESTATE_UNLOADED) {
        owner->reservedBlock = nullptr;
        owner->flags &= ~FPACKAGE_INRESERVED;
        owners[i] = nullptr;
      }
      // Read again instead of using owner, because an unloaded owner was just detached and its
      // block can be freed in this same round.
      if (owners[i]) {
        owned = true;
        continue;
      }
    }
    if (i < 32 && (lent >> i & 1)) {
      owned = true;
      continue;
    }
    if (!blocks[i]) continue;
    if (flags & FRESERVED_AUDIOMEMORY) {
      bkARAMSetActiveHeap(static_cast<_TBARAMHeap*>(blocks[i]));
      bkARAMDeleteHeap(static_cast<_TBARAMHeap*>(blocks[i]));
      bkARAMSetActiveHeap(nullptr);
      blocks[i] = nullptr;
    } else if (flags & FRESERVED_CONTIGUOUS) {
      if (i > 0) blocks[i] = nullptr;  // inside block 0's allocation
    } else {
      // The pointer itself tells which bank to free to, since g_boReservedBlocksInMem2 may have
      // changed after the allocation.
      if (bRvlIsMem2Pointer(blocks[i])) MEMFreeToExpHeap(bRvlMem2Heap, blocks[i]);
      else bkHeapFree(blocks[i]);
      blocks[i] = nullptr;
    }
  }
  if (owned) return;
  // Freed last, as the other blocks lie inside this allocation and a remaining owner or loan still
  // needs it.
  if ((flags & FRESERVED_CONTIGUOUS) && blocks[0]) bkHeapFree(blocks[0]);
  --h.groupsAwaitingClear;
  flags &= ~(FRESERVED_CLEARPENDING | FRESERVED_INUSE);
  fFreeArrays();
}
