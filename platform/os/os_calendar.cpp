/*
 * Converts ticks to a calendar date by adding them to a wall-clock base in microseconds. The base
 * is either sampled once from the host clock or pinned by a host control, and pinning also
 * switches the result from local time to UTC.
 */
#include "platform/os/os_calendar.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {
// Wall-clock microseconds at tick 0, taken at the first use unless a test pins it.
int64_t realBaseUs() {
  // Being static, the base ignores later changes to the host clock.
  static const int64_t base = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count() -
                              OSTicksToMicroseconds(OSGetTime());
  return base;
}
std::atomic<bool> pinned{false};
std::atomic<int64_t> pinnedBaseUs{0};
}  // namespace

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* out) {
  if (!out) return;
  bool fixed = pinned.load();
  int64_t us = (fixed ? pinnedBaseUs.load() : realBaseUs()) + OSTicksToMicroseconds(ticks);
  std::time_t seconds = static_cast<std::time_t>(us / 1000000);
  int64_t fraction = us % 1000000;
  // Division truncates toward zero, so times before 1970 borrow a second: -1 us becomes second -1
  // with fraction 999999.
  if (fraction < 0) {
    fraction += 1000000;
    --seconds;
  }
  std::tm tm{};
  if (fixed) gmtime_r(&seconds, &tm);
  else localtime_r(&seconds, &tm);
  out->sec = tm.tm_sec;
  out->min = tm.tm_min;
  out->hour = tm.tm_hour;
  out->mday = tm.tm_mday;
  out->mon = tm.tm_mon;
  out->year = tm.tm_year + 1900;
  out->wday = tm.tm_wday;
  out->yday = tm.tm_yday;
  out->msec = static_cast<int>(fraction / 1000);
  out->usec = static_cast<int>(fraction % 1000);
}

void hostCalendarSetBase(int64_t unixSeconds) {
  // Stored before the flag, so a reader that sees the flag finds the base set.
  pinnedBaseUs = unixSeconds * 1000000;
  pinned = true;
}

void hostCalendarUseReal() { pinned = false; }
