/*
 * Handles what can break into play: disc errors, resets, and a controller that is missing, of the
 * wrong kind or too far away. The disc path stops rumble, music and sound once, then draws and
 * flips a message frame on each pass. A reset either restarts the system at once or sets a request
 * flag, which ResetUpdate works off over several calls by tearing the mode stack down and then
 * building it up again. PadRemovalCheck drives the pause menu's status screen from
 * GetControllerStatus and RemoteDistanceCheck. The parts meet in g_globalData: the disc error time
 * decides the kind of reset, and a reset under way silences the controller status.
 */
#include "game/core/DiscErrorCallbacks.h"

#include "display/font.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFModeStack.h"
#include "framework/CFResourceClient.h"
#include "framework/CFStreamHandler.h"
#include "game/core/CGameMode_LegalScreens.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CQLController.h"
#include "game/core/CStringTableManager.h"
#include "game/core/DiscErrorStrings.h"
#include "game/core/GameNew.h"
#include "game/core/gPushMode.h"
#include "kernel/debug.h"
#include "kernel/file.h"
#include "kernel/reset.h"
#include "kernel/strings.h"
#include "kernel/timer.h"
#include "platform/os/os_exit.h"
#include "platform/os/os_reset.h"
#include "platform/vi/vi.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"
#include "world/CFMode_World.h"

namespace {
// A lost controller is reported only after this many frames, so a short dropout goes unnoticed.
constexpr int kRemovalGraceFrames = 10;
constexpr int kLineChars = 256;
constexpr float kResetFadeSeconds = 0.25f;

// Statics of the controller status.
uint8_t controllerDisconnected = 0;
int32_t controllerRemovalFirstDetected = -1;
EControllerStatus LastValidStatus = CONTROLLERSTATUS_REMOVED;

// Both players' rumble off: their envelopes gone, the port's strength 0.
void stopPlayersRumble() {
  // The hook may be unset, a player slot empty or a player without a controller; each case is
  // skipped.
  if (!g_levelHooks.controller) return;
  for (CFWorldNode* player : g_globalData.m_apxPlayers)
    if (player)
      if (CQLController* controller = g_levelHooks.controller(player)) controller->StopRumble();
}
}  // namespace

namespace {
// One pass of a disc error: play stopped the first time, the message drawn.
void showDiskError(int code) {
  CGlobalData& g = g_globalData;
  // The flag is tested before it is set below, so sound and rumble are stopped on the first pass
  // only, while the message is drawn on every pass.
  if (!(g.m_unDiskErrorFlags & DISKERROR_SHOWING)) {
    stopPlayersRumble();
    if (g.m_pxMusicHandler) {
      g.m_pxMusicHandler->m_boPausedByCutscene = 1;
      if (feStreamHandler) feStreamHandler->PauseStreamGroup("music");
    }
    bsPauseAllChannels(1);
    bsPauseAllSoundPatches(1);
  }
  g.m_unDiskErrorFlags |= DISKERROR_SHOWING;
  // ClientResetCallback takes a time other than 0 as the sign that a disc error has come up.
  g.m_ulDiskErrorTime = bkTimerRead();
  if (code == 5) g.m_unDiskErrorFlags |= DISKERROR_FATAL;
  if (code == 1) g.m_unDiskErrorFlags |= DISKERROR_COVEROPEN;
  DisplayDiskError(code);
}
}  // namespace

void DiskErrorCallback(char*, char* string, void*, void*) {
  // The code comes as a leading digit, so "5" gives 5; a null or empty string gives 0.
  const int code = string && string[0] ? string[0] - '0' : 0;
  // The wait reports a standing error every pass: it is said once, when it starts.
  if (bkDiskErrorPasses() <= 1) bkPrintf("DiskErrorCallback: disc error %d\n", code);
  showDiskError(code);
}

void DisplayDiskError(int code) {
  const char* const* table = DiscErrorTable(bLanguage);
  unsigned short lines[DISCERROR_LINES][kLineChars];
  for (int i = 0; i < DISCERROR_LINES; ++i) bkStringNSprintf16(lines[i], kLineChars, "%s", DiscErrorLine(table, code, i));
  // States are pushed here and popped in reverse order below, so the interrupted drawing gets its
  // own back.
  bdPushProjectionMode(0);
  // The ROM font lays its glyphs out downward, the orthographic projection counts y upward: an object
  // matrix turns y over, so the lines print upright with their baselines at y 16, 0 and -16.
  static constexpr float kYDown[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  bdPushRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 1, 0);
  bdSetObjectMatrix(kYDown);
  bCalcTotalMatrix();
  bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdPushRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  for (int i = 0; i < DISCERROR_LINES; ++i)
    bdPrintROMFont(lines[i], kLineChars, -200, 16 * i - 16, 127, 127, 0, 127, 16, nullptr);
  bdFreeROMFont();
  bdPopRenderState(BDRENDERSTATE_BLENDMODE);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
  bdSetIdentityObjectMatrix();
  bdPopRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX);
  bdPopProjectionMode();
  // Each call flips its own frame and does not rely on the game's normal drawing.
  bdFlip(0, 0, 0, 128, 1);
}

void HoldOnLostPackage(const char* package) {
  bkPrintf("HoldOnLostPackage: ERROR - package \"%s\" could not be loaded; the game cannot go on\n", package);
  hostOsFailRun(HOST_EXIT_NO_WORLD, "package \"%s\" could not be loaded: the game cannot go on", package);
  // The message is drawn at least once before hostOsHeldPass is asked. Devices and the reset check
  // are served on every pass, as the game's own loop does not run while this one holds.
  do {
    showDiskError(BDISKERR_FATAL);
    biReadDevices(1.0f / 60.0f);
    bResetCheck(0);
  } while (!hostOsHeldPass());
}

void ClientResetCallback(char*, char*, void*, void*) {
  CGlobalData& g = g_globalData;
  bkPrintf("ClientResetCallback: reset\n");
  stopPlayersRumble();
  const bool started = (g.m_unResetFlags & RESETFLAG_GAMESTARTED) != 0;
  // After a disc error, or before the game has started, the mode stack is not taken down step by
  // step: the picture goes black and the system itself restarts.
  if (g.m_ulDiskErrorTime != 0 || !started) {
    VISetBlack(1);
    VIFlush();
    // The black setting reaches the screen only with a flush and the next retrace, so this wait
    // comes before the shutdown.
    VIWaitForRetrace();
    bDisplayInfo.started = 0;
    bPrepSystemForReset();
    if (started)
      OSRebootSystem();
    else
      OSRestart(0);
    return;
  }
  // A second reset during the teardown or restart changes nothing. Otherwise only flags are set
  // here, and ResetUpdate does the work.
  if (g.m_unResetFlags & (RESETFLAG_REQUESTED | RESETFLAG_RUNNING)) return;
  g.m_unResetFlags |= RESETFLAG_REQUESTED | RESETFLAG_AFTERRESET;
  g.m_boNunchukRequired = 0;
  g.m_unGameFlags &= ~GAMEFLAG_CONTROLLERCHECKS;
}

namespace {
// The teardown's last steps, once the stack has run its queue: a new pause menu and the legal screens.
void resetRestart() {
  CGlobalData& g = g_globalData;
  // Tried again on each ResetUpdate until the queue is empty, so the new modes are not pushed
  // among actions still pending.
  if (feModeStack->queueCount != 0) return;
  if (g.m_pxGameProgress) g.m_pxGameProgress->m_unLastFrontEndBubbleCRC = 0;
  g.m_pxPauseMenu = gPauseMenuCreate();
  gPushMode(g.m_pxPauseMenu);
  gPushMode(GAME_NEW CGameMode_LegalScreens());
  // Cleared last: as long as it is set, GetControllerStatus reports OK and further resets are
  // ignored.
  g.m_unResetFlags &= ~RESETFLAG_RUNNING;
}

int positionOf(const CFMode* mode) {
  for (int i = 0; i < feModeStack->Count(); ++i)
    if (feModeStack->ModeAt(i) == mode) return i;
  return -1;
}

// A world mode still parsing its script holds the teardown back.
bool worldStillParsing() {
  for (int i = feModeStack->Count() - 1; i >= 0; --i) {
    CFMode* mode = feModeStack->ModeAt(i);
    // The flag is checked before the cast, which is valid for world modes only.
    if (!(mode->modeFlags & FMODEFLAG_WORLD)) continue;
    if (static_cast<CFMode_World*>(mode)->state != FWORLDSTATE_PARSINGSCRIPT) continue;
    bkPrintf("\nWaiting for mode %s to stop parsing\n", mode->className);
    return true;
  }
  return false;
}

void resetTearDown() {
  CGlobalData& g = g_globalData;
  if (CGameMode_ScreenFade* fade = g.m_pxScreenFade) {
    // The interrupted fade's callback must not fire into modes that are about to go.
    fade->m_pfnCallback = nullptr;
    if (fade->m_fLevel < 1.0f) {
      // A fade to black already under way is left to run instead of being started again on every
      // call. The teardown goes on once the level reaches 1.
      if (fade->m_eFadeType != FADETYPE_TOBLACK) fade->StartFade(FADETYPE_TOBLACK, kResetFadeSeconds, nullptr, nullptr);
      return;
    }
  }
  if (worldStillParsing()) return;
  // Both flags change together, so everything below runs once and the next ResetUpdate goes to
  // resetRestart.
  g.m_unResetFlags = (g.m_unResetFlags & ~RESETFLAG_REQUESTED) | RESETFLAG_RUNNING;
  CGameMode_ResidentData* resident = g.m_pxResidentData;
  if (g.m_pxLoadSaveManager) g.m_pxLoadSaveManager->ReturnToIdle();
  CFMode* menu = g.m_pxPauseMenu;
  gPauseMenuAbandon(menu);
  if (resident && resident->m_pxCutsceneManager) resident->m_pxCutsceneManager->m_nState = 0;
  if (g.m_pxGameProgress) g.m_pxGameProgress->m_unObjectiveTextCRC = 0;
  if (g.m_pxTransitionWorld) {
    feModeStack->ExtractMode(g.m_pxTransitionWorld, nullptr);
    g.m_pxTransitionWorld = nullptr;
  }
  if (menu && resident) {
    // Brings the menu down to just above the resident mode: with the resident at 1 and the menu at
    // 4, three moves put it at 2. The queue is run after each move because the positions are read
    // again, and the guard ends the loop even if a move has no effect.
    for (int guard = feModeStack->Count(); guard > 0 && positionOf(menu) > positionOf(resident) + 1; --guard) {
      feModeStack->MoveMode(FMODESTACKMOVE_DOWN, menu, nullptr);
      feModeStack->fRunActionQueue();
    }
  }
  // The resident mode is the one the teardown keeps: found as itself, whatever name it was given.
  if (positionOf(resident) >= 0) {
    feModeStack->PopDownTo(resident, 0, nullptr);
    feModeStack->fRunActionQueue();
  }
  // The old menu was popped with the other modes above the resident one; resetRestart makes a new
  // one.
  g.m_pxPauseMenu = nullptr;
}
}  // namespace

void ResetUpdate() {
  const uint32_t flags = g_globalData.m_unResetFlags;
  // One step per call, so the restart comes at the earliest in the call after the teardown.
  if (flags & RESETFLAG_RUNNING)
    resetRestart();
  else if (flags & RESETFLAG_REQUESTED)
    resetTearDown();
}

EControllerStatus GetControllerStatus(EBIDeviceType type, int nunchukRequired) {
  const CGlobalData& g = g_globalData;
  // No status screen may come up over a reset, so the controller counts as present.
  if (g.m_unResetFlags & (RESETFLAG_RUNNING | RESETFLAG_REQUESTED)) {
    controllerDisconnected = 0;
    LastValidStatus = CONTROLLERSTATUS_OK;
    return CONTROLLERSTATUS_OK;
  }
  if (type == EBIDEVICETYPE_UNCONNECTED) {
    if (!controllerDisconnected) {
      controllerDisconnected = 1;
      controllerRemovalFirstDetected = int32_t(g.m_unFrameCounter);
    }
    // Lost at frame 100, the controller keeps its last status through frame 109 and is reported as
    // removed from frame 110. A reconnection in between starts the count afresh.
    const int32_t passed = int32_t(g.m_unFrameCounter) - controllerRemovalFirstDetected;
    if (passed < kRemovalGraceFrames) {
      bkPrintf("Frames since controller disconnected: %d \n", passed);
      return LastValidStatus;
    }
    LastValidStatus = CONTROLLERSTATUS_REMOVED;
    return CONTROLLERSTATUS_REMOVED;
  }
  controllerDisconnected = 0;
  // The wrong kind of controller is reported at once, without the grace frames.
  if (nunchukRequired && type != EBIDEVICETYPE_GCREVFREESTYLE) {
    LastValidStatus = CONTROLLERSTATUS_WRONGKIND;
    return CONTROLLERSTATUS_WRONGKIND;
  }
  LastValidStatus = CONTROLLERSTATUS_OK;
  return CONTROLLERSTATUS_OK;
}

void ResetControllerStatus() {
  controllerDisconnected = 0;
  controllerRemovalFirstDetected = -1;
  // Until a controller has been seen, even the grace frames report it as removed.
  LastValidStatus = CONTROLLERSTATUS_REMOVED;
}

int RemoteDistanceVerdict(float distance, float limit, int screenShowing) {
  // The 0.1 gap keeps the screen from flickering at the limit. With a limit of 2.0, 2.05 is out of
  // range, 1.95 changes nothing, and 1.85 gives OK if the screen is up.
  if (distance > limit) return CONTROLLERSTATUS_OUTOFRANGE;
  if (screenShowing && distance <= limit - 0.1f) return CONTROLLERSTATUS_OK;
  return -1;
}

namespace {
// What the checks need before they may speak: the pause menu with its status screen, and its texts.
bool controllerChecksReady() {
  const CGlobalData& g = g_globalData;
  if (!gPauseMenuHasControllerStatusNode(g.m_pxPauseMenu)) return false;
  if (!g.m_pxResidentStringTable || !g.m_pxResidentStringTable->IsLoaded()) return false;
  // Having no manager counts as ready; with one, every table in its list must be loaded.
  return !g.m_pxStringTableManager || g.m_pxStringTableManager->AllLoaded();
}

// The status screen's fade is cut off: a fade in progress would cover it.
void cutFade() {
  if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade) fade->StartFade(FADETYPE_FROMBLACK, 0.0f, nullptr, nullptr);
}
}  // namespace

void PadRemovalCheck() {
  if (!controllerChecksReady()) return;
  CGlobalData& g = g_globalData;
  const EControllerStatus status =
      GetControllerStatus(EBIDeviceType(biQueryDevice(0, nullptr)), g.m_boNunchukRequired);
  CGameMode_ScreenFade* fade = g.m_pxScreenFade;
  // A negative state means no good controller has been seen yet. Any other status then shows as
  // removed, even the wrong kind. The first OK moves the state to 0, and the regular checks begin
  // with the next call.
  if (g.m_nControllerCheckState < 0) {
    if (status == CONTROLLERSTATUS_OK) {
      g.m_nControllerCheckState = 0;
      if (g.m_boControllerCheckArmed) g.m_boControllerStatusPending = 1;
      return;
    }
    g.m_boControllerCheckArmed = 0;
    if (fade) {
      // -1 marks the saved state as empty. Only the first pass saves, since cutFade changes the
      // type and later passes would store that instead.
      if (g.m_nSavedFadeState == -1) g.m_nSavedFadeState = fade->m_eFadeType;
      cutFade();
    }
    gPauseMenuSetControllerStatus(g.m_pxPauseMenu, CONTROLLERSTATUS_REMOVED);
    return;
  }
  if (status != CONTROLLERSTATUS_OK) {
    // In regular play a running fade is allowed to finish before the status screen comes up.
    if (fade && fade->m_eFadeType != FADETYPE_NONE) return;
    g.m_boControllerCheckArmed = 0;
    // Type, callback and user data are saved before cutFade starts a new fade with neither
    // callback nor data.
    if (g.m_nSavedFadeState == -1 && fade) {
      g.m_nSavedFadeState = fade->m_eFadeType;
      g.m_anSavedFadeValues[0] = reinterpret_cast<uintptr_t>(fade->m_pfnCallback);
      g.m_anSavedFadeValues[1] = reinterpret_cast<uintptr_t>(fade->m_pUserData);
    }
    gPauseMenuSetControllerStatus(g.m_pxPauseMenu, status);
    cutFade();
    return;
  }
  if (g.m_unGameFlags & GAMEFLAG_REMOTEDISTANCE)
    RemoteDistanceCheck(g.m_fRemoteDistanceLimit);
  else if (!g.m_boControllerStatusPending)
    gPauseMenuSetControllerStatus(g.m_pxPauseMenu, CONTROLLERSTATUS_OK);
}

void RemoteDistanceCheck(float limit) {
  if (!controllerChecksReady()) return;
  _TBIGCRevPadDPD pointer{};
  if (!biGCRevPadReadDPD(0, &pointer) || pointer.valid <= -1) return;
  const CGlobalData& g = g_globalData;
  const int verdict = RemoteDistanceVerdict(pointer.distance, limit, gPauseMenuControllerStatusShown(g.m_pxPauseMenu));
  // A verdict of -1 leaves the status screen as it is.
  if (verdict >= 0) gPauseMenuSetControllerStatus(g.m_pxPauseMenu, verdict);
}
