// OS time base: 60,750,000 ticks per second (the bus clock ÷ 4), from the
// host's monotonic clock, or from a fake clock that tests drive.
#pragma once
#include <cstdint>

typedef int64_t OSTime;
typedef uint32_t OSTick;

constexpr uint32_t OS_BUS_CLOCK = 243000000u;
constexpr uint32_t OS_TIMER_CLOCK = OS_BUS_CLOCK / 4;

/// Current time in ticks since the host layer started.
OSTime OSGetTime();
/// Low 32 bits of the current time.
OSTick OSGetTick();

inline int64_t OSTicksToMilliseconds(OSTime t) { return t / (OS_TIMER_CLOCK / 1000); }
// Split so that any tick count converts, even one read from a damaged save: the
// whole product would overflow past about 2^60 ticks.
inline int64_t OSTicksToMicroseconds(OSTime t) {
  constexpr int64_t perEight = OS_TIMER_CLOCK / 125000;
  return t / perEight * 8 + t % perEight * 8 / perEight;
}
inline OSTime OSMillisecondsToTicks(int64_t ms) { return ms * (OS_TIMER_CLOCK / 1000); }
inline OSTime OSMicrosecondsToTicks(int64_t us) { return us * (OS_TIMER_CLOCK / 125000) / 8; }

// Test control: a fake clock. While enabled, OSGetTime returns the fake value,
// which only moves when a test (or a host sleep) advances it.
void hostClockUseFake(bool on, OSTime start = 0);
void hostClockAdvance(OSTime ticks);
bool hostClockIsFake();
