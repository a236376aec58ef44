/*
 * Reads the OS tick counter and builds the conversions, the sleep, the stopwatch and the calendar
 * clock on it. The conversions divide or multiply by bTimerFrequency, so it must be set before
 * they are used.
 */
#include "kernel/timer.h"

#include "platform/os/os_calendar.h"
#include "platform/os/os_thread.h"
#include "platform/os/os_time.h"

#include <cstdint>

uint64_t bkTimerRead() { return static_cast<uint64_t>(OSGetTime()); }

uint64_t bkTimerDelta(uint64_t start, uint64_t end) {
  if (end < start) return (UINT64_MAX - start) + end;
  return end - start;
}

float bkTimerToMilliseconds(uint64_t ticks) {
  return static_cast<float>(ticks) * 1000.0f / static_cast<float>(bTimerFrequency);
}

uint64_t bkMillisecondsToTimer(float ms) {
  return static_cast<uint64_t>(ms * static_cast<float>(bTimerFrequency) * 0.001f);
}

float bkTimerToFPS(uint64_t ticks) {
  if (ticks == 0) return 0.0f;
  // The integer division yields hundredths of a frame: at 60,750,000 ticks a second, 2,000,000
  // ticks give 3037, so 30.37.
  return static_cast<float>(bTimerFrequency * 100 / ticks) * 0.01f;
}

void bkSleep(int ms, int yield) {
  if (ms <= 0) {
    // A zero wait still gives the other threads a turn when asked to.
    if (yield) OSYieldThread();
    return;
  }
  const uint64_t start = bkTimerRead();
  // Multiplying before dividing keeps the precision: 5 ms at 60,750,000 ticks a second is 303,750
  // ticks.
  const uint64_t wait = static_cast<uint64_t>(static_cast<int64_t>(ms)) * bTimerFrequency / 1000;
  for (;;) {
    // The elapsed time is measured afresh on each pass, so a sleep that ends early is followed by
    // one for the remainder only.
    const uint64_t passed = bkTimerDelta(start, bkTimerRead());
    if (passed >= wait) return;
    // The host sleeps rather than yields (and the fake clock only moves
    // when a sleep advances it).
    if (yield || hostClockIsFake()) OSSleepTicks(static_cast<int64_t>(wait - passed));
  }
}

int bkStopStopwatchEnd(_TBStopwatch* stopwatch) {
  stopwatch->accumulated += bkTimerDelta(stopwatch->startTime, bkTimerRead());
  if (++stopwatch->runs < stopwatch->runsPerAverage) return 0;
  // The quotient is truncated: 10 ticks over 4 runs average 2.
  stopwatch->average = stopwatch->accumulated / static_cast<uint64_t>(stopwatch->runs);
  stopwatch->accumulated = 0;
  stopwatch->runs = 0;
  return 1;
}

int bkReadClock(_TBClock* clock) {
  OSCalendarTime now{};
  OSTicksToCalendarTime(OSGetTime(), &now);
  clock->seconds = static_cast<uint8_t>(now.sec);
  clock->minutes = static_cast<uint8_t>(now.min);
  clock->hours = static_cast<uint8_t>(now.hour);
  clock->day = static_cast<uint8_t>(now.mday);
  // The calendar's month counts from 0, so January becomes 1.
  clock->month = static_cast<uint8_t>(now.mon + 1);
  clock->year = static_cast<uint8_t>(now.year % 100);
  return 1;
}
