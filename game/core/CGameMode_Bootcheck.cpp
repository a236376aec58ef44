/*
 * Takes the boot sequence through the boot check page, the load/save flow and then the front end,
 * as a chain of modes. Each mode waits in Update, sets its own finished flag and asks the mode
 * stack to extract it; PostPop then pushes the next mode. PostPop relies on that flag to tell a
 * completed step from a flush, so the flag must be set before the mode is popped. A requested or
 * running reset also stops the chain.
 */
#include "game/core/CGameMode_Bootcheck.h"

#include <initializer_list>

#include "framework/CFEnvVars.h"
#include "framework/CFModeStack.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/GameNew.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/gPushMode.h"
#include "world/CFMode_World.h"

namespace {
constexpr uint32_t kResetAsked = 0xC0000000u;  // requested or in progress

bool resetAsked() { return (g_globalData.m_unResetFlags & kResetAsked) != 0; }

// Shared by both boot modes, so they take the same place in the polling order.
void bootPollSetup(CFMode& mode) {
  mode.SetPollFlags(0xC0000000u, 0xC0000000u);
  mode.SetPollFlags(0, fModeFocusBit(FMODESTACKFOCUS_RENDER));
  mode.SetOpaqueFlags(0xD0000000u, 0xD0000000u);
  for (int kind : {FMODESTACKFOCUS_INPUT, FMODESTACKFOCUS_UPDATE, FMODESTACKFOCUS_RENDER})
    mode.behaviour[kind] = FMODEBEHAVIOUR_ALWAYS;
  mode.pollPriority[FMODESTACKFOCUS_INPUT] = -10;
  mode.pollPriority[FMODESTACKFOCUS_UPDATE] = -10;
  mode.pollPriority[FMODESTACKFOCUS_RENDER] = 70;
}
}  // namespace

CGameMode_Bootcheck::CGameMode_Bootcheck() : CFMode("Bootcheck") { bootPollSetup(*this); }

void CGameMode_Bootcheck::Pushed(void* data) {
  CFMode::Pushed(data);
  m_boPageOpened = m_boFinished = 0;
  // bootcheck=0 (the timed demo runs) goes straight on to the front end.
  m_boChecking = feEnvGetInt("bootcheck", "bchk", 1) != 0;
  if (m_boChecking && !resetAsked() && g_globalData.m_pxScreenFade)
    g_globalData.m_pxScreenFade->StartFade(FADETYPE_FROMBLACK, 0.0f, nullptr, nullptr);
}

void CGameMode_Bootcheck::Update() {
  CFMode::Update();
  CFMode* menu = g_globalData.m_pxPauseMenu;
  // Without the check, or without a menu to show it, the step counts as finished at once. Clearing
  // m_boChecking makes PostPop pass over load/save as well.
  if (!m_boChecking || !menu || !g_pauseMenuHooks.openWithCallback || !g_pauseMenuHooks.worldRunning) {
    m_boChecking = 0;
    m_boFinished = 1;
    feModeStack->ExtractMode(this, nullptr);
    return;
  }
  if (!m_boPageOpened) {
    // m_boPageOpened stays 0 until the menu's world runs, so this is tried again on each update.
    if (!g_pauseMenuHooks.worldRunning(menu)) return;
    // Set before the call, so the page is asked for just once.
    m_boPageOpened = 1;
    g_pauseMenuHooks.openWithCallback(menu, PAUSEPAGE_BOOTCHECK, BootCheckCallback, this);
    return;
  }
  if (m_boFinished) feModeStack->ExtractMode(this, nullptr);
}

// Runs on the menu's side and only records the answer; the extraction waits for the next Update.
// Data whose first word is not 1 leaves the mode waiting.
void CGameMode_Bootcheck::BootCheckCallback(const char*, int32_t* data, void* user) {
  if (auto* mode = static_cast<CGameMode_Bootcheck*>(user); mode && data && data[0] == 1) mode->m_boFinished = 1;
}

void CGameMode_Bootcheck::PostPop(void*) {
  // A flush (the program's end) takes the mode off unfinished: nothing follows it then.
  if (!m_boFinished || resetAsked()) return;
  // m_boChecking is still set only if the page was really shown and answered.
  if (m_boChecking) gPushMode(GAME_NEW CGameMode_LoadSave());
  else if (g_pfnCreateFullFrontEnd) gPushMode(g_pfnCreateFullFrontEnd());
}

CGameMode_LoadSave::CGameMode_LoadSave() : CFMode("LoadSave") { bootPollSetup(*this); }

void CGameMode_LoadSave::Pushed(void* data) {
  CFMode::Pushed(data);
  // Begun here, before the first Update, because Update takes an idle flow for a completed one.
  if (CLoadSaveManager* flow = g_globalData.m_pxLoadSaveManager) flow->Begin(LOADSAVE_DETECT, LOADSAVEMODE_BOOT);
}

void CGameMode_LoadSave::Update() {
  CFMode::Update();
  const CLoadSaveManager* flow = g_globalData.m_pxLoadSaveManager;
  // Both the buffer and the state must be at rest, so a flow that is idle but still has a buffer
  // state keeps the mode waiting. With no manager there is nothing to wait for.
  if (!flow || (flow->m_nBufferState == LOADSAVEBUFFER_NONE && flow->m_nState == LOADSAVE_IDLE)) {
    m_boDone = 1;
    feModeStack->ExtractMode(this, nullptr);
  }
}

void CGameMode_LoadSave::PostPop(void*) {
  // A flush (the program's end) takes the mode off unfinished: nothing follows it then.
  if (!m_boDone || resetAsked()) return;
  // The front end is the demo level's until the front end itself is built.
  if (g_pfnCreateFullFrontEnd) gPushMode(g_pfnCreateFullFrontEnd());
}
