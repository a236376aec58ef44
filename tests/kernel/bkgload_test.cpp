#include <cstdlib>
#include <functional>

#include "kernel/bkgload.h"
#include "kernel/revHeap.h"
#include "platform/mem/mem_expheap.h"
#include "platform/os/os_thread.h"
#include "platform/os/os_time.h"
#include "tests/kernel/package_test_util.h"
#include "tests/support/log_capture.h"

namespace {
using namespace packagetest;

struct Completion {
  std::string string;
  int code = -1;
  unsigned parameter = 0;
  _TBPackageIndex* package = nullptr;
  int secondScheduled = -1;  // state of the next queued command when this one completed
};
std::vector<Completion> completions;

void onLoaded(char*, char* string, void* data, void*) {
  auto* d = static_cast<_TBBkgLoadEventData*>(data);
  Completion c{string, d->code, d->parameter, d->package};
  if (bkgLoadQueueCount > 1) c.secondScheduled = (bkgLoadQueue[1].stateFlags & BKGLOAD_SCHEDULED) != 0;
  completions.push_back(c);
}

struct BackgroundLoads : DiscFixture {
  void SetUp() override {
    DiscFixture::SetUp();
    completions.clear();
    bKernelInitBkgLoad();
    ASSERT_TRUE(bKernelBkgLoadRunning());
    bkCreateEvent("Loaded");
    bkTrapEventCallback("Loaded", onLoaded, nullptr);
  }
  void TearDown() override {
    for (Completion& c : completions) bkClosePackage(c.package);
    bKernelShutdownBkgLoad();
    EXPECT_FALSE(bKernelBkgLoadRunning());
    DiscFixture::TearDown();
  }
  // Lets the worker finish its run and the disc its read.
  static void settle() {
    while (bKernelBkgLoadRunning() && !bKernelBkgLoadWaiting()) OSYieldThread();
    hostDvdWaitIdle();
  }
  // Frame updates until done holds; false after 100 updates.
  static bool pump(const std::function<bool()>& done) {
    for (int i = 0; i < 100; ++i) {
      bUpdateBkgLoad();
      settle();
      if (done()) return true;
    }
    return false;
  }
  static bool completed(size_t n) { return completions.size() >= n; }

  // A package of exactly bytes bytes (block size 2048) holding one string table and filler.
  std::vector<uint8_t> packageOf(uint32_t bytes, uint32_t id = 60) {
    tools::PackageSpec recipe;
    recipe.id = id;
    recipe.entries = {entry("big.uk", {"STAB"}, stringTable({{"k", "v"}}))};
    const size_t fixed = tools::writePackage(recipe).size();
    recipe.entries.push_back(entry("filler", {}, std::vector<uint8_t>(bytes - fixed, 0x5A)));
    std::vector<uint8_t> out = tools::writePackage(recipe);
    EXPECT_EQ(out.size(), bytes);
    return out;
  }
};

// The program exits in order while a chunk of a package is still being read: the loader stops itself first,
// so the exit keeps its clean status instead of aborting on the worker's thread.
struct LoaderAtExitDeathTest : DiscFixture {};

TEST_F(LoaderAtExitDeathTest, AnExitWithALoadInFlightEndsCleanly) {
  tools::PackageSpec recipe;
  recipe.entries = {entry("filler", {}, std::vector<uint8_t>(600 * 1024, 0x5A))};
  writeDiscFile("PACKAGES_REV/big.rev", tools::writePackage(recipe));
  // The child runs the test afresh: its own disc worker and loader, none inherited from this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bKernelInitBkgLoad();
        bkCreateEvent("Loaded");
        if (!bkLoadPackageBkg(nullptr, "big", "Loaded", nullptr, nullptr)) std::_Exit(3);
        bUpdateBkgLoad();
        for (int i = 0; i < 10000 && !bkgChannel[BKGCHANNEL_DATA].busy; ++i) OSSleepTicks(OSMillisecondsToTicks(1));
        if (!bkgChannel[BKGCHANNEL_DATA].busy) std::_Exit(4);
        std::filesystem::remove_all(root());  // the child's own disc: its tear-down never runs
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(BackgroundLoads, SeventeenthCommandIsRefused) {
  static uint8_t buffers[16][64];
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(bQueueBackgroundLoad(BKGCHANNEL_AUDIO1, buffers[i], nullptr, "nowhere.bin", "nowhere", i, 0, 64, 1,
                                   "Loaded", BKGLOAD_CALLER_DESTINATION),
              1);
  EXPECT_EQ(bQueueBackgroundLoad(BKGCHANNEL_AUDIO2, buffers[0], nullptr, "x", "x", 0, 0, 64, 1, "Loaded", 0), 0);
  EXPECT_EQ(bkgLoadQueueCount, 16);
  EXPECT_EQ(bQueueBackgroundLoad(EBBkgChannel(3), buffers[0], nullptr, "x", "x", 0, 0, 64, 1, "Loaded", 0), 0);
  ASSERT_TRUE(pump([] { return completed(16); }));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(completions[size_t(i)].code, BKGLOAD_CANNOT_OPEN);
    EXPECT_EQ(completions[size_t(i)].parameter, unsigned(i));  // in queue order
  }
  EXPECT_EQ(bkgLoadQueueCount, 0);
}

// A 600 KB package on DATA takes three chunk reads (256, 256 and 88 KB), one per frame update.
TEST_F(BackgroundLoads, PackageInChunks) {
  writeDiscFile("PACKAGES_REV/big.rev", packageOf(600 * 1024));
  int size = 0;
  uint8_t* image = bkLoadPackageBkg(nullptr, "big", "Loaded", &size, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(size, 600 * 1024);
  std::vector<uint32_t> transferred;
  ASSERT_TRUE(pump([&] {
    if (bkgChannel[BKGCHANNEL_DATA].busy) transferred.push_back(bkgChannel[BKGCHANNEL_DATA].transferred);
    return completed(1);
  }));
  EXPECT_EQ(transferred, (std::vector<uint32_t>{256 * 1024, 512 * 1024}));
  EXPECT_EQ(bkgChannel[BKGCHANNEL_DATA].transferred, 600u * 1024);
  EXPECT_EQ(bkgChannel[BKGCHANNEL_DATA].chunksRead, 3);
  const Completion& c = completions[0];
  EXPECT_EQ(c.code, BKGLOAD_OK);
  EXPECT_EQ(c.string, "big");
  EXPECT_EQ(c.parameter, bkStringCRC("big", 0));
  ASSERT_NE(c.package, nullptr);
  EXPECT_EQ(c.package->image, image);
  EXPECT_STREQ(c.package->path, "big");
  EXPECT_EQ(bLoadPackageResources(c.package, 1u << EBRESTYPE_STRINGTABLE, 0, 0), 1);
}

// Two loads on one channel: the second is scheduled only once the first has been freed on the main thread.
TEST_F(BackgroundLoads, LoadsOnOneChannelSerialise) {
  writeDiscFile("PACKAGES_REV/one.rev", packageOf(16384, 61));
  writeDiscFile("PACKAGES_REV/two.rev", packageOf(16384, 62));
  ASSERT_NE(bkLoadPackageBkg(nullptr, "one", "Loaded", nullptr, nullptr), nullptr);
  ASSERT_NE(bkLoadPackageBkg(nullptr, "two", "Loaded", nullptr, nullptr), nullptr);
  EXPECT_EQ(bkgLoadQueue[1].stateFlags & BKGLOAD_SCHEDULED, 0);
  ASSERT_TRUE(pump([] { return completed(2); }));
  EXPECT_EQ(completions[0].string, "one");
  EXPECT_EQ(completions[0].secondScheduled, 0);
  EXPECT_EQ(completions[1].string, "two");
  EXPECT_EQ(completions[1].code, BKGLOAD_OK);
}

// Cancelling gives code 6 and frees the block the loader took.
TEST_F(BackgroundLoads, CancelFreesTheLoadersBlock) {
  LogCapture quiet;
  ASSERT_EQ(bInitHeap(nullptr, 4u << 20), 1);
  writeDiscFile("PACKAGES_REV/big.rev", packageOf(600 * 1024));
  const uint32_t used = bHeap.used;
  uint8_t* image = bkLoadPackageBkg(nullptr, "big", "Loaded", nullptr, nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_GT(bHeap.used, used);
  bUpdateBkgLoad();  // the first chunk
  settle();
  EXPECT_EQ(bkCancelLoadPackageBkg(image), 1);
  EXPECT_EQ(bkCancelLoadPackageBkg(image + 1), 0);
  ASSERT_TRUE(pump([] { return completed(1); }));
  EXPECT_EQ(completions[0].code, BKGLOAD_CANCELLED);
  EXPECT_EQ(completions[0].package, nullptr);
  EXPECT_EQ(bkgChannel[BKGCHANNEL_DATA].chunksRead, 1);
  EXPECT_EQ(bHeap.used, used);
  bShutdownHeap();
}

TEST_F(BackgroundLoads, FailuresGiveTheirCodes) {
  // Not a package: the fix-up fails (4) and frees the image.
  writeDiscFile("PACKAGES_REV/junk.rev", std::vector<uint8_t>(4096, 0xFF));
  ASSERT_NE(bkLoadPackageBkg(nullptr, "junk", "Loaded", nullptr, nullptr), nullptr);
  // A caller's destination too small for the file, found out when the channel opens it (2); the block stays.
  writeDiscFile("data.bin", std::vector<uint8_t>(5000, 1));
  auto* small = static_cast<uint8_t*>(bkMalloc(100, 0x2001));
  ASSERT_EQ(LoadSingleFileBkg("data.bin", small, nullptr, "Loaded", BKGLOAD_CALLER_DESTINATION, 7), small);
  // Checked at once when the size is asked for.
  int size = 0;
  EXPECT_EQ(LoadSingleFileBkg("data.bin", small, &size, "Loaded", BKGLOAD_CALLER_DESTINATION, 8), nullptr);
  EXPECT_EQ(LoadSingleFileBkg("absent.bin", nullptr, nullptr, "Loaded", 0, 9), nullptr);
  ASSERT_TRUE(pump([] { return completed(2); }));
  EXPECT_EQ(completions[0].code, BKGLOAD_BAD_PACKAGE);
  EXPECT_EQ(completions[0].string, "junk");
  EXPECT_EQ(completions[1].code, BKGLOAD_NO_DESTINATION);
  EXPECT_EQ(completions[1].parameter, 7u);
  EXPECT_NE(takeLog().find("bFixupPackage: ERROR - junk.rev: "), std::string::npos);
  bkHeapFree(small);
}

TEST_F(BackgroundLoads, WholeFileIntoTheLoadersBlock) {
  std::vector<uint8_t> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13);
  writeDiscFile("AUDIOREV/stream.bin", data);
  int size = 0;
  uint8_t* block = LoadSingleFileBkg("stream.bin", nullptr, &size, "Loaded", 0, 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 70000);
  ASSERT_TRUE(pump([] { return completed(1); }));
  EXPECT_EQ(completions[0].code, BKGLOAD_OK);
  EXPECT_EQ(completions[0].string, "stream.bin");
  EXPECT_TRUE(std::equal(data.begin(), data.end(), block));
  bkHeapFree(block);
}

TEST_F(BackgroundLoads, PackagesInsideAContainer) {
  std::vector<uint8_t> inner = packageOf(16384, 63);
  tools::PackageSpec outer;
  outer.id = 64;
  outer.entries = {entry("pad", {}, std::vector<uint8_t>(3000, 0)), entry("inner.rev", {}, inner)};
  std::vector<uint8_t> bytes = tools::writePackage(outer);
  writeDiscFile("PACKAGES_REV/outer.rev", bytes);

  // From a container image: raised at once, pointing into the image.
  _TBPackageIndex* image = bFixupPackage("outer", 0, heapImage(bytes), unsigned(bytes.size()));
  int size = 0;
  uint8_t* at = bkLoadPackageBkg(image, "inner", "Loaded", &size, nullptr);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(size, 16384);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].string, "inner.rev");
  EXPECT_EQ(completions[0].parameter, bkStringCRC("inner", 0));
  EXPECT_TRUE(std::equal(inner.begin(), inner.end(), at));
  EXPECT_EQ(bkLoadPackageBkg(image, "missing", "Loaded", &size, nullptr), nullptr);
  bkClosePackage(image);

  // From a container file: read through the container's handle and fixed up.
  _TBPackageIndex* file = bkOpenPackage("outer");
  ASSERT_NE(file, nullptr);
  uint8_t* loaded = bkLoadPackageBkg(file, "inner", "Loaded", nullptr, nullptr);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(bkgLoadQueue[0].fileName, std::string("PACKAGES_REV\\outer.rev"));
  ASSERT_TRUE(pump([] { return completed(2); }));
  EXPECT_EQ(completions[1].code, BKGLOAD_OK);
  EXPECT_EQ(completions[1].string, "inner");
  ASSERT_NE(completions[1].package, nullptr);
  EXPECT_EQ(completions[1].package->id, 63u << 1 | 1u);
  // The container's own reads still work.
  EXPECT_NE(bFindIndexFileByCRC(file, bkStringCRC("pad", 0)), nullptr);
  int padSize = 0;
  unsigned char* pad = bkLoadFileByCRC(file, bkStringCRC("pad", 0), nullptr, &padSize, nullptr, 0);
  ASSERT_NE(pad, nullptr);
  bkHeapFree(pad);
  bkClosePackage(file);
}

// A world-sector package above 4 MB, with no destination, lands in the second bank's world block.
TEST_F(BackgroundLoads, BigWorldSectorPackageLandsInTheWorldBlock) {
  ASSERT_EQ(bInitHeap(nullptr, 4u << 20), 1);  // far too small a main heap for it
  ASSERT_NE(bRvlMem2World, nullptr);
  writeDiscFile("PACKAGES_REV/sector.rev", packageOf(5u << 20, 65));
  std::snprintf(bLastWorldSectorParsedPackageName, sizeof bLastWorldSectorParsedPackageName, "%s", "sector");
  uint8_t* image = bkLoadPackageBkg(nullptr, "sector", "Loaded", nullptr, nullptr);
  EXPECT_EQ(image, bRvlMem2World);
  EXPECT_EQ(bRvlMem2WorldRefCount, 1);
  EXPECT_EQ(bLastWorldSectorParsedPackageName[0], 0);  // used up
  ASSERT_TRUE(pump([] { return completed(1); }));
  EXPECT_EQ(completions[0].code, BKGLOAD_OK);
  ASSERT_NE(completions[0].package, nullptr);
  EXPECT_EQ(completions[0].package->image, bRvlMem2World);
  EXPECT_EQ(bLoadPackageResources(completions[0].package, 1u << EBRESTYPE_STRINGTABLE, 0, 0), 1);
  const std::string log = takeLog();
  EXPECT_NE(log.find("EnsureAllocBkg: Allocation for World from Mem2\n"), std::string::npos);
  EXPECT_NE(log.find("bkgOpenFile: Mem2 load size valid\n"), std::string::npos);
  bDeleteAllResources(nullptr);
  bkClosePackage(completions[0].package);
  completions.clear();
  EXPECT_EQ(bRvlMem2WorldRefCount, 0);

  // Not the sector parsed last: an ordinary heap block, which this heap cannot give.
  EXPECT_EQ(bkLoadPackageBkg(nullptr, "sector", "Loaded", nullptr, nullptr), nullptr);
  // Larger than the world block: refused with a log line, nothing queued.
  const uint32_t saved = bRvlMem2WorldSize;
  bRvlMem2WorldSize = 4u << 20;
  std::snprintf(bLastWorldSectorParsedPackageName, sizeof bLastWorldSectorParsedPackageName, "%s", "sector");
  EXPECT_EQ(bkLoadPackageBkg(nullptr, "sector", "Loaded", nullptr, nullptr), nullptr);
  bRvlMem2WorldSize = saved;
  bLastWorldSectorParsedPackageName[0] = 0;
  EXPECT_EQ(bkgLoadQueueCount, 0);
  EXPECT_EQ(bRvlMem2WorldRefCount, 0);
  EXPECT_NE(takeLog().find("EnsureAllocBkg: ERROR - sector.rev (5242880 bytes) is larger than the Mem2 world block"),
            std::string::npos);
  bShutdownHeap();
}

// A caller's second-bank block is measured by its own heap: one too small for the file is refused.
TEST_F(BackgroundLoads, SecondBankDestinationsAreMeasured) {
  ASSERT_EQ(bInitHeap(nullptr, 4u << 20), 1);
  writeDiscFile("data.bin", std::vector<uint8_t>(5000, 1));
  auto* small = static_cast<uint8_t*>(bRvlMem2Alloc(1024, 32));
  auto* large = static_cast<uint8_t*>(bRvlMem2Alloc(8192, 32));
  ASSERT_NE(small, nullptr);
  int size = 0;
  EXPECT_EQ(LoadSingleFileBkg("data.bin", small, &size, "Loaded", BKGLOAD_CALLER_DESTINATION, 1), nullptr);
  ASSERT_EQ(LoadSingleFileBkg("data.bin", small, nullptr, "Loaded", BKGLOAD_CALLER_DESTINATION, 2), small);
  ASSERT_EQ(LoadSingleFileBkg("data.bin", large, nullptr, "Loaded", BKGLOAD_CALLER_DESTINATION, 3), large);
  ASSERT_TRUE(pump([] { return completed(2); }));
  EXPECT_EQ(completions[0].code, BKGLOAD_NO_DESTINATION);
  EXPECT_EQ(completions[1].code, BKGLOAD_OK);
  EXPECT_EQ(large[4999], 1);
  const std::string log = takeLog();
  EXPECT_NE(log.find("bkgOpenFile: ERROR - data.bin (5000 bytes) does not fit its Mem2 block"), std::string::npos)
      << log;
  EXPECT_NE(log.find("bkgOpenFile: Mem2 load size valid\n"), std::string::npos);
  MEMFreeToExpHeap(bRvlMem2Heap, small);
  MEMFreeToExpHeap(bRvlMem2Heap, large);
  bShutdownHeap();
}

// A file that became shorter after it was queued gives a short read: code 5, and the loader's block goes.
TEST_F(BackgroundLoads, ShortFileFailsTheRead) {
  ASSERT_EQ(bInitHeap(nullptr, 4u << 20), 1);
  std::vector<uint8_t> bytes = packageOf(16384, 66);
  writeDiscFile("PACKAGES_REV/short.rev", bytes);
  const uint32_t used = bHeap.used;
  ASSERT_NE(bkLoadPackageBkg(nullptr, "short", "Loaded", nullptr, nullptr), nullptr);
  bytes.resize(10000);
  writeDiscFile("PACKAGES_REV/short.rev", bytes);
  ASSERT_TRUE(pump([] { return completed(1); }));
  EXPECT_EQ(completions[0].code, BKGLOAD_READ_FAILED);
  EXPECT_EQ(completions[0].package, nullptr);
  EXPECT_EQ(bHeap.used, used);
  bShutdownHeap();
}

}  // namespace
