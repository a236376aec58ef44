// The main driver: the whole life of the program above the kernel. Starts the
// kernel and the framework singletons, lets the game plug in through its five
// hooks, runs the frame loop until the system's quit flag is set, and tears
// everything down again in a fixed order.
#pragma once

/// Kernel heap size in kilobytes before the kernel starts (configuration "heapsize", default 20480).
extern int feHeapSize;
/// Kernel init flags before the kernel starts (configuration "initflags", default 0x204).
extern unsigned int feInitFlags;

class CFMode;

/// The game's five hooks into the main driver (feClientInit and the rest), filled by the game before bRun.
/// A hook left null is skipped.
struct FEClientHooks {
  void (*init)(int* heapSizeKB, unsigned int* initFlags, void** kernelParameter);  // before the kernel starts
  void (*registerClasses)();  // after the framework's classes
  void (*enterMainLoop)();    // before the first frame
  void (*exitMainLoop)();     // once the frame loop has ended
  void (*shutdown)();         // after every mode has been popped
};
extern FEClientHooks feClientHooks;

/// What the main driver asks of the world layer above it, filled by the world's start-up. Without it the
/// "world" commands push nothing (the "CFMode_World" class is the world's too).
struct FEWorldHooks {
  /// Gives a pushed "CFMode_World" its world: the file name and the disc directory.
  void (*setWorld)(CFMode* mode, const char* file, const char* directory);
  /// Releases the world runtime's shared state at shutdown.
  void (*shutdownRuntime)();
};
extern FEWorldHooks feWorldHooks;

/// The program above the kernel; bRun calls it once. The argument is ignored.
void fMain(void*);
/// Turns the start-up commands "mode", "world", "package" and "streampak" into requests.
void ProcessModeEnvCommands();
/// Splits a "world" value at its last separator into file and directory (each of 128 bytes): '/' becomes
/// '\' in value itself, one leading '\' is dropped, and a value longer than 127 characters is cut there.
void fSplitWorldPath(char* value, char* file, char* directory);
