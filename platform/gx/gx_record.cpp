/*
 * Formats intercepted calls as text and keeps them in one process-wide list, in call order, for
 * tests to read, count or clear.
 */
#include "platform/gx/gx_record.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace gxh {
bool recording = false;
namespace {
std::vector<std::string> calls;
}

void recordCall(const char* format, ...) {
  // Longer text is cut to 511 characters plus the terminator.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  calls.emplace_back(text);
}
}  // namespace gxh

void hostGxRecord(bool on) {
  gxh::recording = on;
  if (on) hostGxClearRecordedCalls();
}

// A live reference: later recording or clearing changes what the caller sees.
const std::vector<std::string>& hostGxRecordedCalls() { return gxh::calls; }

void hostGxClearRecordedCalls() { gxh::calls.clear(); }

int hostGxCountCalls(const char* prefix) {
  int n = 0;
  const size_t len = std::strlen(prefix);
  for (const std::string& c : gxh::calls)
    if (c.compare(0, len, prefix) == 0) ++n;
  return n;
}
