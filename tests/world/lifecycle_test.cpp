/*
 * Steps a world mode from being pushed, through script parsing, node fix-up and the wait for
 * packages, to running, failing or being popped again. No background loader takes part: the
 * fixture builds package images in memory, fixes them up and sweeps them out by hand, between
 * single Update calls. Node and parse callbacks leave traces in file-wide globals, which SetUp
 * resets and the tests compare. A fake clock makes time budgets countable. Some tests pass over
 * the packages and call the parser or the fix-up directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <list>
#include <string>
#include <vector>

#include "framework/CFDataResource.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "kernel/event.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "platform/os/os_system.h"
#include "platform/os/os_time.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "tools/package_writer.h"
#include "world/fNodeFactories.h"

namespace {

std::vector<std::string> gLog;

// A node class of the registry that logs its fix-up passes, registration and updates.
class LogNode : public CFWorldNode {
 public:
  LogNode() : CFWorldNode(FNODETYPE_NODE, 0) {}
  void PostLoadFixup(CFMode_World* w, int pass) override {
    gLog.push_back("fix " + std::to_string(pass));
    CFWorldNode::PostLoadFixup(w, pass);
  }
  void RegisterResourceClients(CFMode_World* w, unsigned g, unsigned s) override {
    gLog.push_back("reg");
    CFWorldNode::RegisterResourceClients(w, g, s);
  }
  void Update() override { gLog.push_back("update"); }
};
CFWorldNode* makeLogNode() { return bkNew(0x100D) LogNode(); }

// An entity class whose every parse takes 3 ms of the fake clock.
struct TSlow {
  int32_t value;
};
int gSlowParses = 0;
// Moves the fake clock instead of sleeping, so a budget runs out after an exact number of parses:
// 3, 6 and 9 ms have gone by after one, two and three.
int slowParse(CFEntityClass*, uint8_t*, CFWorldFileParser*) {
  ++gSlowParses;
  hostClockAdvance(OSMillisecondsToTicks(3));
  return 0;
}
constexpr TFEntityClassHooks kSlowHooks{slowParse, nullptr, nullptr, nullptr};
constexpr TFValueDescriptor kSlowValues[] = {fValueInt(offsetof(TSlow, value), 4, 0)};
constexpr TFEntityClassDescriptor kSlow = fDescribeEntityClass(
    "Tally", 1, nullptr, nullptr, 0x5100u, TFValueLayout{kSlowValues, 1, sizeof(TSlow)}, sizeof(TSlow), &kSlowHooks);
constexpr TFEntityClassDescriptor kOther = fDescribeEntityClass("Other", 2, nullptr, nullptr, 0, TFValueLayout{nullptr, 0, 0}, 0);
constexpr const TFEntityClassDescriptor* kClasses[] = {&fEntityClassNULLDescriptor, &kSlow, &kOther};
// The 3 here and in kTable is the length of kClasses, null descriptor included. A class added to
// the list changes both, and also the "3 classes" that FromPushToRunningAndBack expects in the
// log.
constexpr TFEntityClassTableData<3> kData = fBuildEntityClassTable(kClasses);
void clearShared() {
  for (CFEntityClass*& slot : fGlobalEntityClasses) slot = nullptr;
}
constexpr TFEntityClassTable kTable{3, kData.factories, kData.crcs, clearShared};

using tools::WorldScriptWriter;

struct LifecycleTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    hostOsCaptureReport(true);
    hostClockUseFake(true, 0);
    bInitEvents();
    bInitResourceTree();
    fePackageHandler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler->fInitialise();
    feResourceHandler = bkNew(0x100D) CFResourceHandler();
    frSetEntityClassTable(&kTable);
    frInitRuntimeEx(3);
    frRegisterNodeFactory("CLogNode", makeLogNode);
    world->SetWorld("demo", "", nullptr);
    gLog.clear();
    gSlowParses = 0;
  }
  // Lets go of the world first, while the handlers still exist. The class table is unset after the
  // runtime has shut down, since SetUp set it before the runtime started.
  void TearDown() override {
    world->Free();
    world->Release();
    // A fresh world takes the released one's place, as WorldTest::TearDown would otherwise be left
    // with a stale pointer.
    world = bkNew(0x100D) CFMode_World();  // WorldTest's own
    hostClockUseFake(false);  // the handler's shutdown sleeps while unloads finish
    // Walks each ring from its head until it is back at the head. p->next is read after unload(p),
    // so the walk relies on unload leaving the package linked; taking it out of the list is a
    // separate step in sweep.
    for (CFPackage& head : fePackageHandler->lists)
      for (CFPackage* p = head.next; p != &head; p = p->next) unload(p);
    fePackageHandler->fShutdown();
    delete feResourceHandler;
    feResourceHandler = nullptr;
    delete fePackageHandler;
    fePackageHandler = nullptr;
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    bDeleteAllResources(nullptr);
    bShutdownEvents();
    hostOsTakeReport();
    hostOsCaptureReport(false);
    WorldTest::TearDown();
  }
  /// A package fixed up from one entry, as the background loader would leave it.
  CFPackage* load(const std::string& name, const std::string& entry, const std::vector<uint8_t>& data) {
    CFPackage* p = fePackageHandler->GetPackageHandle(name.c_str());
    EXPECT_NE(p, nullptr);
    tools::PackageSpec recipe;
    recipe.id = nextId++;
    recipe.entries.push_back({entry, std::nullopt, {}, data});
    std::string error;
    // bFixupPackage is told that it does not own the bytes, so the image must outlive the package.
    // The fixture keeps it in images, a std::list whose elements stay where they are when more are
    // added.
    images.push_back(tools::writePackage(recipe, &error));
    std::vector<uint8_t>& image = images.back();
    p->index = bFixupPackage(name.c_str(), BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
    fePackageHandler->fMoveToList(p, 1);
    p->state = FPACKAGESTATE_LOADING;
    p->fFixup(0);
    return p;
  }
  /// Unloads at once, also a package whose unload has begun.
  static void unload(CFPackage* p) {
    if (p->state == FPACKAGESTATE_LOADED) p->fBeginUnload(1);
    p->fFinishUnload();
  }
  /// What the handler's sweep does to a temporary package no mode wants.
  static void sweep(CFPackage* p) {
    // Unloading alone leaves the slot flagged as in use. Unlinking the package and clearing both
    // flags gives the slot back, so the same name can be loaded again from the start.
    unload(p);
    p->fUnlink();
    p->flags &= ~(FPACKAGE_SLOTINUSE | FPACKAGE_TEMPORARY);
  }
  // Looks for priority 4 and no other: a mode that has lowered its request gives false, just like
  // one that never asked.
  bool requests(CFPackage* p, CFMode* mode) const {
    for (const TFPackageRequest& r : p->requests)
      if (r.mode == mode && r.priority == 4) return true;
    return false;
  }
  /// One sector "World" with a logging node; an unknown class on a second node when withError.
  static WorldScriptWriter script(bool withError) {
    WorldScriptWriter w;
    w.comment("demo").header(tools::WorldHeader{});
    tools::WorldBlock block;
    block.sectorCount = 1;
    w.worldBlock(block);
    tools::WorldSectorBlock s;
    s.name = "World";
    tools::WorldNode n;
    n.name = "logger";
    n.className = "CLogNode";
    n.record.timerRuns = true;
    s.nodes.push_back(n);
    if (withError) {
      tools::WorldNode bad;
      bad.name = "bad";
      bad.entityClass.name = "No Such Class";
      s.nodes.push_back(bad);
    }
    w.sectorBlock(s).keyword("end");
    return w;
  }
  /// Pushes the world and brings it to the running state, the packages loaded as asked.
  void runToTheEnd(const std::vector<uint8_t>& bytes) {
    // A failed ASSERT in here returns from this helper alone and the calling test goes on. Whether
    // the last Update ends in RUNNING or RUNNINGWITHERRORS is left for the caller to check.
    world->Pushed(nullptr);
    world->GainedVisibility(0x40000000u);
    CFPackage* fetm = fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC("demo_fetm", 0));
    ASSERT_NE(fetm, nullptr);
    EXPECT_TRUE(requests(fetm, world));
    load("demo_fetm", "demo.fetm", bytes);
    ASSERT_NE(world->scriptResource->data, nullptr);
    for (int i = 0; i < 3; ++i) world->Update();  // script found, header, blocks
    EXPECT_EQ(world->loadingSubState, 2);
    // From here the world waits: its own request is gone, but loadingSubState stays at 2 while the
    // package is still loaded. sweep(fetm) ends that, and the next Update moves on to 5.
    world->Update();  // the script package is let go
    EXPECT_FALSE(requests(fetm, world));
    EXPECT_EQ(world->loadingSubState, 2);
    sweep(fetm);
    world->Update();  // balance and fix-up
    EXPECT_EQ(world->loadingSubState, 5);
    world->Update();
    world->Update();
    EXPECT_EQ(world->state, FWORLDSTATE_WAITINGFORPACKAGES);
    world->Update();
    EXPECT_EQ(world->state, FWORLDSTATE_WAITINGFORPACKAGES);  // the world's package is not in yet
    load("demo", "any", {1, 2, 3});
    world->Update();
  }
  std::list<std::vector<uint8_t>> images;
  uint32_t nextId = 10;
};

TEST_F(LifecycleTest, TheBudget) {
  EXPECT_EQ(world->fixupTime, 50);
  EXPECT_NEAR(world->parseBudget, 8.333f, 0.001f);
  WorldScriptWriter w;
  w.comment("c").header(tools::WorldHeader{});
  tools::WorldClassRecord slow;
  slow.name = "Tally";
  slow.mode = 2;
  slow.signature = 0x5100u;
  slow.valueCount = 1;
  slow.values.integer(1);
  // Seven records of 3 ms each meet a budget of 8.333 ms. After two parses 6 ms are gone and a
  // third may start; after the third it is 9 and the call ends. That gives 3, 3 and 1, the last
  // call also reading "end".
  for (int i = 0; i < 7; ++i) w.keyword("globalclasses").classRecord(slow).noEntityClass();
  w.keyword("end");
  for (float budget : {world->parseBudget, 0.0f}) {
    SCOPED_TRACE(budget);
    scriptBytes = w.text();
    world->parseBudget = budget;
    // ParseFETData is given no buffer and goes on from where the header ended, so scriptBytes must
    // stay untouched until its last call.
    ASSERT_EQ(world->ParseFETHeader(scriptBytes.data(), scriptBytes.size()), 1);
    gSlowParses = 0;
    std::vector<int> perCall;
    for (int call = 0; call < 10; ++call) {
      const int before = gSlowParses;
      const int done = world->ParseFETData();
      perCall.push_back(gSlowParses - before);
      if (done) break;
    }
    if (budget > 0) {
      EXPECT_EQ(perCall, (std::vector<int>{3, 3, 1}));
    } else {
      // A budget of zero still lets one record through per call, so parsing cannot stall: seven
      // calls for the records and an eighth for "end".
      EXPECT_EQ(perCall, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0}));  // the last call reads "end"
    }
  }
}

TEST_F(LifecycleTest, FromPushToRunningAndBack) {
  LogCapture log;
  runToTheEnd(script(false).text());
  EXPECT_EQ(world->state, FWORLDSTATE_RUNNING);
  EXPECT_EQ(gLog, (std::vector<std::string>{"fix 0", "fix 1", "reg"}));  // registered after both passes
  EXPECT_NE(log.Text().find("world \"demo\" running: 1 sectors, 1 nodes, 3 classes, 0 errors"), std::string::npos)
      << log.Text();
  gLog.clear();
  world->Update();
  EXPECT_EQ(gLog, std::vector<std::string>{"update"});
  // Kept for comparison: the second push must use this same resource and leave the count of
  // registered data clients at 1.
  CFDataResource* resource = world->scriptResource;
  world->LostVisibility(0x40000000u);
  world->PostPop(nullptr);
  EXPECT_EQ(world->state, FWORLDSTATE_WAITINGFORSCRIPT);
  EXPECT_EQ(world->sectorCount, 0);
  EXPECT_EQ(world->globalSector, nullptr);
  // Pushed again: nothing new is registered, and the script is read again.
  const int32_t scripts = feResourceHandler->registeredCount[FRESCLIENT_DATA];
  EXPECT_EQ(scripts, 1);
  CFPackage* shared = fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC("demo", 0));
  ASSERT_NE(shared, nullptr);
  EXPECT_FALSE(requests(shared, world));
  // runToTheEnd expects to wait for "demo" once more, so the copy loaded in the first run has to
  // go. The second run takes the script in binary form and must log the same calls as the text
  // did.
  sweep(shared);
  gLog.clear();
  runToTheEnd(script(false).binary());
  EXPECT_EQ(world->scriptResource, resource);
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_DATA], scripts);
  EXPECT_EQ(world->state, FWORLDSTATE_RUNNING);
  EXPECT_EQ(gLog, (std::vector<std::string>{"fix 0", "fix 1", "reg"}));
}

TEST_F(LifecycleTest, ParseErrorsStillRun) {
  runToTheEnd(script(true).text());
  EXPECT_EQ(world->state, FWORLDSTATE_RUNNINGWITHERRORS);
  EXPECT_EQ(world->errors, 1);
  gLog.clear();
  world->Update();
  EXPECT_EQ(gLog, std::vector<std::string>{"update"});
}

TEST_F(LifecycleTest, WhatLiesBetweenBlocksIsPassedOverAndSaidOnce) {
  WorldScriptWriter w = script(false);
  // As the records past a node list's count would be read: tokens after the sector block, before "end".
  std::vector<uint8_t> text = w.text();
  const std::string tail = "end";
  // std::search gives the first "end" in the bytes, so this holds while no name or keyword before
  // it contains those letters.
  const auto at = std::search(text.begin(), text.end(), tail.begin(), tail.end());
  ASSERT_NE(at, text.end());
  const std::string stray = "node 7 \"late\" ";
  text.insert(at, stray.begin(), stray.end());
  LogCapture log;
  runToTheEnd(text);
  EXPECT_EQ(world->state, FWORLDSTATE_RUNNING);
  // Three stray tokens give one warning, which names the first of them, "node".
  const std::string warning = "CFMode_World: WARNING - world script of \"demo\" (line ";
  const size_t first = log.Text().find(warning);
  ASSERT_NE(first, std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("\"node\" outside any block passed over", first), std::string::npos);
  EXPECT_EQ(log.Text().find(warning, first + 1), std::string::npos);  // once for the stretch
}

TEST_F(LifecycleTest, AMissingScriptFails) {
  world->Pushed(nullptr);
  world->GainedVisibility(0x40000000u);
  // Marks the handle failed without loading anything. The handle is there because the world asked
  // for the package on becoming visible.
  fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC("demo_fetm", 0))->flags |= FPACKAGE_FAILED;
  LogCapture log;
  world->Update();
  EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
  EXPECT_NE(log.Text().find("missing"), std::string::npos);
  world->Update();
  EXPECT_EQ(world->state, FWORLDSTATE_PARSEFAILED);
}

TEST_F(LifecycleTest, TheWorldWaitsWhileAnotherModeHoldsTheScript) {
  CFMode* other = bkNew(0x100D) CFMode("other");
  world->Pushed(nullptr);
  world->GainedVisibility(0x40000000u);
  fePackageHandler->SetPackagePriority("demo_fetm", static_cast<EFPackagePriority>(4), other, 0);
  CFPackage* fetm = load("demo_fetm", "demo.fetm", script(false).text());
  // Eight calls are twice what runToTheEnd needs before the world drops its request. The world has
  // dropped it here too, but the other mode's request keeps the package loaded, so loadingSubState
  // stays at 2.
  for (int i = 0; i < 8; ++i) world->Update();
  EXPECT_EQ(world->loadingSubState, 2);
  EXPECT_FALSE(requests(fetm, world));
  EXPECT_TRUE(requests(fetm, other));
  fePackageHandler->SetPackagePriority(fetm, FPACKAGEPRIORITY_NONE, other, 0);
  sweep(fetm);
  world->Update();
  EXPECT_EQ(world->loadingSubState, 5);
  other->Release();
}

TEST_F(LifecycleTest, FixupTimeZeroFixesOneSectorPerCall) {
  WorldScriptWriter w;
  w.comment("c").header(tools::WorldHeader{});
  tools::WorldBlock block;
  block.sectorCount = 3;
  w.worldBlock(block);
  for (const char* name : {"World", "B", "C"}) {
    tools::WorldSectorBlock s;
    s.name = name;
    tools::WorldNode n;
    n.name = std::string("n") + name;
    n.className = "CLogNode";
    s.nodes.push_back(n);
    w.sectorBlock(s);
  }
  w.keyword("end");
  scriptBytes = w.text();
  world->state = FWORLDSTATE_PARSINGSCRIPT;
  ASSERT_EQ(world->ParseFETHeader(scriptBytes.data(), scriptBytes.size()), 1);
  // The huge budget lets the parse finish in one call; the zero one below then paces FixupSectors.
  // It is parseBudget that changes here, not fixupTime.
  world->parseBudget = 1e9f;
  ASSERT_EQ(world->ParseFETData(), 1);
  world->parseBudget = 0.0f;
  std::vector<size_t> logged;
  for (int call = 0; call < 12; ++call) {
    const int done = world->FixupSectors();
    logged.push_back(gLog.size());
    if (done) break;
  }
  // Two passes over three sectors, then three registrations: one sector's work a call.
  EXPECT_EQ(logged, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));  // the last call only ends the work
}

TEST_F(LifecycleTest, AudioPackages) {
  const char* two[] = {"music", "voices"};
  world->SetAudioPackages(two, 2);
  CFPackage* a = world->audioPackages[0];
  CFPackage* b = world->audioPackages[1];
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  world->SetAudioPackages(two, 2);
  EXPECT_EQ(world->audioPackages[0], a);
  EXPECT_EQ(world->audioPackages[1], b);
  EXPECT_TRUE(requests(a, world));
  const char* seven[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7"};
  LogCapture log;
  // Six names fill the slots and the seventh is refused with a message, while the request for the
  // earlier "music" is dropped. A null list with count 0 then empties every slot.
  world->SetAudioPackages(seven, 7);
  EXPECT_FALSE(requests(a, world));
  for (CFPackage* p : world->audioPackages) EXPECT_NE(p, nullptr);
  EXPECT_NE(log.Text().find("\"a7\" refused"), std::string::npos);
  world->SetAudioPackages(nullptr, 0);
  for (CFPackage* p : world->audioPackages) EXPECT_EQ(p, nullptr);
}

TEST_F(LifecycleTest, TheAudioGroupNameIsCut) {
  // This name has 30 characters and the group name is cut to 31, so just one character of what is
  // appended survives: the final "a".
  world->SetWorld("a_world_name_of_thirty_chars__", "", nullptr);
  WorldScriptWriter w;
  w.comment("c").header(tools::WorldHeader{});
  tools::WorldBlock block;
  block.audioGroup = true;
  block.ownAudioGroup = true;
  block.audioBlocks = 2;
  w.worldBlock(block).keyword("end");
  scriptBytes = w.text();
  world->state = FWORLDSTATE_PARSINGSCRIPT;
  ASSERT_EQ(world->ParseFETHeader(scriptBytes.data(), scriptBytes.size()), 1);
  LogCapture log;
  ASSERT_EQ(world->ParseFETData(), 1);
  EXPECT_EQ(std::string(world->audioGroupName), "a_world_name_of_thirty_chars__a");
  EXPECT_NE(log.Text().find("cut to 31"), std::string::npos);
}

}  // namespace
