/*
 * Drives the reset and power-off logic by pressing simulated buttons and polling bResetCheck. A
 * press only raises a request; the polls then wait for a running save, have the disc checked where
 * the drive status doesn't settle it, and either hand the reset to a client of the _Reset event or
 * ask the host to restart or reboot. Power-off waits for a save in the same way. Results are read
 * from the host's recorded request and the captured log.
 */
#include "kernel/reset.h"

#include <gtest/gtest.h>

#include <string>

#include "input/input.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "platform/dvd/dvd.h"
#include "save/gamesave.h"
#include "platform/os/os.h"

namespace {
// Stands in for the game's save state through the gameSaveActive hook: 0 is idle, and the tests
// use -1 for a running save.
int saveState = 0;
int gameSaveActive() { return saveState; }

std::string resetReason;
int resetCalls = 0;
void onReset(char*, char* string, void*, void*) {
  resetReason = string ? string : "";
  ++resetCalls;
}

class ResetMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    bInitEvents();
    bInstallResetCallbacks();
    hostOsClearSystemRequest();
    hostDvdSetDriveStatus(DVD_STATE_END);
    hostDvdSetDiskIsGame(true);
    saveState = 0;
    savedHooks = bkResetHooks;
    // The remotes' reset request as the input start-up registers it, and a save state of the test's own.
    bkResetHooks.resetPressed = bResetPressed;
    bkResetHooks.resetDebounce = bResetDebounce;
    bkResetHooks.gameSaveActive = gameSaveActive;
    resetReason.clear();
    resetCalls = 0;
    hostOsCaptureReport(true);
  }
  void TearDown() override {
    // Lets a disc check still under way finish before the hooks and events it might meet are taken
    // down.
    hostDvdWaitIdle();
    bkResetHooks = savedHooks;
    hostOsClearSystemRequest();
    hostDvdSetDriveStatus(DVD_STATE_END);
    hostDvdSetDiskIsGame(true);
    bShutdownEvents();
    hostOsCaptureReport(false);
  }
  // Polls until the reset is carried out (the asynchronous disc check answers in between); the last result.
  int pollThroughDiscCheck() {
    int r = bResetCheck(0);
    // The first poll only starts the disc check, so more are needed; the limit of four keeps a
    // reset that stays pending from hanging the test.
    for (int i = 0; i < 4 && bkGetResetState().resetPending; ++i) {
      hostDvdWaitIdle();
      r = bResetCheck(0);
    }
    return r;
  }
  BKResetHooks savedHooks{};
};

TEST_F(ResetMachine, NothingPendingDoesNothing) {
  EXPECT_EQ(bResetCheck(0), 0);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_NONE);
  EXPECT_EQ(hostOsTakeReport(), "");
}

TEST_F(ResetMachine, WithoutAClientTheGameRestarts) {
  hostOsPressReset();
  EXPECT_EQ(bSysResetReq, 1);
  EXPECT_EQ(bResetCheck(0), 0);  // the disc check has begun
  EXPECT_EQ(bkGetResetState().resetPending, 1);
  hostDvdWaitIdle();
  EXPECT_EQ(bResetCheck(0), 1);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_RESTART);
  EXPECT_EQ(hostOsResetCode(), 0u);
  EXPECT_EQ(hostOsTakeReport(), "bResetCheck: Restarting\n");
  EXPECT_EQ(bkGetResetState().resetPending, 0);
}

TEST_F(ResetMachine, AClientOnResetHandlesTheConsoleButton) {
  ASSERT_EQ(bkCreateEvent("_Reset"), 1);
  // This trap is what changes the outcome: with a client listening, the check sends the event and
  // makes no request to the host.
  ASSERT_NE(bkTrapEventCallback("_Reset", onReset, nullptr), nullptr);
  hostOsPressReset();
  EXPECT_EQ(pollThroughDiscCheck(), 1);
  EXPECT_EQ(resetCalls, 1);
  EXPECT_EQ(resetReason, "0");
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_NONE);
  EXPECT_EQ(hostOsTakeReport(), "bResetCheck: User handling reset\n");
  // The callback is armed again: a second press is seen.
  hostOsPressReset();
  EXPECT_EQ(bSysResetReq, 1);
}

TEST_F(ResetMachine, ARemotesResetChordReachesTheGameAsOne) {
  ASSERT_EQ(bkCreateEvent("_Reset"), 1);
  ASSERT_NE(bkTrapEventCallback("_Reset", onReset, nullptr), nullptr);
  // padInfo is global and the fixture doesn't restore it, so the test puts the entry back itself.
  _TBIPadState saved = padInfo[1];
  padInfo[1].readFlag = 1;
  padInfo[1].resetState = BI_RESET_FIRED;
  EXPECT_EQ(pollThroughDiscCheck(), 1);
  EXPECT_EQ(resetReason, "1");
  EXPECT_EQ(padInfo[1].resetState, BI_RESET_CONSUMED);  // a chord still held does not fire again
  padInfo[1] = saved;
}

TEST_F(ResetMachine, TheCallbackFiresOnceUntilRearmed) {
  hostOsPressReset();
  // Clears the request by hand, without the poll that would arm the callback again, so the next
  // press goes unseen.
  bSysResetReq = 0;
  hostOsPressReset();  // the OS forgot the callback after the first press
  EXPECT_EQ(bSysResetReq, 0);
  EXPECT_EQ(bResetCheck(0), 0);  // nothing pending: the check re-arms it
  hostOsPressReset();
  EXPECT_EQ(bSysResetReq, 1);
}

TEST_F(ResetMachine, ARunningSaveDefersTheReset) {
  saveState = -1;
  hostOsPressReset();
  EXPECT_EQ(bResetCheck(0), 0);
  EXPECT_EQ(bResetCheck(0), 0);
  EXPECT_EQ(bkGetResetState().resetPending, 1);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_NONE);
  saveState = 0;
  EXPECT_EQ(pollThroughDiscCheck(), 1);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_RESTART);
}

TEST_F(ResetMachine, AnUnidentifiedDiscReboots) {
  hostDvdSetDiskIsGame(false);
  hostOsPressReset();
  // A reboot gives 0, whereas a restart or a reset handled by a client gives 1.
  EXPECT_EQ(pollThroughDiscCheck(), 0);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_REBOOT);
  EXPECT_EQ(hostOsTakeReport(), "bResetCheck: Disk is unidentified so rebooting system\n");
}

TEST_F(ResetMachine, DriveStatusDecidesTheDiscWithoutACheck) {
  struct Case {
    int32_t status;
    HostSystemRequest outcome;
  };
  for (Case c : {Case{DVD_STATE_NO_DISK, HOST_REQUEST_REBOOT}, Case{DVD_STATE_WRONG_DISK, HOST_REQUEST_REBOOT},
                 Case{DVD_STATE_MOTOR_STOPPED, HOST_REQUEST_REBOOT}, Case{DVD_STATE_RETRY, HOST_REQUEST_REBOOT},
                 Case{DVD_STATE_FATAL_ERROR, HOST_REQUEST_REBOOT}, Case{DVD_STATE_BUSY, HOST_REQUEST_RESTART},
                 Case{DVD_STATE_COVER_OPEN, HOST_REQUEST_RESTART}}) {
    // Each press uses up the callback, so it is installed again for every case.
    bInstallResetCallbacks();
    hostOsClearSystemRequest();
    hostDvdSetDriveStatus(c.status);
    hostOsPressReset();
    // One poll is enough here: these states settle the question at once, with no asynchronous
    // check to wait for.
    bResetCheck(0);
    EXPECT_FALSE(bkGetResetState().diskCheckInProgress) << c.status;
    EXPECT_EQ(hostOsSystemRequest(), c.outcome) << c.status;
  }
}

TEST_F(ResetMachine, ReturnToMenuOnRequest) {
  EXPECT_EQ(pollThroughDiscCheck(), 0);
  // The argument 2 asks for the return to the menu; the polls that follow pass 0 and carry it out.
  bResetCheck(2);
  EXPECT_EQ(pollThroughDiscCheck(), 0);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_MENU);
  EXPECT_EQ(hostOsTakeReport(), "bResetCheck: Returning to menu\n");
}

TEST_F(ResetMachine, AResetDuringAFatalDiscErrorIsIgnored) {
  // The first character holds the error code as a digit. While it says fatal, a reset is dropped
  // and not put off, so resetPending is 0 afterwards. The string is global, hence the reset to '0'
  // at the end.
  bDiskErrorString[0] = '0' + BDISKERR_FATAL;
  hostOsPressReset();
  EXPECT_EQ(bResetCheck(0), 0);
  EXPECT_EQ(bResetCheck(0), 0);
  EXPECT_EQ(bkGetResetState().resetPending, 0);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_NONE);
  bDiskErrorString[0] = '0';
}

TEST_F(ResetMachine, PowerButtonWaitsForASave) {
  saveState = -1;
  hostOsPressPower();
  EXPECT_EQ(bSysShutdownReq, 1);
  bResetCheck(0);
  EXPECT_EQ(bkGetResetState().shutdownPending, 1);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_NONE);
  saveState = 0;
  // Once the save is over a single poll powers off, as no disc check comes in between.
  bResetCheck(0);
  EXPECT_EQ(bkGetResetState().shutdownPending, 0);
  EXPECT_EQ(hostOsSystemRequest(), HOST_REQUEST_POWEROFF);
  EXPECT_EQ(hostOsTakeReport(), "bShutdownCheck: OS Shutting down\n");
}
}  // namespace
