// Reset and power buttons, and the ways the console leaves the game.
//
// On the host the window's close button is the power button and F5 is the
// reset button. Restart, reboot, return-to-menu and power-off do not end the
// process at once: they record the request, the system's frame loop sees it
// (hostOsEndRequested), ends and shuts down in order, and the final panic of
// the program's end then starts the program again (restart, reboot) or exits.
#pragma once
#include <cstdint>

typedef void (*OSResetCallback)();
typedef void (*OSPowerCallback)();

/// Sets the reset-button callback; the OS forgets it once it has fired. Returns the previous one.
OSResetCallback OSSetResetCallback(OSResetCallback callback);
/// Sets the power-button callback; the OS forgets it once it has fired. Returns the previous one.
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);

/// Restarts the game (resetCode is kept for the next start).
void OSRestart(uint32_t resetCode);
/// Reboots the console (on the host: restarts the program).
void OSRebootSystem();
/// Returns to the system menu (on the host: ends the program).
void OSReturnToMenu();
/// Powers the console off (on the host: ends the program).
void OSShutdownSystem();

// --- host controls ---
enum HostSystemRequest { HOST_REQUEST_NONE, HOST_REQUEST_RESTART, HOST_REQUEST_REBOOT, HOST_REQUEST_MENU, HOST_REQUEST_POWEROFF };
/// The last restart/reboot/menu/power-off request of this run.
HostSystemRequest hostOsSystemRequest();
/// The reset code given to the last OSRestart.
uint32_t hostOsResetCode();
/// Forgets the request and the end of the run (tests).
void hostOsClearSystemRequest();
/// True once the program should leave its main loop: a system request, or the --frames count reached.
bool hostOsEndRequested(int framesDone);
/// A pass of a loop that holds the frame loop back (the disc-error wait, the home-button menu): counted as a
/// frame of the run, so that a run of N frames ends whatever shows. True once the run's frames are done.
bool hostOsHeldPass();
/// True once hostOsEndRequested has answered true: the main loop is over and the program shuts down.
bool hostOsRunEnded();
/// The frames this run has counted, those of the processes before a restart included.
int hostOsFramesOfRun();
/// Presses the reset button: the installed callback runs at interrupt level and is forgotten.
void hostOsPressReset();
/// Presses the power button, as the window's close button does.
void hostOsPressPower();
/// Hooks the buttons to the window's close button and the reset key (OSInit does this).
void hostOsInstallButtons();
