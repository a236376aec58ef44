#include "kernel/reset.h"

#include <atomic>

#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/file.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/os/os_thread.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

volatile int bSysResetReq = 0;
volatile int bSysShutdownReq = 0;
BKResetHooks bkResetHooks = {};

namespace {
volatile int resetCallbackInstalled = 0;
volatile int shutdownCallbackInstalled = 0;
int resetPending = 0;
int shutdownPending = 0;
std::atomic<int> resetDiskIdent{-1};  // also written by the disc check's completion
std::atomic<int> resetCheckDiskAsyncInProgress{0};
const char* resetReason = "0";
DVDCommandBlock diskCheckBlock;

bool saveRunning() { return bkResetHooks.gameSaveActive && bkResetHooks.gameSaveActive() == -1; }

void rearmResetCallback() {
  if (resetCallbackInstalled) return;
  OSSetResetCallback(bSysResetCallback);
  resetCallbackInstalled = 1;
}

void resetCheckDiskAsyncCallback(int32_t result, DVDCommandBlock*) {
  resetDiskIdent = result == 1 ? 1 : 0;
  resetCheckDiskAsyncInProgress = 0;
}

void askVideoToStop() {
  if (bkResetHooks.stopVideo) bkResetHooks.stopVideo();
}

bool resetHasClient() {
  _TBEvent* event = bkFindEvent("_Reset");
  return event && event->clients.next != &event->clients;
}

// The preparation before the console resets or powers off.
void prepare() {
  if (bkResetHooks.stopRumble) bkResetHooks.stopRumble();
  while (WPADGetStatus() == WPAD_STATE_DISABLING) OSYieldThread();
  if (bkResetHooks.stopAllChannels) bkResetHooks.stopAllChannels();
  if (bkResetHooks.stopAllAudioStreams) bkResetHooks.stopAllAudioStreams();
  askVideoToStop();
  GXDrawDone();
  VISetBlack(1);
  VIFlush();
  VIWaitForRetrace();
}
}  // namespace

void bSysResetCallback() {
  bSysResetReq = 1;
  resetCallbackInstalled = 0;
}

void bSysShutdownCallback() {
  bSysShutdownReq = 1;
  shutdownCallbackInstalled = 0;
}

void bInstallResetCallbacks() {
  bSysResetReq = 0;
  bSysShutdownReq = 0;
  resetPending = 0;
  shutdownPending = 0;
  resetDiskIdent = -1;
  resetCheckDiskAsyncInProgress = 0;
  resetReason = "0";
  OSSetResetCallback(bSysResetCallback);
  OSSetPowerCallback(bSysShutdownCallback);
  resetCallbackInstalled = 1;
  shutdownCallbackInstalled = 1;
}

BKResetState bkGetResetState() {
  return {resetPending, shutdownPending, resetDiskIdent, resetCheckDiskAsyncInProgress, resetReason};
}

void bPrepSystemForReset() { prepare(); }

int bResetCheck(int request) {
  // Power button.
  if (bSysShutdownReq || shutdownPending) {
    bSysShutdownReq = 0;
    shutdownPending = 0;
    if (saveRunning()) {
      shutdownPending = 1;
    } else {
      bkPrintf("bShutdownCheck: OS Shutting down\n");
      prepare();
      OSShutdownSystem();
      return 0;
    }
  }
  if (resetCheckDiskAsyncInProgress) return 0;
  if (bkDiskErrorCode() == BDISKERR_FATAL) {  // a fatal disc error: the error screen stays
    rearmResetCallback();
    return 0;
  }

  // Which reset, if any.
  int kind = resetPending;
  const bool pressedNow = kind == 0;
  if (!kind) {
    kind = request;
    if (request) resetDiskIdent = -1;
    if (bkResetHooks.resetPressed && bkResetHooks.resetPressed()) {
      bkResetHooks.resetDebounce();
      kind = 1;
      resetReason = "1";
      resetDiskIdent = -1;
    }
    if (bSysResetReq) {
      bSysResetReq = 0;
      kind = 1;
      resetReason = "0";
      resetDiskIdent = -1;
    }
  }
  if (!kind) {
    rearmResetCallback();
    return 0;
  }
  resetPending = kind;
  askVideoToStop();
  if (saveRunning()) {
    // Carried out once the save's write has ended, so that the file it writes is left whole.
    if (pressedNow) bkPrintf("bResetCheck: a save is being written: the reset waits for its end\n");
    return 0;
  }

  // Is the disc in the drive still the game's?
  if (resetDiskIdent == -1) {
    switch (DVDGetDriveStatus()) {
      case DVD_STATE_FATAL_ERROR:
      case DVD_STATE_NO_DISK:
      case DVD_STATE_WRONG_DISK:
      case DVD_STATE_MOTOR_STOPPED:
      case DVD_STATE_RETRY:
        resetDiskIdent = 0;
        break;
      case DVD_STATE_BUSY:
        resetDiskIdent = 1;
        break;
      case DVD_STATE_END:
        resetCheckDiskAsyncInProgress = 1;
        if (DVDCheckDiskAsync(&diskCheckBlock, resetCheckDiskAsyncCallback)) return 0;
        resetCheckDiskAsyncInProgress = 0;
        resetDiskIdent = 0;
        break;
      default:
        break;
    }
  }

  // On the console the reboot and the return to the menu do not come back; the
  // request is cleared first so that a host, which ends its frame first, does
  // not carry it out twice.
  resetPending = 0;
  if (resetDiskIdent == 0) {
    bkPrintf("bResetCheck: Disk is unidentified so rebooting system\n");
    prepare();
    OSRebootSystem();
    return 0;
  }
  if (kind == 2) {
    bkPrintf("bResetCheck: Returning to menu\n");
    prepare();
    OSReturnToMenu();
    return 0;
  }
  if (resetHasClient()) {
    bkPrintf("bResetCheck: User handling reset\n");
    bkGenerateEvent("_Reset", resetReason, nullptr, 1);
    rearmResetCallback();
    return 1;
  }
  bkPrintf("bResetCheck: Restarting\n");
  prepare();
  OSRestart(0);
  return 1;
}
