#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/CFMode.h"
#include "framework/CFPackageHandler.h"
#include "kernel/bkgload.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "kernel/stringtable.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_system.h"
#include "platform/os/os_thread.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"

namespace {

std::vector<uint8_t> packageBytes(uint32_t id, const std::string& entryName, size_t filler = 0) {
  tools::StringTableSpec table;
  table.entries.resize(1);
  table.entries[0].name.assign(1, 'k');
  table.entries[0].text.assign(1, u'v');
  tools::PackageSpec recipe;
  recipe.id = id;
  tools::PackageEntrySpec stab;
  stab.name = entryName;
  stab.tags = {tools::fourCC("STAB")};
  stab.data = tools::writeStringTable(table);
  recipe.entries = {stab};
  if (filler) {
    tools::PackageEntrySpec f;
    f.name = "filler";
    f.data.assign(filler, 1);
    recipe.entries.push_back(f);
  }
  return tools::writePackage(recipe);
}

CFMode* modes[5];
// Requesting modes (not on a stack).
CFMode* fakeMode(int n) { return modes[n]; }

struct PackageHandler : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    hostOsCaptureReport(true);
    ASSERT_EQ(bInitHeap(nullptr, 8u << 20), 1);
    char pattern[] = "/tmp/tess-pkh-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    DVDInit();
    hostDvdSetRoot(root);
    bInitEvents();
    bInitResourceTree();
    bInitFilenameTables();
    bkSetLanguage(BLANGUAGE_UK);
    bkSetFileSearchPath(0, 2, "PACKAGES_REV", "AUDIOREV");
    bKernelInitBkgLoad();
    for (CFMode*& m : modes) m = bkNew(0x100D) CFMode("PackageTestMode");
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    bkTrapEventCallback("PAKLOADED", countLoaded, this);
  }
  void TearDown() override {
    fePackageHandler->fShutdown();
    delete fePackageHandler;
    fePackageHandler = nullptr;
    for (CFMode*& m : modes) delete m;
    bKernelShutdownBkgLoad();
    bDeleteAllResources(nullptr);
    bShutdownFilenameTables();
    bShutdownEvents();
    bShutdownHeap();
    hostOsTakeReport();
    hostOsCaptureReport(false);
    std::filesystem::remove_all(root);
  }
  static void countLoaded(char*, char* file, void*, void* context) {
    static_cast<PackageHandler*>(context)->loadedEvents.push_back(file);
  }
  void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = std::filesystem::path(root) / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // One frame: the kernel's update (background loads), then the handler's step.
  void frame() {
    bUpdateBkgLoad();
    while (bKernelBkgLoadRunning() && !bKernelBkgLoadWaiting()) OSYieldThread();
    hostDvdWaitIdle();
    fePackageHandler->fUpdate();
  }
  bool framesUntil(const std::function<bool()>& done, int max = 60) {
    for (int i = 0; i < max; ++i) {
      frame();
      if (done()) return true;
    }
    return false;
  }
  std::string root;
  std::vector<std::string> loadedEvents;
  CFPackageHandler& h() { return *fePackageHandler; }
  static int listOf(const CFPackage* p) {
    for (int l = 0; l < 5; ++l)
      for (const CFPackage* q = fePackageHandler->lists[l].next; q != &fePackageHandler->lists[l]; q = q->next)
        if (q == p) return l;
    return -1;
  }
};

TEST_F(PackageHandler, RequestsKeepTheLargestAndAFourthIsIgnored) {
  CFPackage* p = h().SetPackagePriority("Level", EFPackagePriority(2), fakeMode(1), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->name, "level");
  EXPECT_EQ(p->nameCRC, bkStringLwrCRC("level", 0));
  h().SetPackagePriority(p, EFPackagePriority(3), fakeMode(2), 0);
  h().SetPackagePriority(p, EFPackagePriority(1), nullptr, 0);  // a null mode is a requester too
  EXPECT_EQ(p->priority, 3);
  h().SetPackagePriority(p, EFPackagePriority(4), fakeMode(4), 0);  // fourth: ignored
  EXPECT_EQ(p->priority, 3);
  h().SetPackagePriority(p, EFPackagePriority(0), fakeMode(2), 0);
  EXPECT_EQ(p->priority, 2);
  EXPECT_EQ(listOf(p), 2);
  EXPECT_EQ(h().GetPackageHandle("LEVEL"), p);
  EXPECT_EQ(h().GetPackageHandleByCRC(bkStringLwrCRC("level", 0)), p);
  EXPECT_EQ(h().GetPackageHandleByCRC(1234), nullptr);
}

TEST_F(PackageHandler, SamePriorityAgainMovesToTheTail) {
  CFPackage* a = h().SetPackagePriority("a", EFPackagePriority(2), fakeMode(1), 0);
  CFPackage* b = h().SetPackagePriority("b", EFPackagePriority(2), fakeMode(1), 0);
  EXPECT_EQ(h().lists[2].next, a);
  h().SetPackagePriority(a, EFPackagePriority(2), fakeMode(1), 0);  // same mode, same priority: moves
  EXPECT_EQ(h().lists[2].next, b);
  EXPECT_EQ(h().lists[2].prev, a);
  h().SetPackagePriority(b, EFPackagePriority(1), fakeMode(2), 0);  // new mode, unchanged effective: stays
  EXPECT_EQ(h().lists[2].next, b);
}

// A load ends in "PAKLOADED"; the fix-up registers the package's resources.
TEST_F(PackageHandler, LoadsAndFixesUp) {
  write("PACKAGES_REV/menu.rev", packageBytes(90, "menu.uk"));
  CFPackage* p = h().SetPackagePriority("menu", EFPackagePriority(3), fakeMode(1), 0);
  EXPECT_FALSE(h().FinishedLoading(EFPackagePriority(1)));
  ASSERT_TRUE(framesUntil([&] { return p->state == FPACKAGESTATE_LOADED; }));
  EXPECT_EQ(loadedEvents, (std::vector<std::string>{"menu"}));
  EXPECT_EQ(p->fileSize, packageBytes(90, "menu.uk").size());
  EXPECT_NE(bFindResource(bkStringCRC("menu.uk", 0), EBRESTYPE_STRINGTABLE), nullptr);
  EXPECT_TRUE(h().IsPackageLoaded("menu", 0));
  frame();
  EXPECT_TRUE(h().FinishedLoading(EFPackagePriority(1)));
  EXPECT_TRUE(h().FinishedLoading(EFPackagePriority(3)));
  EXPECT_FALSE(h().IsLoading());
}

TEST_F(PackageHandler, MissingFileFails) {
  CFPackage* p = h().SetPackagePriority("absent", EFPackagePriority(2), fakeMode(1), 0);
  frame();
  EXPECT_TRUE(p->flags & FPACKAGE_FAILED);
  EXPECT_EQ(listOf(p), 0);
  EXPECT_TRUE(h().IsPackageLoaded(p->nameCRC, 0x0C000000));
  EXPECT_FALSE(h().IsPackageLoaded(p->nameCRC, 0));
  EXPECT_TRUE(h().FinishedLoading(EFPackagePriority(2)));
}

// Dropping the last request with unloadNow unloads; the resources go on the third update.
TEST_F(PackageHandler, UnloadOnTheThirdUpdate) {
  write("PACKAGES_REV/menu.rev", packageBytes(91, "menu.uk"));
  CFPackage* p = h().SetPackagePriority("menu", EFPackagePriority(3), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return p->state == FPACKAGESTATE_LOADED; }));
  h().SetPackagePriority(p, EFPackagePriority(0), fakeMode(1), 0);
  EXPECT_EQ(p->state, FPACKAGESTATE_LOADED);  // unloadNow 0: stays loaded in list 0
  EXPECT_EQ(listOf(p), 0);
  h().SetPackagePriority(p, EFPackagePriority(3), fakeMode(1), 0);
  h().SetPackagePriority(p, EFPackagePriority(0), fakeMode(1), 1);
  EXPECT_EQ(p->state, FPACKAGESTATE_UNLOADING);
  EXPECT_TRUE(p->flags & FPACKAGE_UNLOADREQUESTED);
  fePackageHandler->fUpdate();
  fePackageHandler->fUpdate();
  EXPECT_EQ(p->state, FPACKAGESTATE_UNLOADING);
  EXPECT_NE(bFindResource(bkStringCRC("menu.uk", 0), EBRESTYPE_STRINGTABLE), nullptr);
  fePackageHandler->fUpdate();
  EXPECT_EQ(p->state, FPACKAGESTATE_UNLOADED);
  EXPECT_EQ(p->index, nullptr);
  EXPECT_EQ(bFindResource(bkStringCRC("menu.uk", 0), EBRESTYPE_STRINGTABLE), nullptr);
}

// An evicted package wanted again within the unload delay is revived without reloading.
TEST_F(PackageHandler, EvictionAndRevival) {
  write("PACKAGES_REV/low.rev", packageBytes(92, "low.uk"));
  CFPackage* low = h().SetPackagePriority("low", EFPackagePriority(1), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return low->state == FPACKAGESTATE_LOADED; }));
  EXPECT_EQ(h().UnloadLowPriorityPackage(EFPackagePriority(2), 0), 1);
  EXPECT_EQ(low->state, FPACKAGESTATE_UNLOADING);
  EXPECT_FALSE(low->flags & FPACKAGE_UNLOADREQUESTED);
  EXPECT_EQ(low->fLoad(), 1);  // revived
  EXPECT_EQ(low->state, FPACKAGESTATE_LOADED);
  EXPECT_EQ(h().unloadsPending, 0);
  EXPECT_EQ(loadedEvents.size(), 1u);
  EXPECT_EQ(h().UnloadLowPriorityPackage(EFPackagePriority(1), 0), 0);  // nothing below priority 1
}

// Flush unloads everything not resident and puts failed packages back into their lists.
TEST_F(PackageHandler, FlushKeepsResidentPackages) {
  write("PACKAGES_REV/a.rev", packageBytes(93, "a.uk"));
  write("PACKAGES_REV/b.rev", packageBytes(94, "b.uk"));
  CFPackage* a = h().SetPackagePriority("a", EFPackagePriority(2), fakeMode(1), 0);
  CFPackage* b = h().SetPackagePriority("b", EFPackagePriority(2), fakeMode(1), 0);
  CFPackage* gone = h().SetPackagePriority("gone", EFPackagePriority(2), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return a->state == FPACKAGESTATE_LOADED && b->state == FPACKAGESTATE_LOADED; }));
  EXPECT_TRUE(gone->flags & FPACKAGE_FAILED);
  b->flags |= FPACKAGE_RESIDENT;
  h().Flush(0, 0);
  EXPECT_EQ(a->state, FPACKAGESTATE_UNLOADING);
  EXPECT_EQ(b->state, FPACKAGESTATE_LOADED);
  EXPECT_FALSE(gone->flags & FPACKAGE_FAILED);
  EXPECT_EQ(listOf(gone), 2);
  // a was unloaded on request, so it is not revived: it reloads once its unload is done.
  ASSERT_TRUE(framesUntil([&] { return a->state == FPACKAGESTATE_LOADED; }));
  EXPECT_EQ(loadedEvents.size(), 3u);
}

TEST_F(PackageHandler, LocalisedPathsUseTheLanguageFolder) {
  bkSetLanguage(BLANGUAGE_US);
  write("PACKAGES_REV/levels/us/foo.rev", packageBytes(95, "foo.us"));
  write("PACKAGES_REV/us/bar.rev", packageBytes(96, "bar.us"));
  CFPackage* foo = h().GetPackageHandle("levels\\foo");
  CFPackage* bar = h().GetPackageHandle("bar");
  foo->flags |= FPACKAGE_LOCALISED;
  bar->flags |= FPACKAGE_LOCALISED;
  h().SetPackagePriority(foo, EFPackagePriority(2), fakeMode(1), 0);
  h().SetPackagePriority(bar, EFPackagePriority(2), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return foo->state == FPACKAGESTATE_LOADED && bar->state == FPACKAGESTATE_LOADED; }));
  EXPECT_NE(bFindResource(bkStringCRC("foo.us", 0), EBRESTYPE_STRINGTABLE), nullptr);
  EXPECT_NE(bFindResource(bkStringCRC("bar.us", 0), EBRESTYPE_STRINGTABLE), nullptr);
}

// A priority-4 package that cannot fit evicts lower priorities one at a time.
TEST_F(PackageHandler, NoRoomEvictsLowerPriorities) {
  h().heapReserve = 0x40000;
  write("PACKAGES_REV/small.rev", packageBytes(97, "small.uk"));
  int largest = 0;
  const int total = bkHeapFreeSpace(&largest);
  write("PACKAGES_REV/huge.rev", packageBytes(98, "huge.uk", size_t(total) - 0x20000));  // fits only without the reserve
  CFPackage* small = h().SetPackagePriority("small", EFPackagePriority(1), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return small->state == FPACKAGESTATE_LOADED; }));
  CFPackage* huge = h().SetPackagePriority("huge", EFPackagePriority(4), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return small->state != FPACKAGESTATE_LOADED; }))
      << huge->state << " " << std::hex << huge->flags << " size " << std::dec << huge->fileSize << " list "
      << listOf(huge) << " handler " << std::hex << h().flags;
  EXPECT_EQ(huge->state, FPACKAGESTATE_UNLOADED);
  EXPECT_TRUE(framesUntil([&] { return small->state == FPACKAGESTATE_UNLOADED; }));
  EXPECT_EQ(huge->state, FPACKAGESTATE_UNLOADED);  // still no room with the reserve kept
}

}  // namespace
