#include "kernel/heap.h"

#include "kernel/debug.h"
#include "kernel/gcKernel.h"
#include "kernel/revHeap.h"
#include "kernel/thread.h"
#include "platform/os/os_arena.h"
#include "platform/os/os_system.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TESS_HEAP_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESS_HEAP_POISON 1
#endif
#endif
#ifdef TESS_HEAP_POISON
#include <sanitizer/asan_interface.h>
#endif

_TBHeap bHeap;
const char* const moduleNames[15] = {"External", "User",   "bActor",     "bDisplay", "bGUI",
                                     "bInput",   "bKernel", "bMaths",     "bNetwork", "bCollision",
                                     "bSound",   "fCamera", "fEffects",   "feCore",   "frRuntime"};

namespace {
constexpr uint32_t kHeader = sizeof(_TBHeapBlock);
constexpr uint32_t kLargestRequest = 0x7FFFFF00u;
OSMutex heapMutex;
// The heap's extent as other threads see it (operator delete runs on any
// thread): [heapBegin, heapEnd), both 0 while there is no heap.
std::atomic<uintptr_t> heapBegin{0}, heapEnd{0};
// Pools over caller memory outside the heap, which delete must look for.
std::atomic<int> externalPools{0};
// Counts the resets, so that lists of heap blocks kept elsewhere can tell their blocks are gone.
std::atomic<unsigned> heapGeneration{0};

uint32_t round32(uint32_t v) { return (v + 31u) & ~31u; }
uint8_t* bytes(void* p) { return static_cast<uint8_t*>(p); }
_TBHeapBlock* blockAt(void* p) { return static_cast<_TBHeapBlock*>(p); }
uint8_t* endOf(_TBHeapBlock* b) { return bytes(b) + b->size; }

// Free heap memory is poisoned for AddressSanitizer, so engine code that
// touches a freed block is caught; headers stay readable.
void poisonRange([[maybe_unused]] uint8_t* from, [[maybe_unused]] uint8_t* to) {
#ifdef TESS_HEAP_POISON
  if (heapEnd.load(std::memory_order_relaxed) && to > from) ASAN_POISON_MEMORY_REGION(from, size_t(to - from));
#endif
}
void poisonFree(_TBHeapBlock* b) { poisonRange(bytes(b) + kHeader, endOf(b)); }
void unpoison([[maybe_unused]] void* at, [[maybe_unused]] size_t size) {
#ifdef TESS_HEAP_POISON
  ASAN_UNPOISON_MEMORY_REGION(at, size);
#endif
}
bool poisoned([[maybe_unused]] const void* at, [[maybe_unused]] size_t size) {
#ifdef TESS_HEAP_POISON
  return __asan_region_is_poisoned(const_cast<void*>(at), size) != nullptr;
#else
  return false;
#endif
}

void lock() { bkWaitMutex(&heapMutex); }
void unlock() { bkReleaseMutex(&heapMutex); }

void listInsertAfter(_TBHeapBlock* at, _TBHeapBlock* b) {
  b->prev = at;
  b->next = at->next;
  at->next->prev = b;
  at->next = b;
}
void listUnlink(_TBHeapBlock* b) {
  b->prev->next = b->next;
  b->next->prev = b->prev;
  b->next = b->prev = nullptr;
}
void addressInsertAfter(_TBHeapBlock* at, _TBHeapBlock* b) {
  b->addressPrev = at;
  b->addressNext = at->addressNext;
  at->addressNext->addressPrev = b;
  at->addressNext = b;
}
void addressUnlink(_TBHeapBlock* b) {
  b->addressPrev->addressNext = b->addressNext;
  b->addressNext->addressPrev = b->addressPrev;
}

bool inHeap(const void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return a >= heapBegin.load(std::memory_order_acquire) && a < heapEnd.load(std::memory_order_acquire);
}

// The free blocks by address, so that first-fit needs no walk of the free
// list. A bit for each 32-byte granule of the heap where a free block starts
// and, a level up, a bit for each word below with one set. Over groups of 16
// granules a tree of 16-way nodes, one cache line each: an entry over a group
// holds at least the size of every free block starting in it, an entry higher
// up at least every entry of the node below it. Entries are only raised, when
// blocks are freed or grow; a search that finds less below an entry than it
// said lowers it to what it found, so taking a block costs no walk up the
// tree. A search reads one node a level and tests its sixteen entries at once.
// It lives beside the heap, in host memory.
struct alignas(64) IndexNode {
  uint32_t size[16];
};
constexpr int kMaxLevels = 8;  // enough levels for any heap's granules
struct FreeIndex {
  std::vector<uint64_t> starts[kMaxLevels];  // [0]: the granules; [startsTop]: one word
  int startsTop = 0;
  std::vector<IndexNode> levels[kMaxLevels];  // [0]: over the groups; [top]: one node
  int top = 0;
};
FreeIndex freeIndex;
constexpr uint32_t kGranuleShift = 5, kGroupShift = 4;
constexpr uint32_t kAllLanes = 0xFFFF;

void indexReset(uint32_t heapSize) {
  uint32_t bits = heapSize >> kGranuleShift;
  for (int k = 0;; ++k) {
    const uint32_t words = (bits + 63) / 64;
    freeIndex.starts[k].assign(words, 0);
    if (words == 1) {
      freeIndex.startsTop = k;
      break;
    }
    bits = words;
  }
  uint32_t entries = ((heapSize >> kGranuleShift) + 15) >> kGroupShift;
  for (int k = 0;; ++k) {
    const uint32_t nodes = (entries + 15) / 16;
    freeIndex.levels[k].assign(nodes, IndexNode{});
    if (nodes == 1) {
      freeIndex.top = k;
      break;
    }
    entries = nodes;
  }
}

// A bit for each of a node's entries that is at least least (both below 2^31).
uint32_t entriesAtLeast(const IndexNode& node, uint32_t least) {
#if defined(__x86_64__)
  const __m128i below = _mm_set1_epi32(static_cast<int>(least - 1));
  const __m128i* lanes = reinterpret_cast<const __m128i*>(node.size);
  uint32_t mask = 0;
  for (int q = 0; q < 4; ++q)
    mask |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_load_si128(lanes + q), below)))) << 4 * q;
  return mask;
#else
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) mask |= uint32_t(node.size[i] >= least) << i;
  return mask;
#endif
}

uint32_t largestOf(const IndexNode& node) {
  uint32_t most = 0;
  for (uint32_t s : node.size) most = std::max(most, s);
  return most;
}

_TBHeapBlock* blockAtGranule(uint32_t granule) {
  return blockAt(bHeap.alignedBase + (size_t(granule) << kGranuleShift));
}
uint32_t granuleOf(const _TBHeapBlock* b) { return b->offset >> kGranuleShift; }

// A free block has appeared or changed size.
void indexPut(const _TBHeapBlock* b) {
  uint32_t bit = granuleOf(b);
  uint32_t entry = bit >> kGroupShift;
  for (int k = 0; k <= freeIndex.startsTop; ++k, bit >>= 6) {
    uint64_t& word = freeIndex.starts[k][bit >> 6];
    const uint64_t was = word;
    word |= uint64_t(1) << (bit & 63);
    if (was) break;
  }
  for (int k = 0; k <= freeIndex.top; ++k, entry >>= 4) {
    uint32_t& bound = freeIndex.levels[k][entry >> 4].size[entry & 15];
    if (bound >= b->size) return;
    bound = b->size;
  }
}

// A block is no longer free.
void indexDrop(const _TBHeapBlock* b) {
  uint32_t bit = granuleOf(b);
  for (int k = 0; k <= freeIndex.startsTop; ++k, bit >>= 6) {
    uint64_t& word = freeIndex.starts[k][bit >> 6];
    word &= ~(uint64_t(1) << (bit & 63));
    if (word) return;
  }
}

// The first free block of at least need bytes starting in a group, lowest
// address first or (highFirst) highest; else NULL, with most set to the
// largest free block there.
_TBHeapBlock* groupSearch(uint32_t group, uint32_t need, bool highFirst, uint32_t& most) {
  const uint32_t granule = group << kGroupShift;
  uint32_t bits = uint32_t(freeIndex.starts[0][granule >> 6] >> (granule & 63)) & kAllLanes;
  most = 0;
  while (bits) {
    const int bit = highFirst ? 31 - __builtin_clz(bits) : __builtin_ctz(bits);
    _TBHeapBlock* b = blockAtGranule(granule + uint32_t(bit));
    if (b->size >= need) return b;
    most = std::max(most, b->size);
    bits &= ~(1u << bit);
  }
  return nullptr;
}

// The first free block of at least need bytes under the given lanes of a
// node, lowest address first or (highFirst) highest; NULL when none.
_TBHeapBlock* indexSearch(int level, uint32_t node, uint32_t lanes, uint32_t need, bool highFirst) {
  IndexNode& at = freeIndex.levels[level][node];
  for (uint32_t fits = entriesAtLeast(at, need) & lanes; fits;) {
    const int lane = highFirst ? 31 - __builtin_clz(fits) : __builtin_ctz(fits);
    const uint32_t entry = node * 16 + uint32_t(lane);
    if (level == 0) {
      uint32_t most;
      if (_TBHeapBlock* b = groupSearch(entry, need, highFirst, most)) return b;
      at.size[lane] = most;
    } else {
      if (_TBHeapBlock* b = indexSearch(level - 1, entry, kAllLanes, need, highFirst)) return b;
      at.size[lane] = largestOf(freeIndex.levels[level - 1][entry]);
    }
    fits &= ~(1u << lane);
  }
  return nullptr;
}

// The lowest (or, from the top, the highest) free block of at least need bytes,
// as walking the address-ordered free list from that end finds it; NULL when none.
// The first few blocks of the list are looked at first: while there are few
// free blocks that is quicker than reading the tree.
constexpr int kListLook = 32;
_TBHeapBlock* indexFirstFit(uint32_t need, bool fromTop) {
  _TBHeapBlock* const list = &bHeap.freeList;
  _TBHeapBlock* b = fromTop ? list->prev : list->next;
  for (int look = 0; look < kListLook && b != list; ++look, b = fromTop ? b->prev : b->next)
    if (b->size >= need) return b;
  return b == list ? nullptr : indexSearch(freeIndex.top, 0, kAllLanes, need, fromTop);
}

// The free block nearest below b in address order; NULL when none.
_TBHeapBlock* indexFreeBelow(const _TBHeapBlock* b) {
  uint32_t bit = granuleOf(b);
  int k = 0;
  uint64_t below = 0;
  for (; k <= freeIndex.startsTop; ++k, bit >>= 6) {
    below = freeIndex.starts[k][bit >> 6] & ((uint64_t(1) << (bit & 63)) - 1);
    if (below) break;
  }
  if (!below) return nullptr;
  bit = (bit & ~63u) | uint32_t(63 - __builtin_clzll(below));
  for (; k > 0; --k) bit = bit * 64 + uint32_t(63 - __builtin_clzll(freeIndex.starts[k - 1][bit]));
  return blockAtGranule(bit);
}

// The header of a data pointer: directly before it, or (aligned blocks) the
// distance to it in the word before the data.
_TBHeapBlock* headerOf(void* data) {
  uint32_t word;
  std::memcpy(&word, bytes(data) - 4, sizeof word);
  if (word == BKHEAP_GUARD) return blockAt(bytes(data) - kHeader);
  return blockAt(bytes(data) - word);
}

void* dataOf(_TBHeapBlock* b, int align) {
  uint8_t* end = bytes(b) + kHeader;
  if (!align) return end;
  const uintptr_t a = static_cast<uintptr_t>(align);
  const uintptr_t at = reinterpret_cast<uintptr_t>(end);
  uint8_t* data = end + ((at / a + 1) * a - at);
  const uint32_t distance = static_cast<uint32_t>(data - bytes(b));
  std::memcpy(data - 4, &distance, sizeof distance);
  return data;
}

// An alignment that an aligned block's data keeps when it is moved.
int alignmentOf(_TBHeapBlock* b, void* data) {
  if (bytes(data) == bytes(b) + kHeader) return 0;
  uintptr_t a = 64;
  while (a < 4096 && reinterpret_cast<uintptr_t>(data) % (a * 2) == 0) a *= 2;
  return static_cast<int>(a);
}

void writeHeader(_TBHeapBlock* b, uint16_t tag, const char* group) {
  b->used = 1;
  b->tag = tag;
  b->group = group;
  b->guard = BKHEAP_GUARD;
}

// Before the heap exists: a host block with the same header, marked by a
// zero address link. size already holds any alignment.
void* hostBlockAlloc(uint32_t size, uint16_t tag, const char* group, int align) {
  const uint32_t whole = round32(size) + kHeader;
  auto* b = static_cast<_TBHeapBlock*>(std::aligned_alloc(32, whole));
  if (!b) return nullptr;
  std::memset(b, 0, kHeader);
  b->size = whole;
  writeHeader(b, tag, group);
  return dataOf(b, align);
}

_TBHeapPool* poolHolding(const void* p) {
  for (int i = 0; i < bHeap.poolSlotsInUse; ++i) {
    _TBHeapPool* pool = &bHeap.pools[i];
    if (!pool->base) continue;
    if (pool->end == pool->base ? p == pool->base : (p >= pool->base && p < pool->end)) return pool;
  }
  return nullptr;
}

// The allocated list stays in address order: a block goes after the nearest
// allocated block below it. Free blocks are never neighbours, so that one is
// at most two blocks down.
void linkAllocated(_TBHeapBlock* b) {
  _TBHeapBlock* below = nullptr;
  if (b != bHeap.firstBlock) {
    below = b->addressPrev;
    if (!below->used) below = below != bHeap.firstBlock ? below->addressPrev : nullptr;
    if (below && !below->used) below = nullptr;
  }
  listInsertAfter(below ? below : &bHeap.allocList, b);
}

// Links a block into the address-ordered free list and the index.
void insertFreeOrdered(_TBHeapBlock* b) {
  _TBHeapBlock* below = indexFreeBelow(b);
  listInsertAfter(below ? below : &bHeap.freeList, b);
  indexPut(b);
}

// A new header at `at` for a free block of size bytes, linked after `below` in address order.
_TBHeapBlock* makeFreeBlock(uint8_t* at, uint32_t size, _TBHeapBlock* below) {
  unpoison(at, kHeader);
  _TBHeapBlock* b = blockAt(at);
  std::memset(b, 0, kHeader);
  b->offset = static_cast<uint32_t>(at - bHeap.alignedBase);
  b->size = size;
  b->guard = BKHEAP_GUARD;
  addressInsertAfter(below, b);
  return b;
}

// Moves a free block's header to `at` (its new start), keeping its places in both lists.
_TBHeapBlock* moveFreeHeader(_TBHeapBlock* b, uint8_t* at, uint32_t size) {
  unpoison(at, kHeader);
  std::memmove(at, b, kHeader);
  _TBHeapBlock* moved = blockAt(at);
  moved->offset = static_cast<uint32_t>(at - bHeap.alignedBase);
  moved->size = size;
  moved->next->prev = moved;
  moved->prev->next = moved;
  moved->addressNext->addressPrev = moved;
  moved->addressPrev->addressNext = moved;
  return moved;
}

[[noreturn]] void fatal(const char* what, void* data) {
  unlock();
  OSPanic(__FILE__, __LINE__, "bkHeapFree: %s (0x%X)\n", what, hostArenaConsoleAddress(data));
}

void freeHeapBlock(_TBHeapBlock* b) {
  // Free neighbours are poisoned already: only the block itself (with its header when it joins the block
  // below) and the header of a free block above that it swallows become newly free, which keeps a free
  // beside the heap's large free remainder from poisoning all of it again.
  uint8_t* newlyFreeEnd = endOf(b);
  uint8_t* newlyFree = bytes(b) + kHeader;
  bHeap.used -= b->size;
  listUnlink(b);
  b->used = 0;
  _TBHeapBlock* below = b->addressPrev;
  _TBHeapBlock* above = b->addressNext;
  const bool aboveFree = above != bHeap.firstBlock && !above->used;
  if (b != bHeap.firstBlock && !below->used) {
    newlyFree = bytes(b);
    below->size += b->size;
    addressUnlink(b);
    b = below;
  } else if (aboveFree) {
    listInsertAfter(above->prev, b);
  } else {
    insertFreeOrdered(b);
  }
  if (aboveFree) {
    newlyFreeEnd += kHeader;
    b->size += above->size;
    addressUnlink(above);
    listUnlink(above);
    indexDrop(above);
  }
  indexPut(b);
  poisonRange(newlyFree, newlyFreeEnd);
}

void* allocLocked(uint32_t size, const char* file, int line, uint16_t tag, const char* group, int align) {
  if (_TBHeapPool* pool = bHeap.activePool) {
    const uintptr_t top = reinterpret_cast<uintptr_t>(pool->top);
    const uintptr_t a = static_cast<uintptr_t>(align);
    uint8_t* candidate = pool->top + (a ? (top / a + 1) * a - top : 0);
    if (candidate >= pool->base && candidate + size < pool->end) {
      pool->lastAlloc = candidate;
      pool->top += size;
      ++pool->liveAllocs;
      return candidate;
    }
  }
  const uint32_t need = size + kHeader;
  const bool small = size < bHeap.largeBlockThreshold && bHeap.largeBlockThreshold != 0;
  _TBHeapBlock* b = indexFirstFit(need, !small);
  if (!b) {
    bkPrintf("%s(%d) : bkHeapAllocDebug: Out of memory (wanted %d bytes)\n", file ? file : "File", line, int(size));
    return nullptr;
  }
  if (b->size > need + kHeader) {
    if (small) {
      _TBHeapBlock* rest = makeFreeBlock(bytes(b) + need, b->size - need, b);
      listInsertAfter(b, rest);
      indexPut(rest);
      indexDrop(b);
      b->size = need;
      listUnlink(b);
    } else {
      b->size -= need;
      indexPut(b);
      b = makeFreeBlock(endOf(b), need, b);
    }
  } else {
    listUnlink(b);
    indexDrop(b);
  }
  unpoison(b, b->size);
  writeHeader(b, tag, group);
  linkAllocated(b);
  bHeap.used += b->size;
  return dataOf(b, align);
}

// Resizes a heap block in place when it can, else moves it; data is its pointer.
void* reallocBlock(_TBHeapBlock* b, void* data, uint32_t newSize) {
  const uint32_t dataOffset = static_cast<uint32_t>(bytes(data) - bytes(b));
  const uint32_t need = round32(dataOffset + newSize);
  if (need == b->size) return data;
  _TBHeapBlock* above = b->addressNext;
  const bool aboveFree = above != bHeap.firstBlock && !above->used;
  if (need > b->size) {
    const uint32_t growth = need - b->size;
    if (aboveFree && above->size >= growth) {
      const uint32_t remainder = above->size - growth;
      if (remainder > kHeader) {
        indexDrop(above);
        indexPut(moveFreeHeader(above, bytes(b) + need, remainder));
        unpoison(bytes(b) + b->size, growth);
        b->size = need;
        bHeap.used += growth;
      } else {
        // The whole neighbour is taken: count what is actually taken.
        const uint32_t taken = above->size;
        addressUnlink(above);
        listUnlink(above);
        indexDrop(above);
        unpoison(bytes(b) + b->size, taken);
        b->size += taken;
        bHeap.used += taken;
      }
      return data;
    }
    void* moved = allocLocked(round32(newSize + static_cast<uint32_t>(alignmentOf(b, data))), "heap.cpp", 1517,
                              b->tag, b->group, alignmentOf(b, data));
    if (!moved) return nullptr;
    std::memcpy(moved, data, static_cast<size_t>(endOf(b) - bytes(data)));
    freeHeapBlock(b);
    return moved;
  }
  const uint32_t tail = b->size - need;
  if (aboveFree) {
    indexDrop(above);
    uint8_t* oldHeaderEnd = bytes(above) + kHeader;
    _TBHeapBlock* grown = moveFreeHeader(above, bytes(b) + need, above->size + tail);
    indexPut(grown);
    poisonRange(bytes(grown) + kHeader, oldHeaderEnd);  // the rest of the neighbour is poisoned already
  } else if (tail > kHeader) {
    _TBHeapBlock* rest = makeFreeBlock(bytes(b) + need, tail, b);
    insertFreeOrdered(rest);
    poisonFree(rest);
  } else {
    return data;
  }
  b->size = need;
  bHeap.used -= tail;
  return data;
}

void* hostBlockRealloc(_TBHeapBlock* b, void* data, uint32_t newSize) {
  const int align = alignmentOf(b, data);
  if (!align) {
    auto* grown = static_cast<_TBHeapBlock*>(std::realloc(b, round32(newSize) + kHeader));
    if (!grown) return nullptr;
    grown->size = round32(newSize) + kHeader;
    return bytes(grown) + kHeader;
  }
  void* moved = hostBlockAlloc(newSize + static_cast<uint32_t>(align), b->tag, b->group, align);
  if (!moved) return nullptr;
  const size_t old = static_cast<size_t>(endOf(b) - bytes(data));
  std::memcpy(moved, data, old < newSize ? old : newSize);
  std::free(b);
  return moved;
}
}  // namespace

void* bkHeapAllocEx(unsigned int size, const char* file, int line, unsigned short tag, const char* group, int align) {
  if (align <= 32) align = 0;
  // A size whose rounding (or alignment) would wrap round is more than any heap holds.
  if (size > kLargestRequest - static_cast<unsigned int>(align)) {
    bkPrintf("%s(%d) : bkHeapAllocDebug: Out of memory (wanted %u bytes)\n", file ? file : "File", line, size);
    return nullptr;
  }
  if (align) size += static_cast<unsigned int>(align);
  if (!group) group = bGetCurrentGroup();
  if (!heapEnd.load(std::memory_order_acquire)) return hostBlockAlloc(size, tag, "Default", align);
  lock();
  void* data = allocLocked(round32(size), file, line, tag, group, align);
  unlock();
  return data;
}

void* bkHeapAlloc(unsigned int size, const char* file, int line, unsigned short tag) {
  return bkHeapAllocEx(size, file, line, tag, bGetCurrentGroup(), 0);
}

void* bkHeapCallocEx(unsigned int size, int value, const char* file, int line, unsigned short tag,
                     const char* group, int align) {
  void* data = bkHeapAllocEx(size, file, line, tag, group, align);
  if (data) std::memset(data, value, size);
  return data;
}

void* bkHeapCalloc(unsigned int size, int value, const char* file, int line, unsigned short tag) {
  return bkHeapCallocEx(size, value, file, line, tag, bGetCurrentGroup(), 0);
}

void bkHeapFree(void* data) {
  if (!data) return;
  // Pools first: a pool may lie in a second-arena block, and its allocations are no blocks of that arena.
  lock();
  if (_TBHeapPool* pool = poolHolding(data)) {
    if (--pool->liveAllocs <= 0) {
      pool->liveAllocs = 0;
      pool->top = pool->lastAlloc = pool->base;
    }
    unlock();
    return;
  }
  // A heap pointer is no second-arena one, so the lock is kept for it.
  if (!inHeap(data)) {
    unlock();
    if (bRvlMem2Free(data)) return;
    lock();
  }
  if (inHeap(data) && poisoned(bytes(data) - 4, 4)) fatal("block already free", data);
  _TBHeapBlock* b = headerOf(data);
  if (inHeap(data) && poisoned(b, kHeader)) fatal("block already free", data);
  if (b->used != 1) fatal(b->used == 0 ? "block already free" : "not a heap block", data);
  if (!b->addressNext) {
    unlock();
    std::free(b);
    return;
  }
  freeHeapBlock(b);
  unlock();
}

void bkFreeAligned(void* data) { bkHeapFree(data); }

void* bkHeapRealloc(void* data, int size) {
  if (!data) return bkHeapAllocEx(static_cast<unsigned int>(size > 0 ? size : 0), "File", 0, BHEAPTAG_MALLOC_KERNEL,
                                  bGetCurrentGroup(), 0);
  if (size == 0) {
    bkHeapFree(data);
    return nullptr;
  }
  if (size < 0) return nullptr;
  const uint32_t newSize = round32(static_cast<uint32_t>(size));
  lock();
  _TBHeapPool* pool = poolHolding(data);
  if (!pool && bRvlIsMem2Pointer(data)) {
    unlock();
    return nullptr;  // second-arena blocks keep their size
  }
  if (pool) {
    _TBHeapPool* active = bHeap.activePool;
    if (pool == active && bytes(data) == active->lastAlloc && bytes(data) > active->base &&
        bytes(data) < active->end && static_cast<uint32_t>(active->end - active->top) >= newSize) {
      active->top = bytes(data) + newSize;
      unlock();
      return data;
    }
    // A pool allocation has no header: it moves to a new block with what it
    // can hold of the old one.
    const size_t held = pool->top > bytes(data) ? static_cast<size_t>(pool->top - bytes(data)) : 0;
    unlock();
    void* moved = bkHeapAllocEx(newSize, "heap.cpp", 1517, BHEAPTAG_MALLOC_KERNEL, bGetCurrentGroup(), 0);
    if (!moved) return nullptr;
    std::memcpy(moved, data, held < newSize ? held : newSize);
    bkHeapFree(data);
    return moved;
  }
  _TBHeapBlock* b = headerOf(data);
  void* result = b->addressNext ? reallocBlock(b, data, newSize) : hostBlockRealloc(b, data, newSize);
  unlock();
  return result;
}

int bkHeapGetBlockSize(void* data) {
  if (!data) return 0;
  if (_TBHeapPool* pool = poolHolding(data)) return pool->top > bytes(data) ? int(pool->top - bytes(data)) : 0;
  if (bRvlIsMem2Pointer(data)) return bRvlMem2GetBlockSize(data);
  _TBHeapBlock* b = headerOf(data);
  return static_cast<int>(endOf(b) - bytes(data));
}

int bkIsHeapBlock(void* data) {
  if (!data || !inHeap(data) || bytes(data) < bHeap.alignedBase + kHeader) return 0;
  if (poisoned(bytes(data) - 4, 4)) return -1;
  _TBHeapBlock* b = headerOf(data);
  if (!inHeap(b) || poisoned(b, kHeader)) return -1;
  if (b->guard != BKHEAP_GUARD || b->offset != static_cast<uint32_t>(bytes(b) - bHeap.alignedBase)) return 0;
  return b->used ? 1 : -1;
}

int bkHeapFreeSpace(int* largest) {
  if (largest) {
    uint32_t best = 0;
    lock();
    for (_TBHeapBlock* b = bHeap.freeList.next; b && b != &bHeap.freeList; b = b->next)
      if (b->size > best) best = b->size;
    unlock();
    *largest = best ? static_cast<int>(best - kHeader) : 0;
  }
  return static_cast<int>(bHeap.size) - static_cast<int>(bHeap.used) - static_cast<int>(kHeader);
}

unsigned bkHeapGeneration() { return heapGeneration.load(std::memory_order_acquire); }

void bkHeapReset() {
  lock();
  heapGeneration.fetch_add(1, std::memory_order_acq_rel);
  unpoison(bHeap.alignedBase, bHeap.size);
  _TBHeapBlock* first = blockAt(bHeap.alignedBase);
  std::memset(first, 0, kHeader);
  first->size = bHeap.size;
  first->guard = BKHEAP_GUARD;
  first->addressNext = first->addressPrev = first;
  bHeap.firstBlock = first;
  bHeap.allocList.next = bHeap.allocList.prev = &bHeap.allocList;
  bHeap.freeList.next = bHeap.freeList.prev = &bHeap.freeList;
  listInsertAfter(&bHeap.freeList, first);
  indexReset(bHeap.size);
  indexPut(first);
  poisonFree(first);
  bHeap.used = 0;
  bHeap.defaultGroup = "Default";
  bHeap.largeBlockThreshold = 0x100000;
  std::memset(bHeap.groups, 0, sizeof bHeap.groups);
  bHeap.groups[0] = bHeap.defaultGroup;
  bHeap.groupIndex = 0;
  std::memset(bHeap.pools, 0, sizeof bHeap.pools);
  bHeap.poolSlotsInUse = 0;
  bHeap.activePool = bHeap.parkedPool = nullptr;
  unlock();
}

int bkHeapGroupPush(const char* name) {
  if (bHeap.groupIndex >= BKHEAP_MAX_GROUPS - 1) return 0;
  bHeap.groups[++bHeap.groupIndex] = name;
  return 1;
}

int bkHeapGroupPop() {
  if (bHeap.groupIndex <= 0) return 0;
  --bHeap.groupIndex;
  return 1;
}

const char* bGetCurrentGroup() {
  const char* name = bHeap.groups[bHeap.groupIndex];
  return name ? name : "Default";
}

void bkHeapSetLargeBlockThreshold(unsigned int threshold) { bHeap.largeBlockThreshold = threshold; }
unsigned int bkHeapGetLargeBlockThreshold() { return bHeap.largeBlockThreshold; }

int bkHeapEnablePooling(int on) {
  if (!on) {
    if (!bHeap.poolingEnabled) return 0;
    bHeap.parkedPool = bHeap.activePool;
    bHeap.activePool = nullptr;
    bHeap.poolingEnabled = 0;
    return 1;
  }
  bHeap.poolingEnabled = 1;
  if (bHeap.parkedPool) {
    bHeap.activePool = bHeap.parkedPool;
    bHeap.parkedPool = nullptr;
  }
  return 1;
}

_TBHeapPool* bHeapCreatePool(unsigned int size, void* memory) {
  if (!bHeap.poolingEnabled) return nullptr;
  int slot = 0;
  while (slot < BKHEAP_MAX_POOLS && bHeap.pools[slot].base) ++slot;
  if (slot == BKHEAP_MAX_POOLS) return nullptr;
  uint8_t* base = bytes(memory);
  if (!base) {
    base = bytes(bkHeapAllocEx(size, "File", 0, BHEAPTAG_MALLOC_KERNEL, bGetCurrentGroup(), 0));
    if (!base) return nullptr;
  }
  _TBHeapPool* pool = &bHeap.pools[slot];
  pool->base = pool->top = pool->lastAlloc = base;
  pool->end = base + size;
  pool->liveAllocs = 0;
  pool->callerOwned = memory ? 1 : 0;
  if (memory && !inHeap(memory)) externalPools.fetch_add(1, std::memory_order_acq_rel);
  if (slot + 1 > bHeap.poolSlotsInUse) bHeap.poolSlotsInUse = slot + 1;
  return pool;
}

void bkHeapActivatePool(_TBHeapPool* pool) {
  if (!bHeap.poolingEnabled) {
    // Pooling is off for the moment: the pool becomes active when it is back on.
    bHeap.parkedPool = pool;
    return;
  }
  if (bHeap.activePool && bHeap.activePool != pool) bkHeapDeactivatePool(bHeap.activePool, 0);
  bHeap.activePool = pool;
}

void bkHeapDeactivatePool(_TBHeapPool* pool, int shrink) {
  if (!bHeap.poolingEnabled || !bHeap.activePool || !pool) return;
  if (shrink && !pool->callerOwned && pool->top < pool->end) {
    const uint32_t keep = pool->liveAllocs ? static_cast<uint32_t>(pool->top - pool->base) + 8 : 8;
    lock();
    reallocBlock(headerOf(pool->base), pool->base, round32(keep));
    unlock();
    pool->end = pool->liveAllocs ? pool->top + 8 : pool->base + 8;
  }
  bHeap.activePool = nullptr;
}

void bkHeapFreePool(_TBHeapPool* pool) {
  if (!bHeap.poolingEnabled || !pool || !pool->base) return;
  uint8_t* memory = pool->base;
  if (pool->callerOwned && !inHeap(memory)) externalPools.fetch_sub(1, std::memory_order_acq_rel);
  pool->base = nullptr;
  if (bHeap.activePool == pool) bHeap.activePool = nullptr;
  if (bHeap.parkedPool == pool) bHeap.parkedPool = nullptr;
  if (!pool->callerOwned) bkHeapFree(memory);
  while (bHeap.poolSlotsInUse > 0 && !bHeap.pools[bHeap.poolSlotsInUse - 1].base) --bHeap.poolSlotsInUse;
}

namespace {
alignas(32) unsigned char bSysMemoryBuf[64 * 1024];
bool bSysMemoryTaken = false;
}  // namespace

void* __sys_alloc(size_t size) {
  if (bSysMemoryTaken || size > sizeof bSysMemoryBuf) {
    OSReport("__sys_alloc: Unexpected alloc. Report to Tech Team\n");
    return nullptr;
  }
  bSysMemoryTaken = true;
  return bSysMemoryBuf;
}

void __sys_free(void* p) {
  if (p == bSysMemoryBuf) bSysMemoryTaken = false;
}

char* bkDataToSafeString(const unsigned char* data, int length, char* out, int outSize) {
  if (!out || outSize <= 0) return out;
  int n = 0;
  if (data)
    for (; n < length && n < outSize - 1; ++n) out[n] = data[n] < 0x20 ? '.' : static_cast<char>(data[n]);
  out[n] = 0;
  return out;
}

int bInitHeap(void* base, unsigned int size) {
  if (bBkInitFlags & 0x4) size = bSpecificHeapDefaultSize(size);
  size = round32(size);
  if (size < 2 * kHeader) return 0;
  void* memory = bSpecificHeapInit(base, size);
  if (!memory) return 0;
  bHeap.base = bytes(memory);
  bHeap.alignedBase = bytes(memory) + ((32 - (reinterpret_cast<uintptr_t>(memory) & 31)) & 31);
  bHeap.size = size;
  bHeap.reservedByKernel = 1;
  bkCreateMutex(&heapMutex);
  bkHeapReset();
  heapBegin.store(reinterpret_cast<uintptr_t>(bHeap.alignedBase), std::memory_order_release);
  heapEnd.store(reinterpret_cast<uintptr_t>(bHeap.alignedBase) + size, std::memory_order_release);
  return 1;
}

void bShutdownHeap() {
  bkDeleteMutex(&heapMutex);
  if (!bHeap.size) return;
  for (_TBHeapBlock* b = bHeap.allocList.next; b != &bHeap.allocList; b = b->next) {
    const unsigned char* data = bytes(b) + kHeader;
    const int dataSize = static_cast<int>(b->size - kHeader);
    char text[32];
    bkDataToSafeString(data, dataSize, text, sizeof text);
    const char* kind = (b->tag & 0x2000) ? "Malloc" : (b->tag & 0x1000) ? "New" : "";
    const unsigned module = b->tag & 0xFFu;
    bkPrintf("\n%s 0x%08X, %8d bytes [%s %s in %s] '%s'\n", "", hostArenaConsoleAddress(data), dataSize, kind,
             b->group ? b->group : "", module < 15 ? moduleNames[module] : "?", text);
  }
  // The heap is gone for new allocations (they go to the host allocator);
  // its block lists stay, so frees after this still work.
  heapEnd.store(0, std::memory_order_release);
  heapBegin.store(0, std::memory_order_release);
  unpoison(bHeap.alignedBase, bHeap.size);
  bHeap.size = 0;
  if (bHeap.reservedByKernel) bSpecificHeapShutdown();
}

// ---------------------------------------------------------------------------
// Allocation operators. Engine code allocates with the tagged operator new
// (bkNew); everything else (the host layer, the standard library, test
// frameworks) with the plain ones, which stay on the host allocator. A plain
// block carries a small prefix so that delete can tell it from an engine
// block, whose pointer lies in the heap, the second arena or a pool, or
// carries a heap header (a block from before the heap existed).

void* operator new(std::size_t size, const char* file, int line, unsigned short tag) noexcept {
  return bkHeapAllocEx(static_cast<unsigned int>(size), file, line, tag, bGetCurrentGroup(), 0);
}
void* operator new[](std::size_t size, const char* file, int line, unsigned short tag) noexcept {
  return bkHeapAllocEx(static_cast<unsigned int>(size), file, line, tag, bGetCurrentGroup(), 0);
}
void operator delete(void* p, const char*, int, unsigned short) noexcept { bkHeapFree(p); }
void operator delete[](void* p, const char*, int, unsigned short) noexcept { bkHeapFree(p); }

namespace {
constexpr uint32_t kPlainMagic = 0x504C4E21u;  // "PLN!"

void* plainAlloc(std::size_t size, std::size_t align) noexcept {
  if (align < 16) align = 16;
  const std::size_t total = (size + align + align - 1) / align * align;
  void* block = align == 16 ? std::malloc(total) : std::aligned_alloc(align, total);
  if (!block) return nullptr;
  uint8_t* p = bytes(block) + align;
  const uint32_t prefix[2] = {static_cast<uint32_t>(align), kPlainMagic};
  std::memcpy(p - 8, prefix, sizeof prefix);
  return p;
}

void* plainNew(std::size_t size, std::size_t align) {
  void* p = plainAlloc(size, align);
  if (!p) throw std::bad_alloc();
  return p;
}

bool engineBlock(const void* p) {
  if (inHeap(p) || bRvlIsMem2Pointer(p)) return true;
  if (!externalPools.load(std::memory_order_acquire)) return false;
  lock();
  const bool pooled = poolHolding(p) != nullptr;
  unlock();
  return pooled;
}

void dispatchDelete(void* p) noexcept {
  if (!p) return;
  if (!engineBlock(p)) {
    uint32_t prefix[2];
    std::memcpy(prefix, bytes(p) - 8, sizeof prefix);
    if (prefix[1] == kPlainMagic) {
      std::free(bytes(p) - prefix[0]);
      return;
    }
  }
  bkHeapFree(p);
}
}  // namespace

void* operator new(std::size_t size) { return plainNew(size, 16); }
void* operator new[](std::size_t size) { return plainNew(size, 16); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return plainAlloc(size, 16); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return plainAlloc(size, 16); }
void* operator new(std::size_t size, std::align_val_t al) { return plainNew(size, static_cast<std::size_t>(al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return plainNew(size, static_cast<std::size_t>(al)); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return plainAlloc(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return plainAlloc(size, static_cast<std::size_t>(al));
}
void operator delete(void* p) noexcept { dispatchDelete(p); }
void operator delete[](void* p) noexcept { dispatchDelete(p); }
void operator delete(void* p, std::size_t) noexcept { dispatchDelete(p); }
void operator delete[](void* p, std::size_t) noexcept { dispatchDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { dispatchDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { dispatchDelete(p); }
void operator delete(void* p, std::align_val_t) noexcept { dispatchDelete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { dispatchDelete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { dispatchDelete(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { dispatchDelete(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { dispatchDelete(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { dispatchDelete(p); }
