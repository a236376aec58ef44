// The main driver: the whole life of the program above the kernel. Starts the
// kernel and the framework singletons, lets the game plug in through its five
// hooks, runs the frame loop until the system's quit flag is set, and tears
// everything down again in a fixed order.
#pragma once

/// Kernel heap size in kilobytes before the kernel starts (configuration "heapsize", default 20480).
extern int feHeapSize;
/// Kernel init flags before the kernel starts (configuration "initflags", default 0x204).
extern unsigned int feInitFlags;

/// The program above the kernel; bRun calls it once. The argument is ignored.
void fMain(void*);
/// Turns the start-up commands "mode", "world", "package" and "streampak" into requests.
void ProcessModeEnvCommands();
/// Splits a "world" value at its last separator into file and directory (each of 128 bytes): '/' becomes
/// '\' in value itself, one leading '\' is dropped, and a value longer than 127 characters is cut there.
void fSplitWorldPath(char* value, char* file, char* directory);
