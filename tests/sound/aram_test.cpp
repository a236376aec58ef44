#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/crc.h"
#include "kernel/event.h"
#include "sound/aram.h"
#include "tests/support/log_capture.h"

namespace {

struct Aram : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    bInitEvents();
    aramBufferSize = 64 * 1024;
    ASSERT_EQ(bARAMInitMemory(), 1);
  }
  void TearDown() override {
    bARAMShutdownHeap(nullptr);
    bARAMReleaseMemory();
    aramBufferSize = 16u << 20;
    bShutdownEvents();
  }
  static std::vector<_TARAMBlock*> freeBlocks(_TBARAMHeap* h = &aramHeap) {
    std::vector<_TARAMBlock*> out;
    for (_TARAMBlock* b = h->freeList.next; b != &h->freeList; b = b->next) out.push_back(b);
    return out;
  }
  static int ringSize(_TBARAMHeap* h = &aramHeap) {
    int n = 1;
    for (_TARAMBlock* b = h->firstBlock->nextPhysical; b != h->firstBlock; b = b->nextPhysical) ++n;
    return n;
  }
};

TEST_F(Aram, MainHeapLiesAboveTheSilenceBlock) {
  EXPECT_EQ(aramHeap.base, 256u);
  EXPECT_EQ(aramHeap.size, 64u * 1024 - 256);
  EXPECT_EQ(activeHeap, &aramHeap);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(aramBuffer[i], 0);
}

TEST_F(Aram, OneByteTakesEightAndAnExactFitDoesNotSplit) {
  _TARAMBlock* a = bARAMHeapAlloc(1, 7);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->size, 8u);
  EXPECT_EQ(a->tag, 7);
  EXPECT_EQ(aramHeap.used, 8);
  _TARAMBlock* b = bARAMHeapAlloc(100, 0);
  EXPECT_EQ(b->address, a->address + 8);
  EXPECT_EQ(b->size, 104u);
  // Free a's 8 bytes, then ask for exactly 8: the same stretch, no new record.
  bARAMHeapFree(a);
  int records = ringSize();
  _TARAMBlock* c = bARAMHeapAlloc(5, 0);
  EXPECT_EQ(c->address, 256u);
  EXPECT_EQ(ringSize(), records);
  EXPECT_EQ(aramHeap.peak, 112);
  bARAMHeapFree(b);
  bARAMHeapFree(c);
}

TEST_F(Aram, ThreeNeighboursFreedInAnyOrderMergeIntoOne) {
  int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (auto& order : orders) {
    SCOPED_TRACE(order[0] * 100 + order[1] * 10 + order[2]);
    _TARAMBlock* guard = bARAMHeapAlloc(64, 0);  // keeps the three off the heap's first block
    _TARAMBlock* blocks[3] = {bARAMHeapAlloc(40, 0), bARAMHeapAlloc(80, 0), bARAMHeapAlloc(120, 0)};
    _TARAMBlock* after = bARAMHeapAlloc(16, 0);  // and off the free tail
    uint32_t start = blocks[0]->address;
    for (int i : order) bARAMHeapFree(blocks[i]);
    std::vector<_TARAMBlock*> free = freeBlocks();
    ASSERT_EQ(free.size(), 2u);
    EXPECT_EQ(free[0]->address, start);
    EXPECT_EQ(free[0]->size, 240u);
    bARAMHeapFree(guard);
    bARAMHeapFree(after);
    free = freeBlocks();
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0], aramHeap.firstBlock);
    EXPECT_EQ(free[0]->size, aramHeap.size);
    EXPECT_EQ(aramHeap.used, 0);
    EXPECT_EQ(ringSize(), 1);
  }
}

TEST_F(Aram, TheLastFreeBlockIsNotMergedAcrossTheRingIntoTheFirst) {
  _TARAMBlock* first = bARAMHeapAlloc(32, 0);
  _TARAMBlock* middle = bARAMHeapAlloc(32, 0);
  bARAMHeapFree(first);  // first block free, middle allocated, tail free
  std::vector<_TARAMBlock*> free = freeBlocks();
  ASSERT_EQ(free.size(), 2u);
  EXPECT_EQ(free[0], aramHeap.firstBlock);
  EXPECT_EQ(free[0]->size, 32u);
  EXPECT_EQ(free[1]->address, 256u + 64);
  bARAMHeapFree(middle);
}

TEST_F(Aram, OutOfMemoryGivesNull) {
  EXPECT_EQ(bARAMHeapAlloc(aramHeap.size + 8, 0), nullptr);
  EXPECT_EQ(bARAMHeapAlloc(0xFFFFFFFFu, 0), nullptr);
  _TARAMBlock* all = bARAMHeapAlloc(aramHeap.size, 0);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(bARAMHeapAlloc(8, 0), nullptr);
  bARAMHeapFree(all);
  EXPECT_EQ(aramHeap.used, 0);
}

TEST_F(Aram, SubHeapsAllocateInsideTheirParentBlock) {
  _TBARAMHeap* sub = bkARAMCreateHeap(4096);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(activeHeap, &aramHeap);  // creating does not select it
  EXPECT_EQ(aramHeap.next, sub);
  bkARAMSetActiveHeap(sub);
  _TARAMBlock* a = bARAMHeapAlloc(100, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->heap, sub);
  EXPECT_GE(a->address, sub->base);
  EXPECT_EQ(bARAMHeapAlloc(4096, 0), nullptr);
  bkARAMSetActiveHeap(nullptr);
  // Freeing goes to the block's own heap whatever is active.
  bARAMHeapFree(a);
  EXPECT_EQ(sub->used, 0);
  EXPECT_EQ(activeHeap, &aramHeap);
  bkARAMDeleteHeap(sub);
  EXPECT_EQ(aramHeap.next, &aramHeap);
  EXPECT_EQ(aramHeap.used, 0);
}

TEST_F(Aram, AFailedSubHeapLeavesTheMainHeapAsItWas) {
  _TARAMBlock* a = bARAMHeapAlloc(64, 0);
  int used = aramHeap.used;
  EXPECT_EQ(bkARAMCreateHeap(1u << 20), nullptr);
  EXPECT_EQ(aramHeap.used, used);
  EXPECT_EQ(aramHeap.next, &aramHeap);
  bARAMHeapFree(a);
}

TEST_F(Aram, ShutdownWithLeaksStillFreesTheHeap) {
  _TBARAMHeap* sub = bkARAMCreateHeap(2048);
  bkARAMSetActiveHeap(sub);
  bARAMHeapAlloc(16, 0);
  bARAMHeapAlloc(32, 0);
  bkARAMSetActiveHeap(nullptr);
  LogCapture log;
  bkARAMDeleteHeap(sub);  // leaks reported; every record freed (the sanitizer checks)
  EXPECT_EQ(aramHeap.used, 0);
  const std::string text = log.Text();
  EXPECT_NE(text.find("\nARAM Memory leaks detected!\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" 16 bytes\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nARAM Heap usage peaked at 0 Kb.\n"), std::string::npos) << text;
}

TEST_F(Aram, CleanShutdownSaysSo) {
  _TBARAMHeap* sub = bkARAMCreateHeap(2048);
  bARAMHeapFree(bARAMHeapAlloc(16, 0));
  LogCapture log;
  bkARAMDeleteHeap(sub);
  EXPECT_NE(log.Text().find("\nARAM Heap is clean (usage peaked at 0 Kb).\n"), std::string::npos) << log.Text();
}

int uploads = 0;
void countUpload(char*, char*, void* data, void*) { uploads += *static_cast<int*>(data); }

TEST_F(Aram, UploadStaysInsideTheBlockAndRaisesItsEvent) {
  bkCreateEvent("_TestUpload");
  bkTrapEventCallback("_TestUpload", countUpload, nullptr);
  _TARAMBlock* before = bARAMHeapAlloc(32, 0);
  _TARAMBlock* block = bARAMHeapAlloc(64, 0);
  _TARAMBlock* after = bARAMHeapAlloc(32, 0);
  std::vector<uint8_t> source(256, 0xAB);
  int three = 3;
  char name[] = "_TestUpload";
  uint8_t* p = bARAMPointer(before->address, 128);
  std::memset(p, 0, 128);
  uploads = 0;
  EXPECT_EQ(bkARAMUpload(source.data(), block, name, 16, 200, nullptr, 0, &three), 1);
  EXPECT_EQ(uploads, 3);
  EXPECT_EQ(std::count(p, p + 32, 0xAB), 0);            // before untouched
  EXPECT_EQ(std::count(p + 32, p + 48, 0xAB), 0);       // offset skipped
  EXPECT_EQ(std::count(p + 48, p + 96, 0xAB), 48);      // the rest of the block only
  EXPECT_EQ(std::count(p + 96, p + 128, 0xAB), 0);      // after untouched
  EXPECT_EQ(bkARAMUpload(source.data(), nullptr, name, 0, 0, nullptr, 0, &three), 0);
  EXPECT_EQ(uploads, 3);
  bARAMHeapFree(before);
  bARAMHeapFree(block);
  bARAMHeapFree(after);
  bkDeleteEvent("_TestUpload");
}

}  // namespace
