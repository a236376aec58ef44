// Debug log: every diagnostic line of the engine and the game goes through
// bkPrintf into the current debug stream, which writes it to a log file
// ("debugLog.txt" in the current directory), the system console and the
// on-screen console window, optionally behind a time stamp.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>

enum EBVerboseLevel {
  BDVERBOSE_NONE = 0,
  BDVERBOSE_ERRORS = 1,
  BDVERBOSE_ASSERTS = 2,
  BDVERBOSE_WARNINGS = 3,
  BDVERBOSE_INFO = 4,
  BDVERBOSE_ALL = 5,
};

// Debug stream flags.
enum : uint32_t {
  BDEBUGSTREAM_ALLOCATED = 0x1,  // the record came from bkCreateDebugStream and is freed with the stream
  BDEBUGSTREAM_CONSOLE = 0x2,    // copy every line to the system console
  BDEBUGSTREAM_TIMESTAMP = 0x8,  // put a time stamp in front of every line
  BDEBUGSTREAM_WINDOW = 0x10,    // copy every line to the on-screen console window
};

struct _TBDebugStream {
  char name[256];  // home directory + file name; empty for no file
  uint32_t flags;
  std::FILE* file;
};

/// The on-screen console window (the display's), filled by the display's start-up; unset, the window stays off.
struct BKConsoleWindowHooks {
  void (*enable)(int on);            // bdEnableConsoleWindow
  void (*print)(const char* text);   // one piece of log text into the window
};
extern BKConsoleWindowHooks bkConsoleWindowHooks;

extern _TBDebugStream bDefaultDebugStream;
extern _TBDebugStream* bCurrentDebugStream;
/// Prefix of log-file names and file searches; empty in this system.
extern char bHomeDirectory[256];
/// Set while the log is up (locking possible).
extern int bDebugInit;
extern EBVerboseLevel bVerboseLevel;
extern uint32_t bVerboseModule;
extern uint32_t bVerboseFlags;

/// Brings the log up from the kernel init flags and prints the banner (called by bkInit).
void bInitDebug();
/// Takes the log down: no locking, current stream back to the default, its file closed (bShutdownKernel).
void bShutdownDebug();
/// Sets up a stream (allocating the record when stream is NULL); NULL when the file cannot be created.
_TBDebugStream* bkCreateDebugStream(_TBDebugStream* stream, const char* name, unsigned int flags);
/// Formats and emits one piece of text to the current debug stream (callers end lines with "\n").
void bkPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void bkVPrintf(const char* format, va_list args);
/// bkPrintf("bkAlert: %s", message).
void bkAlert(const char* message);
/// Sets the verbose level, module mask and flags (only stored: nothing here filters output by them).
void bkSetVerboseLevel(EBVerboseLevel level, unsigned int module, unsigned int flags);
/// Saves the current triple (4 deep), then sets the new one.
void bkPushVerboseLevel(EBVerboseLevel level, unsigned int module, unsigned int flags);
/// Restores the triple saved last.
void bkPopVerboseLevel();
