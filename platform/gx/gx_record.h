// Test control shared by the graphics and video hosts: while recording, every
// call to the console's graphics and video operations is listed with its
// arguments ("GXSetZMode(1, 3, 1)"), so that tests can check what reached the
// hardware.
#pragma once
#include <string>
#include <vector>

namespace gxh {
extern bool recording;
void recordCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
}  // namespace gxh

#define GX_RECORD(...)                          \
  do {                                          \
    if (gxh::recording) gxh::recordCall(__VA_ARGS__); \
  } while (0)

/// Starts (clearing the list) or stops listing graphics and video calls.
void hostGxRecord(bool on);
/// The calls listed since recording started.
const std::vector<std::string>& hostGxRecordedCalls();
/// Clears the list, recording stays as it is.
void hostGxClearRecordedCalls();
/// Number of listed calls whose text starts with prefix (e.g. "GXSetZMode(").
int hostGxCountCalls(const char* prefix);
