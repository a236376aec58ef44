// Debug log: "debugLog.txt", the system console and the on-screen console window.
#pragma once
#include <cstdarg>
#include <cstdint>

enum EBVerboseLevel { BDVERBOSE_NONE = 0, BDVERBOSE_ERRORS = 1, BDVERBOSE_ASSERTS = 2 };

struct _TBDebugStream {
  char name[256];
  uint32_t flags;
  void* file;  // std::FILE*
};

/// Formats and emits one piece of text to the current debug stream.
void bkPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void bkVPrintf(const char* format, va_list args);
