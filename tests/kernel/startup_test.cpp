/*
 * Runs the kernel's start-up, shutdown and frame service with the sub-systems replaced by
 * recorders. The fixture installs a table of functions that append their names to a shared list
 * and can be told to fail at one step; the tests then compare that list with the expected order.
 * Further tests cover the framework's reaction to a failed start, the console settings, the free
 * memory figure and the command line. Much of the state is global to the process, such as the
 * start-up table, host settings and update hooks, so a test that changes it has to put it back.
 */
#include "kernel/gcKernel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/fMain.h"
#include "game/startup.h"
#include "kernel/bkgload.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/reset.h"
#include "kernel/resource.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "platform/os/os_arena.h"
#include "platform/sc/sc.h"

namespace {
// Sub-system start-up and shutdown calls as the kernel makes them, recorded in order.
std::vector<std::string> calls;
// Compared by name in result(), so an empty string lets every step succeed. initMaths, initInput
// and initSubsystems do not go through result() and cannot be made to fail.
std::string failing;  // the start-up that reports failure
// These two flags are snapshots taken inside a start-up step, because looking after bkInit would
// not show what existed at that moment.
bool diskErrorAtDisplay = false;
bool treeAtMaths = false;

// Records the name before deciding, so a failing step still appears in the list.
int result(const char* name) {
  calls.emplace_back(name);
  return failing == name ? 0 : 1;
}

// The lambdas capture nothing and report through the globals above.
BKStartupTable recordingTable() {
  BKStartupTable t;
  t.initMaths = [] {
    // Maths is the first step, so finding the root and both fixed nodes here shows that the
    // resource tree is built before any sub-system starts.
    _TBResourceInfo* root = bkResourceRoot();
    treeAtMaths = root->crc == 0x80000000u && root->left && root->left->crc == 0x40000000u && root->right &&
                  root->right->crc == 0xA0000000u;
    calls.emplace_back("initMaths");
  };
  t.initVirtualMemory = [](unsigned int) { return result("initVirtualMemory"); };
  // The tests pass a null base to bkInit. Any other value arriving here fails the step without
  // recording it.
  t.initHeap = [](void* base, unsigned int) { return base == nullptr ? result("initHeap") : 0; };
  t.initDisplay = [] {
    diskErrorAtDisplay = bkFindEvent("_DiskError") != nullptr;
    return result("initDisplay");
  };
  t.initInput = [](unsigned int) { calls.emplace_back("initInput"); };
  t.initActor = [] { return result("initActor"); };
  t.initSubsystems = [] { calls.emplace_back("initSubsystems"); };
  t.initSound = [] { return result("initSound"); };
  t.shutdownSound = [] { calls.emplace_back("shutdownSound"); };
  t.shutdownActor = [] { calls.emplace_back("shutdownActor"); };
  t.shutdownInput = [] { calls.emplace_back("shutdownInput"); };
  t.shutdownDisplay = [] { calls.emplace_back("shutdownDisplay"); };
  t.shutdownHeap = [] { calls.emplace_back("shutdownHeap"); };
  t.shutdownMaths = [] { calls.emplace_back("shutdownMaths"); };
  return t;
}

class KernelStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    failing.clear();
    diskErrorAtDisplay = treeAtMaths = false;
    bkStartupTable = recordingTable();
    hostOsCaptureReport(true);
  }
  void TearDown() override {
    // The table is global, so the engine's own steps go back in for later tests.
    bkStartupTable = gEngineStartupTable();
    hostOsCaptureReport(false);
    // Drops the argument list a test may have set; its strings are locals of that test.
    bInitCommandLine(0, nullptr);
  }
  // Init flags 0x104: the default heap size, the log to the console only.
  static constexpr unsigned kFlags = 0x104;
};

const std::vector<std::string> kStartOrder = {"initMaths", "initVirtualMemory", "initHeap",      "initDisplay",
                                              "initInput", "initActor",         "initSubsystems", "initSound"};

TEST_F(KernelStartup, StartsAndStopsInOrder) {
  ASSERT_EQ(bkInit(nullptr, 1 << 20, kFlags), 1);
  EXPECT_EQ(calls, kStartOrder);
  EXPECT_TRUE(diskErrorAtDisplay);
  EXPECT_TRUE(treeAtMaths);
  EXPECT_EQ(bIPLCSFlags, 0u);  // interlaced, 50 Hz allowed, 4:3 by default
  EXPECT_EQ(bBkInitFlags, kFlags);
  EXPECT_EQ(bTimerFrequency, 60750000u);
  // Leaves just the shutdown calls for the next comparison.
  calls.clear();
  bkShutdown();
  // The reverse of the start order. initVirtualMemory and initSubsystems have no counterpart in
  // it.
  EXPECT_EQ(calls, (std::vector<std::string>{"shutdownSound", "shutdownActor", "shutdownInput", "shutdownDisplay",
                                             "shutdownHeap", "shutdownMaths"}));
  EXPECT_EQ(bkFindEvent("_DiskError"), nullptr);
  EXPECT_FALSE(bKernelBkgLoadRunning());
  std::string log = hostOsTakeReport();
  EXPECT_NE(log.find("  Tessary 125.0.210 \n"), std::string::npos);
  EXPECT_NE(log.find("Resource list is clean\n"), std::string::npos);
}

// A failing step together with the shutdown calls that must follow it.
struct Unwind {
  const char* failing;
  std::vector<std::string> after;  // the calls after the failing one
};
// Found by GoogleTest through overload look-up, so a failure message shows the step's name instead
// of raw bytes.
void PrintTo(const Unwind& unwind, std::ostream* out) { *out << unwind.failing; }

class KernelUnwind : public KernelStartup, public ::testing::WithParamInterface<Unwind> {};

// Builds the expected list from the start order up to and including the failing step, then adds
// the unwinding calls. For initActor that is six starts, then shutdownHeap, shutdownInput and
// shutdownDisplay. The unwinding has its own order, which is not that of bkShutdown.
TEST_P(KernelUnwind, FailedSubsystemShutsDownWhatStarted) {
  failing = GetParam().failing;
  EXPECT_EQ(bkInit(nullptr, 1 << 20, kFlags), 0);
  std::vector<std::string> expected;
  for (const std::string& step : kStartOrder) {
    expected.push_back(step);
    if (step == failing) break;
  }
  for (const std::string& step : GetParam().after) expected.push_back(step);
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(bkFindEvent("_DiskError"), nullptr);
  EXPECT_FALSE(bKernelBkgLoadRunning());  // nothing is left running
  std::string log = hostOsTakeReport();
  EXPECT_NE(log.find("Resource list is clean\n"), std::string::npos);
  EXPECT_EQ(log.find("Error"), std::string::npos);  // bkInit itself logs nothing about the failure
}

INSTANTIATE_TEST_SUITE_P(
    Steps, KernelUnwind,
    ::testing::Values(Unwind{"initVirtualMemory", {}}, Unwind{"initHeap", {}},
                      Unwind{"initDisplay", {"shutdownHeap"}},
                      Unwind{"initActor", {"shutdownHeap", "shutdownInput", "shutdownDisplay"}},
                      Unwind{"initSound", {"shutdownActor", "shutdownHeap", "shutdownInput", "shutdownDisplay"}}),
    [](const ::testing::TestParamInfo<Unwind>& info) { return std::string(info.param.failing); });

// The kernel alone, with its own steps only: the layers above are skipped, and a clean run leaves no heap
// block for the shutdown's listing (the "_DiskError" event goes before the heap is listed).
TEST_F(KernelStartup, TheKernelAloneStartsAndLeavesNoBlock) {
  bkStartupTable = bkDefaultStartupTable();
  ASSERT_EQ(bkInit(nullptr, 1 << 20, kFlags), 1);
  EXPECT_NE(bkFindEvent("_DiskError"), nullptr);
  bkShutdown();
  const std::string log = hostOsTakeReport();
  EXPECT_NE(log.find("Resource list is clean\n"), std::string::npos) << log;
  // This text is part of a block's line in the heap listing, so its absence means that no block
  // was listed.
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
}

TEST_F(KernelStartup, FrameworkReportsAFailedStart) {
  failing = "initDisplay";
  char program[] = "game";
  char* argv[] = {program, nullptr};
  bInitCommandLine(1, argv);
  // The log file of the default init flags goes to a scratch directory.
  char dir[] = "/tmp/startupXXXXXX";
  // mkdtemp writes the real name over the X characters, which is why dir is a writable array and
  // not a string literal.
  ASSERT_NE(mkdtemp(dir), nullptr);
  // The file name is appended directly to this global, hence the slash at the end.
  std::snprintf(bHomeDirectory, sizeof bHomeDirectory, "%s/", dir);
  fMain(nullptr);
  bHomeDirectory[0] = 0;
  // rmdir removes only empty directories, so the log file has to go first.
  std::remove((std::string(dir) + "/debugLog.txt").c_str());
  rmdir(dir);
  std::string log = hostOsTakeReport();
  EXPECT_NE(log.find("bkAlert: Error during Tessary initialisation"), std::string::npos);
  EXPECT_EQ(calls.back(), "shutdownHeap");  // the kernel's own unwinding; fMain tears nothing down
}

// Codes without a kernel language, here Korean and the unknown 200, map to BLANGUAGE_NONE.
TEST(SystemSettings, ConsoleLanguageMapsToTheKernelsCodes) {
  struct Case {
    uint8_t console;
    EBLanguageID language;
  };
  for (Case c : {Case{SC_LANG_JAPANESE, BLANGUAGE_JAPANESE}, Case{SC_LANG_ENGLISH, BLANGUAGE_US},
                 Case{SC_LANG_GERMAN, BLANGUAGE_GERMAN}, Case{SC_LANG_FRENCH, BLANGUAGE_FRENCH},
                 Case{SC_LANG_SPANISH, BLANGUAGE_SPANISH}, Case{SC_LANG_ITALIAN, BLANGUAGE_ITALIAN},
                 Case{SC_LANG_DUTCH, BLANGUAGE_DUTCH}, Case{SC_LANG_KOREAN, BLANGUAGE_NONE}, Case{200, BLANGUAGE_NONE}}) {
    hostScSetLanguage(c.console);
    EXPECT_EQ(bkGetSystemLanguage(), c.language) << int(c.console);
  }
  EXPECT_STREQ(bLanguageCode[BLANGUAGE_NONE], "");
  // The host's language setting outlives the test.
  hostScSetLanguage(SC_LANG_ENGLISH);
}

TEST_F(KernelStartup, ConsoleDisplaySettingsAreRecorded) {
  hostScApply("progressive=1");
  hostScApply("aspect=16:9");
  ASSERT_EQ(bkInit(nullptr, 1 << 20, kFlags), 1);
  // Two settings away from their defaults give two set bits; with the defaults the start-up test
  // sees 0.
  EXPECT_EQ(bIPLCSFlags, 0x5u);
  bkShutdown();
  // These settings belong to the host and not to the kernel, so bkShutdown does not undo them.
  hostScApply("progressive=0");
  hostScApply("aspect=4:3");
}

// Codes are appended, so a second event would show up as a longer string.
std::string diskErrors;
void onDiskError(char*, char* code, void*, void*) {
  diskErrors += code ? code : "?";
  // The event is raised for as long as the cover is open, so the handler closes it itself and a
  // single "1" is recorded.
  hostDvdSetDriveStatus(DVD_STATE_END);  // the cover is closed again
}

TEST_F(KernelStartup, FrameServiceRunsTheDiscAndResetChecksByMask) {
  ASSERT_EQ(bkInit(nullptr, 1 << 20, kFlags), 1);
  ASSERT_NE(bkTrapEventCallback("_DiskError", onDiskError, nullptr), nullptr);
  diskErrors.clear();
  hostDvdSetDriveStatus(DVD_STATE_COVER_OPEN);
  bkUpdate(0x10);  // no disc check in this mask
  EXPECT_EQ(diskErrors, "");
  bkUpdate(0x08);
  EXPECT_EQ(diskErrors, "1");  // "_DiskError" with the cover-open code until the cover closed
  hostOsPressReset();
  // The disc check alone must not notice the reset button; that takes the 0x10 bit below.
  bkUpdate(0x08);
  EXPECT_EQ(bkGetResetState().resetPending, 0);
  bkUpdate(0x10);
  EXPECT_EQ(bkGetResetState().resetPending, 1);  // the reset check ran (its disc check is under way)
  // The reset check has started disc work, which has to finish before the kernel shuts down.
  hostDvdWaitIdle();
  bkShutdown();
  // The pressed reset would otherwise still be seen by a later test.
  hostOsClearSystemRequest();
}

// The frame service reaches the layers above through the table their start-ups fill: rumble under 0x10, audio
// memory and music then the sound patches (with the sound clock) under 0x40; empty entries are skipped.
TEST_F(KernelStartup, FrameServiceRunsTheLayersServicesByMask) {
  ASSERT_EQ(bkInit(nullptr, 1 << 20, kFlags), 1);
  // Saved after bkInit, so the copy holds whatever the start-up registered, and put back before
  // bkShutdown.
  const BKUpdateHooks saved = bkUpdateHooks;
  bkUpdateHooks = {};
  bkUpdate(0xFFFF);  // nothing registered: nothing to run
  bkUpdateHooks.updateRumble = [](uint64_t) { calls.emplace_back("rumble"); };
  bkUpdateHooks.updateAudio = [] { calls.emplace_back("audio"); };
  bkUpdateHooks.updateSoundPatches = [](unsigned int) { calls.emplace_back("patches"); };
  calls.clear();
  bkUpdate(0x10);
  EXPECT_EQ(calls, (std::vector<std::string>{"rumble"}));
  calls.clear();
  bkUpdate(0x40);
  EXPECT_EQ(calls, (std::vector<std::string>{"audio", "patches"}));
  calls.clear();
  bkUpdate(0x08);
  EXPECT_TRUE(calls.empty());
  bkUpdateHooks = saved;
  hostDvdWaitIdle();
  bkShutdown();
}

TEST_F(KernelStartup, FreeMemoryIsTheSecondArenasSpace) {
  auto lo = reinterpret_cast<uintptr_t>(OSGetMEM2ArenaLo());
  auto hi = reinterpret_cast<uintptr_t>(OSGetMEM2ArenaHi());
  // The figure is the distance between the arena's two ends, narrowed to int.
  EXPECT_EQ(bkGetSystemFreeMemory(), static_cast<int>(hi - lo));
  EXPECT_GT(bkGetSystemFreeMemory(), 0);
}

TEST(CommandLine, ProgramNameIsDropped) {
  // Starts from values that cannot be results, so the checks show that both outputs were written.
  int argc = -1;
  char** argv = nullptr;
  char program[] = "game";
  char* only[] = {program, nullptr};
  bInitCommandLine(1, only);
  bkGetCommandLine(&argc, &argv);
  EXPECT_EQ(argc, 0);
  ASSERT_NE(argv, nullptr);
  // The list stays null-terminated after the program name is dropped, even when nothing is left.
  EXPECT_EQ(argv[0], nullptr);

  char a[] = "xres=320", b[] = "mode=CGameMode_Foo";
  char* two[] = {program, a, b, nullptr};
  bInitCommandLine(3, two);
  bkGetCommandLine(&argc, &argv);
  // Three arguments become two, and the former second one moves to index 0.
  EXPECT_EQ(argc, 2);
  EXPECT_STREQ(argv[0], "xres=320");
  EXPECT_STREQ(argv[1], "mode=CGameMode_Foo");

  // An empty list must give 0 and not -1, as there is no program name to take off.
  bInitCommandLine(0, nullptr);
  bkGetCommandLine(&argc, &argv);
  EXPECT_EQ(argc, 0);
}
}  // namespace
