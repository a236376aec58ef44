#include "kernel/gcKernel.h"

#include <cstdint>

#include "actor/actor.h"
#include "display/console.h"
#include "display/gcDisplay.h"
#include "input/input.h"
#include "input/rumble.h"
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
#include "sound/aram.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"
#include "sound/stream.h"

// Services of sub-systems that are still being built; called once linked.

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
uint64_t lastUpdateStamp = 0;
}  // namespace

BKStartupTable bkDefaultStartupTable() {
  return {bInitMaths,     bInitVirtualMemory, bInitHeap,      bInitDisplay,    bInitInput,
          bInitActor,     bInitSound,         bShutdownSound, bShutdownActor,  bShutdownInput,
          bShutdownDisplay, bShutdownHeap,    bShutdownMaths};
}
BKStartupTable bkStartupTable = bkDefaultStartupTable();

void bInitCommandLine(int argc, char** argv) {
  commandArgc = argv ? argc : 0;
  commandArgv = argv ? argv : emptyArgv;
}

void bkGetCommandLine(int* argc, char*** argv) {
  int count = commandArgc > 0 ? commandArgc - 1 : 0;
  if (argc) *argc = count;
  if (argv) *argv = commandArgc > 0 ? commandArgv + 1 : commandArgv;
}

void bRun(void (*main)(void*), void* context) {
  bkInitCRCTable();
  main(context);
  OSPanic("gcKernel", 182, "End of program");
}

namespace {
// The unwinding of a failed start-up; the background worker goes too, so that nothing is left running.
int failStartup() {
  bKernelShutdownBkgLoad();
  bShutdownKernel();
  return 0;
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
  bKernelInitBkgLoad();
  bInstallResetCallbacks();
  // The paired-single quantisation registers have no host counterpart.
  t.initMaths();
  if (!t.initVirtualMemory(initFlags)) {
    return failStartup();
  }
  if (!t.initHeap(heapBase, heapSize)) {
    return failStartup();
  }
  bkCreateEvent("_DiskError");
  if (!t.initDisplay()) {
    t.shutdownHeap();
    return failStartup();
  }
  // The log is shown in the on-screen console window as well (init flag 0x200).
  if (initFlags & 0x200) bdEnableConsoleWindow(1);
  t.initInput(initFlags);
  if (!t.initActor()) {
    bdEnableConsoleWindow(0);
    t.shutdownHeap();
    t.shutdownInput();
    t.shutdownDisplay();
    return failStartup();
  }
  if (!t.initSound()) {
    t.shutdownActor();
    bdEnableConsoleWindow(0);
    t.shutdownHeap();
    t.shutdownInput();
    t.shutdownDisplay();
    return failStartup();
  }
  // The settings are read in the background from OS start-up on; a library
  // that reports a failure instead of ready leaves the defaults in place.
  while (SCCheckStatus() == SC_STATUS_BUSY) bkSleep(1, 1);
  bIPLCSFlags = (SCGetProgressiveMode() == 1 ? 0x1u : 0u) | (SCGetEuRgb60Mode() == 1 ? 0x2u : 0u) |
                (SCGetAspectRatio() == 1 ? 0x4u : 0u);
  return 1;
}

void bkShutdown() {
  const BKStartupTable& t = bkStartupTable;
  bdEnableConsoleWindow(0);
  bKernelShutdownBkgLoad();
  t.shutdownSound();
  t.shutdownActor();
  t.shutdownInput();
  t.shutdownDisplay();
  // Made on the heap at start-up after the heap itself: it goes before the heap's leak listing.
  bkDeleteEvent("_DiskError");
  t.shutdownHeap();
  t.shutdownMaths();
  bShutdownKernel();
}

void bShutdownKernel() {
  bShutdownFilenameTables();
  bShutdownResources();
  bShutdownEvents();
  bShutdownDebug();
}

void bkUpdate(int mask) {
  int pooling = bkHeapEnablePooling(0);
  uint64_t now = bkTimerRead();
  uint64_t frameTicks = lastUpdateStamp ? bkTimerDelta(lastUpdateStamp, now) : 0;
  lastUpdateStamp = now;
  if (mask & 0x08) {
    bUpdateBkgLoad();
    bHandleDVDErrors(nullptr);
  }
  if (mask & 0x10) {
    bProcessRumble();
    bUpdateRumble(frameTicks);
    bResetCheck(0);
  }
  if (mask & 0x40) {
    bUpdateARAM();
    bUpdateMusic();
    uint64_t stamp = bkTimerRead();
    if (soundClockStarted) {
      soundClockMs += static_cast<float>(static_cast<double>(bkTimerDelta(soundClockStamp, stamp)) * 1000.0 /
                                         static_cast<double>(bTimerFrequency));
    }
    soundClockStarted = true;
    soundClockStamp = stamp;
    bUpdateSoundPatches(static_cast<unsigned int>(soundClockMs));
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
  return hi > lo ? static_cast<int>(hi - lo) : 0;
}

void bPerfMonPrepare() {}
void bPerfMonFinish() {}
void bPerfMonDraw() {}
