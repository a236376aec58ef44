// The kernel's "_DiskError" and "_Reset" events as the game answers them, and
// the per-frame steps the resident mode runs for them: a disc error pauses
// sound and rumble once and draws its message on black for every report; a
// reset restarts at once before game start or soon after a disc error, and
// otherwise tears the stack down to the resident mode over several frames;
// the controller check watches port 0.
#pragma once
#include <cstdint>

#include "input/input.h"

// Bits of g_globalData.m_unDiskErrorFlags.
enum : uint32_t {
  DISKERROR_SHOWING = 0x80000000u,  // sound paused, the message drawn
  DISKERROR_FATAL = 0x40000000u,
  DISKERROR_COVEROPEN = 0x20000000u,
};

// Bits of g_globalData.m_unResetFlags.
enum : uint32_t {
  RESETFLAG_REQUESTED = 0x80000000u,
  RESETFLAG_RUNNING = 0x40000000u,
  RESETFLAG_GAMESTARTED = 0x20000000u,
  RESETFLAG_AFTERRESET = 0x10000000u,  // set with a request and left set (the legal screens read it)
};

// What the controller check hands the pause menu's status screen.
enum EControllerStatus : int32_t {
  CONTROLLERSTATUS_OK = 0,
  CONTROLLERSTATUS_REMOVED = 1,
  CONTROLLERSTATUS_WRONGKIND = 2,
  CONTROLLERSTATUS_OUTOFRANGE = 4,
};

/// "_DiskError": the code (1 cover open … 5 fatal) is the first character of `string`, a digit.
void DiskErrorCallback(char* name, char* string, void* data, void* context);
/// Draws one black frame with the code's three lines (codes 1-5; other codes three empty lines).
void DisplayDiskError(int code);
/// The disc holds a package the game cannot go on without, but it will not load (absent or damaged): the
/// fatal disc error's message, as the drive's wait shows it, pass after pass until the console is reset or
/// turned off, or a repeatable run has done its frames. `package` names it in the log and the run's status.
void HoldOnLostPackage(const char* package);
/// "_Reset": the console's reset was pressed.
void ClientResetCallback(char* name, char* string, void* data, void* context);
/// One step of a deferred reset; every frame.
void ResetUpdate();
/// Watches the controller on port 0 and tells the pause menu's status screen; every frame once the checks are on.
void PadRemovalCheck();
/// Port 0's distance from the sensor bar against `limit`: the out-of-range screen shown or closed.
void RemoteDistanceCheck(float limit);
/// The status of the device on port 0 (`type`); a removal shorter than 10 frames keeps the last settled one.
EControllerStatus GetControllerStatus(EBIDeviceType type, int nunchukRequired);
/// The range check's answer for a remote `distance` from the sensor bar: 4 beyond `limit`, 0 when the
/// out-of-range screen shows and the remote is back within `limit` - 0.1, otherwise -1 (leave it).
int RemoteDistanceVerdict(float distance, float limit, int screenShowing);
/// Forgets a removal in progress and the last settled status (1, as at program start).
void ResetControllerStatus();
