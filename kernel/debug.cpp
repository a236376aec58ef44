#include "kernel/debug.h"

#include <cstdio>

void bkPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bkVPrintf(format, args);
  va_end(args);
}

void bkVPrintf(const char* format, va_list args) {
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
  std::fputs(text, stdout);
}
