#include "game/core/CGameMode_FullFrontEnd.h"

#include "framework/CFEnvVars.h"
#include "framework/CFModeStack.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/UtilRenderLoadingText.h"
#include "kernel/debug.h"

namespace {
constexpr const char* kDefaultLevel = "demolevel";
constexpr float kLevelFadeInSeconds = 0.5f;

void startNewGame() {
  CGlobalData& g = g_globalData;
  g.m_unGameFlags = (g.m_unGameFlags | GAMEFLAG_STORYMODE) & ~(GAMEFLAG_RESUME | GAMEFLAG_SAVESLOTINUSE | GAMEFLAG_CREDITSNEXT);
  if (g.m_pxGameProgress) {
    g.m_pxGameProgress->InitGameProgress();
    g.m_pxGameProgress->InitLevelProgress();
  }
  bkPrintf("CGameMode_FullFrontEnd: new game\n");
}
}  // namespace

CGameMode_FullFrontEnd::CGameMode_FullFrontEnd(unsigned int flags, const char* name) : CFMode_World(flags, name) {
  g_globalData.m_pxFullFrontEnd = this;
}

CGameMode_FullFrontEnd::~CGameMode_FullFrontEnd() {
  if (g_globalData.m_pxFullFrontEnd == this) g_globalData.m_pxFullFrontEnd = nullptr;
}

CFMode_World* CGameMode_FullFrontEnd::Create() { return GAME_NEW CGameMode_FullFrontEnd(0, "FullFrontEnd"); }

void CGameMode_FullFrontEnd::Pushed(void*) {}

void CGameMode_FullFrontEnd::GainedVisibility(TFModeStackFocusFlags flags) { CFMode::GainedVisibility(flags); }

void CGameMode_FullFrontEnd::LostVisibility(TFModeStackFocusFlags flags) { CFMode::LostVisibility(flags); }

void CGameMode_FullFrontEnd::Update() {
  CFMode::Update();
  if (m_boGameStarted) return;
  m_boGameStarted = 1;
  startNewGame();
  // A refused name loads nothing: the screen stays as it is and the front end still leaves.
  if (g_globalData.LoadLevel(feEnvGetText("level", nullptr, kDefaultLevel), 0, 0) && g_globalData.m_pxScreenFade)
    g_globalData.m_pxScreenFade->StartFade(FADETYPE_HOLDBLACK, kLevelFadeInSeconds, nullptr, nullptr);
  feModeStack->ExtractMode(this, nullptr);
}

void CGameMode_FullFrontEnd::Render() { CFMode::Render(); }

void CGameMode_FullFrontEnd::Render_WaitingForGlobalPackage() { UtilRenderLoadingText(0); }

void CGameMode_FullFrontEnd::Render_WaitingForScript() { UtilRenderLoadingText(0); }
