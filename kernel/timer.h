// The tick timer and its conversions, a sleep, an averaging stopwatch and the
// calendar clock. Time is counted in OS ticks, bTimerFrequency per second.
#pragma once
#include <cstdint>

/// Timer ticks per second: the bus clock ÷ 4 (60,750,000), set at start-up.
extern uint64_t bTimerFrequency;

struct _TBStopwatch {
  uint64_t average;      // ticks per run over the last completed set of runs
  uint64_t accumulated;  // ticks of the runs of the current set
  uint64_t startTime;    // set by the caller when a run begins
  int runs;
  int runsPerAverage;
};

struct _TBClock {
  uint8_t seconds;
  uint8_t minutes;
  uint8_t hours;
  uint8_t day;    // of the month
  uint8_t month;  // 1 to 12
  uint8_t year;   // modulo 100
};

/// The current OS time in ticks.
uint64_t bkTimerRead();
/// end - start; across a wrap of the counter, (UINT64_MAX - start) + end.
uint64_t bkTimerDelta(uint64_t start, uint64_t end);
/// Ticks to milliseconds, single precision.
float bkTimerToMilliseconds(uint64_t ticks);
/// Milliseconds to ticks, truncated.
uint64_t bkMillisecondsToTimer(float ms);
/// Frames per second for a frame of the given ticks, truncated to two decimals; 0 for 0 ticks.
float bkTimerToFPS(uint64_t ticks);
/// Waits ms milliseconds, yielding on every pass when yield is set, else spinning.
void bkSleep(int ms, int yield);
/// Ends a run: 1 when this run completed a set and the average was updated, else 0.
int bkStopStopwatchEnd(_TBStopwatch* stopwatch);
/// Fills the clock from the calendar time; 1.
int bkReadClock(_TBClock* clock);
