#include "kernel/heap.h"

#include "kernel/revHeap.h"
#include "platform/mem/mem_expheap.h"
#include "platform/os/os_arena.h"
#include "platform/os/os_system.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// A small heap of its own for each test; the log of its start-up and shutdown is kept.
struct TestHeap : ::testing::Test {
  static constexpr unsigned kSize = 64 * 1024;
  std::string startLog, endLog;
  bool stopped = false;

  void SetUp() override {
    int ok = 0;
    startLog = LogOf([&] { ok = bInitHeap(nullptr, kSize); });
    ASSERT_EQ(ok, 1) << startLog;
  }
  void TearDown() override {
    if (!stopped) stop();
  }
  void stop() {
    endLog = LogOf(bShutdownHeap);
    stopped = true;
  }
  static uint8_t* base() { return bHeap.alignedBase; }
  static int freeBlocks() {
    int n = 0;
    for (_TBHeapBlock* b = bHeap.freeList.next; b != &bHeap.freeList; b = b->next) ++n;
    return n;
  }
  static int largest() {
    int l = 0;
    bkHeapFreeSpace(&l);
    return l;
  }
  static void* alloc(unsigned size) { return bkHeapAlloc(size, "heap_test.cpp", 1, 0x2006); }
};

TEST_F(TestHeap, StartUpCarvesTheArenas) {
  EXPECT_NE(startLog.find("bSpecificHeapInit: Arena 1: Lo=0x"), std::string::npos) << startLog;
  EXPECT_NE(startLog.find("bSpecificHeapInit: Arena 2: Lo=0x"), std::string::npos);
  EXPECT_NE(startLog.find(" Tessary heap of size 64KB reserved in Arena 1\n"), std::string::npos);
  EXPECT_NE(startLog.find(" GX FIFO of size 256KB reserved in Arena 1\n"), std::string::npos);
  EXPECT_NE(startLog.find(" Emulated ARAM of size 16384KB reserved in Arena 2\n"), std::string::npos);
  EXPECT_NE(startLog.find(" Frame buffer of size 640KB reserved in Arena 2\n"), std::string::npos);
  EXPECT_NE(startLog.find(std::string(54, '-') + "\n"), std::string::npos);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
  EXPECT_EQ(largest(), int(kSize) - 64);
  // The arenas' low marks moved to their high marks; the rest became expanded heaps.
  EXPECT_EQ(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi());
  EXPECT_NE(bRvlMem1Heap, nullptr);
  ASSERT_NE(bRvlMem2World, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bRvlMem2World) % 1024, 0u);
  EXPECT_TRUE(base() >= hostArenaMem1Base() && base() + kSize <= hostArenaMem1End());
}

TEST(HeapStartUp, GivenBaseIsRefused) {
  char memory[256];
  EXPECT_EQ(LogOf([&] { EXPECT_EQ(bInitHeap(memory, sizeof memory), 0); }),
            " Heap from specified base address not supported\n" + std::string(54, '-') + "\n");
}

TEST(HeapStartUp, ArenaTooSmall) {
  const std::string log = LogOf([] { EXPECT_EQ(bInitHeap(nullptr, 64u << 20), 0); });
  EXPECT_NE(log.find("Unable to allocate aligned memory of 67108864 bytes [0x"), std::string::npos) << log;
  // Nothing stayed carved: a heap that fits still starts.
  LogOf([] {
    EXPECT_EQ(bInitHeap(nullptr, 1u << 20), 1);
    bShutdownHeap();
  });
}

// Where a request lands in a fresh heap of S bytes, and what stays free.
TEST_F(TestHeap, SplitOrTakeWhole) {
  struct Case {
    const char* what;
    unsigned request;  // as S minus this
    unsigned left;     // bytes left free
  } cases[] = {
      {"exact fit", 64, 0},                      // rounded size + 64 == S
      {"64 bytes left: no split", 128, 0},       // the remainder goes with the block
      {"96 bytes left: split", 160, 96},         // a free block of 96 stays
      {"rounding to 32 first", 64 + 31 + 96, 96},
  };
  for (const Case& c : cases) {
    bkHeapReset();
    void* p = alloc(kSize - c.request);
    ASSERT_NE(p, nullptr) << c.what;
    EXPECT_EQ(bkHeapFreeSpace(nullptr), int(c.left) - 64) << c.what;
    EXPECT_EQ(largest(), c.left ? int(c.left) - 64 : 0) << c.what;
    EXPECT_EQ(bkHeapGetBlockSize(p), int(kSize - c.left - 64)) << c.what;
    bkHeapFree(p);
    EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64) << c.what;
    EXPECT_EQ(freeBlocks(), 1) << c.what;
  }
}

TEST_F(TestHeap, BottomOrTopByThreshold) {
  struct Case {
    unsigned threshold, size;
    bool top;
  } cases[] = {
      {0x100000, 100, false}, {0, 100, true}, {4096, 4064, false}, {4096, 4065, true}, {4096, 8192, true},
  };
  for (const Case& c : cases) {
    bkHeapReset();
    bkHeapSetLargeBlockThreshold(c.threshold);
    auto* p = static_cast<uint8_t*>(alloc(c.size));
    const unsigned rounded = (c.size + 31) / 32 * 32;
    if (c.top) EXPECT_EQ(p + rounded, base() + kSize) << c.threshold << " " << c.size;
    else EXPECT_EQ(p, base() + 64) << c.threshold << " " << c.size;
  }
  EXPECT_EQ(bkHeapGetLargeBlockThreshold(), 4096u);
}

TEST_F(TestHeap, FreeingTheMiddleMergesBothSides) {
  void* a = alloc(100);
  void* b = alloc(200);
  void* c = alloc(300);
  void* guard = alloc(50);
  bkHeapFree(a);
  bkHeapFree(c);
  EXPECT_EQ(freeBlocks(), 3);  // a, c, and the rest above the guard
  EXPECT_EQ(bkIsHeapBlock(b), 1);
  bkHeapFree(b);
  EXPECT_EQ(freeBlocks(), 2);
  EXPECT_EQ(bHeap.firstBlock->used, 0);
  EXPECT_EQ(bHeap.firstBlock->size, unsigned((128 + 64) + (224 + 64) + (320 + 64)));
  bkHeapFree(guard);
  EXPECT_EQ(freeBlocks(), 1);
  EXPECT_EQ(largest(), int(kSize) - 64);
  // The free list stays in address order.
  void* x = alloc(32);
  void* y = alloc(32);
  void* z = alloc(32);
  alloc(32);
  bkHeapFree(z);
  bkHeapFree(x);
  _TBHeapBlock* first = bHeap.freeList.next;
  EXPECT_LT(first, first->next);
  EXPECT_LT(first->next, first->next->next);
  (void)y;
}

TEST_F(TestHeap, AlignedAllocations) {
  for (int align : {64, 128, 256, 1024}) {
    auto* p = static_cast<uint8_t*>(bkHeapAllocEx(100, "heap_test.cpp", 2, 0x2006, nullptr, align));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % unsigned(align), 0u) << align;
    EXPECT_EQ(bkIsHeapBlock(p), 1);
    EXPECT_GE(bkHeapGetBlockSize(p), 100);
    std::memset(p, 0xA5, size_t(bkHeapGetBlockSize(p)));
    bkFreeAligned(p);
  }
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
  EXPECT_EQ(freeBlocks(), 1);
  // 32 or less counts as no alignment.
  EXPECT_EQ(bkHeapAllocEx(10, "f", 0, 0x2006, nullptr, 32), base() + 64);
}

TEST_F(TestHeap, PoolsReuseOnlyWhenAllFreed) {
  EXPECT_EQ(bkHeapEnablePooling(0), 0);  // already off
  EXPECT_EQ(bHeapCreatePool(1024, nullptr), nullptr);
  EXPECT_EQ(bkHeapEnablePooling(1), 1);
  _TBHeapPool* pool = bHeapCreatePool(1024, nullptr);
  ASSERT_NE(pool, nullptr);
  const int usedWithPool = bkHeapFreeSpace(nullptr);
  bkHeapActivatePool(pool);
  void* a = alloc(100);
  void* b = alloc(100);
  EXPECT_EQ(a, pool->base);
  EXPECT_EQ(b, pool->base + 128);
  EXPECT_EQ(pool->liveAllocs, 2);
  bkHeapFree(a);
  void* c = alloc(100);
  EXPECT_EQ(c, pool->base + 256);  // not reused while b and c live
  bkHeapFree(b);
  bkHeapFree(c);
  EXPECT_EQ(pool->liveAllocs, 0);
  EXPECT_EQ(pool->top, pool->base);
  EXPECT_EQ(alloc(64), pool->base);
  // Pool frees never touch the block lists.
  EXPECT_EQ(bkHeapFreeSpace(nullptr), usedWithPool);
  // A request that does not fit the pool falls through to the heap.
  void* big = alloc(2000);
  EXPECT_FALSE(big >= pool->base && big < pool->end);
  EXPECT_EQ(bkIsHeapBlock(big), 1);
  bkHeapFree(big);
  // Switching pooling off parks the pool; on again makes it active.
  EXPECT_EQ(bkHeapEnablePooling(0), 1);
  EXPECT_EQ(bHeap.activePool, nullptr);
  EXPECT_EQ(bkHeapEnablePooling(1), 1);
  EXPECT_EQ(bHeap.activePool, pool);
  bkHeapDeactivatePool(pool, 0);
  bkHeapFreePool(pool);
  EXPECT_EQ(bHeap.poolSlotsInUse, 0);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
}

TEST_F(TestHeap, PoolShrinksAndCallerMemory) {
  bkHeapEnablePooling(1);
  _TBHeapPool* pool = bHeapCreatePool(4096, nullptr);
  bkHeapActivatePool(pool);
  alloc(100);
  const int before = bkHeapFreeSpace(nullptr);
  bkHeapDeactivatePool(pool, 1);
  EXPECT_EQ(pool->end, pool->top + 8);
  EXPECT_EQ(bkHeapFreeSpace(nullptr) - before, 4096 - 160);  // 128 used + 8, rounded to 160
  bkHeapFreePool(pool);

  alignas(32) static uint8_t memory[512];
  _TBHeapPool* own = bHeapCreatePool(sizeof memory, memory);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->callerOwned, 1);
  bkHeapActivatePool(own);
  void* p = alloc(64);
  EXPECT_EQ(p, memory);
  bkHeapDeactivatePool(own, 1);
  EXPECT_EQ(own->end, memory + sizeof memory);  // never shrunk
  delete static_cast<char*>(p);                 // dispatched to the pool by address
  EXPECT_EQ(own->liveAllocs, 0);
  bkHeapFreePool(own);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
}

TEST_F(TestHeap, ReallocOfAPoolAllocationMoves) {
  bkHeapEnablePooling(1);
  _TBHeapPool* pool = bHeapCreatePool(512, nullptr);
  bkHeapActivatePool(pool);
  auto* first = static_cast<char*>(alloc(64));
  auto* second = static_cast<char*>(alloc(64));
  std::strcpy(first, "pooled");
  std::strcpy(second, "last");
  // The last allocation grows in place while the pool has room.
  EXPECT_EQ(bkHeapRealloc(second, 96), second);
  EXPECT_EQ(pool->top, reinterpret_cast<uint8_t*>(second) + 96);
  // Any other pool allocation has no header: it moves.
  bkHeapDeactivatePool(pool, 0);
  auto* moved = static_cast<char*>(bkHeapRealloc(first, 1000));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(bkIsHeapBlock(moved), 1);
  EXPECT_STREQ(moved, "pooled");
  EXPECT_EQ(pool->liveAllocs, 1);
  bkHeapFree(moved);
  bkHeapFree(second);
  bkHeapFreePool(pool);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
}

TEST_F(TestHeap, GroupStack) {
  EXPECT_STREQ(bGetCurrentGroup(), "Default");
  EXPECT_EQ(bkHeapGroupPop(), 0);
  static char names[32][16];
  for (int i = 1; i <= 31; ++i) {
    std::snprintf(names[i], sizeof names[i], "G%d", i);
    EXPECT_EQ(bkHeapGroupPush(names[i]), 1) << i;
  }
  EXPECT_EQ(bkHeapGroupPush("overflow"), 0);  // the 32nd push
  EXPECT_STREQ(bGetCurrentGroup(), "G31");
  void* p = alloc(10);
  EXPECT_STREQ(reinterpret_cast<_TBHeapBlock*>(static_cast<uint8_t*>(p) - 64)->group, "G31");
  for (int i = 31; i >= 1; --i) EXPECT_EQ(bkHeapGroupPop(), 1);
  EXPECT_EQ(bkHeapGroupPop(), 0);
  EXPECT_STREQ(bGetCurrentGroup(), "Default");
}

TEST_F(TestHeap, ReallocInPlaceAndMoved) {
  auto* a = static_cast<char*>(alloc(100));
  std::strcpy(a, "keep me");
  void* b = alloc(100);
  // Grow into the free space above: in place.
  bkHeapFree(b);
  EXPECT_EQ(bkHeapRealloc(a, 200), a);
  EXPECT_EQ(bkHeapGetBlockSize(a), 224);
  // Shrink with a free block above: the tail joins it.
  EXPECT_EQ(bkHeapRealloc(a, 40), a);
  EXPECT_EQ(bkHeapGetBlockSize(a), 64);
  EXPECT_EQ(freeBlocks(), 1);
  // Same size: unchanged.
  EXPECT_EQ(bkHeapRealloc(a, 60), a);
  // Grow with an allocated block above: moved, contents kept.
  void* wall = alloc(32);
  auto* moved = static_cast<char*>(bkHeapRealloc(a, 300));
  ASSERT_NE(moved, a);
  EXPECT_STREQ(moved, "keep me");
  EXPECT_EQ(bkIsHeapBlock(moved), 1);
  EXPECT_EQ(bkIsHeapBlock(a), -1);
  // Shrink with an allocated block above: a tail of more than 64 bytes is split off.
  void* wall2 = alloc(100);  // too big for the hole at the bottom: lands right above
  EXPECT_EQ(bkHeapRealloc(moved, 270), moved);  // 32 bytes released: kept
  EXPECT_EQ(bkHeapGetBlockSize(moved), 320);
  EXPECT_EQ(bkHeapRealloc(moved, 200), moved);  // 96 bytes released: split off
  EXPECT_EQ(bkHeapGetBlockSize(moved), 224);
  // Failure keeps the old block.
  EXPECT_NE(LogOf([&] { EXPECT_EQ(bkHeapRealloc(moved, int(kSize)), nullptr); })
                .find("heap.cpp(1517) : bkHeapAllocDebug: Out of memory"),
            std::string::npos);
  EXPECT_STREQ(moved, "keep me");
  EXPECT_EQ(bkHeapRealloc(moved, 0), nullptr);
  bkHeapFree(wall);
  bkHeapFree(wall2);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
  EXPECT_EQ(freeBlocks(), 1);
  // NULL allocates.
  void* fresh = bkHeapRealloc(nullptr, 50);
  EXPECT_EQ(reinterpret_cast<_TBHeapBlock*>(static_cast<uint8_t*>(fresh) - 64)->tag, 0x2006);
}

// Growing into a free neighbour that would leave 64 bytes or less takes the
// whole neighbour; the used bytes must count all of it or the free space drifts.
TEST_F(TestHeap, GrowingThatSwallowsTheNeighbourCountsItAll) {
  void* a = alloc(64);   // block 128
  void* b = alloc(128);  // block 192
  void* c = alloc(32);
  bkHeapFree(b);
  const int freeBefore = bkHeapFreeSpace(nullptr);
  EXPECT_EQ(bkHeapRealloc(a, 64 + 160), a);  // needs 160 more of 192: 32 would be left
  EXPECT_EQ(bkHeapGetBlockSize(a), 64 + 192);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), freeBefore - 192);
  bkHeapFree(a);
  bkHeapFree(c);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
  EXPECT_EQ(bHeap.used, 0u);
}

TEST_F(TestHeap, OutOfMemory) {
  EXPECT_EQ(LogOf([] { EXPECT_EQ(bkHeapAlloc(kSize, "game.cpp", 42, 0x2001), nullptr); }),
            "game.cpp(42) : bkHeapAllocDebug: Out of memory (wanted " + std::to_string(kSize) + " bytes)\n");
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
  EXPECT_EQ(freeBlocks(), 1);
  // Sizes whose rounding would wrap round are refused, with or without a heap.
  for (unsigned size : {0xFFFFFFFFu, 0xFFFFFFE1u, 0x80000000u}) {
    LogCapture log;
    EXPECT_EQ(bkHeapAllocEx(size, "big.cpp", 7, 0x2001, nullptr, 0), nullptr) << size;
    EXPECT_EQ(bkHeapAllocEx(size - 64, "big.cpp", 7, 0x2001, nullptr, 128), nullptr) << size;
    EXPECT_NE(log.Text().find("big.cpp(7) : bkHeapAllocDebug: Out of memory"), std::string::npos);
  }
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
}

TEST_F(TestHeap, LeakListing) {
  bkHeapGroupPush("Tests");
  auto* m = static_cast<uint8_t*>(bkMalloc(40, 0x2006));
  std::memset(m, 'x', 64);
  std::memcpy(m, "Leaky\x01", 6);
  struct Thing {
    char text[32] = "a thing";
  };
  Thing* t = bkNew(0x1001) Thing;
  bkHeapGroupPop();
  auto* plain = static_cast<uint8_t*>(bkHeapAlloc(1, "f", 0, 0x0003));
  std::memset(plain, 0, 32);
  stop();
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "\n 0x%08X,       64 bytes [Malloc Tests in bKernel] 'Leaky.%s'\n"
                "\n 0x%08X,       32 bytes [New Tests in User] 'a thing%s'\n"
                "\n 0x%08X,       32 bytes [ Default in bDisplay] '%s'\n",
                hostArenaConsoleAddress(m), std::string(25, 'x').c_str(), hostArenaConsoleAddress(t),
                std::string(24, '.').c_str(), hostArenaConsoleAddress(plain), std::string(31, '.').c_str());
  EXPECT_EQ(endLog, expected);
  // Frees after shutdown still work on the block lists.
  bkHeapFree(m);
  delete t;
  bkHeapFree(plain);
  EXPECT_EQ(bHeap.used, 0u);
}

TEST_F(TestHeap, SecondArenaBlocks) {
  void* block = bRvlMem2Alloc(1000, 32);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
  EXPECT_EQ(bkHeapGetBlockSize(block), int(MEMGetSizeForMBlockExpHeap(block)));
  EXPECT_GE(bkHeapGetBlockSize(block), 1000);
  EXPECT_LT(bkHeapGetBlockSize(block), 1100);
  EXPECT_EQ(bkHeapGetBlockSize(bRvlMem2World), int(bRvlMem2WorldSize));
  // A render target's block goes back to the second arena.
  bRvlMem2NoofRenderTargetAllocs = 1;
  const uint32_t freeBefore = MEMGetTotalFreeSizeForExpHeap(bRvlMem2Heap);
  bkHeapFree(block);
  EXPECT_EQ(bRvlMem2NoofRenderTargetAllocs, 0);
  EXPECT_GT(MEMGetTotalFreeSizeForExpHeap(bRvlMem2Heap), freeBefore);
  // The world block only drops a reference.
  bRvlMem2WorldRefCount = 1;
  EXPECT_EQ(LogOf([] { bkHeapFree(bRvlMem2World); }), "bkHeapFree: Freeing world loaded into Mem2\n");
  EXPECT_EQ(bRvlMem2WorldRefCount, 0);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), int(kSize) - 64);
}

// A pool over a second-arena block (a package's own pool in a reserved block there):
// its allocations are the pool's, not blocks of that arena.
TEST_F(TestHeap, APoolInASecondArenaBlock) {
  bkHeapEnablePooling(1);
  void* block = bRvlMem2Alloc(4096, 32);
  ASSERT_NE(block, nullptr);
  _TBHeapPool* pool = bHeapCreatePool(4096, block);
  bkHeapActivatePool(pool);
  void* a = alloc(100);
  void* b = alloc(100);
  bkHeapDeactivatePool(pool, 0);
  ASSERT_TRUE(bRvlIsMem2Pointer(b));
  EXPECT_EQ(bkHeapGetBlockSize(b), int(pool->top - static_cast<uint8_t*>(b)));
  void* moved = bkHeapRealloc(b, 200);  // moves into the heap
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(bkIsHeapBlock(moved), 1);
  bkHeapFree(moved);
  bkHeapFree(a);
  EXPECT_EQ(pool->liveAllocs, 0);
  bkHeapFreePool(pool);
  MEMFreeToExpHeap(bRvlMem2Heap, block);
}

using TestHeapDeathTest = TestHeap;
TEST_F(TestHeapDeathTest, DoubleFreeStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  void* p = alloc(100);
  alloc(100);
  bkHeapFree(p);
  EXPECT_DEATH(bkHeapFree(p), "already free");
  void* q = bRvlMem2Alloc(64, 32);
  EXPECT_DEATH(bkHeapFree(q), "second arena");
}

#if defined(__SANITIZE_ADDRESS__)
// Freed heap memory is poisoned: engine code that touches it is caught.
TEST_F(TestHeapDeathTest, UseAfterFreeIsCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto* p = static_cast<volatile char*>(alloc(100));
  alloc(100);
  p[99] = 1;
  bkHeapFree(const_cast<char*>(p));
  EXPECT_DEATH(p[99] = 2, "use-after-poison");
}

// A free poisons the bytes it adds to free memory, whichever free neighbours it joins: a run of blocks
// freed in any order is poisoned from the first body to the last (the headers between them included),
// and what is still allocated stays readable.
TEST_F(TestHeap, FreedBlocksArePoisonedWhicheverNeighboursTheyJoin) {
  constexpr unsigned kSize = 96;
  // Bytes of [from, to) that are not poisoned.
  auto readableBytes = [](const uint8_t* from, const uint8_t* to) {
    size_t readable = 0;
    for (const uint8_t* p = from; p < to; ++p) readable += !__asan_address_is_poisoned(p);
    return readable;
  };
  uint8_t* block[6];
  for (uint8_t*& b : block) b = static_cast<uint8_t*>(alloc(kSize));
  bkHeapFree(block[2]);  // between allocated blocks
  bkHeapFree(block[1]);  // joins the free block above
  bkHeapFree(block[4]);  // between allocated blocks
  bkHeapFree(block[3]);  // joins the free blocks below and above
  EXPECT_EQ(readableBytes(block[1], block[4] + kSize), 0u);
  EXPECT_EQ(readableBytes(block[0], block[0] + kSize), kSize);
  EXPECT_EQ(readableBytes(block[5], block[5] + kSize), kSize);
  // Cut to 32 bytes, its tail becomes the header of the free rest above, whose old header is poisoned.
  uint8_t* const end = block[5] + kSize + sizeof(_TBHeapBlock);
  ASSERT_EQ(bkHeapRealloc(block[5], 32), block[5]);
  EXPECT_EQ(readableBytes(block[5], block[5] + 32), 32u);
  EXPECT_EQ(readableBytes(block[5] + 32 + sizeof(_TBHeapBlock), end), 0u);
  bkHeapFree(block[5]);  // joins the free rest above
  bkHeapFree(block[0]);  // joins the free run above
  EXPECT_EQ(readableBytes(block[0], end), 0u);
}
#endif

TEST_F(TestHeap, IsHeapBlock) {
  void* p = alloc(100);
  int local = 0;
  EXPECT_EQ(bkIsHeapBlock(p), 1);
  EXPECT_EQ(bkIsHeapBlock(&local), 0);
  EXPECT_EQ(bkIsHeapBlock(nullptr), 0);
  bkHeapFree(p);
  EXPECT_EQ(bkIsHeapBlock(p), -1);
}

TEST(ExpandedHeap, BottomTopAlignAndMerge) {
  alignas(64) static uint8_t memory[16384];
  EXPECT_EQ(MEMCreateExpHeap(memory, 32), nullptr);
  MEMHeapHandle heap = MEMCreateExpHeap(memory, sizeof memory);
  ASSERT_NE(heap, nullptr);
  const uint32_t empty = MEMGetTotalFreeSizeForExpHeap(heap);
  EXPECT_EQ(MEMGetAllocatableSizeForExpHeap(heap), empty);
  auto* low = static_cast<uint8_t*>(MEMAllocFromExpHeap(heap, 100));
  auto* high = static_cast<uint8_t*>(MEMAllocFromExpHeapEx(heap, 100, -32));
  auto* aligned = static_cast<uint8_t*>(MEMAllocFromExpHeapEx(heap, 10, 1024));
  ASSERT_TRUE(low && high && aligned);
  EXPECT_LT(low, aligned);
  EXPECT_LT(aligned, high);
  EXPECT_LE(high + 100, memory + sizeof memory);
  EXPECT_GT(high + 100, memory + sizeof memory - 32);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 1024, 0u);
  EXPECT_GE(MEMGetSizeForMBlockExpHeap(low), 100u);
  EXPECT_EQ(memExpHeapOwnsBlock(heap, low), 1);
  EXPECT_EQ(memExpHeapOwnsBlock(heap, low + 32), 0);
  EXPECT_EQ(MEMAllocFromExpHeap(heap, sizeof memory), nullptr);
  for (uint8_t* p : {aligned, low, high}) MEMFreeToExpHeap(heap, p);
  EXPECT_EQ(memExpHeapOwnsBlock(heap, low), 0);
  EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), empty);  // all merged back into one block
  EXPECT_EQ(MEMAllocFromExpHeap(heap, empty), memory + 32);
  EXPECT_EQ(MEMDestroyExpHeap(heap), memory);
}

TEST(HeapText, DataToSafeString) {
  struct Case {
    const char* data;
    int length, outSize;
    const char* expected;
  } cases[] = {
      {"hello", 5, 32, "hello"}, {"a\nb\tc", 5, 32, "a.b.c"}, {"abcdef", 6, 4, "abc"},
      {"abc", 2, 32, "ab"},      {nullptr, 5, 32, ""},        {"abc", 3, 1, ""},
  };
  for (const Case& c : cases) {
    char out[32];
    std::memset(out, '#', sizeof out);
    EXPECT_STREQ(bkDataToSafeString(reinterpret_cast<const unsigned char*>(c.data), c.length, out, c.outSize),
                 c.expected);
  }
}

TEST(HeapSysMemory, OneBufferOnce) {
  hostOsCaptureReport(true);
  void* a = __sys_alloc(1000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(__sys_alloc(10), nullptr);
  EXPECT_EQ(__sys_alloc(0x20000), nullptr);
  EXPECT_EQ(hostOsTakeReport(),
            "__sys_alloc: Unexpected alloc. Report to Tech Team\n"
            "__sys_alloc: Unexpected alloc. Report to Tech Team\n");
  __sys_free(a);
  EXPECT_EQ(__sys_alloc(10), a);
  __sys_free(a);
  hostOsCaptureReport(false);
}

// Without a heap (before start-up, or in programs that never start it) the
// same calls are served by the host allocator, and those blocks stay
// recognisable once a heap exists.
TEST(HeapBeforeStartUp, HostBlocks) {
  ASSERT_EQ(bHeap.size, 0u);
  struct Counted {
    int* counter;
    explicit Counted(int* c) : counter(c) { ++*counter; }
    ~Counted() { --*counter; }
  };
  int live = 0;
  Counted* early = bkNew(0x1001) Counted(&live);
  auto* m = static_cast<char*>(bkMalloc(100, 0x2006));
  std::strcpy(m, "early");
  auto* aligned = static_cast<uint8_t*>(bkHeapAllocEx(100, "f", 0, 0x2006, nullptr, 128));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 128, 0u);
  EXPECT_EQ(bkIsHeapBlock(m), 0);
  m = static_cast<char*>(bkHeapRealloc(m, 5000));
  EXPECT_STREQ(m, "early");
  aligned = static_cast<uint8_t*>(bkHeapRealloc(aligned, 300));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 128, 0u);

  int started = 0;
  LogOf([&] { started = bInitHeap(nullptr, 64 * 1024); });
  ASSERT_EQ(started, 1);
  Counted* late = bkNew(0x1001) Counted(&live);
  EXPECT_EQ(bkIsHeapBlock(late), 1);
  EXPECT_EQ(live, 2);
  delete early;
  delete late;
  EXPECT_EQ(live, 0);
  bkHeapFree(m);
  bkHeapFree(aligned);
  EXPECT_EQ(bkHeapFreeSpace(nullptr), 64 * 1024 - 64);
  EXPECT_EQ(LogOf(bShutdownHeap), "");
  // The plain operators stay on the host allocator throughout.
  std::vector<int> v(1000, 7);
  auto* arr = new int[10]();
  delete[] arr;
  EXPECT_EQ(v[999], 7);
}
}  // namespace

namespace firstfit {
uint8_t* at(const void* p) { return static_cast<uint8_t*>(const_cast<void*>(p)); }

// First fit as a walk of the address-ordered free list gives it: the lowest
// free block that holds need bytes, or from the top the highest, whose upper
// end a split gives away. The header the block will have; NULL when none fits.
uint8_t* expectedHeader(uint32_t need, bool fromTop) {
  _TBHeapBlock* list = &bHeap.freeList;
  for (_TBHeapBlock* b = fromTop ? list->prev : list->next; b != list; b = fromTop ? b->prev : b->next)
    if (b->size >= need) return fromTop && b->size > need + 64 ? at(b) + b->size - need : at(b);
  return nullptr;
}

// The blocks tile the heap in address order, no two free blocks touch, the
// free list holds exactly the free blocks in address order, and the used bytes
// and the largest free block agree with them.
void checkHeap() {
  uint32_t total = 0, used = 0, largestFree = 0;
  std::vector<_TBHeapBlock*> free;
  bool lastFree = false;
  _TBHeapBlock* b = bHeap.firstBlock;
  do {
    ASSERT_EQ(b->offset, uint32_t(at(b) - bHeap.alignedBase));
    ASSERT_EQ(b->guard, BKHEAP_GUARD);
    ASSERT_EQ(b->size % 32, 0u);
    ASSERT_GE(b->size, 64u);
    if (b->addressNext != bHeap.firstBlock) {
      ASSERT_EQ(at(b->addressNext), at(b) + b->size);
    }
    ASSERT_EQ(b->addressNext->addressPrev, b);
    if (!b->used) {
      ASSERT_FALSE(lastFree) << "free blocks touching at offset " << b->offset;
      free.push_back(b);
      largestFree = std::max(largestFree, b->size);
    } else {
      used += b->size;
    }
    lastFree = !b->used;
    total += b->size;
    b = b->addressNext;
  } while (b != bHeap.firstBlock);
  ASSERT_EQ(total, bHeap.size);
  ASSERT_EQ(used, bHeap.used);
  size_t n = 0;
  for (_TBHeapBlock* f = bHeap.freeList.next; f != &bHeap.freeList; f = f->next, ++n) {
    ASSERT_LT(n, free.size());
    ASSERT_EQ(f, free[n]);
    ASSERT_EQ(f->next->prev, f);
  }
  ASSERT_EQ(n, free.size());
  int largest = 0;
  bkHeapFreeSpace(&largest);
  ASSERT_EQ(largest, largestFree ? int(largestFree) - 64 : 0);
}
}  // namespace firstfit

// A long random run of allocations, frees and reallocations, small ones from
// the bottom and large ones from the top, some aligned: every block comes from
// where first fit over the free list puts it, and the heap stays whole.
TEST(HeapFirstFit, RandomRunTakesTheBlocksFirstFitChooses) {
  using firstfit::at;
  int started = 0;
  LogOf([&] { started = bInitHeap(nullptr, 1u << 20); });
  ASSERT_EQ(started, 1);
  LogCapture outOfMemoryLines;
  struct Slot {
    void* data = nullptr;
    bool aligned = false;
  };
  std::vector<Slot> slots(240);
  uint32_t seed = 2024;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  auto randomSize = [&next] {
    const uint32_t r = next();
    return (r >> 28) < 11 ? r % 257 : (r >> 28) < 14 ? 256 + r % 3841 : 4096 + r % 36000;
  };
  const unsigned thresholds[] = {0x100000, 8192, 0, 2048};
  int moved = 0, outOfMemory = 0, mostFree = 0;
  for (int step = 0; step < 30000; ++step) {
    if (step % 5000 == 0) bkHeapSetLargeBlockThreshold(thresholds[(step / 5000) % 4]);
    const unsigned threshold = bkHeapGetLargeBlockThreshold();
    Slot& slot = slots[next() % slots.size()];
    const uint32_t op = next() % 8;
    if (!slot.data) {
      const int align = op == 0 ? 64 << (next() % 5) : 0;
      const uint32_t size = randomSize();
      const uint32_t rounded = (size + uint32_t(align) + 31) / 32 * 32;
      uint8_t* header = firstfit::expectedHeader(rounded + 64, !(rounded < threshold && threshold != 0));
      void* data = bkHeapAllocEx(size, "heap_test.cpp", step, 0x2006, nullptr, align);
      if (!header) {
        ASSERT_EQ(data, nullptr) << "step " << step;
        ++outOfMemory;
        continue;
      }
      ASSERT_NE(data, nullptr) << "step " << step;
      if (align) {
        ASSERT_GE(at(data), header + 64) << "step " << step;
        ASSERT_LE(at(data), header + rounded + 64) << "step " << step;
      } else {
        ASSERT_EQ(at(data), header + 64) << "step " << step;
      }
      slot = {data, align != 0};
    } else if (op < 5 || slot.aligned) {
      bkHeapFree(slot.data);
      slot = {};
    } else {
      const uint32_t size = randomSize() + 1;
      const uint32_t rounded = (size + 31) / 32 * 32;
      uint8_t* header = firstfit::expectedHeader(rounded + 64, !(rounded < threshold && threshold != 0));
      void* data = bkHeapRealloc(slot.data, int(size));
      if (data && data != slot.data) {
        ASSERT_EQ(at(data), header + 64) << "step " << step;
        ++moved;
      }
      if (data) slot.data = data;
    }
    if (step % 16 == 0) {
      ASSERT_NO_FATAL_FAILURE(firstfit::checkHeap()) << "step " << step;
      int free = 0;
      for (_TBHeapBlock* b = bHeap.freeList.next; b != &bHeap.freeList; b = b->next) ++free;
      mostFree = std::max(mostFree, free);
    }
  }
  // Searches went past the free list's first blocks, into the index.
  EXPECT_GT(mostFree, 64);
  EXPECT_GT(moved, 100);
  EXPECT_GT(outOfMemory, 0);
  for (Slot& s : slots) bkHeapFree(s.data);
  ASSERT_NO_FATAL_FAILURE(firstfit::checkHeap());
  EXPECT_EQ(bHeap.used, 0u);
  bShutdownHeap();
}
