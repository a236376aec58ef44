// Kernel start-up, shutdown and the per-frame service: the program entry
// (bRun), the engine's start-up in a fixed order with unwinding on failure,
// bkUpdate (run by the display's flip), and the system settings it records.
#pragma once
#include <cstdint>

#include "kernel/resource.h"

/// The init flags given to bkInit (0x4 default heap size, 0x8 no log, 0x100 log to the console only,
/// 0x200 log also to the console window, 0x4000 rebuild string-table indexes).
extern uint32_t bBkInitFlags;
/// Timer ticks per second: the bus clock / 4.
extern uint64_t bTimerFrequency;
/// Console display settings read at start-up: 0x1 progressive, 0x2 EuRGB60, 0x4 16:9.
extern uint32_t bIPLCSFlags;

/// Stores the program's argument count and vector (unchanged).
void bInitCommandLine(int argc, char** argv);
/// The arguments without the program's own name: count less one, vector from its second element.
void bkGetCommandLine(int* argc, char*** argv);
/// Fills the CRC table, runs main(context); if that returns, ends the program ("End of program").
[[noreturn]] void bRun(void (*main)(void*), void* context);
/// Brings the engine up (heapBase must be NULL; heapSize in bytes); 1 on success, 0 after unwinding.
int bkInit(void* heapBase, unsigned int heapSize, unsigned int initFlags);
/// Takes the engine down in order.
void bkShutdown();
/// The kernel's own shutdown: leak report, resource tree, events, log (also the unwinding of bkInit).
void bShutdownKernel();
/// The per-frame service: 0x08 background loads and disc errors, 0x10 rumble and reset, 0x40 audio.
void bkUpdate(int mask);
/// Performance-monitor hooks of the display's frame; nothing switches the monitor on, so they do nothing.
void bPerfMonPrepare();
void bPerfMonFinish();
void bPerfMonDraw();
/// The console's language: Japanese, English ("us"), German, French, Spanish, Italian, Dutch, else BLANGUAGE_NONE.
EBLanguageID bkGetSystemLanguage();
/// Free bytes of the second memory arena.
int bkGetSystemFreeMemory();

/// The sub-system start-up and shutdown functions bkInit and bkShutdown call. The kernel cannot name
/// the layers above it: the game fills the table before bRun (tests fill it to watch the order or make a
/// step fail). A step left null is skipped; a start-up left null counts as started.
struct BKStartupTable {
  void (*initMaths)();
  int (*initVirtualMemory)(unsigned int initFlags);
  int (*initHeap)(void* base, unsigned int size);
  int (*initDisplay)();
  void (*initInput)(unsigned int initFlags);
  int (*initActor)();
  void (*initSubsystems)();  // the layers with no start-up step of their own register their types and tables
  int (*initSound)();
  void (*shutdownSound)();
  void (*shutdownActor)();
  void (*shutdownInput)();
  void (*shutdownDisplay)();
  void (*shutdownHeap)();
  void (*shutdownMaths)();
};
extern BKStartupTable bkStartupTable;
/// The kernel's own steps (maths and heap), every other step null.
BKStartupTable bkDefaultStartupTable();

/// The per-frame services bkUpdate runs for the layers above, filled by their start-ups (input: rumble;
/// sound: audio memory, music and sound patches). A service left null is skipped.
struct BKUpdateHooks {
  void (*updateRumble)(uint64_t frameTicks);     // bit 0x10: bProcessRumble, then bUpdateRumble
  void (*updateAudio)();                         // bit 0x40: bUpdateARAM, then bUpdateMusic
  void (*updateSoundPatches)(unsigned int ms);   // bit 0x40, with the sound clock after it has moved
};
extern BKUpdateHooks bkUpdateHooks;
