/*
 * Exercises the system layer on the host: interrupt masking, button callbacks, system requests,
 * calendar conversion, captured reports and panics. Much of it is state shared by the whole
 * process, so tests put back interrupts, calendar base and report capture before they end.
 * Callbacks are plain function pointers and leave their results in globals or behind a void
 * pointer. Panics end the process and therefore run in death tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/os/os.h"
#include "platform/os/os_thread.h"

namespace {
TEST(Interrupts, DisableAndRestoreNest) {
  ASSERT_TRUE(OSInterruptsEnabled());
  BOOL outer = OSDisableInterrupts();
  EXPECT_EQ(outer, 1);
  EXPECT_FALSE(OSInterruptsEnabled());
  // Disabling returns the state before the call, here 0 because interrupts were already off.
  // Restoring that 0 leaves them off, so an inner section cannot switch them on under the outer
  // one.
  BOOL inner = OSDisableInterrupts();
  EXPECT_EQ(inner, 0);
  OSRestoreInterrupts(inner);
  EXPECT_FALSE(OSInterruptsEnabled());
  OSRestoreInterrupts(outer);
  EXPECT_TRUE(OSInterruptsEnabled());
  // Enabling returns the former state too, and that is 1 after the outer restore.
  EXPECT_EQ(OSEnableInterrupts(), 1);
}

TEST(Interrupts, InterruptLevelExcludesADisabledThread) {
  std::atomic<int> stage{0};
  BOOL level = OSDisableInterrupts();
  std::thread other([&] {
    hostOsRunAtInterruptLevel([](void* p) { static_cast<std::atomic<int>*>(p)->store(2); }, &stage);
  });
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_EQ(stage.load(), 0);  // the handler waits while interrupts are off here
  // Interrupts have to come back before the join. The other way round, this thread would wait for
  // the handler and the handler for this thread.
  OSRestoreInterrupts(level);
  other.join();
  EXPECT_EQ(stage.load(), 2);
}

// Globals, because the callbacks take no argument and a lambda that captures does not convert to a
// plain function pointer.
int resets = 0, powers = 0;
bool handlerSawInterruptsOff = false;

TEST(Buttons, CallbacksFireOnceAtInterruptLevel) {
  resets = powers = 0;
  OSSetResetCallback([] {
    ++resets;
    handlerSawInterruptsOff = !OSInterruptsEnabled();
  });
  OSSetPowerCallback([] { ++powers; });
  // The first press uses the callback up, so the second finds none and the counts stay at 1.
  hostOsPressReset();
  hostOsPressReset();
  hostOsPressPower();
  hostOsPressPower();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(powers, 1);
  EXPECT_TRUE(handlerSawInterruptsOff);
  EXPECT_TRUE(OSInterruptsEnabled());
  EXPECT_EQ(OSSetResetCallback(nullptr), nullptr);  // forgotten once fired
}

TEST(Buttons, SystemRequestsEndTheMainLoop) {
  // A request left by an earlier test would make the next check fail.
  hostOsClearSystemRequest();
  EXPECT_FALSE(hostOsEndRequested(100));
  OSRestart(7);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_RESTART);
  EXPECT_EQ(hostOsResetCode(), 7u);
  EXPECT_TRUE(hostOsEndRequested(0));
  // A later request replaces the one before it; there is no need to clear in between.
  OSReturnToMenu();
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_MENU);
  OSShutdownSystem();
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_POWEROFF);
  OSRebootSystem();
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_REBOOT);
  hostOsClearSystemRequest();
}

TEST(Calendar, PinnedBaseGivesFixedFields) {
  hostCalendarSetBase(1790000000);  // 2026-09-21 14:13:20 UTC, a Monday
  OSCalendarTime t;
  // 61250 ms after 14:13:20 is 14:14:21.250. Months and days of the year count from 0, so
  // September is 8 and its 21st, the 264th day, is 263.
  OSTicksToCalendarTime(OSMillisecondsToTicks(61250), &t);  // 1 min 1.25 s later
  hostCalendarUseReal();
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.mon, 8);
  EXPECT_EQ(t.mday, 21);
  EXPECT_EQ(t.hour, 14);
  EXPECT_EQ(t.min, 14);
  EXPECT_EQ(t.sec, 21);
  EXPECT_EQ(t.msec, 250);
  EXPECT_EQ(t.wday, 1);
  EXPECT_EQ(t.yday, 263);
}

TEST(Calendar, AnyTickCountConverts) {
  // A save's date word is read from the file; the extremes must not overflow.
  EXPECT_EQ(OSTicksToMicroseconds(OSMillisecondsToTicks(61250)), 61250000);
  EXPECT_EQ(OSTicksToMicroseconds(-OSMillisecondsToTicks(3)), -3000);
  EXPECT_EQ(OSTicksToMicroseconds(INT64_MAX), int64_t(151825054104605363));  // ⌊(2^63 − 1) · 8 / 486⌋
  hostCalendarSetBase(1790000000);
  for (OSTime ticks : {INT64_MAX, INT64_MIN, OSTime(-4251398048237748224)}) {
    OSCalendarTime t;
    OSTicksToCalendarTime(ticks, &t);
    // Negative tick counts must give seconds of 0 or more as well.
    EXPECT_GE(t.sec, 0);
    EXPECT_LT(t.sec, 62);
  }
  hostCalendarUseReal();
}

TEST(SystemConsole, ReportCanBeCaptured) {
  hostOsCaptureReport(true);
  OSReport("a%d", 1);
  OSReport("b\n");
  // Reports are joined as they come, with no separator, and taking them empties the store.
  EXPECT_EQ(hostOsTakeReport(), "a1b\n");
  EXPECT_EQ(hostOsTakeReport(), "");
  OSReport("dropped");
  hostOsDropReport();
  OSReport("c");
  EXPECT_EQ(hostOsTakeReport(), "c");
  hostOsCaptureReport(false);
}

TEST(PanicDeathTest, PanicEndsTheProgramWithItsMessage) {
  // The statement runs in a child process, and the text is matched as a regular expression against
  // the child's stderr.
  EXPECT_EXIT(OSPanic("gcKernel", 182, "End of %s", "program"), ::testing::ExitedWithCode(1),
              "OSPanic gcKernel:182: End of program");
}

// A panic while another thread still runs (the background loader's thread, in a static record that
// is never joined): the process ends with the panic's status and message, never an abort.
OSThread runningWorker;
// Never returns, so the thread is certain to be alive when the panic comes.
void* workForEver(void*) {
  for (;;) OSSleepTicks(OSMillisecondsToTicks(1));
}

TEST(PanicDeathTest, PanicWithAThreadStillRunningEndsCleanly) {
  // The thread is created inside the statement, so it belongs to the child process that panics and
  // none is left running in the test program.
  EXPECT_EXIT(
      {
        OSCreateThread(&runningWorker, workForEver, nullptr, nullptr, 0, 16, 0);
        OSResumeThread(&runningWorker);
        OSPanic("bkgload", 1, "fault in %s", "a loader");
      },
      ::testing::ExitedWithCode(1), "OSPanic bkgload:1: fault in a loader");
}
}  // namespace
