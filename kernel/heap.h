// The engine heap: every allocation of engine and game code comes from here,
// with a source file, line, 16-bit tag and group name. One block reserved from
// the first arena at start-up, 64-byte block headers, small blocks from the
// bottom and large ones from the top, and up to 64 bump-allocation pools.
// Before the heap exists (and in programs that never start it) allocations
// come from the host's allocator with the same headers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/os/os_thread.h"

struct _TBHeapBlock {
  uint32_t offset;  // from the heap's aligned base
  uint32_t size;    // whole block, header included; a multiple of 32
  int16_t used;     // 1 allocated, 0 free
  uint16_t tag;     // low byte: module index; 0x1000 operator new, 0x2000 malloc-style
  uint32_t unused0;
  _TBHeapBlock* next;  // allocated list or free list
  _TBHeapBlock* prev;
  _TBHeapBlock* addressNext;  // all blocks in address order; 0 for a host-allocator block
  _TBHeapBlock* addressPrev;
  const char* group;
  uint32_t unused1;
  uint32_t guard;  // 0xDEADBEEF, directly before the data
};
static_assert(sizeof(_TBHeapBlock) == 64);

struct _TBHeapPool {
  uint8_t* base;  // NULL: a free slot
  uint8_t* top;
  uint8_t* lastAlloc;
  uint8_t* end;
  int liveAllocs;
  int8_t callerOwned;
};

constexpr int BKHEAP_MAX_GROUPS = 32;
constexpr int BKHEAP_MAX_POOLS = 64;
constexpr uint32_t BKHEAP_GUARD = 0xDEADBEEFu;

struct _TBHeap {
  uint32_t size;
  uint8_t* base;
  uint8_t* alignedBase;
  int reservedByKernel;
  uint32_t used;
  const char* defaultGroup;
  uint32_t largeBlockThreshold;
  _TBHeapBlock* firstBlock;
  _TBHeapBlock allocList;  // sentinels
  _TBHeapBlock freeList;
  const char* groups[BKHEAP_MAX_GROUPS];
  int groupIndex;
  int poolingEnabled;
  int poolSlotsInUse;
  _TBHeapPool* activePool;
  _TBHeapPool* parkedPool;
  _TBHeapPool pools[BKHEAP_MAX_POOLS];
};
/// The kernel heap (zero until bInitHeap).
extern _TBHeap bHeap;
/// Module names by tag low byte (15 entries).
extern const char* const moduleNames[15];

/// Allocation tags: the module (its index in moduleNames) in the low byte, 0x1000 for operator new,
/// 0x2000 for the malloc-style calls.
enum EBHeapTag : unsigned short {
  BHEAPTAG_NEW = 0x1000,
  BHEAPTAG_NEW_DISPLAY = 0x1003,
  BHEAPTAG_NEW_KERNEL = 0x1006,
  BHEAPTAG_NEW_FECORE = 0x100D,
  BHEAPTAG_MALLOC = 0x2000,
  BHEAPTAG_MALLOC_USER = 0x2001,
  BHEAPTAG_MALLOC_DISPLAY = 0x2003,
  BHEAPTAG_MALLOC_INPUT = 0x2005,
  BHEAPTAG_MALLOC_KERNEL = 0x2006,
  BHEAPTAG_MALLOC_MATHS = 0x2007,
  BHEAPTAG_MALLOC_SOUND = 0x200A,
  BHEAPTAG_MALLOC_FCAMERA = 0x200B,
  BHEAPTAG_MALLOC_FECORE = 0x200D,
};

/// The allocator; align above 32 gives an address that is a multiple of it. NULL when out of memory.
void* bkHeapAllocEx(unsigned int size, const char* file, int line, unsigned short tag, const char* group, int align);
/// bkHeapAllocEx with the current group and no alignment.
void* bkHeapAlloc(unsigned int size, const char* file, int line, unsigned short tag);
/// Allocates and fills the requested size with the byte value.
void* bkHeapCalloc(unsigned int size, int value, const char* file, int line, unsigned short tag);
void* bkHeapCallocEx(unsigned int size, int value, const char* file, int line, unsigned short tag,
                     const char* group, int align);
/// NULL is ignored.
void bkHeapFree(void* data);
/// Frees an aligned allocation (the same as bkHeapFree).
void bkFreeAligned(void* data);
/// Resizes, in place when it can; NULL data allocates, size 0 frees and gives NULL.
void* bkHeapRealloc(void* data, int size);
/// Usable bytes of a block from its pointer on.
int bkHeapGetBlockSize(void* data);
/// 1 allocated heap block, -1 free heap block, 0 anything else.
int bkIsHeapBlock(void* data);
/// Heap size less used bytes less 64; largest (if given) gets the largest free block less 64.
int bkHeapFreeSpace(int* largest);
/// Makes the whole heap one free block; clears groups, statistics and pools.
void bkHeapReset();
/// How many times the heap has been emptied; a block taken before the count changed is gone.
unsigned bkHeapGeneration();

/// Pushes a group name for new blocks; 0 when 31 are pushed already.
int bkHeapGroupPush(const char* name);
/// 0 when only "Default" is left.
int bkHeapGroupPop();
const char* bGetCurrentGroup();
/// Requests below this size come from the bottom, others from the top; 0 sends all to the top. Usually 1 MB.
void bkHeapSetLargeBlockThreshold(unsigned int threshold);
unsigned int bkHeapGetLargeBlockThreshold();

/// Switches pooling; switching off when off gives 0.
int bkHeapEnablePooling(int on);
/// A pool of size bytes over memory (or a new heap block); NULL while pooling is off or no slot is free.
_TBHeapPool* bHeapCreatePool(unsigned int size, void* memory);
void bkHeapActivatePool(_TBHeapPool* pool);
/// Ends the active pool; shrink gives its unused tail back to the heap.
void bkHeapDeactivatePool(_TBHeapPool* pool, int shrink);
void bkHeapFreePool(_TBHeapPool* pool);

/// The standard library's system-memory hooks over one 64 KB buffer.
void* __sys_alloc(size_t size);
void __sys_free(void* p);

/// Copies at most outSize - 1 bytes, control bytes shown as '.', terminated; NULL data gives "".
char* bkDataToSafeString(const unsigned char* data, int length, char* out, int outSize);

void* operator new(std::size_t size, const char* file, int line, unsigned short tag) noexcept;
void* operator new[](std::size_t size, const char* file, int line, unsigned short tag) noexcept;
void operator delete(void* p, const char* file, int line, unsigned short tag) noexcept;
void operator delete[](void* p, const char* file, int line, unsigned short tag) noexcept;

/// Engine allocation with the caller's position: `bkNew(tag) T(...)`, freed with delete; NULL when out of memory.
#define bkNew(tag) new (__FILE__, __LINE__, static_cast<unsigned short>(tag))
/// malloc-style engine allocation with the caller's position, freed with bkHeapFree.
#define bkMalloc(size, tag) bkHeapAlloc(static_cast<unsigned int>(size), __FILE__, __LINE__, static_cast<unsigned short>(tag))

/// Heap start-up: base must be NULL (the heap is reserved from the first arena); size in bytes
/// (the framework passes 20 MB); 0 on failure.
int bInitHeap(void* base, unsigned int size);
/// Lists the blocks still allocated, and gives the platform heaps back.
void bShutdownHeap();
