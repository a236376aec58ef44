/*
 * Checks tick arithmetic, unit conversions, stopwatch averaging, sleeping and calendar reading.
 * Tests on FakeClock swap the host clock for a fake one and put the real one back afterwards, so
 * elapsed ticks are exact; the plain tests only pass in fixed values.
 */
#include "kernel/timer.h"

#include "platform/os/os_calendar.h"
#include "platform/os/os_thread.h"
#include "platform/os/os_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
struct FakeClock : ::testing::Test {
  void SetUp() override { hostClockUseFake(true, 1000); }
  void TearDown() override { hostClockUseFake(false); }
};

// When end is below start the result is UINT64_MAX - start + end: from UINT64_MAX - 1 to 3 that is
// 1 + 3 = 4.
TEST(Timer, DeltaAllowsForWrapAround) {
  struct Case {
    uint64_t start, end, delta;
  } cases[] = {
      {5, 10, 5},
      {10, 10, 0},
      {10, 5, UINT64_MAX - 5},  // 2^64 - 6: one less than the modular difference
      {UINT64_MAX, 0, 0},
      {UINT64_MAX - 1, 3, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(bkTimerDelta(c.start, c.end), c.delta) << c.start << " " << c.end;
}

TEST(Timer, Conversions) {
  EXPECT_EQ(bTimerFrequency, 60750000u);
  EXPECT_FLOAT_EQ(bkTimerToMilliseconds(60750000), 1000.0f);
  EXPECT_FLOAT_EQ(bkTimerToMilliseconds(60750), 1.0f);
  // A float near 60750000 can only step by 4, so the tolerance of 8 allows two steps.
  EXPECT_NEAR(double(bkMillisecondsToTimer(1000.0f)), 60750000.0, 8.0);
  EXPECT_EQ(bkMillisecondsToTimer(0.0f), 0u);
}

TEST(Timer, FramesPerSecondTruncatedToHundredths) {
  EXPECT_FLOAT_EQ(bkTimerToFPS(60750000 / 60), 60.0f);
  // Zero ticks must give 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(bkTimerToFPS(0), 0.0f);
  // 60750000 * 100 / 2000000 = 3037 (3037.5 truncated).
  EXPECT_FLOAT_EQ(bkTimerToFPS(2000000), 30.37f);
}

TEST_F(FakeClock, StopwatchAveragesEveryFourthRun) {
  _TBStopwatch sw{};
  sw.runsPerAverage = 4;
  const uint64_t lengths[] = {100, 200, 300, 400, 1000, 1000, 1000, 3000};
  int completed = 0;
  for (int i = 0; i < 8; ++i) {
    sw.startTime = bkTimerRead();
    hostClockAdvance(static_cast<OSTime>(lengths[i]));
    const int done = bkStopStopwatchEnd(&sw);
    EXPECT_EQ(done, (i % 4 == 3) ? 1 : 0) << i;
    completed += done;
    if (i == 3) {
      // (100 + 200 + 300 + 400) / 4 = 250. This average stands until four more runs complete, then
      // becomes 6000 / 4 = 1500 and the sum and run count restart at 0.
      EXPECT_EQ(sw.average, 250u);
    }
    if (i == 5) {
      EXPECT_EQ(sw.average, 250u);
      EXPECT_EQ(sw.accumulated, 2000u);
      EXPECT_EQ(sw.runs, 2);
    }
  }
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(sw.average, 1500u);
  EXPECT_EQ(sw.runs, 0);
  EXPECT_EQ(sw.accumulated, 0u);
}

TEST_F(FakeClock, SleepWaitsTheTicksOfItsMilliseconds) {
  for (int yield : {0, 1}) {
    const uint64_t before = bkTimerRead();
    bkSleep(20, yield);
    const uint64_t passed = bkTimerRead() - before;
    EXPECT_GE(passed, 20u * 60750u);
    // Less than one millisecond of overshoot is allowed: 1215000 ticks up to, but not including,
    // 1275750.
    EXPECT_LT(passed, 21u * 60750u);
  }
  const uint64_t before = bkTimerRead();
  const uint64_t yields = hostThreadYieldCount();
  // A zero sleep leaves the clock alone and yields once, or not at all when yield is 0.
  bkSleep(0, 1);
  EXPECT_EQ(bkTimerRead(), before);
  EXPECT_EQ(hostThreadYieldCount(), yields + 1);
  bkSleep(0, 0);
  EXPECT_EQ(hostThreadYieldCount(), yields + 1);
}

TEST_F(FakeClock, ClockFromCalendarTime) {
  hostCalendarSetBase(1700000000);  // 2023-11-14 22:13:20 UTC at tick 0
  hostClockUseFake(true, 0);
  hostClockAdvance(OSTime(61) * 60750000);
  _TBClock clock{};
  EXPECT_EQ(bkReadClock(&clock), 1);
  // Restored before the checks, since the fixture's TearDown resets only the clock.
  hostCalendarUseReal();
  // 22:13:20 plus 61 seconds is 22:14:21; months count from 1 and the year keeps two digits.
  const _TBClock expected{21, 14, 22, 14, 11, 23};
  EXPECT_EQ(clock.seconds, expected.seconds);
  EXPECT_EQ(clock.minutes, expected.minutes);
  EXPECT_EQ(clock.hours, expected.hours);
  EXPECT_EQ(clock.day, expected.day);
  EXPECT_EQ(clock.month, expected.month);
  EXPECT_EQ(clock.year, expected.year);
}
}  // namespace
