#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "framework/CFMode.h"
#include "framework/CFPackageHandler.h"
#include "kernel/bkgload.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "kernel/revHeap.h"
#include "sound/aram.h"
#include "sound/sample.h"
#include "sound/sound.h"
#include "kernel/stringtable.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os_system.h"
#include "platform/os/os_thread.h"
#include "tests/support/resource_types.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/samp_writer.h"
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
    registerEngineResourceTypes();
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

// A package the disc holds but cannot give fails at once, and the log says what is there rather than "not
// found": a FIFO in its place once held the whole program in open(), and an empty file was "not found"
// too. The search goes on past what it cannot open, and a miss in a later search folder does not hide it.
TEST_F(PackageHandler, UnreadablePackageFailsSayingWhatItIs) {
  std::filesystem::create_directories(std::filesystem::path(root) / "PACKAGES_REV");
  ASSERT_EQ(mkfifo((root + "/PACKAGES_REV/pipe.rev").c_str(), 0644), 0);
  std::ofstream(root + "/PACKAGES_REV/empty.rev").close();
  struct Case {
    const char* name;
    const char* why;
    bool searchedOn;  // the search went on to the last folder
  };
  for (Case c : {Case{"pipe", "is not a regular file", true}, Case{"empty", "is empty", false},
                 Case{"absent", "not found", true}}) {
    hostOsTakeReport();
    CFPackage* p = h().SetPackagePriority(c.name, EFPackagePriority(2), fakeMode(1), 0);
    frame();
    EXPECT_TRUE(p->flags & FPACKAGE_FAILED) << c.name;
    const std::string log = hostOsTakeReport();
    const std::string line = std::string("CFPackageHandler: ERROR - package \"") + c.name + "\" " + c.why + "\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(std::string("search: AUDIOREV\\") + c.name + ".rev") != std::string::npos, c.searchedOn) << log;
  }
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

// ---- reserved block groups ----

unsigned groupCrc(const char* name) { return bkStringCRC(name, 0); }

// A contiguous group is one allocation of count × (block size + 64) bytes; every block reports its size.
TEST_F(PackageHandler, ContiguousGroupCutsOneAllocation) {
  // An odd size is raised to a multiple of 32, so that every block and its header stay aligned.
  for (auto [asked, size] : {std::pair{100000, 100000}, std::pair{65537, 65568}}) {
    SCOPED_TRACE(asked);
    const uint32_t used = bHeap.used;
    h().AddReservedBlockGroup(3, asked, "Slots", true, false);
    CFReservedBlocks* g = h().fGetReservedBlockGroup(groupCrc("Slots"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(h().fGetReservedBlockGroup(groupCrc("slots")), nullptr);  // the group's name keeps its case
    EXPECT_EQ(g->flags & FRESERVED_SETUPPENDING, 0u);
    EXPECT_EQ(h().groupsAwaitingSetup, 0);
    ASSERT_NE(g->blocks[0], nullptr);
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(static_cast<uint8_t*>(g->blocks[i]) - static_cast<uint8_t*>(g->blocks[0]), i * (size + 64));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(g->blocks[i]) % 32, 0u);
      EXPECT_EQ(bkHeapGetBlockSize(g->blocks[i]), size);
    }
    EXPECT_GE(bkHeapGetBlockSize(g->blocks[0]), size);
    EXPECT_GE(bHeap.used - used, 3u * uint32_t(size + 64));
    h().ClearReservedBlocks(0);  // ignored
    EXPECT_NE(h().fGetReservedBlockGroup(groupCrc("Slots")), nullptr);
    h().ClearReservedBlocks(groupCrc("Slots"));
    EXPECT_EQ(h().fGetReservedBlockGroup(groupCrc("Slots")), nullptr);
    EXPECT_EQ(h().groupsAwaitingClear, 0);
    EXPECT_EQ(bHeap.used, used);
  }
}

// Too little heap for the blocks: the set-up waits, evicting low-priority packages, and holds loads back.
TEST_F(PackageHandler, GroupSetUpWaitsForRoomAndHoldsLoadsBack) {
  write("PACKAGES_REV/low.rev", packageBytes(100, "low.uk"));
  write("PACKAGES_REV/next.rev", packageBytes(101, "next.uk"));
  CFPackage* low = h().SetPackagePriority("low", EFPackagePriority(1), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return low->state == FPACKAGESTATE_LOADED; }));
  int largest = 0;
  bkHeapFreeSpace(&largest);
  h().AddReservedBlockGroup(1, largest + (1 << 20), "Big", false, false);  // more than low's going frees
  CFReservedBlocks* g = h().fGetReservedBlockGroup(groupCrc("Big"));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->flags & FRESERVED_SETUPPENDING);
  EXPECT_EQ(g->blocks[0], nullptr);
  EXPECT_EQ(low->state, FPACKAGESTATE_UNLOADING);  // evicted to make room
  h().SetPackagePriority(low, EFPackagePriority(0), fakeMode(1), 0);  // and not wanted back
  CFPackage* next = h().SetPackagePriority("next", EFPackagePriority(2), fakeMode(1), 0);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(next->state, FPACKAGESTATE_UNLOADED);  // nothing loads while a group waits
  EXPECT_EQ(h().groupsAwaitingSetup, 1);
  h().ClearReservedBlocks(0xFFFFFFFFu);  // a pending set-up is dropped with the group
  EXPECT_EQ(h().groupsAwaitingSetup, 0);
  EXPECT_EQ(h().fGetReservedBlockGroup(groupCrc("Big")), nullptr);
  EXPECT_TRUE(framesUntil([&] { return next->state == FPACKAGESTATE_LOADED; }));
}

// A package of a reserved group is loaded into a free block of it; a second waits for the block, unmarked.
TEST_F(PackageHandler, PackagesLoadIntoTheirGroupsBlocks) {
  write("PACKAGES_REV/a.rev", packageBytes(102, "a.uk"));
  write("PACKAGES_REV/b.rev", packageBytes(103, "b.uk"));
  write("PACKAGES_REV/fat.rev", packageBytes(104, "fat.uk", 70000));
  CFPackage* a = h().GetPackageHandle("a");
  CFPackage* b = h().GetPackageHandle("b");
  CFPackage* fat = h().GetPackageHandle("fat");
  for (CFPackage* p : {a, b, fat}) p->SetReservedBlockGroup(groupCrc("Slot"));
  h().SetPackagePriority(a, EFPackagePriority(3), fakeMode(1), 0);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(a->state, FPACKAGESTATE_UNLOADED);  // no such group yet: waits, nothing marked
  EXPECT_EQ(a->flags & (FPACKAGE_FAILED | FPACKAGE_NOROOM), 0u);
  h().AddReservedBlockGroup(1, 65536, "Slot", false, false);
  CFReservedBlocks* g = h().fGetReservedBlockGroup(groupCrc("Slot"));
  ASSERT_NE(g, nullptr);
  h().SetPackagePriority(a, EFPackagePriority(3), fakeMode(1), 0);  // lists changed: try again
  ASSERT_TRUE(framesUntil([&] { return a->state == FPACKAGESTATE_LOADED; }));
  EXPECT_EQ(a->index->image, g->blocks[0]);
  EXPECT_EQ(g->owners[0], a);
  EXPECT_TRUE(a->flags & FPACKAGE_INRESERVED);
  EXPECT_TRUE(a->flags & FPACKAGE_USESRESERVED);

  h().SetPackagePriority(fat, EFPackagePriority(2), fakeMode(1), 0);
  frame();
  EXPECT_EQ(fat->flags & (FPACKAGE_FAILED | FPACKAGE_TOOBIG), FPACKAGE_FAILED | FPACKAGE_TOOBIG);
  EXPECT_EQ(listOf(fat), 0);
  EXPECT_NE(hostOsTakeReport().find("CFPackageHandler: ERROR - package \"fat\""), std::string::npos);

  // b waits at priority 1 beside a (3): nothing below its own priority holds the block.
  h().SetPackagePriority(b, EFPackagePriority(1), fakeMode(1), 0);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(b->state, FPACKAGESTATE_UNLOADED);
  EXPECT_EQ(b->flags & FPACKAGE_FAILED, 0u);
  // A flush leaves a package in a reserved block alone.
  h().Flush(0, 0);
  EXPECT_EQ(a->state, FPACKAGESTATE_LOADED);
  // Once a goes, b takes the block.
  h().SetPackagePriority(a, EFPackagePriority(0), fakeMode(1), 1);
  ASSERT_TRUE(framesUntil([&] { return b->state == FPACKAGESTATE_LOADED; }));
  EXPECT_EQ(a->reservedBlock, nullptr);
  EXPECT_EQ(g->owners[0], b);
  EXPECT_EQ(b->index->image, g->blocks[0]);
}

// Clearing a group whose block holds a package that a mode still wants waits for that request to go;
// no package loads meanwhile.
TEST_F(PackageHandler, ClearingAGroupWaitsForItsOwners) {
  const uint32_t used = bHeap.used;
  write("PACKAGES_REV/kept.rev", packageBytes(105, "kept.uk"));
  write("PACKAGES_REV/other.rev", packageBytes(106, "other.uk"));
  h().AddReservedBlockGroup(2, 32768, "Pair", false, false);
  CFPackage* kept = h().GetPackageHandle("kept");
  kept->SetReservedBlockGroup(groupCrc("Pair"));
  h().SetPackagePriority(kept, EFPackagePriority(2), fakeMode(1), 0);
  h().SetPackagePriority(kept, EFPackagePriority(2), nullptr, 0);
  ASSERT_TRUE(framesUntil([&] { return kept->state == FPACKAGESTATE_LOADED; }));
  h().ClearReservedBlocks(groupCrc("Pair"));
  CFReservedBlocks* g = h().fGetReservedBlockGroup(groupCrc("Pair"));
  ASSERT_NE(g, nullptr);  // still owned: clearing
  EXPECT_TRUE(g->flags & FRESERVED_CLEARPENDING);
  EXPECT_EQ(g->blocks[1], nullptr);  // the free block went at once
  EXPECT_EQ(kept->priority, 2);      // only the request without a mode was withdrawn
  CFPackage* other = h().SetPackagePriority("other", EFPackagePriority(3), fakeMode(2), 0);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(other->state, FPACKAGESTATE_UNLOADED);
  EXPECT_EQ(kept->state, FPACKAGESTATE_LOADED);
  h().SetPackagePriority(kept, EFPackagePriority(0), fakeMode(1), 1);
  ASSERT_TRUE(framesUntil([&] { return other->state == FPACKAGESTATE_LOADED; }));
  EXPECT_EQ(h().fGetReservedBlockGroup(groupCrc("Pair")), nullptr);
  EXPECT_EQ(kept->state, FPACKAGESTATE_UNLOADED);
  h().SetPackagePriority(other, EFPackagePriority(0), fakeMode(2), 1);
  ASSERT_TRUE(framesUntil([&] { return other->state == FPACKAGESTATE_UNLOADED; }));
  EXPECT_EQ(bHeap.used, used + 0u) << "the blocks and the group's arrays are all given back";
}

TEST_F(PackageHandler, FullGroupTableAddsNothing) {
  char name[16];
  for (int i = 0; i < 7; ++i) {
    std::snprintf(name, sizeof name, "g%d", i);
    h().AddReservedBlockGroup(1, 1024, name, false, false);
  }
  EXPECT_NE(h().fGetReservedBlockGroup(groupCrc("g5")), nullptr);
  EXPECT_EQ(h().fGetReservedBlockGroup(groupCrc("g6")), nullptr);
  EXPECT_NE(hostOsTakeReport().find("no free group for \"g6\""), std::string::npos);
}

// An audio-memory group's blocks are audio heaps; its package's sound data goes to its block while it is
// fixed up, and the main audio heap is active again afterwards.
TEST_F(PackageHandler, AudioMemoryGroupsAreAudioHeaps) {
  aramBufferSize = 512 * 1024;
  ASSERT_EQ(bARAMInitMemory(), 1);
  bSoundInfo.initialised = 1;  // audio memory is all the samples need here
  tools::SampleSpec beep;
  beep.rate = 24000;
  beep.pcm.assign(500, 1000);
  tools::PackageSpec recipe;
  recipe.id = 112;
  recipe.entries.push_back({"beep", std::nullopt, {tools::fourCC("SAMP")}, tools::writeSample(beep)});
  write("PACKAGES_REV/voices.rev", tools::writePackage(recipe));
  h().AddReservedBlockGroup(2, 65536, "Voices", false, true);
  CFReservedBlocks* g = h().fGetReservedBlockGroup(groupCrc("Voices"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->flags & FRESERVED_SETUPPENDING, 0u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(g->blocks[i], nullptr);
    EXPECT_EQ(static_cast<_TBARAMHeap*>(g->blocks[i])->size, 65536u);
  }
  EXPECT_EQ(aramHeap.used, 2 * 65536);
  CFPackage* voices = h().GetPackageHandle("voices");
  voices->SetReservedBlockGroup(groupCrc("Voices"));
  h().SetPackagePriority(voices, EFPackagePriority(2), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return voices->state == FPACKAGESTATE_LOADED; }));
  EXPECT_TRUE(voices->flags & FPACKAGE_AUDIOMEMORY);
  EXPECT_TRUE(voices->flags & FPACKAGE_INRESERVED);
  EXPECT_EQ(voices->reservedBlock, g->blocks[0]);
  EXPECT_NE(static_cast<void*>(voices->index->image), g->blocks[0]);  // the image itself is in main memory
  EXPECT_EQ(activeHeap, &aramHeap);
  auto* sample = reinterpret_cast<_TBSample*>(bFindResource(bkStringCRC("beep", 0), EBRESTYPE_SAMPLE));
  ASSERT_NE(sample, nullptr);
  ASSERT_NE(sample->block, nullptr);
  EXPECT_EQ(sample->block->heap, g->blocks[0]);
  h().SetPackagePriority(voices, EFPackagePriority(0), fakeMode(1), 1);
  ASSERT_TRUE(framesUntil([&] { return voices->state == FPACKAGESTATE_UNLOADED; }));
  EXPECT_EQ(g->owners[0], nullptr);
  h().ClearReservedBlocks(groupCrc("Voices"));
  EXPECT_EQ(h().fGetReservedBlockGroup(groupCrc("Voices")), nullptr);
  EXPECT_EQ(aramHeap.used, 0);
  EXPECT_EQ(activeHeap, &aramHeap);
  bSoundInfo.initialised = 0;
  bARAMShutdownHeap(nullptr);
  bARAMReleaseMemory();
  aramBufferSize = 16u << 20;
}

// A package with a heap pool of its own in a reserved block decodes its resources into the block's rest.
TEST_F(PackageHandler, OwnPoolFillsTheRestOfTheBlock) {
  bkHeapEnablePooling(1);
  write("PACKAGES_REV/pooled.rev", packageBytes(113, "pooled.uk"));
  h().AddReservedBlockGroup(1, 65536, "Pool", true, false);
  CFReservedBlocks* g = h().fGetReservedBlockGroup(groupCrc("Pool"));
  ASSERT_NE(g, nullptr);
  CFPackage* pooled = h().GetPackageHandle("pooled");
  pooled->SetReservedBlockGroup(groupCrc("Pool"));
  pooled->flags |= FPACKAGE_OWNPOOL;
  h().SetPackagePriority(pooled, EFPackagePriority(2), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return pooled->state == FPACKAGESTATE_LOADED; }));
  ASSERT_NE(pooled->pool, nullptr);
  auto* block = static_cast<uint8_t*>(g->blocks[0]);
  EXPECT_EQ(pooled->pool->base, block + pooled->fileSize);
  EXPECT_EQ(pooled->pool->end, block + 65536);
  const auto* table =
      reinterpret_cast<const uint8_t*>(bFindResource(bkStringCRC("pooled.uk", 0), EBRESTYPE_STRINGTABLE));
  ASSERT_NE(table, nullptr);
  EXPECT_GE(table, block);
  EXPECT_LT(table, block + 65536);
  EXPECT_EQ(bHeap.activePool, nullptr);
  h().SetPackagePriority(pooled, EFPackagePriority(0), fakeMode(1), 1);
  ASSERT_TRUE(framesUntil([&] { return pooled->state == FPACKAGESTATE_UNLOADED; }));
  EXPECT_EQ(pooled->pool, nullptr);
  bkHeapEnablePooling(0);
}

// ---- the world package and failed loads ----

// The world package of the sector parsed last, above 4 MB, goes to the second bank's world block even when
// the main heap could not hold it; the same package at 4 MB or less goes through the heap test.
TEST_F(PackageHandler, BigWorldPackageGoesToTheWorldBlock) {
  ASSERT_NE(bRvlMem2World, nullptr);
  write("PACKAGES_REV/world.rev", packageBytes(107, "world.uk", 5u << 20));
  write("PACKAGES_REV/town.rev", packageBytes(108, "town.uk", 3u << 20));
  h().heapReserve = 64 << 20;  // no room in the main heap for anything
  std::snprintf(bLastWorldSectorParsedPackageName, sizeof bLastWorldSectorParsedPackageName, "%s", "world");
  CFPackage* world = h().SetPackagePriority("world", EFPackagePriority(4), fakeMode(1), 0);
  ASSERT_EQ(world->fLoad(), 1);
  ASSERT_TRUE(framesUntil([&] { return world->state == FPACKAGESTATE_LOADED; }, 100));
  EXPECT_EQ(world->index->image, bRvlMem2World);
  EXPECT_EQ(bRvlMem2WorldRefCount, 1);
  EXPECT_NE(bFindResource(bkStringCRC("world.uk", 0), EBRESTYPE_STRINGTABLE), nullptr);
  const std::string log = hostOsTakeReport();
  EXPECT_NE(log.find("CFPackage::fLoad(): Mem2 World load size valid\n"), std::string::npos);
  EXPECT_NE(log.find("EnsureAllocBkg: Allocation for World from Mem2\n"), std::string::npos);
  EXPECT_EQ(bLastWorldSectorParsedPackageName[0], 0);

  std::snprintf(bLastWorldSectorParsedPackageName, sizeof bLastWorldSectorParsedPackageName, "%s", "town");
  CFPackage* town = h().GetPackageHandle("town");
  EXPECT_EQ(town->fLoad(), 0);
  EXPECT_TRUE(town->flags & FPACKAGE_NOROOM);
  bLastWorldSectorParsedPackageName[0] = 0;
}

TEST_F(PackageHandler, WorldPackageLargerThanTheWorldBlockIsRefused) {
  write("PACKAGES_REV/world.rev", packageBytes(109, "world.uk", 5u << 20));
  const uint32_t saved = bRvlMem2WorldSize;
  bRvlMem2WorldSize = 4u << 20;
  std::snprintf(bLastWorldSectorParsedPackageName, sizeof bLastWorldSectorParsedPackageName, "%s", "world");
  CFPackage* world = h().SetPackagePriority("world", EFPackagePriority(4), fakeMode(1), 0);
  frame();
  bRvlMem2WorldSize = saved;
  EXPECT_EQ(world->flags & (FPACKAGE_FAILED | FPACKAGE_TOOBIG), FPACKAGE_FAILED | FPACKAGE_TOOBIG);
  EXPECT_EQ(world->state, FPACKAGESTATE_UNLOADED);
  EXPECT_NE(hostOsTakeReport().find("CFPackageHandler: ERROR - world package \"world\""), std::string::npos);
  bLastWorldSectorParsedPackageName[0] = 0;
}

// A short file or a failed read ends in a failed load with a log line; nothing of it stays registered.
TEST_F(PackageHandler, BrokenLoadsLeaveNothingRegistered) {
  std::vector<uint8_t> bytes = packageBytes(110, "short.uk", 8192);
  bytes.resize(bytes.size() / 2);
  write("PACKAGES_REV/short.rev", bytes);
  write("PACKAGES_REV/unread.rev", packageBytes(111, "unread.uk"));
  CFPackage* shortOne = h().SetPackagePriority("short", EFPackagePriority(2), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return (shortOne->flags & FPACKAGE_LOADERROR) != 0; }));
  EXPECT_EQ(shortOne->state, FPACKAGESTATE_UNLOADED);
  EXPECT_EQ(shortOne->index, nullptr);
  EXPECT_EQ(listOf(shortOne), 0);
  EXPECT_EQ(bFindResource(bkStringCRC("short.uk", 0), EBRESTYPE_STRINGTABLE), nullptr);
  EXPECT_NE(hostOsTakeReport().find("CFPackageHandler: ERROR - package \"short\" failed to load (code 4)"),
            std::string::npos);
  EXPECT_TRUE(h().IsPackageLoaded(shortOne->nameCRC, 0x0C000000));

  CFPackage* unread = h().SetPackagePriority("unread", EFPackagePriority(2), fakeMode(1), 0);
  fePackageHandler->fUpdate();  // the load is queued; the disc fails before its first read
  ASSERT_EQ(unread->state, FPACKAGESTATE_LOADING);
  hostDvdSetDriveStatus(DVD_STATE_FATAL_ERROR);
  ASSERT_TRUE(framesUntil([&] { return unread->state != FPACKAGESTATE_LOADING; }));
  hostDvdSetDriveStatus(DVD_STATE_END);
  EXPECT_TRUE(unread->flags & FPACKAGE_LOADERROR);
  EXPECT_EQ(bFindResource(bkStringCRC("unread.uk", 0), EBRESTYPE_STRINGTABLE), nullptr);
  EXPECT_NE(hostOsTakeReport().find("CFPackageHandler: ERROR - package \"unread\" failed to load (code "),
            std::string::npos);
  EXPECT_FALSE(h().IsLoading() && (h().flags & FPACKAGEHANDLER_LOADING));
  // Asked for again, it loads.
  h().SetPackagePriority(unread, EFPackagePriority(2), fakeMode(1), 0);
  ASSERT_TRUE(framesUntil([&] { return unread->state == FPACKAGESTATE_LOADED; }));
  EXPECT_FALSE(unread->flags & FPACKAGE_LOADERROR);

  // A file that shrinks after the load was queued: the read comes back short.
  std::vector<uint8_t> shrinking = packageBytes(114, "shrunk.uk", 8192);
  write("PACKAGES_REV/shrunk.rev", shrinking);
  CFPackage* shrunk = h().SetPackagePriority("shrunk", EFPackagePriority(2), fakeMode(1), 0);
  fePackageHandler->fUpdate();
  ASSERT_EQ(shrunk->state, FPACKAGESTATE_LOADING);
  shrinking.resize(4096);
  write("PACKAGES_REV/shrunk.rev", shrinking);
  ASSERT_TRUE(framesUntil([&] { return shrunk->state != FPACKAGESTATE_LOADING; }));
  EXPECT_TRUE(shrunk->flags & FPACKAGE_LOADERROR);
  EXPECT_EQ(shrunk->index, nullptr);
  EXPECT_NE(hostOsTakeReport().find("CFPackageHandler: ERROR - package \"shrunk\" failed to load (code 5)"),
            std::string::npos);
}

}  // namespace
