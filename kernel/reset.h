// Reset and power-button handling: the OS callbacks only set flags; the
// frame service's check (bResetCheck) decides between handing the reset to
// the game ("_Reset"), restarting, returning to the menu, rebooting when the
// disc is not the game's, and powering off once no save is running.
#pragma once

/// Set by the OS callbacks (interrupt level).
extern volatile int bSysResetReq;
extern volatile int bSysShutdownReq;

/// Clears the requests and installs both OS callbacks (bkInit).
void bInstallResetCallbacks();
/// 0 polls the reset and power state; 1 asks for a reset now; 2 for a return to the menu now.
/// Returns 1 when a reset was handed to the game through "_Reset" or a restart was begun, else 0.
int bResetCheck(int request);
/// The OS reset callback: sets the request and forgets that it is installed.
void bSysResetCallback();
/// The OS power callback: sets the request and forgets that it is installed.
void bSysShutdownCallback();
/// Brings the console into a quiet state before it resets (also called by the game's "_Reset" handler).
void bPrepSystemForReset();

/// The reset machine's state, for tests.
struct BKResetState {
  int resetPending;       // 0 none, 1 reset or restart, 2 return to the menu
  int shutdownPending;    // a power-off waits for a running save
  int resetDiskIdent;     // -1 not known, 0 not the game's disc, 1 identified
  int diskCheckInProgress;
  const char* reason;     // "1" from a remote, "0" from the console button
};
BKResetState bkGetResetState();

/// What the reset machine asks of the layers above, filled by their start-ups (save, input, sound,
/// display); tests stand in a save state through it. An operation left null is skipped (no save layer:
/// no save is running; no input layer: no remote asks for a reset).
struct BKResetHooks {
  int (*gameSaveActive)();       // bGameSaveActive: 1 loading, -1 saving or deleting, 0 idle
  int (*resetPressed)();         // bResetPressed: a remote asks for a reset
  void (*resetDebounce)();       // bResetDebounce: clears that request; set together with resetPressed
  void (*stopRumble)();          // rumble off on every remote
  void (*stopAllChannels)();     // bsStopAllChannels
  void (*stopAllAudioStreams)(); // bStopAllAudioStreams
  void (*stopVideo)();           // asks the movie player to stop (bStopVideo)
};
extern BKResetHooks bkResetHooks;
