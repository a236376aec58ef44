/*
 * Brings the engine up and down around a table of sub-system steps, and runs the periodic services
 * in between. bRun hands control to the game's main, which is expected to fill bkStartupTable
 * before calling bkInit, since bkInit and bkShutdown reach the layers above only through it.
 * bkInit starts the kernel's own services first, then the table's steps, and undoes what has
 * started when a step fails. bkUpdate then drives background loads, disc errors, reset and audio
 * by mask bit, keeping its time stamps in file-level state between calls.
 */
#include "kernel/gcKernel.h"

#include <cstdint>

#include "kernel/bkgload.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "kernel/heap.h"
#include "kernel/maths/maths.h"
#include "kernel/reset.h"
#include "kernel/timer.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "platform/os/os_arena.h"
#include "platform/sc/sc.h"

uint32_t bBkInitFlags = 0;
uint64_t bTimerFrequency = OS_BUS_CLOCK / 4;
uint32_t bIPLCSFlags = 0;

namespace {
int commandArgc = 0;
char* emptyArgv[1] = {nullptr};
char** commandArgv = emptyArgv;

// The sound clock of bkUpdate: milliseconds as a float, from the first call on.
bool soundClockStarted = false;
uint64_t soundClockStamp = 0;
float soundClockMs = 0.0f;
// Zero means that no update has run yet, so the first bkUpdate reports 0 elapsed ticks.
uint64_t lastUpdateStamp = 0;
}  // namespace

BKStartupTable bkDefaultStartupTable() {
  BKStartupTable t{};
  t.initMaths = bInitMaths;
  t.initHeap = bInitHeap;
  t.shutdownHeap = bShutdownHeap;
  t.shutdownMaths = bShutdownMaths;
  return t;
}
BKStartupTable bkStartupTable = bkDefaultStartupTable();
BKUpdateHooks bkUpdateHooks = {};

void bInitCommandLine(int argc, char** argv) {
  // A null argv forces the count to 0 and selects emptyArgv, so the stored vector is never null.
  commandArgc = argv ? argc : 0;
  commandArgv = argv ? argv : emptyArgv;
}

void bkGetCommandLine(int* argc, char*** argv) {
  // A stored count of 3 gives 2 and a vector starting at element 1; a count of 0 stays 0 and
  // leaves the vector where it is.
  int count = commandArgc > 0 ? commandArgc - 1 : 0;
  if (argc) *argc = count;
  if (argv) *argv = commandArgc > 0 ? commandArgv + 1 : commandArgv;
}

void bRun(void (*main)(void*), void* context) {
  // Must come before main: events are looked up by the CRC of their name, and bkInit already
  // creates one.
  bkInitCRCTable();
  main(context);
  OSPanic("gcKernel", 182, "End of program");
}

namespace {
// The unwinding of a failed start-up; the background worker goes too, so that nothing is left running.
int failStartup() {
  // Covers the kernel's own services only, so bkInit shuts down the table's steps itself before
  // calling this. The 0 is passed on as bkInit's result.
  bKernelShutdownBkgLoad();
  bShutdownKernel();
  return 0;
}

void run(void (*step)()) {
  if (step) step();
}
void enableConsoleWindow(int on) {
  if (bkConsoleWindowHooks.enable) bkConsoleWindowHooks.enable(on);
}
}  // namespace

int bkInit(void* heapBase, unsigned int heapSize, unsigned int initFlags) {
  const BKStartupTable& t = bkStartupTable;
  bBkInitFlags = initFlags;
  OSInit();
  DVDInit();
  bInitFilenameTables();
  bInitDebug();
  bTimerFrequency = OS_BUS_CLOCK / 4;
  bInitEvents();
  bInitResourceTree();
  bInitResourceTypes();
  bKernelInitBkgLoad();
  bInstallResetCallbacks();
  // The paired-single quantisation registers have no host counterpart.
  run(t.initMaths);
  if (t.initVirtualMemory && !t.initVirtualMemory(initFlags)) {
    return failStartup();
  }
  if (t.initHeap && !t.initHeap(heapBase, heapSize)) {
    return failStartup();
  }
  // Needs the heap, because creating an event can fail for lack of memory.
  bkCreateEvent("_DiskError");
  if (t.initDisplay && !t.initDisplay()) {
    run(t.shutdownHeap);
    return failStartup();
  }
  // The log is shown in the on-screen console window as well (init flag 0x200).
  if (initFlags & 0x200) enableConsoleWindow(1);
  if (t.initInput) t.initInput(initFlags);
  if (t.initActor && !t.initActor()) {
    enableConsoleWindow(0);
    run(t.shutdownHeap);
    run(t.shutdownInput);
    run(t.shutdownDisplay);
    return failStartup();
  }
  run(t.initSubsystems);
  if (t.initSound && !t.initSound()) {
    run(t.shutdownActor);
    enableConsoleWindow(0);
    run(t.shutdownHeap);
    run(t.shutdownInput);
    run(t.shutdownDisplay);
    return failStartup();
  }
  // The settings are read in the background from OS start-up on; a library
  // that reports a failure instead of ready leaves the defaults in place.
  while (SCCheckStatus() == SC_STATUS_BUSY) bkSleep(1, 1);
  // Progressive mode and 16:9 without EuRGB60 give 0x1 | 0x4 = 0x5.
  bIPLCSFlags = (SCGetProgressiveMode() == 1 ? 0x1u : 0u) | (SCGetEuRgb60Mode() == 1 ? 0x2u : 0u) |
                (SCGetAspectRatio() == 1 ? 0x4u : 0u);
  return 1;
}

void bkShutdown() {
  const BKStartupTable& t = bkStartupTable;
  enableConsoleWindow(0);
  bKernelShutdownBkgLoad();
  run(t.shutdownSound);
  run(t.shutdownActor);
  run(t.shutdownInput);
  run(t.shutdownDisplay);
  // The kernel's own event goes before the heap lists what is left, so a clean run lists nothing.
  bkDeleteEvent("_DiskError");
  run(t.shutdownHeap);
  run(t.shutdownMaths);
  bShutdownKernel();
}

void bShutdownKernel() {
  // Does not stop the background loader; both callers do that first.
  bShutdownFilenameTables();
  bShutdownResources();
  bShutdownEvents();
  bShutdownDebug();
}

void bkUpdate(int mask) {
  // Pooling is off for the whole update and is switched back on at the end only if it was on
  // before.
  int pooling = bkHeapEnablePooling(0);
  uint64_t now = bkTimerRead();
  uint64_t frameTicks = lastUpdateStamp ? bkTimerDelta(lastUpdateStamp, now) : 0;
  // Stamped on every call whatever the mask, so the rumble hook gets the time since the last
  // bkUpdate, not since the last one with bit 0x10.
  lastUpdateStamp = now;
  if (mask & 0x08) {
    bUpdateBkgLoad();
    // Can hold this call for as long as a disc error stands; that time shows up in the next call's
    // frameTicks, as the stamp was taken earlier.
    bHandleDVDErrors(nullptr);
  }
  if (mask & 0x10) {
    if (bkUpdateHooks.updateRumble) bkUpdateHooks.updateRumble(frameTicks);
    bResetCheck(0);
  }
  if (mask & 0x40) {
    if (bkUpdateHooks.updateAudio) bkUpdateHooks.updateAudio();
    uint64_t stamp = bkTimerRead();
    // The first audio pass only starts the clock and reports 0 ms. Fractions are kept in the float
    // and cut off only for the hook: steps of 16.67 ms are reported as 16, then 33.
    if (soundClockStarted) {
      soundClockMs += static_cast<float>(static_cast<double>(bkTimerDelta(soundClockStamp, stamp)) * 1000.0 /
                                         static_cast<double>(bTimerFrequency));
    }
    soundClockStarted = true;
    soundClockStamp = stamp;
    if (bkUpdateHooks.updateSoundPatches) bkUpdateHooks.updateSoundPatches(static_cast<unsigned int>(soundClockMs));
  }
  if (pooling) bkHeapEnablePooling(1);
}

EBLanguageID bkGetSystemLanguage() {
  switch (SCGetLanguage()) {
    case SC_LANG_JAPANESE: return BLANGUAGE_JAPANESE;
    case SC_LANG_ENGLISH: return BLANGUAGE_US;
    case SC_LANG_GERMAN: return BLANGUAGE_GERMAN;
    case SC_LANG_FRENCH: return BLANGUAGE_FRENCH;
    case SC_LANG_SPANISH: return BLANGUAGE_SPANISH;
    case SC_LANG_ITALIAN: return BLANGUAGE_ITALIAN;
    case SC_LANG_DUTCH: return BLANGUAGE_DUTCH;
    default: return BLANGUAGE_NONE;
  }
}

int bkGetSystemFreeMemory() {
  auto lo = reinterpret_cast<uintptr_t>(OSGetMEM2ArenaLo());
  auto hi = reinterpret_cast<uintptr_t>(OSGetMEM2ArenaHi());
  // The comparison keeps the unsigned subtraction from wrapping when the arena is empty.
  return hi > lo ? static_cast<int>(hi - lo) : 0;
}

void bPerfMonPrepare() {}
void bPerfMonFinish() {}
void bPerfMonDraw() {}
