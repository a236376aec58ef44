// Reserved block groups: named sets of equal memory blocks set aside at
// start-up so that chosen packages (CFPackage::SetReservedBlockGroup) always
// find a place, whatever else the heap holds. A group is one contiguous
// allocation cut into blocks, separate heap (or second-bank) blocks, or
// audio-memory heaps. The package handler owns the table of groups.
#pragma once
#include <cstdint>

class CFPackage;

// Group flags.
enum : uint32_t {
  FRESERVED_INUSE = 0x80000000,
  FRESERVED_SETUPPENDING = 0x40000000,
  FRESERVED_CLEARPENDING = 0x20000000,
  FRESERVED_CONTIGUOUS = 0x10000000,   // all blocks cut from one allocation
  FRESERVED_AUDIOMEMORY = 0x08000000,  // each block is an audio-memory heap
};

/// Separate reserved blocks come from the second memory bank while this is set.
extern bool g_boReservedBlocksInMem2;

class CFReservedBlocks {
 public:
  /// Takes the group into use and tries to set its blocks up at once (nothing with kernel flag 0x4000).
  void Allocate(int count, int blockSize, const char* name, bool contiguous, bool audioMemory);
  /// Allocates the missing blocks, evicting a low-priority package when memory is short; retried each update.
  void fSetupReservedBlocksNow();
  /// Frees the blocks nobody owns and asks the owners to go; the group is free once no block has an owner.
  void fClearReservedBlocksNow();
  /// Gives blocks 1 to count - 1 of a contiguous group heap headers, so each reports the block size.
  void fFakeHeaders();
  /// The first present block without an owner, or -1.
  int fFreeBlock() const;
  /// Lends the first free block to a user that is no package (a save buffer): no package load takes it until
  /// it is given back. Its index, or -1 (only the first 32 blocks are lent).
  int fLend();
  /// Gives a lent block back.
  void fGiveBack(int index);
  /// Releases the block that package owns (its owner entry becomes null); false when it owns none here.
  bool fRelease(const CFPackage* package);

  char name[32];
  uint32_t nameCRC;  // bkStringCRC of the name as given (case kept)
  int32_t count;
  int32_t blockSize;  // bytes
  uint32_t flags;
  void** blocks;       // count block pointers; the owners follow in the same allocation
  CFPackage** owners;  // null: free
  uint32_t lent;       // bit i: block i is lent (fLend)

 private:
  void fSetupDone();
  void fFreeArrays();
};
