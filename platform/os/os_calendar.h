// The console's calendar clock: local wall-clock time of the host.
#pragma once
#include <cstdint>

#include "platform/os/os_time.h"

struct OSCalendarTime {
  int sec;   // 0-59
  int min;   // 0-59
  int hour;  // 0-23
  int mday;  // 1-31
  int mon;   // 0-11
  int year;  // e.g. 2026
  int wday;  // 0-6, Sunday 0
  int yday;  // 0-365
  int msec;  // 0-999
  int usec;  // 0-999
};

/// Converts an OS time (ticks since the host layer started) to local calendar time.
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* out);

// --- host control ---
/// Pins the calendar time of tick 0 to unixSeconds (UTC is used then, so tests see fixed values).
void hostCalendarSetBase(int64_t unixSeconds);
/// Goes back to the host's real local time.
void hostCalendarUseReal();
